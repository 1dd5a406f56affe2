// The grid control as a host drives it, over the demo database.

#include "grid/QvDbGrid.h"
#include "grid/GridOnDb.h"

#include "grid/ColumnChoiceStore.h"
#include "grid/QStringPrint.h"
#include "common/TestDb.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

// No ORDER BY and no ID: the load appends the primary key ID to the select list itself.
const QString kSql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Deposito FROM VT_SEFRINO");

// Each test runs on a fresh grid opened over the demo database; every GridCargado adds the page it
// reports to loaded.
class GridHost : public GridOnDb {
protected:
    GridHost() : GridOnDb(TestDb::Demo) {}
    void SetUp() override
    {
        // Without this wrapper a failed assertion inside abrir would only leave abrir, and SetUp
        // would go on with a grid that never opened.
        ASSERT_NO_FATAL_FAILURE(abrir());
        QObject::connect(grid.get(), &QvDbGrid::GridCargado, [this](int& page) { loaded << page; });
    }

    // Sets what a host sets before a load: ID as the key, Columnas off so that no stored column
    // choice is read, and fixed widths.
    void load(const QString& sql, long pageSize)
    {
        grid->setSQL(sql);
        grid->setPrimaryKey(QStringLiteral("ID"));
        grid->setColumnas(false);
        grid->setAnchoColFijo(true);
        grid->setPageSize(pageSize);
        grid->LoadQvDBGrid();
    }
    // The ID column of the loaded page (the key the select list appends last).
    QList<qlonglong> pageIds() const
    {
        QList<qlonglong> ids;
        const grid::MsFlexGrid* g = grid->MsFlexGrid;
        int idCol = -1;
        // Column 0 holds row numbers, so the search for the ID header starts at column 1.
        for (int c = 1; c < g->Cols(); ++c)
            if (g->TextMatrix(0, c) == QStringLiteral("ID"))
                idCol = c;
        for (int r = 1; r < g->Rows(); ++r)
            ids << g->TextMatrix(r, idCol).toLongLong();
        return ids;
    }
    template <typename T>
    T* child(const char* name) const
    {
        // Looks the child up by object name; a misspelt name gives null.
        return grid->findChild<T*>(QString::fromLatin1(name));
    }

    // Pages in the order GridCargado reported them, one entry per page read.
    QList<int> loaded;
};

} // namespace

