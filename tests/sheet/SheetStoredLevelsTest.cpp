// A level is never changed by being shown: what the cell shows of it is what a
// confirm keeps, what a fill-down copies and what the next read shows, under
// the C and the Spanish locale; a level the table cannot give back is refused;
// a pasted level is read with every sign it carries or refused.

#include "SheetFixture.h"

#include "common/QvDbGridTestAccess.h"
#include "grid/GridQuery.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

class SheetStoredLevelsTest : public SheetTest, public ::testing::WithParamInterface<QLocale::Language> {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        QLocale::setDefault(GetParam() == QLocale::Spanish ? QLocale(QLocale::Spanish, QLocale::Argentina)
                                                           : QLocale::c());
        elegirDepositos({"2"});
        filtro(4, "4");
        filtro(5, "4");
        cargar();
        ASSERT_GT(filas(), 9);
        prompt.seen.clear();
    }

    // A level in the C form as the cell shows it under the test's locale.
    static QString mostrado(const QString& nivelC)
    {
        return QString(nivelC).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

    // The row's level row holds `literal` in the column, unmarked.
    void guardar(int r, const QString& columna, const QString& literal)
    {
        db.exec(QStringLiteral("DELETE FROM V_TA_SEFRINO WHERE trim(IDDEPOSITO) = '%1' AND trim(IDARTICULO) = '%2'")
                    .arg(dep(r), art(r)));
        db.exec(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, %3, minvisto, maxvisto) SELECT "
                               "IdDeposito, '%2', %4, 'NO', 'NO' FROM V_TA_DEPOSITO WHERE trim(IdDeposito) = '%1'")
                    .arg(dep(r), celda(r, "IDARTICULO"), columna, literal));
    }

    // Whether the row's stored level is the number `literal` is.
    bool guarda(int r, const QString& columna, const QString& literal)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM V_TA_SEFRINO WHERE trim(IDDEPOSITO) = '%1' AND "
                                     "trim(IDARTICULO) = '%2' AND %3 = %4")
                          .arg(dep(r), art(r), columna, literal))
               == 1;
    }

    QStringList columnaMinimo(int hasta)
    {
        QStringList textos;
        for (int r = 1; r <= hasta; ++r)
            textos << celda(r, "MINIMO");
        return textos;
    }

    // Rows 1..n hold the level 3 in MINIMO, loaded.
    void conTres(int n)
    {
        for (int r = 1; r <= n; ++r)
            guardar(r, "MINIMO", "3");
        cargar();
    }

    // After a confirm on row r's MINIMO: the level stored and shown; or, for no
    // level (nullptr), one more refusal told, the editor given up with Esc and
    // the 3 kept.
    void confirmado(int r, const char* nivel, int& avisos)
    {
        if (nivel) {
            EXPECT_TRUE(guarda(r, "MINIMO", QString::fromLatin1(nivel)));
            EXPECT_EQ(celda(r, "MINIMO"), mostrado(QString::fromLatin1(nivel)));
            return;
        }
        ASSERT_EQ(prompt.count("msgbox"), ++avisos);
        EXPECT_EQ(prompt.seen.last().text, "Debe ingresar un valor numérico.");
        EXPECT_TRUE(editor()->isVisible());
        tecla(Qt::Key_Escape);
        EXPECT_TRUE(guarda(r, "MINIMO", "3"));
        EXPECT_EQ(celda(r, "MINIMO"), "3");
    }

    // Opens the editor on the cell with its text, as the blank does.
    void abrirConEspacio(int r, const QString& columna)
    {
        irA(r, columna);
        tecla(Qt::Key_Space);
    }
};

INSTANTIATE_TEST_SUITE_P(Locales, SheetStoredLevelsTest, ::testing::Values(QLocale::C, QLocale::Spanish),
                         [](const auto& info) { return info.param == QLocale::C ? "C" : "es_AR"; });

