// The grid's tools on the demo database: search, refresh, page size, sort,
// the mode menus, fit, Excel and the column choice, driven through the
// controls as an operator would.

#include "grid/QvDbGrid.h"

#include "XlsxLectura.h"
#include "common/QvDbGridTestAccess.h"
#include "common/ScopedEnv.h"
#include "common/TestDb.h"
#include "core/Dll_Display.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/FrmCampos.h"
#include "grid/QStringPrint.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every fixture grid starts from this query, and the tests that count rows ask VT_SEFRINO for
// their expected numbers directly. The key ID is not in the select list.
const QString kSql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Deposito FROM VT_SEFRINO");

// Each test gets a fresh demo database, its own TMPDIR, a scripted prompt and a shown grid that is
// not yet loaded. Every test calls LoadQvDBGrid itself.
class GridTools : public ::testing::Test {
protected:
    // The shared database object a previous test left is released first, so the grid is built on a
    // connection to this test's database. The ASSERT ends SetUp before a grid is made on a
    // connection that failed to open.
    void SetUp() override
    {
        releaseDB_Dll();
        g_DB_Dll()->OpenServerADODB(false, 3, db.connString(), true, false);
        ASSERT_TRUE(g_DB_Dll()->gOpenFlag);
        grid = nuevoGrid();
    }
    // The grid goes here, before the fixture's members are destroyed, so its end runs while the
    // database and the prompt still exist.
    void TearDown() override { grid.reset(); }

    // A new grid in place of the old one (whose end releases the shared database object).
    void rehacer(bool columnas)
    {
        // The order matters: the old grid is destroyed first because its end releases the shared
        // database object. Only then is the connection reopened for the new grid. Reopening before
        // the reset would leave the new grid without an open connection.
        grid.reset();
        g_DB_Dll()->OpenServerADODB(false, 3, db.connString(), true, false);
        grid = nuevoGrid(columnas);
    }
    // The grid has a 1000x500 size, the fixture query, key ID, fixed column widths and 500 rows a
    // page. ColumnChoiceIsStoredAndRestoredForTheUser passes true here and then expects
    // cmdColumnas to be visible.
    std::unique_ptr<QvDbGrid> nuevoGrid(bool columnas = false)
    {
        auto g = std::make_unique<QvDbGrid>();
        g->resize(1000, 500);
        g->show();
        g->setSQL(kSql);
        g->setPrimaryKey(QStringLiteral("ID"));
        g->setColumnas(columnas);
        g->setAnchoColFijo(true);
        g->setPageSize(500);
        return g;
    }
    // The child is looked up by object name anywhere under the grid. The result is null when no
    // child has that name.
    template <typename T>
    T* child(const char* name) const
    {
        return grid->findChild<T*>(QString::fromLatin1(name));
    }
    // Toolbar actions are matched by the key in their data, not by their caption. The result is
    // null when no action carries that key.
    QAction* accion(const char* key) const
    {
        for (QAction* a : child<QToolBar>("Toolbar1")->actions())
            if (a->data().toString() == QLatin1String(key))
                return a;
        return nullptr;
    }
    // findText gives -1 for a field the combo lacks, which leaves no item selected. The ASSERT
    // then stops the test instead of searching on the wrong field.
    void elegirCampo(const QString& campo)
    {
        QComboBox* cbo = child<QComboBox>("CboFiltroCampo");
        cbo->setCurrentIndex(cbo->findText(campo));
        ASSERT_EQ(cbo->currentText(), campo);
    }
    // Pressing Return in the box runs the search the way an operator would. It uses whichever
    // search mode, server or page, the grid has at that moment.
    void buscar(const QString& texto)
    {
        QLineEdit* t = child<QLineEdit>("txtBuscar");
        t->setText(texto);
        QTest::keyClick(t, Qt::Key_Return);
    }
    // The expected count comes straight from the database, independent of anything the grid does.
    long contar(const QString& where) const
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM VT_SEFRINO WHERE ") + where).toLongLong();
    }
    // The scan starts at column 1 because column 0 numbers the rows. It returns -1 when no header
    // matches.
    int columna(const QString& encabezado) const
    {
        for (int c = 1; c < grid->MsFlexGrid->Cols(); ++c)
            if (grid->MsFlexGrid->TextMatrix(0, c) == encabezado)
                return c;
        return -1;
    }

    TestDb db{TestDb::Demo};
    QTemporaryDir tmp;
    // tmp is declared before tmpdir, so the directory exists when TMPDIR is pointed at it. Files
    // the grid writes there go when the fixture ends.
    ScopedEnv tmpdir{"TMPDIR", tmp.path()};
    // The prompt records every message, input box and document the grid would show. It answers
    // input boxes from its texts queue.
    platform::ScriptedPrompt prompt;
    std::unique_ptr<QvDbGrid> grid;
};

} // namespace