// The load progress bar is empty once a load or a page step is over.
TEST_F(GridHost, ProgressBarIsEmptyOnceTheLoadIsOver)
{
    const auto* bar = child<QProgressBar>("Pbar");
    load(kSql, 400);
    EXPECT_EQ(bar->value(), 0);
    QvDbGridTestAccess::click(*grid, "cmdSiguiente");
    // A page step must leave the bar empty just as the first load does.
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(GridHost, PagesComeInOrderAndButtonsMoveBetweenThem)
{
    const qlonglong total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM VT_SEFRINO")).toLongLong();
    ASSERT_GT(total, 60);
    const int size = 400;
    // Rounds up: 1000 rows in pages of 400 make 3 pages.
    const int pages = int((total + size - 1) / size);
    EXPECT_FALSE(grid->isEnabled());
    load(kSql, size);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), total);
    EXPECT_EQ(grid->UltimaPagina(), pages);
    EXPECT_EQ(loaded, QList<int>({1}));
    EXPECT_EQ(child<QComboBox>("cboPagSelect")->count(), pages);
    EXPECT_EQ(child<QLabel>("lblPaginas")->text(), QStringLiteral("        Página        1 de ") + QString::number(pages));
    // A full first page: the header row plus 400 data rows.
    EXPECT_EQ(grid->MsFlexGrid->Rows(), size + 1);
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 1), QStringLiteral("IDARTICULO"));
    // Column 0 numbers the rows across pages: page p starts at (p - 1) * size + 1.
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 0), QStringLiteral("1"));
    // Select fields come back bracketed and joined by "| ", with the key ID appended bare.
    EXPECT_EQ(grid->Campos(), QStringLiteral("[IDARTICULO]| [DESCRIPCION]| [Deposito]| ID"));

    // Walking forward gives every row exactly once.
    QList<qlonglong> all = pageIds();
    for (int p = 2; p <= pages; ++p) {
        child<QToolButton>("cmdSiguiente")->click();
        ASSERT_EQ(grid->PaginaActual(), p);
        ASSERT_EQ(loaded.last(), p);
        EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 0), QString::number((p - 1) * size + 1));
        all += pageIds();
    }
    QList<qlonglong> expected;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT ID FROM VT_SEFRINO")))
        expected << r.at(0).toLongLong();
    EXPECT_EQ(all.size(), total);
    // Equal sets together with a set size of total show that no row was skipped and none was shown
    // twice.
    EXPECT_EQ(QSet<qlonglong>(all.begin(), all.end()), QSet<qlonglong>(expected.begin(), expected.end()));
    EXPECT_EQ(QSet<qlonglong>(all.begin(), all.end()).size(), total);
    // The last page holds only the remainder of the rows.
    EXPECT_EQ(grid->MsFlexGrid->Rows() - 1, int(total - (pages - 1) * size));

    // At the ends the buttons do nothing.
    const int before = int(loaded.size());
    // Already on the last page, so next and last load nothing.
    child<QToolButton>("cmdSiguiente")->click();
    child<QToolButton>("cmdUltimo")->click();
    EXPECT_EQ(loaded.size(), before);

    child<QToolButton>("cmdPrimero")->click();
    EXPECT_EQ(loaded.last(), 1);
    // On the first page previous loads nothing, so only cmdPrimero's load is counted.
    child<QToolButton>("cmdAnterior")->click();
    EXPECT_EQ(loaded.size(), before + 1);
    child<QToolButton>("cmdUltimo")->click();
    EXPECT_EQ(loaded.last(), pages);
    child<QToolButton>("cmdAnterior")->click();
    EXPECT_EQ(loaded.last(), pages - 1);

    // The page box loads the page chosen in it; CargarPagina goes through it.
    child<QComboBox>("cboPagSelect")->setCurrentIndex(2);
    EXPECT_EQ(loaded.last(), 3);
    EXPECT_EQ(child<QLabel>("lblPaginas")->text(),
              QStringLiteral("        Página        3 de ") + QString::number(pages));
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 0), QString::number(2 * size + 1));
    const int n = int(loaded.size());
    // A page past the last is ignored without a load.
    grid->CargarPagina(pages + 1);
    EXPECT_EQ(loaded.size(), n);
    grid->CargarPagina(2);
    EXPECT_EQ(loaded.size(), n + 1);
    EXPECT_EQ(loaded.last(), 2);
}