// A clerk marks a level as reviewed with Space and Enter: the level stays as
// stored, whatever its decimals or size, and is marked.
TEST_P(SheetStoredLevelsTest, SpaceAndEnterKeepTheStoredLevelAndMarkIt)
{
    const QStringList niveles = {"2.0001", "0.125", "-0.0001", "12345678901234.5", "-99999999999999.9",
                                 "1234567890.1235", "7"};
    for (int i = 0; i < niveles.size(); ++i)
        guardar(i + 1, "MINIMO", niveles.at(i));
    cargar();
    for (int i = 0; i < niveles.size(); ++i) {
        const int r = i + 1;
        SCOPED_TRACE(niveles.at(i).toStdString());
        EXPECT_EQ(celda(r, "MINIMO"), mostrado(niveles.at(i)));
        abrirConEspacio(r, "MINIMO");
        ASSERT_TRUE(editor()->isVisible());
        EXPECT_EQ(editor()->Text(), mostrado(niveles.at(i)));
        enter();
        EXPECT_TRUE(guarda(r, "MINIMO", niveles.at(i)));
        EXPECT_EQ(nivel(dep(r), art(r), "minvisto").value(0).toString(), "SI");
        EXPECT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado);
        EXPECT_EQ(celda(r, "MINIMO"), mostrado(niveles.at(i)));
    }
    const QStringList antes = columnaMinimo(int(niveles.size()));
    cargar();
    EXPECT_EQ(columnaMinimo(int(niveles.size())), antes);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

// A fill-down stores the level the first cell holds, as typed there.
TEST_P(SheetStoredLevelsTest, AFillDownOfATypedLevelStoresThatLevelInEveryRow)
{
    const int r = 3;
    irA(r, "MINIMO");
    teclear("1.2345");
    enter();
    ASSERT_TRUE(guarda(r, "MINIMO", "1.2345"));
    EXPECT_EQ(celda(r, "MINIMO"), mostrado("1.2345"));

    irA(r, "MINIMO");
    grilla()->setRowSel(r + 2);
    prompt.answers.enqueue(platform::vbYes);
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    for (int i = r; i <= r + 2; ++i) {
        EXPECT_TRUE(guarda(i, "MINIMO", "1.2345")) << i;
        EXPECT_EQ(celda(i, "MINIMO"), mostrado("1.2345")) << i;
    }
    cargar();
    for (int i = r; i <= r + 2; ++i)
        EXPECT_EQ(celda(i, "MINIMO"), mostrado("1.2345")) << i;
    EXPECT_EQ(prompt.count("msgbox"), 1) << prompt.messages().join("|").toStdString();
}

// Every level the editor takes is stored as the cell then shows it, loads again
// as the same text, and is kept by Space and Enter; a level of more digits than
// the table gives back is refused before anything is written.
TEST_P(SheetStoredLevelsTest, LargeLevelsShowAsStoredAndLoadAgainOrAreRefused)
{
    struct Caso {
        const char* tecleado;
        const char* nivel;  // nullptr: refused
    };
    const QList<Caso> casos = {
        {"12345678901234", "12345678901234"},       {"12345678901234.5", "12345678901234.5"},
        {"-99999999999999.9", "-99999999999999.9"}, {"1234567890123.45", "1234567890123.45"},
        {"99999999999999.94", nullptr},             {"99999999999999.9999", nullptr},
        {"12345678901234.56", nullptr},             {"100000000000000", nullptr},
    };
    conTres(int(casos.size()));
    int avisos = 0;
    for (int i = 0; i < casos.size(); ++i) {
        const Caso& c = casos.at(i);
        SCOPED_TRACE(c.tecleado);
        irA(i + 1, "MINIMO");
        teclear(QString::fromLatin1(c.tecleado));
        enter();
        confirmado(i + 1, c.nivel, avisos);
    }
    const QStringList antes = columnaMinimo(int(casos.size()));
    cargar();
    EXPECT_EQ(columnaMinimo(int(casos.size())), antes);
    for (int i = 0; i < casos.size(); ++i) {
        if (!casos.at(i).nivel)
            continue;
        abrirConEspacio(i + 1, "MINIMO");
        enter();
        EXPECT_TRUE(guarda(i + 1, "MINIMO", QString::fromLatin1(casos.at(i).nivel))) << casos.at(i).tecleado;
    }
    EXPECT_EQ(prompt.count("msgbox"), avisos) << prompt.messages().join("|").toStdString();
}