TEST_F(GridTools, ServerSearchNarrowsTheCountAndActualizarRestoresIt)
{
    grid->LoadQvDBGrid();
    const long total = QvDbGridTestAccess::cantidadRegistros(*grid);
    ASSERT_GT(total, 100);

    elegirCampo(QStringLiteral("DESCRIPCION"));
    buscar(QStringLiteral("latex"));
    // The server filter converts the column to NVARCHAR and wraps the text in % for LIKE. The
    // search box is emptied once the search has run.
    EXPECT_EQ(QvDbGridTestAccess::filtroBusqueda(*grid),
              QStringLiteral(" CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%latex%'"));
    const long latex = contar(QStringLiteral("DESCRIPCION LIKE '%latex%'"));
    // Both ASSERTs make sure the word really narrows the rows, so an equal count below proves the
    // filter applied.
    ASSERT_GT(latex, 0);
    ASSERT_LT(latex, total);
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), latex);
    EXPECT_TRUE(child<QLineEdit>("txtBuscar")->text().isEmpty());

    // A second search narrows further; the text cannot end the literal.
    elegirCampo(QStringLiteral("Todos"));
    // The quotes must stay inside the literal. If they closed it, OR '1'='1' would match every row
    // and the count would be the total instead of 0.
    buscar(QStringLiteral("x' OR '1'='1"));
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), 0);
    EXPECT_TRUE(QvDbGridTestAccess::filtroBusqueda(*grid).isEmpty());  // a search that finds nothing is dropped
    // ... and leaves the headers only: no row of the query without the search.
    EXPECT_EQ(grid->MsFlexGrid->Rows(), 2);
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, columna(QStringLiteral("DESCRIPCION"))), "DESCRIPCION");
    for (int c = 1; c < grid->MsFlexGrid->Cols(); ++c)  // (column 0 numbers the row)
        EXPECT_TRUE(grid->MsFlexGrid->TextMatrix(1, c).isEmpty()) << c;

    // After the dropped search, the next search narrows the full query again, not the empty
    // result.
    buscar(QStringLiteral("latex"));
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), latex);
    // ACTUALIZAR drops the active search and counts the whole query again.
    accion("ACTUALIZAR")->trigger();
    EXPECT_TRUE(QvDbGridTestAccess::filtroBusqueda(*grid).isEmpty());
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), total);
}