// Every way to a page reads it once, and only when it is another page; the
// label, the page box and the row numbers then show that very page.
TEST_F(GridHost, EveryWayToAPageReadsItOnceAndShowsItsNumber)
{
    const qlonglong total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM VT_SEFRINO")).toLongLong();
    // A page size of a fifth plus one gives exactly 5 pages: 1003 rows in pages of 201 fill four
    // pages to 804 and need a fifth.
    const int size = int(total / 5) + 1;
    load(kSql, size);
    const int last = grid->UltimaPagina();
    ASSERT_EQ(last, 5);
    auto* box = child<QComboBox>("cboPagSelect");
    // Returns an action that sends the key to the flex grid, where page keys are handled.
    auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(grid->MsFlexGrid, k); }; };
    struct Case {
        const char* what;
        std::function<void()> act;
        int page;   // the page shown afterwards
        int reads;  // page loads (GridCargado) it made
    };
    // Each case starts on the page the one before left, so their order matters: "next on the last"
    // relies on "last" having run.
    const QList<Case> cases = {
        {"next", [&] { QvDbGridTestAccess::click(*grid, "cmdSiguiente"); }, 2, 1},
        {"last", [&] { QvDbGridTestAccess::click(*grid, "cmdUltimo"); }, last, 1},
        {"next on the last", [&] { QvDbGridTestAccess::click(*grid, "cmdSiguiente"); }, last, 0},
        {"last on the last", [&] { QvDbGridTestAccess::click(*grid, "cmdUltimo"); }, last, 0},
        {"previous", [&] { QvDbGridTestAccess::click(*grid, "cmdAnterior"); }, last - 1, 1},
        {"a choice in the box", [&] { box->setCurrentIndex(2); }, 3, 1},
        {"the same choice again", [&] { box->setCurrentIndex(2); }, 3, 0},
        {"CargarPagina of the page shown", [&] { grid->CargarPagina(3); }, 3, 0},
        {"CargarPagina beyond the last", [&] { grid->CargarPagina(last + 1); }, 3, 0},
        {"CargarPagina below the first", [&] { grid->CargarPagina(-1); }, 3, 0},
        {"CargarPagina", [&] { grid->CargarPagina(last); }, last, 1},
        {"Page Down on the last", key(Qt::Key_PageDown), last, 0},
        {"Page Up", key(Qt::Key_PageUp), last - 1, 1},
        {"first", [&] { QvDbGridTestAccess::click(*grid, "cmdPrimero"); }, 1, 1},
        {"previous on the first", [&] { QvDbGridTestAccess::click(*grid, "cmdAnterior"); }, 1, 0},
        {"first on the first", [&] { QvDbGridTestAccess::click(*grid, "cmdPrimero"); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loaded.clear();
        c.act();
        // Reads are counted by GridCargado, so a step that ends on the page already shown must
        // raise none.
        EXPECT_EQ(loaded.size(), c.reads);
        if (c.reads > 0)
            EXPECT_EQ(loaded.last(), c.page);
        EXPECT_EQ(grid->PaginaActual(), c.page);
        EXPECT_EQ(box->currentIndex(), c.page - 1);
        EXPECT_EQ(child<QLabel>("lblPaginas")->text(),
                  QStringLiteral("        Página        %1 de %2").arg(c.page).arg(last));
        EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 0), QString::number((c.page - 1) * size + 1));
    }
}

TEST_F(GridHost, FilteredQueryPagesAndEmptyQuery)
{
    const QString where = QStringLiteral(" WHERE Deposito = '   1'");
    const qlonglong total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM VT_SEFRINO") + where).toLongLong();
    ASSERT_GT(total, 10);
    load(kSql + where, 100);
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), total);
    QList<qlonglong> all = pageIds();
    while (grid->PaginaActual() < grid->UltimaPagina()) {
        child<QToolButton>("cmdSiguiente")->click();
        all += pageIds();
    }
    EXPECT_EQ(all.size(), total);
    EXPECT_EQ(QSet<qlonglong>(all.begin(), all.end()).size(), total);

    loaded.clear();
    // A query with no rows still makes one page with a single blank row under the field names.
    load(kSql + QStringLiteral(" WHERE 1 = 0"), 10);
    EXPECT_EQ(loaded, QList<int>({1}));
    EXPECT_EQ(grid->PaginaActual(), 1);
    EXPECT_EQ(grid->UltimaPagina(), 1);
    EXPECT_EQ(child<QComboBox>("cboPagSelect")->count(), 1);
    EXPECT_EQ(child<QComboBox>("cboPagSelect")->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>("lblPaginas")->text(), QStringLiteral("        Página        1 de 1"));
    EXPECT_EQ(grid->MsFlexGrid->Rows(), 2);
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 1), QStringLiteral("IDARTICULO"));
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 1), QString());
}

