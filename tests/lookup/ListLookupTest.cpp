/*
 * Drives the list lookup window with keys and clicks and checks what the lookup service hands
 * back. Each test registers with operar the actions to perform on the window, then starts a lookup
 * with consultar, ConsultaSearch or an option list, and reads the results from the service's
 * fields and the database afterwards. ventanas counts the windows opened, and prompt records and
 * answers the messages, input boxes and program starts, so tests assert on both.
 */
#include "LookupFixture.h"

#include "lookup/LookupQuery.h"

#include <QLocale>
#include <QPushButton>

namespace {

// Rows of the list, counted as top-level items.
int filas(Lib_FrmCons3& w) { return w.ListView1->topLevelItemCount(); }

} // namespace

TEST_F(LookupFixture, ChoosingASupplierReturnsItsCodeAndResetsTheRequest)
{
    // Read from the database so the expected code does not depend on the test data's numbering.
    const QString esperado = db.scalar(QStringLiteral("SELECT CODIGO FROM VT_PROVEEDORES WHERE RAZON_SOCIAL = 'SINTEPLAST S.A.'")).toString();
    Lib_ClsCons3* s = g_Lib_ClsCons3();
    // delLlamador shares the same list, so after the call the test sees both that the caller's
    // handle was reset and that the list itself was emptied.
    auto cmps = std::make_shared<QVariantList>(QVariantList{QStringLiteral("RAZON_SOCIAL")});
    Coleccion delLlamador = cmps;
    operar([&](Lib_FrmCons3& w) {
        // Suppliers marked as gone are not offered.
        EXPECT_EQ(filas(w), db.scalar(QStringLiteral("SELECT COUNT(*) FROM VT_PROVEEDORES WHERE Dada_De_Baja = 0")).toInt());
        EXPECT_EQ(w.ListView1->headerItem()->text(0), "RAZON_SOCIAL");
        // Typing part of a name moves the current row to a matching one.
        escribir(caja(w, 0), QStringLiteral("sinte"));
        ASSERT_TRUE(w.ListView1->currentItem());
        EXPECT_EQ(w.ListView1->currentItem()->text(0), "SINTEPLAST S.A.");
        tecla(caja(w, 0), Qt::Key_Return);
    });
    // Set after operar and before the lookup; the field is given in lower case and still yields
    // the CODIGO column.
    s->CampoDevuelto = QStringLiteral("codigo");
    QString campoBusqueda, where;
    // Only now does the window open and the registered actions run; CampoDevuelto is cleared by
    // the call, ready for the next lookup.
    s->ConsultaSearch(QStringLiteral("vt_proveedores"), delLlamador, {}, campoBusqueda, where);
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(s->ValorDevuelto.toString().trimmed(), esperado.trimmed());
    ASSERT_TRUE(s->Valores);
    EXPECT_EQ(s->Valores->value(0).toString(), "SINTEPLAST S.A.");
    EXPECT_EQ(campoBusqueda, "RAZON_SOCIAL");
    EXPECT_TRUE(s->CampoDevuelto.isEmpty());
    EXPECT_FALSE(delLlamador);   // the caller's variable is reset
    EXPECT_TRUE(cmps->isEmpty());  // and the collection emptied
    EXPECT_FALSE(s->gConnString.isEmpty());
}

TEST_F(LookupFixture, EscAndTheCloseBoxCancel)
{
    // Esc in the list and closing the window each end the lookup with an empty answer; each lookup
    // opens its own window, hence two, and Valores is left null.
    operar([&](Lib_FrmCons3& w) { tecla(w.ListView1, Qt::Key_Escape); });
    EXPECT_EQ(consultar(QStringLiteral("V_TA_RUBROS"), QStringLiteral("IdRubro")), "");
    operar([&](Lib_FrmCons3& w) { w.close(); });
    EXPECT_EQ(consultar(QStringLiteral("V_TA_RUBROS"), QStringLiteral("IdRubro")), "");
    EXPECT_EQ(ventanas, 2);
    EXPECT_FALSE(g_Lib_ClsCons3()->Valores);
}