TEST_F(GridTools, ASearchTextWithABarCountsTheRowsItShows)
{
    // "|" separates the select list's fields inside the grid; a searched text keeps it.
    db.exec(QStringLiteral("UPDATE MA_ARTICULOS SET DESCRIPCION = 'CAJA A|B' WHERE ID = (SELECT MIN(ID) FROM MA_ARTICULOS)"));
    db.exec(QStringLiteral("UPDATE MA_ARTICULOS SET DESCRIPCION = 'CAJA A|B|C' WHERE ID = (SELECT MAX(ID) FROM MA_ARTICULOS)"));
    db.exec(QStringLiteral("UPDATE MA_ARTICULOS SET DESCRIPCION = 'CAJA A,B' WHERE ID = (SELECT MIN(ID) + 1 FROM MA_ARTICULOS)"));
    struct Case {
        const char* campo;
        const char* texto;
        const char* where;  // the rows the search must find
    };
    const Case cases[] = {
        {"DESCRIPCION", "a|b", "DESCRIPCION LIKE '%a|b%'"},
        {"Todos", "a|b|", "DESCRIPCION LIKE '%a|b|%'"},
        {"DESCRIPCION", "|", "DESCRIPCION LIKE '%|%'"},
        {"DESCRIPCION", "a,b", "DESCRIPCION LIKE '%a,b%'"},  // a comma is a comma, as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        // Each case reloads the unfiltered grid first, because searches in a row would otherwise
        // narrow each other.
        grid->LoadQvDBGrid();
        elegirCampo(QString::fromLatin1(c.campo));
        buscar(QString::fromLatin1(c.texto));
        const long esperadas = contar(QString::fromLatin1(c.where));
        ASSERT_GT(esperadas, 0);
        EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), esperadas);
        const int columnaDescripcion = columna(QStringLiteral("DESCRIPCION"));
        ASSERT_GT(columnaDescripcion, 0);
        // Row 0 is the header, so the shown rows are checked against the count as well as the
        // counted number.
        EXPECT_EQ(grid->MsFlexGrid->Rows() - 1, esperadas);
        for (int r = 1; r < grid->MsFlexGrid->Rows(); ++r)
            EXPECT_TRUE(grid->MsFlexGrid->TextMatrix(r, columnaDescripcion).contains(QString::fromLatin1(c.texto),
                                                                                     Qt::CaseInsensitive))
                << grid->MsFlexGrid->TextMatrix(r, columnaDescripcion).toStdString();
        EXPECT_TRUE(prompt.messages().isEmpty());
    }
}

TEST_F(GridTools, EmptySearchBoxAsksWithTheFieldsName)
{
    grid->LoadQvDBGrid();
    // An empty answer is queued so the input box the click opens returns at once.
    prompt.texts.enqueue(QString());
    child<QToolButton>("BUSCAR")->click();
    ASSERT_EQ(prompt.count(QStringLiteral("inputbox")), 1);
    EXPECT_EQ(prompt.seen.last().text,
              QStringLiteral("Campo seleccionado: Todos\r\nIngrese el texto que desea buscar para el campo seleccionado: "));
}

TEST_F(GridTools, PageSearchColoursTheCellsAndMenuMarksMove)
{
    grid->LoadQvDBGrid();
    QMenu* menu = child<QToolButton>("BUSCAR")->menu();
    const QList<QAction*> items = menu->actions();
    // The first menu item switches to searching the current page (Find 1). The chosen item is
    // marked with », the other is padded with two spaces.
    items[0]->trigger();
    EXPECT_EQ(grid->Find(), 1);
    EXPECT_EQ(items[0]->text(), QStringLiteral("» Buscar en Página Actual"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("  Buscar en todas las Páginas"));
    items[0]->trigger();  // already chosen: nothing
    EXPECT_EQ(items[0]->text(), QStringLiteral("» Buscar en Página Actual"));

    const long total = QvDbGridTestAccess::cantidadRegistros(*grid);
    elegirCampo(QStringLiteral("DESCRIPCION"));
    buscar(QStringLiteral("latex"));
    // A page search only marks cells, so the server count stays as it was.
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), total);  // nothing reloaded
    const int c = columna(QStringLiteral("DESCRIPCION"));
    int coloreadas = 0;
    for (int r = 1; r < grid->MsFlexGrid->Rows(); ++r) {
        // CellBackColor reads the current cell, so each cell is made current before its colour is
        // checked. Exactly the cells containing the word must carry the test's colour.
        grid->MsFlexGrid->setRow(r);
        grid->MsFlexGrid->setCol(c);
        const bool encontrada = grid->MsFlexGrid->TextMatrix(r, c).contains(QStringLiteral("latex"), Qt::CaseInsensitive);
        EXPECT_EQ(grid->MsFlexGrid->CellBackColor() == 0xE8E8C0, encontrada) << r;
        coloreadas += encontrada;
    }
    EXPECT_GT(coloreadas, 0);

    // The second item switches Find to 2 (all pages) and moves the mark.
    items[1]->trigger();
    EXPECT_EQ(grid->Find(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("  Buscar en Página Actual"));
}