TEST_F(GridHost, AQueryWhoseFieldsCannotBeReadLoadsNothingFurther)
{
    struct Case {
        const char* why;
        QList<int> respuestas;  // to the boxes, in order
    };
    // Answers to the two message boxes, in the order they are shown: the provider's box first,
    // then the grid's.
    const Case cases[] = {
        {"every box aborted", {platform::vbAbort, platform::vbAbort}},
        {"every box ignored", {platform::vbIgnore, platform::vbIgnore}},
        {"the provider's box ignored, the grid's aborted", {platform::vbIgnore, platform::vbAbort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A good query is loaded first so that rows left over from it would be visible.
        load(kSql, 100);
        ASSERT_GT(grid->MsFlexGrid->Rows(), 2);
        prompt.seen.clear();
        prompt.answers.clear();
        for (int r : c.respuestas)
            prompt.answers << r;
        loaded.clear();
        load(QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM NO_EXISTE"), 100);
        // The provider's box and the grid's own: no count and no page of a query
        // without its fields, whose text would be one of ours without a select list.
        ASSERT_EQ(prompt.messages().size(), 2) << prompt.messages().join("|").toStdString();
        // The first box carries the engine's own error; no "syntax error" anywhere means no count
        // or page statement ran on an empty select list.
        EXPECT_TRUE(prompt.messages()[0].contains("no such table: NO_EXISTE")) << prompt.messages()[0].toStdString();
        for (const QString& m : prompt.messages())
            EXPECT_FALSE(m.contains("syntax error")) << m.toStdString();
        EXPECT_TRUE(loaded.isEmpty());
        // Nothing of the query before is left on show.
        EXPECT_EQ(grid->MsFlexGrid->Rows(), 2);
        for (int col = 1; col < grid->MsFlexGrid->Cols(); ++col) {
            EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, col), QString()) << col;
            EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, col), QString()) << col;
        }
    }
    // The next good query loads as ever.
    prompt.seen.clear();
    load(kSql, 100);
    // After the failures the next good query raises no box and loads its first page.
    EXPECT_TRUE(prompt.seen.isEmpty());
    EXPECT_EQ(loaded, QList<int>({1}));
    EXPECT_GT(grid->MsFlexGrid->Rows(), 2);
}

TEST_F(GridHost, KeysReachTheHostFirstAndItsAnswerCounts)
{
    // Pages of 5 rows give at least three pages to step through.
    load(kSql, 5);
    ASSERT_GE(grid->UltimaPagina(), 3);
    QStringList log;
    bool swallow = false;
    // The host gets key and shift by reference before the grid acts on them; setting the key to 0
    // stops the grid from acting.
    QObject::connect(grid.get(), &QvDbGrid::MSFlexGridKeyDown, [&](int& key, int& shift) {
        log << QStringLiteral("host %1/%2 on page %3").arg(key).arg(shift).arg(grid->PaginaActual());
        if (swallow)
            key = 0;
    });
    QObject::connect(grid.get(), &QvDbGrid::GridCargado, [&](int& page) { log << QStringLiteral("page %1").arg(page); });

    QTest::keyClick(grid->MsFlexGrid, Qt::Key_PageDown);
    // Page Down reaches the host as code 34 with shift 0 while page 1 is still shown, and only
    // then does the grid load page 2.
    EXPECT_EQ(log, QStringList({"host 34/0 on page 1", "page 2"}));
    log.clear();
    swallow = true;
    QTest::keyClick(grid->MsFlexGrid, Qt::Key_PageDown);
    // The host zeroed the key: it still saw it, but no page was read.
    EXPECT_EQ(log, QStringList({"host 34/0 on page 2"}));
    EXPECT_EQ(grid->PaginaActual(), 2);
    swallow = false;

    // Down on the last row: the first press arms, the second turns the page.
    grid->MsFlexGrid->setRow(grid->MsFlexGrid->Rows() - 1);
    log.clear();
    QTest::keyClick(grid->MsFlexGrid, Qt::Key_Down);
    EXPECT_EQ(grid->PaginaActual(), 2);
    // The first Down on the last row did not turn the page; the second one does.
    QTest::keyClick(grid->MsFlexGrid, Qt::Key_Down);
    EXPECT_EQ(grid->PaginaActual(), 3);
    EXPECT_EQ(log.last(), QStringLiteral("page 3"));

    // Cell events follow moves made by keys and by code.
    QStringList cells;
    QObject::connect(grid.get(), &QvDbGrid::MSFlexGridLeaveCell,
                     [&] { cells << QStringLiteral("leave %1,%2").arg(grid->MsFlexGrid->Row()).arg(grid->MsFlexGrid->Col()); });
    QObject::connect(grid.get(), &QvDbGrid::MsFlexGridEnterCell,
                     [&] { cells << QStringLiteral("enter %1,%2").arg(grid->MsFlexGrid->Row()).arg(grid->MsFlexGrid->Col()); });
    // The position is set before the log is cleared, so only the moves under test are recorded.
    grid->MsFlexGrid->setRow(2);
    grid->MsFlexGrid->setCol(1);
    cells.clear();
    grid->MsFlexGrid->setCol(2);
    EXPECT_EQ(cells, QStringList({"leave 2,1", "enter 2,2"}));
    cells.clear();
    // A Down key press raises the same leave and enter pair as a move made by code.
    QTest::keyClick(grid->MsFlexGrid, Qt::Key_Down);
    EXPECT_EQ(cells, QStringList({"leave 2,2", "enter 3,2"}));
}

