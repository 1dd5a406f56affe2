/*
 * Drives the tree lookup window through the fixture's operator: the family tree, an automatic tree
 * built from code prefixes, cancel, check boxes, the boxes shown for rows the tree cannot place,
 * and the per-view column widths file. Each fixture test first registers what the operator does
 * with the next window, then calls the service. It checks the returned value or Valores, the
 * windows opened and the boxes the scripted prompt saw. Node keys are the row's code after "A",
 * and "A" alone is the root.
 */
#include "LookupFixture.h"

#include "lookup/ColumnWidths.h"

#include <QPushButton>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Reads the parent's key from column 0 under Qt::UserRole; a key not in the tree and the root both
// give "-", so a misplaced node fails the comparison instead of crashing the test.
QString padreDe(Lib_FrmCons3Tree& w, const QString& clave)
{
    QTreeWidgetItem* n = w.nodo(clave);
    return n && n->parent() ? n->parent()->data(0, Qt::UserRole).toString() : QStringLiteral("-");
}

} // namespace

// Family codes nest two characters a level, so A0101 hangs under A01. Typing two words selects
// "010102 - LATEX EXTERIOR" without F5, and Return accepts it with no message box.
TEST_F(LookupFixture, FamilyTreeReturnsTheChosenFamily)
{
    operarArbol([&](Lib_FrmCons3Tree& w) {
        EXPECT_EQ(w.windowTitle(), "Consulta...");
        EXPECT_EQ(w.nodosEnOrden().first()->text(0), "Consulta...");
        EXPECT_EQ(padreDe(w, QStringLiteral("A01")), "A");
        EXPECT_EQ(padreDe(w, QStringLiteral("A0101")), "A01");
        EXPECT_EQ(padreDe(w, QStringLiteral("A010101")), "A0101");
        EXPECT_EQ(padreDe(w, QStringLiteral("A0501")), "A05");
        escribir(w.CmbSearch->lineEdit(), QStringLiteral("latex ext"));
        ASSERT_TRUE(w.TreeV->currentItem());
        EXPECT_EQ(w.TreeV->currentItem()->text(0), "010102 - LATEX EXTERIOR");
        tecla(w.CmbSearch->lineEdit(), Qt::Key_Return);
    });
    // The node key is A010102 but the value returned is 010102: the tree's "A" prefix does not
    // reach the caller.
    EXPECT_EQ(consultar(QStringLiteral("SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA"),
                        QStringLiteral("IDFAMILIA"), true),
              "010102");
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();
}

TEST_F(LookupFixture, FamilyTreeCancelReturnsNothing)
{
    operarArbol([&](Lib_FrmCons3Tree& w) {
        tecla(w.CmbSearch->lineEdit(), Qt::Key_Down);
        tecla(w.TreeV, Qt::Key_Escape);
    });
    EXPECT_EQ(consultar(QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA"),
                        QStringLiteral("IdFamilia"), true),
              "");
    // Valores stays unset on cancel, which tells a cancel apart from an accepted check list with
    // nothing in it.
    EXPECT_FALSE(g_Lib_ClsCons3()->Valores);
}