TEST_F(GridTools, PageSizeBoxTakesDigitsAndClamps)
{
    grid->LoadQvDBGrid();
    QComboBox* cbo = child<QComboBox>("CboRegistros");
    QLineEdit* edit = cbo->lineEdit();
    struct Case {
        QString tecleado;
        long esperado;
        QString mensaje;
    };
    // Each case types its text, then presses Backspace, which the box drops, then Return. An empty
    // box clamps to 1 with a message. 2500 clamps to 2000 with a message. 2000 is accepted
    // silently, so the bound is inclusive. The box keeps only the digits of a-7b, giving 7.
    const QList<Case> cases{
        {"", 1, "El tamaño de la página en registos no puede ser menor a 1 por página."},
        {"2500", 2000, "El tamaño de la página en registros no puede superar los 2000 por página."},
        {"2000", 2000, ""},
        {"a-7b", 7, ""},
    };
    for (const Case& c : cases) {
        prompt.seen.clear();
        edit->clear();
        QTest::keyClicks(edit, c.tecleado);
        QTest::keyClick(edit, Qt::Key_Backspace);  // dropped
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(grid->PageSize(), c.esperado) << c.tecleado.toStdString();
        EXPECT_EQ(prompt.messages(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
    }
    // The last page is the count divided by 7, rounded up. For example, 100 rows give (100 + 6) /
    // 7 = 15 pages.
    EXPECT_EQ(grid->UltimaPagina(), int((QvDbGridTestAccess::cantidadRegistros(*grid) + 6) / 7));
    // A pick from the list applies at once.
    emit cbo->activated(cbo->findText(QStringLiteral("100")));
    cbo->setCurrentIndex(cbo->findText(QStringLiteral("100")));
    emit cbo->activated(cbo->currentIndex());
    EXPECT_EQ(grid->PageSize(), 100);
    // A page of 100 shows 101 rows with the header. The first test asserts the query has more than
    // 100 rows.
    EXPECT_EQ(grid->MsFlexGrid->Rows(), 101);
}

TEST_F(GridTools, SortImagesOrderThePages)
{
    grid->setPageSize(50);
    grid->LoadQvDBGrid();
    const int c = columna(QStringLiteral("DESCRIPCION"));
    grid->MsFlexGrid->setRow(1);
    grid->MsFlexGrid->setCol(c);
    // The sort images act on the current column, which is why row and column are set just before
    // the click.
    QTest::mouseClick(child<QLabel>("ImgOrdenAsc"), Qt::LeftButton);
    EXPECT_EQ(grid->OrderBy(), QStringLiteral(" Order by [DESCRIPCION] Asc "));
    auto columnaTextos = [&] {
        QStringList t;
        for (int r = 1; r < grid->MsFlexGrid->Rows(); ++r)
            t << grid->MsFlexGrid->TextMatrix(r, c);
        return t;
    };
    const QStringList pagina1 = columnaTextos();
    QStringList ordenada = pagina1;
    std::sort(ordenada.begin(), ordenada.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(pagina1, ordenada);
    const QString primeraEsperada =
        db.scalar(QStringLiteral("SELECT MIN(DESCRIPCION) FROM VT_SEFRINO")).toString();
    EXPECT_EQ(pagina1.first(), primeraEsperada);
    QvDbGridTestAccess::click(*grid, "cmdSiguiente");
    // A sorted page turn continues the order: the next page's first text is not below this page's
    // last.
    EXPECT_GE(columnaTextos().first().compare(pagina1.last(), Qt::CaseInsensitive), 0);

    QvDbGridTestAccess::click(*grid, "cmdPrimero");
    // The column is made current again before the Desc image, because that image also sorts on the
    // current column.
    grid->MsFlexGrid->setCol(c);
    QTest::mouseClick(child<QLabel>("ImgOrdenDesc"), Qt::LeftButton);
    EXPECT_EQ(grid->OrderBy(), QStringLiteral(" Order by [DESCRIPCION] Desc "));
    EXPECT_EQ(columnaTextos().first(), db.scalar(QStringLiteral("SELECT MAX(DESCRIPCION) FROM VT_SEFRINO")).toString());

    QTest::mouseClick(child<QLabel>("ImgOrdenN"), Qt::LeftButton);
    // The N image clears the sort: OrdenSent goes to 0 and the ORDER BY is empty.
    EXPECT_EQ(grid->OrdenSent(), 0);
    EXPECT_EQ(grid->OrderBy(), QString());

    // The sort command reads as its caption; its menu changes only the mode.
    QToolButton* orden = child<QToolBar>("Toolbar2")->findChild<QToolButton*>(QStringLiteral("Orden"));
    EXPECT_EQ(orden->text(), QStringLiteral("Opciones de Ordenamiento"));
    QMenu* menu = orden->menu();
    // The second menu item sets Order to 2 and takes the » mark, while the button keeps its
    // caption.
    menu->actions()[1]->trigger();
    EXPECT_EQ(grid->Order(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("» Ordenamiento Múltiple"));
}

TEST_F(GridTools, FitRaisesItsEventAndExcelExportsTheCountedQuery)
{
    grid->LoadQvDBGrid();
    int ajustadas = 0;
    QObject::connect(grid.get(), &QvDbGrid::ColumnasAjustadas, [&] { ++ajustadas; });
    accion("AJUSTACOL")->trigger();
    // AJUSTACOL raises ColumnasAjustadas exactly once per trigger.
    EXPECT_EQ(ajustadas, 1);

    elegirCampo(QStringLiteral("DESCRIPCION"));
    buscar(QStringLiteral("latex"));
    accion("Excel")->trigger();
    ASSERT_EQ(prompt.count(QStringLiteral("document")), 1);
    // The document the prompt recorded is the path of the exported workbook.
    const LibroLeido libro = leerLibro(prompt.seen.last().text);
    ASSERT_TRUE(libro.ok);
    EXPECT_EQ(libro.celda(QStringLiteral("A1")).valor, QStringLiteral("IDARTICULO"));
    const int ultima = libro.ultimaFila();
    // The sheet holds one header row plus one row per counted record, so a search exports only
    // what it found.
    EXPECT_EQ(ultima, QvDbGridTestAccess::cantidadRegistros(*grid) + 1);
    for (int r = 2; r <= ultima; ++r)
        EXPECT_TRUE(libro.celda(QStringLiteral("B%1").arg(r)).valor.contains(QStringLiteral("LATEX"), Qt::CaseInsensitive));
}

TEST_F(GridTools, ExcelAfterAServerSearchKeepsTheLevelsAsNumbers)
{
    // The sheet's own query; the search over every column narrows it on the server.
    const QString desde = QStringLiteral(" FROM VT_SEFRINO WHERE DESCRIPCION LIKE '%ESMALTE%'");
    grid->setSQL(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO")
                 + desde);
    grid->LoadQvDBGrid();
    elegirCampo(QStringLiteral("Todos"));
    buscar(QStringLiteral("satinado"));
    const QString donde = QStringLiteral(" AND DESCRIPCION LIKE '%satinado%'");
    const long filas = db.scalar(QStringLiteral("SELECT COUNT(*)") + desde + donde).toLongLong();
    ASSERT_GT(filas, 0);
    ASSERT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), filas);
    accion("Excel")->trigger();
    ASSERT_EQ(prompt.count(QStringLiteral("document")), 1);
    const LibroLeido libro = leerLibro(prompt.seen.last().text);
    ASSERT_TRUE(libro.ok);
    ASSERT_EQ(libro.ultimaFila(), filas + 1);
    // G and H are MINIMO and MAXIMO, the 7th and 8th fields of the query. Empty cells, for null
    // levels, are skipped.
    for (const char* letra : {"G", "H"}) {
        double suma = 0;
        int numeros = 0;
        for (int r = 2; r <= filas + 1; ++r) {
            const CeldaLeida c = libro.celda(QStringLiteral("%1%2").arg(QLatin1String(letra)).arg(r));
            if (c.valor.isEmpty())
                continue;
            // An empty type marks a numeric cell. A number stored as text would carry a type.
            EXPECT_EQ(c.tipo, QString()) << letra << r << " " << c.valor.toStdString();  // a number, not a text
            EXPECT_EQ(c.formato, QStringLiteral("#,##0.00"));
            suma += c.valor.toDouble();
            ++numeros;
        }
        EXPECT_GT(numeros, 0) << letra;
        const QString columna = QLatin1String(letra) == QLatin1String("G") ? QStringLiteral("MINIMO") : QStringLiteral("MAXIMO");
        // SQLite's TOTAL sums as a float and gives 0.0 when there are no rows, so it matches the
        // double sum built from the sheet.
        EXPECT_DOUBLE_EQ(suma, db.scalar(QStringLiteral("SELECT TOTAL(") + columna + QLatin1Char(')') + desde + donde).toDouble())
            << letra;
    }
}

TEST_F(GridTools, ExcelShowsTheCountTheGridAlreadyHas)
{
    // The host's own count text gives the grid its count; the export's "n de
    // total" shows that same count rather than counting again.
    grid->setTextoConteo(QStringLiteral("SELECT 7"));
    grid->LoadQvDBGrid();
    ASSERT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), 7);
    QString tercera;
    // Only the first notice is captured, since later notices could overwrite the third label.
    const QMetaObject::Connection c = QObject::connect(&g_Dll_Display(), &Dll_Display::cartelMostrado, [&] {
        if (tercera.isEmpty())
            tercera = g_Dll_Display().ventana()->LblCtrol[2]->text();
    });
    accion("Excel")->trigger();
    // The lambda refers to the local tercera, so it is disconnected before the test returns.
    QObject::disconnect(c);
    ASSERT_EQ(prompt.count(QStringLiteral("document")), 1);
    EXPECT_EQ(tercera, QStringLiteral("1 de 7"));
}