TEST_F(GridHost, EditorTakesTheHostsKeyPressAnswer)
{
    load(kSql, 5);
    // The grid's cell editor, hidden until the host places and shows it.
    grid::TxtEdit* ed = grid->txtEdit;
    EXPECT_EQ(ed->Name(), QStringLiteral("txtEdit1"));
    EXPECT_FALSE(ed->Visible());
    QStringList log;
    QObject::connect(grid.get(), &QvDbGrid::txtEditKeyDown, [&](int& key, int&) { log << QStringLiteral("down %1").arg(key); });
    // The host may change the character code in place: '.' becomes ',', and 'x' and Enter (13)
    // become 0 so that nothing is typed.
    QObject::connect(grid.get(), &QvDbGrid::txtEditKeyPress, [&](int& ascii) {
        log << QStringLiteral("press %1").arg(ascii);
        if (ascii == '.')
            ascii = ',';  // the host's decimal separator
        else if (ascii == 'x' || ascii == 13)
            ascii = 0;
    });
    bool gotFocus = false;
    QObject::connect(grid.get(), &QvDbGrid::txtEditGotFocus, [&] { gotFocus = true; });

    grid::MsFlexGrid* g = grid->MsFlexGrid;
    g->setRow(2);
    g->setCol(2);
    // The editor is placed in the grid's coordinates: the flex grid's offset plus the current
    // cell's offset.
    ed->Move(g->Left() + g->CellLeft(), g->Top() + g->CellTop(), g->CellWidth(), g->CellHeight());
    ed->setText(QString());
    ed->show();
    // The window's skin paints every line edit white; the focused editor still shows cyan.
    grid->setStyleSheet(QStringLiteral("QLineEdit { background-color: #ffffff; }"));
    ed->SetFocus();
    EXPECT_TRUE(gotFocus);
    // Focus turns the editor bold with colour 0xFFFF00, read from the pixels as cyan, and it
    // leaves the cell under it white.
    EXPECT_EQ(ed->BackColor(), 0xFFFF00);
    EXPECT_TRUE(ed->font().bold());
    EXPECT_EQ(ed->grab().toImage().pixelColor(ed->width() / 2, ed->height() / 2), QColor(0, 255, 255));
    EXPECT_EQ(g->CellBackColor(), 0xFFFFFF);
    // The editor sits over the current cell.
    EXPECT_EQ(ed->mapTo(grid.get(), QPoint(0, 0)), QPoint(g->Left() + g->CellLeft(), g->Top() + g->CellTop()));

    QTest::keyClicks(ed, QStringLiteral("1.5x"));
    QTest::keyClick(ed, Qt::Key_Return);
    // "1.5x" then Return: '.' arrives as 46 and is turned into ',', while 'x' and Return are
    // dropped, leaving "1,5".
    EXPECT_EQ(ed->Text(), QStringLiteral("1,5"));
    EXPECT_EQ(log.first(), QStringLiteral("down 49"));
    EXPECT_TRUE(log.contains(QStringLiteral("press 46")));
    EXPECT_TRUE(log.contains(QStringLiteral("down 13")));
    ed->setSelStart(1000);
    // SelStart is clamped to the text's length, 3.
    EXPECT_EQ(ed->SelStart(), 3);
    // A key code zeroed in KeyDown is not processed: the cursor stays.
    QObject::connect(grid.get(), &QvDbGrid::txtEditKeyDown, [&](int& key, int&) {
        if (key == 37)
            key = 0;
    });
    QTest::keyClick(ed, Qt::Key_Left);
    EXPECT_EQ(ed->SelStart(), 3);
    QTest::keyClick(ed, Qt::Key_Home);
    // Home is not zeroed, so the cursor moves to 0.
    EXPECT_EQ(ed->SelStart(), 0);

    // Inicializa hides and empties the editor, disables the grid and sets OrdenSent back to 3.
    grid->Inicializa();
    EXPECT_FALSE(ed->Visible());
    EXPECT_TRUE(ed->Text().isEmpty());
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(grid->OrdenSent(), 3);
}