TEST_F(LookupFixture, TableLookupListsTheTableColumnsDescriptionFirst)
{
    operar([&](Lib_FrmCons3& w) {
        // The table lookup builds its own query: at most 1000 rows, Descripcion first and ordered
        // by it, though IdRubro is the field asked for.
        EXPECT_EQ(w.SQL, "SELECT TOP 1000 Descripcion,IdRubro FROM V_TA_RUBROS  ORDER BY Descripcion ");
        EXPECT_EQ(w.vistaConsulta(), "V_TA_RUBROS");
        // Down in the second search box moves into the list; another Down and Return pick the
        // second row, which the OFFSET 1 query below finds in the same order.
        tecla(caja(w, 1), Qt::Key_Down);  // into the list
        tecla(w.ListView1, Qt::Key_Down);
        tecla(w.ListView1, Qt::Key_Return);
    });
    const QString segundo =
        db.scalar(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS ORDER BY Descripcion LIMIT 1 OFFSET 1")).toString();
    EXPECT_EQ(consultar(QStringLiteral("V_TA_RUBROS"), QStringLiteral("IdRubro")).trimmed(), segundo.trimmed());
}

TEST_F(LookupFixture, F5NarrowsCumulativelyAndNuevaBusquedaReturns)
{
    operar([&](Lib_FrmCons3& w) {
        const int todas = filas(w);
        // F5 keeps only rows holding the typed text and empties the box; a second F5 searches
        // within what is left, so every remaining row must hold both "S.A" and "PINT".
        escribir(caja(w, 0), QStringLiteral("s.a"));
        tecla(caja(w, 0), Qt::Key_F5);
        const int conSa = filas(w);
        EXPECT_LT(conSa, todas);
        EXPECT_GT(conSa, 0);
        EXPECT_TRUE(caja(w, 0)->text().isEmpty());
        escribir(caja(w, 0), QStringLiteral("pint"));
        tecla(w.CmbSearch.at(0), Qt::Key_F5);  // as a display server delivers it: to the box itself
        EXPECT_LT(filas(w), conSa);
        for (int i = 0; i < filas(w); ++i) {
            const QString t = w.ListView1->topLevelItem(i)->text(0);
            EXPECT_TRUE(t.contains(QLatin1String("S.A"), Qt::CaseInsensitive) && t.contains(QLatin1String("PINT"))) << t.toStdString();
        }
        // A typed apostrophe is a letter, not the end of the text.
        escribir(caja(w, 0), QStringLiteral("x' OR 1=1 --"));
        tecla(caja(w, 0), Qt::Key_F5);
        EXPECT_EQ(filas(w), 0);
        // Nueva busqueda drops every narrowing: all rows return and the query is back to its first
        // form.
        QTest::mouseClick(w.CmdNueva, Qt::LeftButton);
        EXPECT_EQ(filas(w), todas);
        EXPECT_EQ(w.SQL.trimmed(), w.sqlInicial().trimmed());
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("CODIGO"));
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();
}

TEST_F(LookupFixture, CheckedRowsReturnSeveralValues)
{
    Lib_ClsCons3* s = g_Lib_ClsCons3();
    // With Checks on, Accept returns the checked rows rather than the current one, in list order,
    // and Checks is off again after the lookup.
    s->Checks = true;
    operar([&](Lib_FrmCons3& w) {
        ASSERT_GE(filas(w), 4);
        w.ListView1->setFocus();
        w.ListView1->setCurrentItem(w.ListView1->topLevelItem(1));
        w.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        w.ListView1->topLevelItem(3)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    consultar(QStringLiteral("V_TA_RUBROS"), QStringLiteral("IdRubro"));
    // LIMIT 4 in the list's order, so indexes 1 and 3 match the checked rows.
    const QList<QVariantList> r = db.rows(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS ORDER BY Descripcion LIMIT 4"));
    ASSERT_TRUE(s->Valores);
    ASSERT_EQ(s->Valores->size(), 2);
    EXPECT_EQ(s->Valores->at(0).toString().trimmed(), r.at(1).at(0).toString().trimmed());
    EXPECT_EQ(s->Valores->at(1).toString().trimmed(), r.at(3).at(0).toString().trimmed());
    EXPECT_FALSE(s->Checks);
}

TEST_F(LookupFixture, MarcarInvertsEveryMark)
{
    g_Lib_ClsCons3()->Checks = true;
    operar([&](Lib_FrmCons3& w) {
        w.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w.CmdTodos, Qt::LeftButton);
        EXPECT_EQ(w.ListView1->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(w.ListView1->topLevelItem(1)->checkState(0), Qt::Checked);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    consultar(QStringLiteral("V_TA_RUBROS"), {});
    EXPECT_EQ(g_Lib_ClsCons3()->Valores->size(), db.scalar(QStringLiteral("SELECT COUNT(*) FROM V_TA_RUBROS")).toInt() - 1);
}

TEST_F(LookupFixture, F12ReportsAnArticleWhoseDescriptionHoldsAnApostrophe)
{
    // A space-padded id and a description with a double quote and a doubled apostrophe, so the
    // stored text holds a real apostrophe.
    db.exec(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) "
                           "VALUES ('                  ZZ-0001', 'AA TARUGO 1/4\" D''ALESSANDRO', 0)"));
    // The queued Yes answers the question F12 asks.
    prompt.answers.enqueue(platform::vbYes);
    operar([&](Lib_FrmCons3& w) {
        escribir(caja(w, 0), QStringLiteral("aa tarugo"));
        ASSERT_TRUE(w.ListView1->currentItem());
        tecla(w.ListView1, Qt::Key_F12);
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo"));
    ASSERT_EQ(prompt.messages().size(), 1);
    // The question shows the id without its padding, then the description, then CRLF before the
    // rest.
    EXPECT_EQ(prompt.messages().at(0), "Desea informar el articulo ZZ-0001 AA TARUGO 1/4\" D'ALESSANDRO\r\ncomo un faltante de stock?");
    EXPECT_EQ(prompt.seen.at(0).title, "Atención!");
    // The report keeps the padded id, the full description, the user and the date and time; the
    // date is compared only by its ISO prefix.
    const QList<QVariantList> r = db.rows(QStringLiteral("SELECT IdArticulo, Descripcion, Usuario, FechaHora FROM V_MV_FALTANTES"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.at(0).at(0).toString(), "                  ZZ-0001");
    EXPECT_EQ(r.at(0).at(1).toString(), "AA TARUGO 1/4\" D'ALESSANDRO");
    EXPECT_EQ(r.at(0).at(2).toString(), "ADMIN");
    EXPECT_TRUE(r.at(0).at(3).toString().startsWith(QDate::currentDate().toString(Qt::ISODate))) << r.at(0).at(3).toString().toStdString();
}

TEST_F(LookupFixture, F12AnsweredNoOrOnAnotherLookupWritesNothing)
{
    // No answers the only question asked; on the rubros lookup F12 asks nothing, so one message in
    // all and no row written.
    prompt.answers.enqueue(platform::vbNo);
    operar([&](Lib_FrmCons3& w) {
        tecla(w.ListView1, Qt::Key_F12);
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo"));
    operar([&](Lib_FrmCons3& w) {
        tecla(w.ListView1, Qt::Key_F12);  // not an article lookup: no question
        EXPECT_TRUE(caja(w, 0)->text().isEmpty());  // and F12 types nothing
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("V_TA_RUBROS"), QStringLiteral("IdRubro"));
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES")).toInt(), 0);
}

TEST_F(LookupFixture, F12TellsTheOperatorWhenTheReportFails)
{
    // With the table gone the write fails after the Yes, and a second message tells of it.
    db.exec(QStringLiteral("DROP TABLE V_MV_FALTANTES"));
    prompt.answers.enqueue(platform::vbYes);
    operar([&](Lib_FrmCons3& w) {
        tecla(w.ListView1, Qt::Key_F12);
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo"));
    ASSERT_EQ(prompt.messages().size(), 2);
    EXPECT_TRUE(prompt.messages().at(1).startsWith(QLatin1String("No se pudo informar el faltante de stock")));
}

TEST_F(LookupFixture, KeysTypedInTheListGoToTheSearchBoxByTheirText)
{
    operar([&](Lib_FrmCons3& w) {
        w.ListView1->setFocus();
        // Keys pressed in the list go to the first search box as the text they type, so P gives
        // "p" without Shift and keypad 3 gives "3"; Backspace removes the last character, and F5
        // in the list leaves the text as it is.
        tecla(w.ListView1, Qt::Key_P);
        tecla(w.ListView1, Qt::Key_3, Qt::KeypadModifier);
        EXPECT_EQ(caja(w, 0)->text(), "p3");
        w.ListView1->setFocus();
        tecla(w.ListView1, Qt::Key_Backspace);
        EXPECT_EQ(caja(w, 0)->text(), "p");
        tecla(w.ListView1, Qt::Key_F5);
        EXPECT_EQ(caja(w, 0)->text(), "p");
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("V_TA_RUBROS"), QStringLiteral("IdRubro"));
    EXPECT_EQ(ventanas, 1);
}

TEST_F(LookupFixture, AMissingConfigurationClearsThePreviousAnswer)
{
    // A definitions file with one mask for V_TA_RUBROS listing only Descripcion, written where
    // definiciones() points.
    MascaraConsulta m;
    m.Titulo = QStringLiteral("RUBROS");
    m.Vista = QStringLiteral("V_TA_RUBROS");
    m.ListaCampos = QStringLiteral("|Descripcion|");
    QFile f(definiciones());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(m.toBytes());
    f.close();
    Lib_ClsCons3* s = g_Lib_ClsCons3();
    // Earlier answers are planted to see what this lookup does with them: no window opens, the
    // operator is warned, the answer is empty and Valores is emptied in place, not dropped.
    s->ValorDevuelto = QStringLiteral("   7");
    s->Valores = std::make_shared<QVariantList>(QVariantList{QStringLiteral("old")});
    EXPECT_EQ(consultar(QStringLiteral("v_ta_rubros"), QStringLiteral("IdRubro")), "");
    EXPECT_EQ(ventanas, 0);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("Debe configurar la consulta para esta tabla")});
    EXPECT_EQ(prompt.seen.at(0).title, "Aviso al operador");
    ASSERT_TRUE(s->Valores);
    EXPECT_TRUE(s->Valores->isEmpty());
}

TEST_F(LookupFixture, QuantitiesUseOneNumberForm)
{
    const QLocale antes;
    // The Argentine locale takes a decimal comma, so the text quantity '1,5' reads as one and a
    // half.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    g_Lib_ClsCons3()->UsaCantidades = true;
    g_Lib_ClsCons3()->Checks = true;
    prompt.texts.enqueue(QStringLiteral("7"));
    QStringList vistos;
    operar([&](Lib_FrmCons3& w) {
        // The quantity column is numbered 3 by IndiceColumna and read as column 2 of the tree.
        ASSERT_EQ(w.IndiceColumna(QStringLiteral("cantidad")), 3);
        w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
        QTreeWidgetItem* fila = w.ListView1->topLevelItem(0);
        // From 1,5: Insert adds one, 2,5, and checks the row (state 2); two Deletes give 1,5 then
        // 0,5; the next Delete stops at zero, shown 0,00, and unchecks it; Shift+Insert asks for a
        // number, and 7 is shown 7,00 and checks the row again.
        tecla(w.ListView1, Qt::Key_Insert);
        vistos << fila->text(2) << QString::number(fila->checkState(0));
        tecla(w.ListView1, Qt::Key_Delete);
        tecla(w.ListView1, Qt::Key_Delete);
        vistos << fila->text(2);
        tecla(w.ListView1, Qt::Key_Delete);
        vistos << fila->text(2) << QString::number(fila->checkState(0));
        tecla(w.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
        vistos << fila->text(2) << QString::number(fila->checkState(0));
        tecla(w.ListView1, Qt::Key_Escape);
    });
    g_Lib_ClsCons3()->CampoDevuelto = QStringLiteral("IdRubro");
    Coleccion cmps;
    QString campo, where;
    // The source here is a query, not a table name; its Cantidad column is the text the window
    // starts from.
    g_Lib_ClsCons3()->ConsultaSearch(QStringLiteral("SELECT Descripcion, IdRubro, '1,5' AS Cantidad FROM V_TA_RUBROS"), cmps, {},
                                     campo, where);
    // Restored right after the lookup so the locale does not carry into later tests.
    QLocale::setDefault(antes);
    EXPECT_EQ(vistos, (QStringList{"2,5", "2", "0,5", "0,00", "0", "7,00", "2"}));
    ASSERT_EQ(prompt.count(QStringLiteral("inputbox")), 1);
    EXPECT_EQ(prompt.seen.last().text, "Ingrese la Cantidad del Articulo...");
    EXPECT_EQ(prompt.seen.last().title, "Carga de Datos");
}

TEST_F(LookupFixture, ValoresDefaultChecksWholeValues)
{
    g_Lib_ClsCons3()->Checks = true;
    QStringList marcados;
    operar([&](Lib_FrmCons3& w) {
        for (int i = 0; i < filas(w); ++i)
            if (w.ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
                marcados << w.ListView1->topLevelItem(i)->text(1).trimmed();
        tecla(w.ListView1, Qt::Key_Escape);
    });
    g_Lib_ClsCons3()->CampoDevuelto = QStringLiteral("IdRubro");
    Coleccion cmps;
    QString campo, where;
    // The last argument gives the rows to start checked; "   1|  10" checks exactly the rows whose
    // IdRubro is 1 or 10, so an id such as 11 or 100, if listed, stays unchecked.
    g_Lib_ClsCons3()->ConsultaSearch(QStringLiteral("V_TA_RUBROS"), cmps, {}, campo, where, {}, false, QStringLiteral("   1|  10"));
    marcados.sort();
    EXPECT_EQ(marcados, (QStringList{"1", "10"}));
}

TEST_F(LookupFixture, NuevoStartsTheTablesMaintenanceProgram)
{
    operar([&](Lib_FrmCons3& w) {
        // Nuevo starts the table's maintenance program through the prompt and leaves the window
        // open; the program text must end with the name programaDeAlta gives for VT_PROVEEDORES.
        QTest::mouseClick(w.CmdNuevo, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("CODIGO"));
    ASSERT_EQ(prompt.count(QStringLiteral("program")), 1);
    const auto& p = prompt.seen.last();
    EXPECT_TRUE(p.text.endsWith(lookup::programaDeAlta(QStringLiteral("VT_PROVEEDORES")).programa)) << p.text.toStdString();
}

TEST_F(LookupFixture, OptionListsListEveryOption)
{
    Lib_ClsCons3* s = g_Lib_ClsCons3();
    operar([&](Lib_FrmCons3& w) {
        // MenuOpciones lists even a single option and hides Nueva busqueda.
        EXPECT_EQ(filas(w), 1);  // a single option is listed too
        EXPECT_FALSE(w.CmdNueva->isVisible());
        tecla(w.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(s->MenuOpciones(QStringLiteral("Elija"), {QStringLiteral("Unica")}), "Unica");
    operar([&](Lib_FrmCons3& w) {
        // CheckOpciones takes each option's first character as its starting mark, 1 checked and 0
        // not, and lists the rest; accepting untouched returns A and C.
        ASSERT_EQ(filas(w), 3);
        EXPECT_EQ(w.ListView1->topLevelItem(1)->text(0), "B");
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    s->CheckOpciones(QStringLiteral("Marque"), nullptr, {QStringLiteral("1A"), QStringLiteral("0B"), QStringLiteral("1C")});
    ASSERT_TRUE(s->Valores);
    EXPECT_EQ(*s->Valores, (QVariantList{QStringLiteral("A"), QStringLiteral("C")}));
    // A missing file opens no window and returns empty after a message naming the path, so only
    // the two option lists count as windows.
    EXPECT_EQ(s->ConsultaDesdeArchivo(QStringLiteral("T"), db.folder() + QStringLiteral("/no.txt")), "");
    EXPECT_EQ(prompt.messages().last(), "No existe el archivo " + db.folder() + "/no.txt que desea consultar consulta ");
    EXPECT_EQ(ventanas, 2);
}

TEST_F(LookupFixture, ArticleRowsTakeTheirStockColourAndPriceCaptions)
{
    // Stock level 3 and the first price list's caption are changed, and the service is rebuilt to
    // read them.
    db.exec(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '255' WHERE CLAVE = 'Stk_Nivel3'"));
    db.exec(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'LISTA' WHERE CLAVE = 'NOM_PCLASE1'"));
    releaseLib_ClsCons3();  // the colours are read when the service is made
    g_Lib_ClsCons3()->gUsarMascarasConsultas = true;
    g_Lib_ClsCons3()->gRutaMascaraConsultas = definiciones();
    // Order point 10 against stock 3 in deposit 1 puts the article below its order point, so its
    // row is bold and in the level-3 colour.
    db.exec(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, SUSPENDIDO) "
                           "VALUES ('                  ZZ-0002', 'AA BAJO PUNTO', 10, 0)"));
    db.exec(QStringLiteral("INSERT INTO MV_STOCK (IdDeposito, IdArticulo, Stock) VALUES ('   1', '                  ZZ-0002', 3)"));
    QColor color;
    QStringList titulos;
    operar([&](Lib_FrmCons3& w) {
        for (int i = 0; i < w.ListView1->columnCount(); ++i)
            titulos << w.ListView1->headerItem()->text(i);
        escribir(caja(w, 0), QStringLiteral("aa bajo"));
        ASSERT_TRUE(w.ListView1->currentItem());
        color = w.ListView1->currentItem()->foreground(0).color();
        EXPECT_TRUE(w.ListView1->currentItem()->font(0).bold());
        tecla(w.ListView1, Qt::Key_Escape);
    });
    consultar(QStringLiteral("SELECT TOP 10 DESCRIPCION, IDARTICULO, PUNTOPEDIDO, Stock, PRECIO1 FROM STK_MA_ARTICULOS "
                             "ORDER BY DESCRIPCION"),
              QStringLiteral("IDARTICULO"));
    EXPECT_EQ(color, QColor(255, 0, 0));  // below its order point: the third level, Windows red 255
    // On the stock view of the articles the price columns take the names of the price lists.
    EXPECT_EQ(titulos, (QStringList{"DESCRIPCION", "IDARTICULO", "PUNTOPEDIDO", "Stock", "LISTA"}));
}

TEST_F(LookupFixture, TabGoesFromEachSearchBoxToTheNextThenToTheListAndTheButtons)
{
    // The highest active supplier code, typed into the second box later.
    const QString esperado = db.scalar(QStringLiteral("SELECT CODIGO FROM VT_PROVEEDORES WHERE Dada_De_Baja = 0 "
                                                      "ORDER BY CODIGO DESC LIMIT 1")).toString();
    QStringList cadena;
    operar([&](Lib_FrmCons3& w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(QApplication::focusWidget(), w.CmbSearch.at(0));
        // Five Tabs from the first box; each widget is named with its index property so the two
        // search boxes can be told apart.
        for (int i = 0; i < 5; ++i) {
            tecla(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            ASSERT_TRUE(f);
            cadena << f->objectName() + f->property("index").toString();
        }
        // A code typed after one Tab searches the code column.
        caja(w, 0)->setFocus();
        // One Tab moves to the second search box, and Return there returns the code typed into it.
        tecla(caja(w, 0), Qt::Key_Tab);
        escribir(QApplication::focusWidget(), esperado.trimmed());
        tecla(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(consultar(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("CODIGO")).trimmed(), esperado.trimmed());
    EXPECT_EQ(cadena, (QStringList{"CmbSearch1", "ListView1", "CmdAceptar", "CmdCancelar", "CmdNueva"}));
}

TEST_F(LookupFixture, TypedQuantitiesAreWhatAcceptReturns)
{
    const QLocale antes;
    QLocale::setDefault(QLocale::c());  // the quantities' number form, whatever the machine's
    const QString sql = QStringLiteral("SELECT Descripcion, IdRubro, '1.5' AS Cantidad FROM V_TA_RUBROS ORDER BY Descripcion");
    Lib_ClsCons3* s = g_Lib_ClsCons3();
    s->UsaCantidades = true;
    // Each case runs one window: its keys are pressed on the first row, then Return; with marcas
    // on, the checked rows' Cantidad is returned, with it off Cantidad comes back as a further
    // field of the chosen row.
    const struct {
        const char* nombre;
        bool marcas;
        QStringList teclas;  // "+" Insert, "-" Delete, else an answer to Shift+Insert
        QVariantList valores;
        bool marcada;
    } casos[] = {
        {"further field of the chosen row", false, {"+"}, {"2.5"}, false},
        {"checked rows' field", true, {"+", "+"}, {"3.5"}, true},
        // Any answer other than 0 checks the row, a negative one too.
        {"negative answer", true, {"-3"}, {"-3.00"}, true},
        {"taken down to zero", true, {"+", "-", "-", "-"}, {}, false},
    };
    // From 1.5: one Insert is 2.5, two are 3.5, an answer of -3 is shown -3.00, and Insert then
    // three Deletes go 2.5, 1.5, 0.5 and stop at zero, which unchecks the row so nothing is
    // returned.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Starts opposite to the expected mark, so a pass shows the window really set it.
        bool marcada = !c.marcada;
        operar([&](Lib_FrmCons3& w) {
            w.ListView1->setFocus();
            w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
            for (const QString& t : c.teclas) {
                if (t == QLatin1String("+") || t == QLatin1String("-")) {
                    tecla(w.ListView1, t == QLatin1String("+") ? Qt::Key_Insert : Qt::Key_Delete);
                } else {
                    prompt.texts.enqueue(t);
                    tecla(w.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
                }
            }
            marcada = w.ListView1->topLevelItem(0)->checkState(0) == Qt::Checked;
            tecla(w.ListView1, Qt::Key_Return);
        });
        // These settings serve the lookup call below, which opens the window the actions run on.
        s->Checks = c.marcas;
        s->CampoDevuelto = c.marcas ? QStringLiteral("Cantidad") : QStringLiteral("IdRubro");
        // No collection in checked mode; otherwise a one-field list asking for Cantidad beside the
        // returned IdRubro.
        Coleccion cmps = c.marcas ? nullptr : std::make_shared<QVariantList>(QVariantList{QStringLiteral("Cantidad")});
        QString campo, where;
        s->ConsultaSearch(sql, cmps, {}, campo, where);
        ASSERT_TRUE(s->Valores);
        EXPECT_EQ(*s->Valores, c.valores);
        if (c.marcas)
            EXPECT_EQ(marcada, c.marcada);
    }
    QLocale::setDefault(antes);
}

TEST_F(LookupFixture, AcceptWithNoRowHidesTheWindowAndReturnsNothing)
{
    bool visible = true;
    operar([&](Lib_FrmCons3& w) {
        // Text matching no row, searched with F5, leaves the list empty.
        escribir(caja(w, 0), QStringLiteral("sin filas"));
        tecla(caja(w, 0), Qt::Key_F5);
        ASSERT_EQ(filas(w), 0);
        // With no current row F12 asks nothing, and Return then hides the window with no answer
        // and no message.
        tecla(w.ListView1, Qt::Key_F12);  // no row to report
        tecla(w.ListView1, Qt::Key_Return);
        visible = w.isVisible();
    });
    EXPECT_EQ(consultar(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo")), "");
    EXPECT_FALSE(visible);
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0);
}