TEST_F(GridTools, ColumnChoiceIsStoredAndRestoredForTheUser)
{
    // The grid is rebuilt with column choice on, which the cmdColumnas button needs.
    rehacer(true);
    grid->LoadQvDBGrid();
    ASSERT_TRUE(child<QPushButton>("cmdColumnas")->isVisible());
    auto elegir = [&](std::function<void(FrmCampos*)> f) {
        // The timer fires inside the loop that click() runs while the dialog is open, so the
        // callback finds the dialog. A failed ASSERT in f returns only from f, which is why d is
        // checked again before rejecting.
        QTimer::singleShot(0, [this, f] {
            FrmCampos* d = grid->findChild<FrmCampos*>();
            f(d);
            if (d && d->isVisible())
                d->reject();  // never leave the test waiting on the dialog
        });
        child<QPushButton>("cmdColumnas")->click();
    };
    // Cancel, by the close image, Esc or the close box: nothing changes and nothing is stored.
    const QString antes = grid->CamposSel();
    const int columnas = grid->MsFlexGrid->Cols();
    elegir([](FrmCampos* d) { ASSERT_NE(d, nullptr); d->ImgCancelar_Click(); });
    elegir([](FrmCampos* d) { ASSERT_NE(d, nullptr); QTest::keyClick(d->LstLista, Qt::Key_Escape); });
    elegir([](FrmCampos* d) { ASSERT_NE(d, nullptr); d->close(); });
    EXPECT_EQ(grid->CamposSel(), antes);
    EXPECT_EQ(grid->MsFlexGrid->Cols(), columnas);
    // No row named @QVDBGRID means none of the three cancels stored a choice.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE NOMBRE = '@QVDBGRID'")).toInt(), 0);

    elegir([](FrmCampos* d) {
        ASSERT_NE(d, nullptr);
        QListWidget* l = d->LstLista;
        ASSERT_EQ(l->count(), 3);  // IDARTICULO, DESCRIPCION, Deposito; ID set aside
        // DESCRIPCION first, then IDARTICULO, both ticked
        l->setCurrentRow(1);
        d->ImgSube_Click();
        l->item(0)->setCheckState(Qt::Checked);
        l->item(1)->setCheckState(Qt::Checked);
        d->CmdAplica_Click();
    });
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 1), QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 2), QStringLiteral("IDARTICULO"));
    // The stored choice lists the ticked fields in bracketed order, separated by bars, with the
    // key ID last. Deposito does not appear.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = '@QVDBGRID'")).toString(),
              QStringLiteral("[DESCRIPCION]|[IDARTICULO]|ID"));

    // A new grid of the same user and program reads the choice back.
    rehacer(true);
    grid->LoadQvDBGrid();
    // The reloaded choice only has to start with DESCRIPCION. The headers then show the stored
    // order.
    EXPECT_TRUE(grid->CamposSel().startsWith(QStringLiteral("[DESCRIPCION]"))) << grid->CamposSel().toStdString();
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 1), QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 2), QStringLiteral("IDARTICULO"));
}