TEST_F(GridHost, OneCountPerLoadAndNonePerPage)
{
    QStringList counts;
    // Collects the text of every statement that counts rows.
    sqlite3_trace_v2(
        g_DB_Dll()->gCnn->sqliteHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void*, void* x) {
            const QString sql = QString::fromUtf8(static_cast<const char*>(x));
            if (sql.contains(QStringLiteral("COUNT("), Qt::CaseInsensitive))
                static_cast<QStringList*>(ctx)->append(sql);
            return 0;
        },
        &counts);
    load(kSql, 100);
    // One count per load; the last page and CargarPagina reuse the page count it gave.
    EXPECT_EQ(counts.size(), 1);
    child<QToolButton>("cmdUltimo")->click();
    grid->CargarPagina(3);
    EXPECT_EQ(counts.size(), 1);
    sqlite3_trace_v2(g_DB_Dll()->gCnn->sqliteHandle(), 0, nullptr, nullptr);
}

TEST_F(GridHost, CancelFlagStopsTheNextCount)
{
    load(kSql, 50);
    grid->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
    EXPECT_TRUE(QvDbGridTestAccess::cancelarCarga(*grid));
    loaded.clear();
    // With the cancel flag set, CargarPaginas reads no page.
    grid->CargarPaginas();
    EXPECT_TRUE(loaded.isEmpty());
    // A new load clears the flag.
    grid->LoadQvDBGrid();
    EXPECT_EQ(loaded, QList<int>({1}));
    EXPECT_FALSE(QvDbGridTestAccess::cancelarCarga(*grid));
    // Each load adds one blank to the stored SQL.
    EXPECT_TRUE(grid->SQL().endsWith(QStringLiteral("VT_SEFRINO   ")));
}