// Each code hangs under the longest code in the rows that is a prefix of it, not by a fixed width.
// 12 goes under 1 and 12345678 under 1234567, while 3x, whose prefix 3 is no row, goes under the
// root. Checking a node checks six levels below it, not the seventh and not its ancestors.
TEST_F(LookupFixture, AutomaticTreeHangsItemsUnderTheLongestPrefixAndChecksSixLevelsDown)
{
    db.exec(QStringLiteral("CREATE TABLE NIVELES (Codigo VARCHAR(10), Descripcion VARCHAR(20))"));
    db.exec(QStringLiteral("INSERT INTO NIVELES VALUES ('1','uno'),('12','a'),('123','b'),('1234','c'),('12345','d'),"
                           "('123456','e'),('1234567','f'),('12345678','g'),('2','dos'),('3x','tres')"));
    g_Lib_ClsCons3()->Checks = true;
    operarArbol([&](Lib_FrmCons3Tree& w) {
        EXPECT_EQ(padreDe(w, QStringLiteral("A12")), "A1");
        EXPECT_EQ(padreDe(w, QStringLiteral("A12345678")), "A1234567");
        EXPECT_EQ(padreDe(w, QStringLiteral("A3x")), "A");
        w.nodo(QStringLiteral("A1"))->setCheckState(0, Qt::Checked);
        EXPECT_EQ(w.nodo(QStringLiteral("A1234567"))->checkState(0), Qt::Checked);     // sixth level below
        EXPECT_EQ(w.nodo(QStringLiteral("A12345678"))->checkState(0), Qt::Unchecked);  // seventh: untouched
        EXPECT_EQ(w.nodo(QStringLiteral("A"))->checkState(0), Qt::Unchecked);          // ancestors untouched
        // The search narrows on the server by description; the apostrophe is a letter.
        escribir(w.CmbSearch->lineEdit(), QStringLiteral("o'"));
        tecla(w.CmbSearch->lineEdit(), Qt::Key_F5);
        // No description holds o followed by an apostrophe, so only the root is left; the query
        // running at all shows the apostrophe was escaped.
        EXPECT_EQ(w.nodosEnOrden().size(), 1);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    // The service is called directly because the result wanted is Valores, which holds an empty
    // list here after accepting with nothing checked.
    g_Lib_ClsCons3()->CampoDevuelto = QStringLiteral("CODIGO");
    Coleccion cmps;
    QString campo, where;
    g_Lib_ClsCons3()->ConsultaSearch(QStringLiteral("SELECT Codigo, Descripcion FROM NIVELES ORDER BY Codigo"), cmps, {}, campo,
                                     where, {}, true);
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();
    ASSERT_TRUE(g_Lib_ClsCons3()->Valores);
    EXPECT_TRUE(g_Lib_ClsCons3()->Valores->isEmpty());
}

// The file holds one line per view: the quoted name, then widths each followed by |. The last line
// for a view wins, matched without letter case. A decimal comma reads as a point, at most the
// count asked for is returned, and Stk_ma_articulos shares the article view's widths.
TEST(ColumnWidths, ReadTheLastLineOfTheViewAndSaveInPlace)
{
    QTemporaryDir dir;
    EXPECT_FALSE(lookup::leerAnchos(dir.path(), QStringLiteral("V"), 2));
    QFile f(dir.filePath(QStringLiteral("consultaslen.zrk")));  // a copy may come in another letter case
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"OTRA\",\"10|20|\"\r\n\"vt_ma_articulos\",\"100|200|\"\r\n\"VT_MA_ARTICULOS\",\"1234,5|300|400|\"\r\n");
    f.close();
    EXPECT_EQ(*lookup::leerAnchos(dir.path(), QStringLiteral("VT_MA_ARTICULOS"), 2), (QList<double>{1234.5, 300}));
    EXPECT_EQ(*lookup::leerAnchos(dir.path(), QStringLiteral("Stk_ma_articulos"), 5), (QList<double>{1234.5, 300, 400}));
    EXPECT_TRUE(lookup::leerAnchos(dir.path(), QStringLiteral("NINGUNA"), 2)->isEmpty());

    // Saving writes one line for the view, under the name passed, where its first line stood and
    // drops its other lines. Unknown views are appended, whole widths carry no decimals, and lines
    // end in CRLF with no other file left in the folder.
    lookup::grabarAnchos(dir.path(), QStringLiteral("VT_MA_ARTICULOS"), {1500, 600});
    lookup::grabarAnchos(dir.path(), QStringLiteral("NUEVA"), {1});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"OTRA\",\"10|20|\"\r\n\"VT_MA_ARTICULOS\",\"1500|600|\"\r\n\"NUEVA\",\"1|\"\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("consultaslen.zrk")});
}

// Checking the root checks every node, yet Valores holds only the position codes in order; the
// root and the extra Z-9 row from the UNION add nothing.
TEST_F(LookupFixture, CheckedNodesThatAreNoPositionAddNothing)
{
    g_Lib_ClsCons3()->Checks = true;
    operarArbol([&](Lib_FrmCons3Tree& w) {
        w.nodo(QStringLiteral("A"))->setCheckState(0, Qt::Checked);  // the root and every item below it
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    consultar(QStringLiteral("SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES UNION SELECT 'Z-9', 'NINGUNA' ORDER BY 1"),
              QStringLiteral("IDPOSICION"), true);
    ASSERT_TRUE(g_Lib_ClsCons3()->Valores);
    EXPECT_EQ(*g_Lib_ClsCons3()->Valores, (QVariantList{QStringLiteral("A-01"), QStringLiteral("A-02"), QStringLiteral("B-01")}));
}

TEST_F(LookupFixture, ANodeTheTreeCannotHoldIsToldInSpanishByItsCodeAndIgnoreGoesOn)
{
    // The families' table as a server may hold it: codes compared without their trailing
    // blanks (a blank code is then no family of the tree, though it is the nearest shorter
    // code of others), and no unique key.
    db.exec(QStringLiteral("DROP TABLE V_TA_FAMILIAS"));
    db.exec(QStringLiteral("CREATE TABLE V_TA_FAMILIAS (IdFamilia VARCHAR(10) COLLATE RTRIM, Descripcion VARCHAR(50), "
                           "Confidencial BIT NOT NULL DEFAULT 0)"));
    const QString familias = QStringLiteral("SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA");
    struct Caso {
        const char* nombre;
        const char* filas;  // families (code, description); nullptr: none
        QString sql;
        const char* campo;
        const char* rutina;
        QStringList dicho;  // each box, after "Ha ocurrido el Siguiente Error "
        QStringList nodos;  // the tree's keys after Ignore
    };
    // Each case gives the boxes expected in order and the node keys left after Ignore. Families
    // under a blank parent are dropped while the rest goes on, and a repeated code keeps a single
    // node.
    const Caso casos[] = {
        {"family whose parent is not in the tree", "(' ', 'BLANCA'), ('1', 'UNO'), ('2', 'DOS')", familias, "IDFAMILIA",
         "ArmarTreeVFamilias",
         {"(35601) No se puede mostrar la familia \"1\": su nivel superior, la familia \" \", no está en el árbol.",
          "(35601) No se puede mostrar la familia \"2\": su nivel superior, la familia \" \", no está en el árbol."},
         {"A"}},
        {"family twice", "('01', 'UNA'), ('01', 'OTRA'), ('0101', 'HIJA')", familias, "IDFAMILIA", "ArmarTreeVFamilias",
         {"(35602) La familia \"01\" aparece más de una vez en la consulta."}, {"A", "A01", "A0101"}},
        {"code twice", nullptr,
         QStringLiteral("SELECT '7' AS C, 'SIETE' AS D UNION ALL SELECT '7', 'OTRO' UNION ALL SELECT '70', 'SETENTA'"),
         "CODIGO", "ArmarTreeVAutomatico", {"(35602) El código \"7\" aparece más de una vez en la consulta."},
         {"A", "A7", "A70"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from an empty table, so rows of the one before do not mix in.
        db.exec(QStringLiteral("DELETE FROM V_TA_FAMILIAS"));
        if (c.filas)
            db.exec(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ") + QLatin1String(c.filas));
        prompt.seen.clear();
        prompt.answers.clear();
        // Two answers cover the most boxes any case shows, the two of the first case.
        prompt.answers << platform::vbIgnore << platform::vbIgnore;
        QStringList nodos;
        operarArbol([&](Lib_FrmCons3Tree& w) {
            for (QTreeWidgetItem* n : w.nodosEnOrden())
                nodos << n->data(0, Qt::UserRole).toString();
            w.CmdCancelar_Click();
        });
        consultar(c.sql, QLatin1String(c.campo), true);
        QStringList cajas;
        for (const QString& d : c.dicho)
            cajas << QStringLiteral("Ha ocurrido el Siguiente Error ") + d;
        EXPECT_EQ(prompt.messages(), cajas);
        // Each box's title must name the routine that built the tree: ArmarTreeVFamilias for the
        // family query, ArmarTreeVAutomatico for the other.
        for (const auto& caja : prompt.seen)
            EXPECT_TRUE(caja.title.contains(QLatin1String(c.rutina))) << caja.title.toStdString();
        EXPECT_EQ(nodos, c.nodos);
    }
}