// A level pasted into the editor: the minus sign of typeset text is read as a
// minus, in the number and in its exponent; another dash is refused, never
// stored without its sign.
TEST_P(SheetStoredLevelsTest, APastedLevelKeepsItsSignOrIsRefused)
{
    const QString coma = QLocale().decimalPoint();
    struct Caso {
        QString pegado;
        const char* nivel;  // nullptr: refused
    };
    const QList<Caso> casos = {
        {u"\u22125"_s, "-5"},
        {u"1"_s + coma + u"5E\u22123"_s, "0.0015"},
        {u"\u2212 12"_s + coma + u"5"_s, "-12.5"},
        {u"\u20135"_s, nullptr},
        {u"\uff0d5"_s, nullptr},
        {u"\uff15"_s, nullptr},
        {u"1\u00a0234"_s, nullptr},
    };
    conTres(int(casos.size()));
    int avisos = 0;
    for (int i = 0; i < casos.size(); ++i) {
        const Caso& c = casos.at(i);
        SCOPED_TRACE(c.pegado.toStdString());
        abrirConEspacio(i + 1, "MINIMO");
        ASSERT_TRUE(editor()->isVisible());
        QGuiApplication::clipboard()->setText(c.pegado);
        editor()->selectAll();
        QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(editor()->Text(), c.pegado);
        enter();
        confirmado(i + 1, c.nivel, avisos);
    }
}

// The sheet's level columns are listed as stored: the page texts of SQL Server
// and Oracle read every level the editor takes as the table holds it (a CONVERT
// to Decimal(10,2) rounded it, overflowed from 10^8 on SQL Server, and is no
// function of Oracle's).
TEST_P(SheetStoredLevelsTest, PageTextsListTheLevelsAsStored)
{
    EXPECT_EQ(w->QvDbGrid1->Campos().toStdString(),
              "[IDARTICULO]| [DESCRIPCION]| [Marca]| [Presentacion]| [idunidad]| [Deposito]| [MINIMO]| [MAXIMO]| ID");
    grid::GridQuery q = QvDbGridTestAccess::query(*w->QvDbGrid1);
    q.ancla = {};
    q.textoConteo.clear();
    q.anexas.clear();
    const std::string condicion =
        " IDRUBRO >= '   4' AND  IDRUBRO <= '   4' AND ( deposito ='   2' OR  deposito  is null )    Order by IDARTICULO , ID";
    q.dialect = grid::Dialect::SqlServer;
    EXPECT_EQ(q.buildQuery(2).toStdString(),
              "SELECT  [IDARTICULO], [DESCRIPCION], [Marca], [Presentacion], [idunidad], [Deposito], [MINIMO], [MAXIMO], "
              "ID  FROM (SELECT TOP 4000 *  FROM VT_SEFRINO WHERE ID NOT IN (SELECT TOP 4000 ID FROM VT_SEFRINO WHERE "
                  + condicion + ")  and " + condicion + ") AS Paginacion WHERE " + condicion);
    q.dialect = grid::Dialect::Oracle;
    EXPECT_EQ(platform::EngineDriver::of(platform::Engine::Oracle).dialectText(q.buildQuery(2)).toStdString(),
              "SELECT  \"IDARTICULO\", \"DESCRIPCION\", \"Marca\", \"Presentacion\", \"idunidad\", \"Deposito\", "
              "\"MINIMO\", \"MAXIMO\", ID  FROM (SELECT * FROM (SELECT *  FROM VT_SEFRINO WHERE ID NOT IN (SELECT ID FROM "
              "(SELECT ID FROM VT_SEFRINO WHERE "
                  + condicion + ") WHERE ROWNUM<=4000)  and " + condicion + ") WHERE ROWNUM<=4000)  Paginacion WHERE "
                  + condicion);
}