TEST_F(GridHost, ColumnChoiceIsStoredPerUserWithoutPassword)
{
    // The second save replaces the first, so one row is left, and its quote is stored as typed.
    grid->setCamposSel(QStringLiteral("[DESCRIPCION], [IDARTICULO], ID"));
    grid->GrabaCampos();
    grid->setCamposSel(QStringLiteral("[O'Brien]"));
    grid->GrabaCampos();
    const auto rows = db.rows(QStringLiteral("SELECT FORMULARIO, USUARIO, NOMBRE, VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = '@QVDBGRID'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("[O'Brien]"));
    // The stored form key must not carry both the admin user's name and a password text.
    EXPECT_FALSE(rows[0][0].toString().contains(QStringLiteral("admin"), Qt::CaseInsensitive) &&
                 rows[0][0].toString().contains(QStringLiteral("Password"), Qt::CaseInsensitive));

    // A program started with a password among its arguments: the key keeps the
    // argument's name and drops its value.
    const grid::ColumnChoiceStore conClave(g_DB_Dll(), QStringLiteral("stockminmax"),
                                           QStringLiteral("@Usuario=ana;@Password=Se'creto9;@DbName=GESTION;"));
    // The choice is stored with ", " turned into "|": "[IDARTICULO], ID" becomes
    // "[IDARTICULO]|ID".
    conClave.grabar(QStringLiteral("[IDARTICULO], ID"));
    const QString formulario = db.scalar(QStringLiteral("SELECT FORMULARIO FROM TA_CONFIG_FORM WHERE VALOR = "
                                                        "'[IDARTICULO]|ID'")).toString();
    // The key is the form's name followed by the arguments, where @Password keeps its name and
    // loses its value, quote included.
    EXPECT_EQ(formulario, QStringLiteral("stockminmax@Usuario=ana;@Password;@DbName=GESTION;"));
    QString leido;
    // Reading gives the stored text back with "|" turned into "," and no blanks.
    conClave.leer(leido);
    EXPECT_EQ(leido, QStringLiteral("[IDARTICULO],ID"));

    grid->setCamposSel(QStringLiteral("[DESCRIPCION], [IDARTICULO], ID"));
    grid->GrabaCampos();
    grid->setCamposSel(QString());
    grid->LeerCampos();
    EXPECT_EQ(grid->CamposSel(), QStringLiteral("[DESCRIPCION],[IDARTICULO],ID"));

    // With Columnas the load reads the stored choice and shows those columns.
    grid->setCamposSel(QString());
    grid->setSQL(kSql);
    grid->setColumnas(true);
    grid->setPageSize(10);
    // With Columnas on, the load reads the stored choice into CamposSel with "|" separators and
    // shows only those columns after the ordinal one.
    grid->LoadQvDBGrid();
    EXPECT_EQ(grid->CamposSel(), QStringLiteral("[DESCRIPCION]|[IDARTICULO]|ID"));
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 1), QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(grid->MsFlexGrid->Cols(), 4);
}

TEST_F(GridHost, ColumnKeysSkipHiddenColumnsAndCellsPaint)
{
    load(kSql, 5);
    grid::MsFlexGrid* g = grid->MsFlexGrid;
    // Five columns: the ordinal one, the three fields and the appended ID.
    ASSERT_EQ(g->Cols(), 5);  // ordinal, IDARTICULO, DESCRIPCION, Deposito, ID
    // A width this small hides column 2.
    g->setColWidth(2, 10);
    g->setRow(1);
    g->setCol(2);
    QTest::keyClick(g, Qt::Key_Right);  // from the hidden column: to 3, then the grid's own step
    EXPECT_EQ(g->Col(), 4);
    g->setColWidth(3, 0);
    QTest::keyClick(g, Qt::Key_Left);  // visible column stays, the grid steps over both hidden ones
    EXPECT_EQ(g->Col(), 1);

    // The current cell is painted only with pPintaFilaSel.
    g->setRow(2);
    // Without pPintaFilaSel the current row is not coloured.
    EXPECT_EQ(g->cellBackColorAt(2, 1), 0);
    grid->pPintaFilaSel = true;
    g->setRow(3);
    // Leaving row 2 paints its cells white again; the new current cell turns 0xFFFF00 and bold.
    EXPECT_EQ(g->cellBackColorAt(2, 1), 0xFFFFFF);
    EXPECT_EQ(g->CellBackColor(), 0xFFFF00);
    EXPECT_TRUE(g->CellFontBold());
    g->setCol(4);
    EXPECT_EQ(g->cellBackColorAt(3, 1), 0xFFFFFF);
    EXPECT_EQ(g->cellBackColorAt(3, 4), 0xFFFF00);
}

TEST_F(GridHost, WidthsRowColoursAndRowNumbers)
{
    // Set before the load, so the first page is already striped.
    grid->pColorIntercalado = true;
    load(kSql, 5);
    grid::MsFlexGrid* g = grid->MsFlexGrid;
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 1; c < g->Cols(); ++c)
            EXPECT_EQ(g->cellBackColorAt(r, c), r % 2 == 0 ? long(0x8000000F) : 0) << r << "," << c;
    EXPECT_EQ(g->cellBackColorAt(2, 0), 0);
    child<QToolButton>("cmdSiguiente")->click();
    // On the next page the row numbers go on from 6, while the striping starts over from the
    // page's first row.
    EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("6"));
    EXPECT_EQ(g->cellBackColorAt(1, 1), 0);
    EXPECT_EQ(g->cellBackColorAt(2, 1), long(0x8000000F));
    // Column 0 fits the digits of Rows() + 5 plus one character: 6 rows give 11, two digits, so
    // the width of 3 characters.
    EXPECT_EQ(g->ColWidth(0), QvDbGridTestAccess::anchoTexto(*grid, int(QString::number(g->Rows() + 5).size()) + 1));

    for (int r = 0; r < g->Rows(); ++r) {
        g->setTextMatrix(r, 2, QStringLiteral("x"));
        g->setTextMatrix(r, 3, QStringLiteral("y"));
    }
    g->setTextMatrix(3, 2, QString(19, QLatin1Char('a')));
    // Narrow letters: the X rule shows them whole, so it stands (wider texts
    // widen the column to what they take).
    g->setTextMatrix(4, 3, QString(20, QLatin1Char('i')));
    grid->AjustarColumnas();
    // Column 2 takes the width of its 19-character text plus 500, and column 3 that of its 20
    // narrow letters less 600.
    EXPECT_EQ(g->ColWidth(2), QvDbGridTestAccess::anchoTexto(*grid, 19) + 500);
    EXPECT_EQ(g->ColWidth(3), QvDbGridTestAccess::anchoTexto(*grid, 20) - 600);
}

TEST_F(GridHost, JoinsLoadUnpagedAndAnUnresolvedColumnIsReported)
{
    // (the warehouses the user may see: the data layer's rewriting applies)
    load(QStringLiteral("SELECT d.IdDeposito, d.Descripcion, d.ID FROM V_TA_DEPOSITO d join V_TA_DEPOSITO e on e.ID = d.ID"), 3);
    const long total = QvDbGridTestAccess::cantidadRegistros(*grid);
    ASSERT_GT(total, 3);
    EXPECT_EQ(grid->UltimaPagina(), int((total + 2) / 3));
    EXPECT_EQ(grid->MsFlexGrid->Rows() - 1, total);
    EXPECT_TRUE(grid->OcultarOrdenar());
    EXPECT_FALSE(grid->Columnas());
    EXPECT_TRUE(child<QWidget>("Toolbar2")->isHidden());
    EXPECT_TRUE(child<QWidget>("cmdColumnas")->isHidden());
    // A page step on a join still shows every row.
    child<QToolButton>("cmdSiguiente")->click();
    EXPECT_EQ(grid->MsFlexGrid->Rows() - 1, total);

    // The alias table cannot give the expression back: the page query names a
    // column that does not exist. The failure is shown and the grid keeps what it
    // showed; the host's query is not shown unpaged in its place.
    const qsizetype avisos = prompt.messages().size();
    load(QStringLiteral("SELECT UPPER(Descripcion) AS Nombre, ID FROM V_TA_DEPOSITO"), 3);
    ASSERT_GT(prompt.messages().size(), avisos);
    EXPECT_TRUE(prompt.messages().last().contains("no such column")) << prompt.messages().last().toStdString();
    // The grid keeps the join's rows and headers after the failed load.
    EXPECT_EQ(grid->MsFlexGrid->Rows() - 1, total);
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 1), QStringLiteral("IdDeposito"));
}

TEST_F(GridHost, EveryPageOfTheSheetIsASliceOfArticleThenWarehouseOrder)
{
    // The sheet's way: a SELECT without ORDER BY and the host's OrderBy.
    grid->setOrderBy(QStringLiteral("IDARTICULO"));
    // 97 does not divide the rows evenly, so page breaks fall inside runs of the same article.
    load(kSql, 97);
    QList<qlonglong> all;
    QStringList articulos, depositos;
    for (;;) {
        all += pageIds();
        for (int r = 1; r < grid->MsFlexGrid->Rows(); ++r) {
            articulos << grid->MsFlexGrid->TextMatrix(r, 1);
            depositos << grid->MsFlexGrid->TextMatrix(r, 3);
        }
        if (grid->PaginaActual() == grid->UltimaPagina())
            break;
        child<QToolButton>("cmdSiguiente")->click();
    }
    QList<qlonglong> expected;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT ID FROM VT_SEFRINO ORDER BY IDARTICULO, ID")))
        expected << r.at(0).toLongLong();
    EXPECT_EQ(all, expected);
    for (int i = 1; i < articulos.size(); ++i) {
        ASSERT_LE(articulos[i - 1].compare(articulos[i], Qt::CaseInsensitive), 0) << i;
        if (articulos[i - 1] == articulos[i])
            ASSERT_LT(depositos[i - 1].toInt(), depositos[i].toInt()) << i;
    }
}
