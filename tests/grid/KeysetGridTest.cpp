// The grid pages by key on the embedded engine: every page it shows, walked
// forwards, backwards and by jumps, is the LIMIT/OFFSET slice of the same
// total order (the query's order, then the key); the host's count text is
// used while no search is active.

#include "grid/GridOnDb.h"
#include "grid/QStringPrint.h"

#include "common/TestDb.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Tsql.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

namespace {

const QString kSql = QStringLiteral(
    "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO FROM VT_SEFRINO  WHERE  "
    "( deposito ='   1' OR  deposito ='   2' OR  deposito ='   4' OR  deposito  is null )");

class KeysetGrid : public GridOnDb {
protected:
    KeysetGrid() : GridOnDb(TestDb::Demo) {}
    void SetUp() override { abrir(); }
    void load(long pageSize, const QString& sql = kSql, const QString& orden = QStringLiteral(" Order by IDARTICULO"))
    {
        grid->setSQL(sql);
        grid->setCampos(QString());
        grid->setCamposSel(QString());
        grid->setPrimaryKey(QStringLiteral("ID"));
        grid->setColumnas(false);
        // The host's order, kept as given.
        grid->setOrderBy(orden);
        grid->setOrdenSent(3);
        grid->setAnchoColFijo(true);
        grid->setPageSize(pageSize);
        grid->LoadQvDBGrid();
    }
    // (article, warehouse, key) of every row shown.
    QStringList shown() const
    {
        const grid::MsFlexGrid* g = grid->MsFlexGrid;
        int a = -1, d = -1, k = -1;
        for (int c = 0; c < g->Cols(); ++c) {
            const QString h = g->TextMatrix(0, c);
            a = h.compare("IDARTICULO", Qt::CaseInsensitive) == 0 ? c : a;
            d = h.compare("Deposito", Qt::CaseInsensitive) == 0 ? c : d;
            k = h.compare("ID", Qt::CaseInsensitive) == 0 ? c : k;
        }
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, a) + "|" + g->TextMatrix(r, d) + "|" + g->TextMatrix(r, k);
        return out;
    }
    // The same rows as the LIMIT/OFFSET slice of the total order gives them.
    QStringList expected(long page, long pageSize, const QString& order = "IDARTICULO, ID",
                         const QString& search = "1 = 1") const
    {
        QStringList out;
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT IDARTICULO, Deposito, ID FROM VT_SEFRINO WHERE ( deposito ='   1' OR  "
                                    "deposito ='   2' OR  deposito ='   4' OR  deposito  is null ) AND %4 ORDER BY %1 "
                                    "LIMIT %2 OFFSET %3")
                         .arg(order)
                         .arg(pageSize)
                         .arg((page - 1) * pageSize)
                         .arg(search)))
            out << r.at(0).toString() + "|" + r.at(1).toString() + "|" + r.at(2).toString();
        return out;
    }

};

} // namespace

TEST_F(KeysetGrid, EveryPageForwardsBackwardsAndByJumps)
{
    const long size = 300;
    load(size);
    const int last = grid->UltimaPagina();
    ASSERT_GT(last, 5);
    ASSERT_EQ(shown(), expected(1, size));
    int seeks = 0;
    for (int p = 2; p <= last; ++p) {
        QvDbGridTestAccess::click(*grid, "cmdSiguiente");
        ASSERT_EQ(grid->PaginaActual(), p);
        ASSERT_EQ(shown(), expected(p, size)) << "forwards, page " << p;
        seeks += QvDbGridTestAccess::ultimaConsulta(*grid).contains("(IDARTICULO, ID) >");
    }
    EXPECT_EQ(seeks, last - 2);  // the last page is read backwards
    for (int p = last - 1; p >= 1; --p) {
        QvDbGridTestAccess::click(*grid, "cmdAnterior");
        ASSERT_EQ(shown(), expected(p, size)) << "backwards, page " << p;
    }
    // Jumps seek: from the page-boundary table without an anchor, from the host's anchor with it.
    for (bool anchored : {false, true}) {
        if (anchored)
            grid->setAnclaPorGrupo({"SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO", 3});
        for (int p : {last / 2, 3, last, last / 3}) {
            grid->CargarPagina(p);
            ASSERT_EQ(shown(), expected(p, size)) << "jump to page " << p << (anchored ? " anchored" : "");
            if (p != last)
                EXPECT_EQ(QvDbGridTestAccess::ultimaConsulta(*grid).contains("LIMIT 1 OFFSET"), anchored) << p;
        }
    }
}

TEST_F(KeysetGrid, ASortByAnotherColumnKeepsOffset)
{
    load(250);
    // The operator's sort on DESCRIPCION: pages in that order, then the key.
    grid->MsFlexGrid->setCol(2);
    ASSERT_EQ(grid->MsFlexGrid->TextMatrix(0, 2), "DESCRIPCION");
    grid->ImgOrdenAsc_Click();
    EXPECT_FALSE(QvDbGridTestAccess::ultimaConsulta(*grid).contains(") >"));
    for (int p : {2, 3, 2}) {
        grid->CargarPagina(p);
        EXPECT_FALSE(QvDbGridTestAccess::ultimaConsulta(*grid).contains(") >"));
        EXPECT_EQ(shown(), expected(p, 250, "DESCRIPCION, ID")) << p;
    }
}

TEST_F(KeysetGrid, TheHostsCountIsUsedWithoutSearch)
{
    // A count text that is visibly not the query's: the page list follows it.
    grid->setTextoConteo(QStringLiteral("SELECT 601"));
    load(300);
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), 601);
    EXPECT_EQ(grid->UltimaPagina(), 3);
    // What the export reads stays the query itself.
    EXPECT_EQ(QvDbGridTestAccess::textoContado(*grid), grid->SQL());
    grid->setTextoConteo(QString());
    load(300);
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid),
              db.scalar("SELECT COUNT(*) FROM (" + kSql + ")").toLongLong());
}

TEST_F(KeysetGrid, JumpsWithASearchSeekFromThePageBoundaries)
{
    const long size = 30;
    load(size);
    grid->setAnclaPorGrupo({"SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO", 3});
    // A search over every page: the host's anchor no longer applies.
    auto* campo = grid->findChild<QComboBox*>(QStringLiteral("CboFiltroCampo"));
    campo->setCurrentIndex(campo->findText(QStringLiteral("DESCRIPCION")));
    ASSERT_EQ(campo->currentText(), "DESCRIPCION");
    auto* texto = grid->findChild<QLineEdit*>(QStringLiteral("txtBuscar"));
    texto->setText(QStringLiteral("blanco"));
    QTest::keyClick(texto, Qt::Key_Return);
    ASSERT_FALSE(QvDbGridTestAccess::filtroBusqueda(*grid).isEmpty());
    const QString search = QStringLiteral("DESCRIPCION LIKE '%blanco%'");
    ASSERT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid),
              db.scalar("SELECT COUNT(*) FROM (" + kSql + ") WHERE " + search).toLongLong());
    const int last = grid->UltimaPagina();
    ASSERT_GT(last, 8);
    ASSERT_EQ(shown(), expected(1, size, "IDARTICULO, ID", search));
    // No two pages in a row are neighbours: each is a jump.
    for (int p : {last / 2, 2, last - 1, 4, last, last / 2 + 3}) {
        grid->CargarPagina(p);
        ASSERT_EQ(grid->PaginaActual(), p);
        ASSERT_EQ(shown(), expected(p, size, "IDARTICULO, ID", search)) << "jump to page " << p;
        if (p != last)
            EXPECT_TRUE(QvDbGridTestAccess::ultimaConsulta(*grid).contains("(IDARTICULO, ID) >= ("))
                << p << " " << QvDbGridTestAccess::ultimaConsulta(*grid).toStdString();
        EXPECT_FALSE(QvDbGridTestAccess::ultimaConsulta(*grid).contains("OFFSET")) << p;
    }
}

TEST_F(KeysetGrid, CountingAgainForgetsThePageBoundaries)
{
    const long size = 200;
    load(size);
    const int last = grid->UltimaPagina();
    ASSERT_GT(last, 5);
    grid->CargarPagina(last / 2);  // the boundary table is filled here
    ASSERT_EQ(shown(), expected(last / 2, size));
    // Rows go away before the middle: every later page starts elsewhere.
    db.exec("DELETE FROM MA_ARTICULOS WHERE ID IN (SELECT ID FROM MA_ARTICULOS ORDER BY IDARTICULO LIMIT 5)");
    QAction* actualizar = nullptr;
    for (QAction* a : grid->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions())
        if (a->data().toString() == QLatin1String("ACTUALIZAR"))
            actualizar = a;
    ASSERT_TRUE(actualizar);
    actualizar->trigger();
    grid->CargarPagina(last / 2 + 2);
    EXPECT_EQ(shown(), expected(last / 2 + 2, size));
}

TEST_F(KeysetGrid, APassThatCannotServeTheOrderIsNotRunAgainOnEveryJump)
{
    // An order column holding blobs: the boundary table cannot keep such keys.
    db.exec("CREATE TABLE TB (ID INTEGER PRIMARY KEY, K BLOB NOT NULL)");
    for (int i = 1; i <= 12; ++i)
        db.exec(QStringLiteral("INSERT INTO TB (ID, K) VALUES (%1, X'%2')").arg(i).arg(i, 2, 16, QLatin1Char('0')));
    load(2, QStringLiteral("SELECT K, ID FROM TB"), QStringLiteral(" Order by K"));
    ASSERT_EQ(grid->UltimaPagina(), 6);
    // Whole-order reads (no LIMIT) while the jumps run: the boundary pass.
    int pasadas = 0;
    sqlite3_trace_v2(
        g_DB_Dll()->gCnn->sqliteHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void*, void* x) {
            const QByteArray s(static_cast<const char*>(x));
            if (s.contains("TB") && s.contains("ORDER BY") && !s.contains("LIMIT"))
                ++*static_cast<int*>(ctx);
            return 0;
        },
        &pasadas);
    for (int p : {4, 2, 5}) {
        grid->CargarPagina(p);
        EXPECT_EQ(grid->PaginaActual(), p);
        EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 2), QString::number(2 * p - 1)) << "page " << p;
    }
    sqlite3_trace_v2(g_DB_Dll()->gCnn->sqliteHandle(), 0, nullptr, nullptr);
    EXPECT_EQ(pasadas, 1);
}

TEST_F(KeysetGrid, TheHostsColumnsComeWithEachPageSoughtByKeyAndAreNotShown)
{
    const long size = 300;
    grid->setColumnasAnexas({"IDRUBRO", "PuntoPedido"});
    load(size);
    const int last = grid->UltimaPagina();
    ASSERT_GT(last, 5);
    for (int c = 0; c < grid->MsFlexGrid->Cols(); ++c) {
        EXPECT_NE(grid->MsFlexGrid->TextMatrix(0, c).toLower(), "idrubro") << c;
        EXPECT_NE(grid->MsFlexGrid->TextMatrix(0, c).toLower(), "puntopedido") << c;
    }
    EXPECT_EQ(grid->MsFlexGrid->Cols(), 1 + 8 + 1);
    EXPECT_FALSE(QvDbGridTestAccess::textoContado(*grid).contains("PuntoPedido", Qt::CaseInsensitive));
    // Every way to a page: next, the last (read backwards), previous, jumps.
    auto revisar = [&](int p, const char* como) {
        ASSERT_EQ(grid->PaginaActual(), p) << como;
        ASSERT_EQ(shown(), expected(p, size)) << como << " " << p;
        const platform::TextMatrix& a = grid->anexas();
        ASSERT_EQ(a.rows, grid->MsFlexGrid->Rows()) << como << " " << p;
        ASSERT_EQ(a.cols, 2);
        const auto filas =
            db.rows(QStringLiteral("SELECT ifnull(IDRUBRO, ''), ifnull(PuntoPedido, '') FROM VT_SEFRINO WHERE ( "
                                   "deposito ='   1' OR deposito ='   2' OR  deposito ='   4' OR  deposito  is null ) "
                                   "ORDER BY IDARTICULO, ID LIMIT %1 OFFSET %2")
                        .arg(size)
                        .arg((p - 1) * size));
        ASSERT_EQ(filas.size(), a.rows - 1);
        for (int r = 1; r < a.rows; ++r) {
            ASSERT_EQ(a.at(r, 0), filas.at(r - 1).at(0).toString()) << como << " " << p << " row " << r;
            ASSERT_EQ(a.at(r, 1).toDouble(), filas.at(r - 1).at(1).toDouble()) << como << " " << p << " row " << r;
        }
    };
    revisar(1, "load");
    QvDbGridTestAccess::click(*grid, "cmdSiguiente");
    revisar(2, "next");
    QvDbGridTestAccess::click(*grid, "cmdUltimo");
    revisar(last, "last");
    QvDbGridTestAccess::click(*grid, "cmdAnterior");
    revisar(last - 1, "previous");
    grid->CargarPagina(last / 2);
    revisar(last / 2, "jump");
    // A sort the operator chose reads its pages by offset: no host columns then.
    grid->MsFlexGrid->setCol(2);
    grid->ImgOrdenAsc_Click();
    EXPECT_EQ(grid->anexas().rows, 0);
    EXPECT_EQ(grid->MsFlexGrid->Cols(), 1 + 8 + 1);
}

TEST_F(KeysetGrid, AnEmptyPageSoughtByKeyNamesNoneOfTheHostsColumns)
{
    // A grid that showed wider rows before: its later columns keep their headers
    // until a page is bound.
    load(300, QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, "
                             "MAXIMO, IDRUBRO, IDTIPO FROM VT_SEFRINO"));
    ASSERT_EQ(grid->MsFlexGrid->Cols(), 1 + 10 + 1);  // the row numbers, the fields, the key
    // The count says there are rows, the page sought by key finds none (they went
    // in between): the page is read again by its position, and only the query's
    // own names are headers.
    grid->setColumnasAnexas({"PuntoPedido", "IDFamilia"});
    grid->setTextoConteo(QStringLiteral("SELECT 601"));
    load(300, kSql + QStringLiteral(" AND 1 = 0"));
    ASSERT_EQ(grid->MsFlexGrid->Rows(), 2);
    EXPECT_TRUE(QvDbGridTestAccess::ultimaConsulta(*grid).contains("LIMIT 300"))
        << QvDbGridTestAccess::ultimaConsulta(*grid).toStdString();
    for (int c = 1; c < grid->MsFlexGrid->Cols(); ++c) {
        const QString h = grid->MsFlexGrid->TextMatrix(0, c);
        EXPECT_NE(h.toLower(), "puntopedido") << c;
        EXPECT_NE(h.toLower(), "idfamilia") << c;
    }
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(0, 8), "MAXIMO");
    EXPECT_EQ(grid->anexas().rows, 0);
}

TEST_F(KeysetGrid, TheChosenOrderStaysForEveryPageWhereverTheCursorGoes)
{
    const long size = 250;
    load(size);
    auto columna = [&](const char* nombre) {
        for (int c = 1; c < grid->MsFlexGrid->Cols(); ++c)
            if (grid->MsFlexGrid->TextMatrix(0, c).compare(nombre, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    grid->MsFlexGrid->setCol(columna("MINIMO"));
    grid->ImgOrdenAsc_Click();
    const QString orden = grid->OrderBy();
    ASSERT_TRUE(orden.contains("MINIMO")) << orden.toStdString();
    ASSERT_EQ(shown(), expected(1, size, "MINIMO, ID"));
    // A click in another column (or an export that leaves the cursor on the
    // last one) changes no page's order.
    for (int p : {2, 3, 1, 4}) {
        grid->MsFlexGrid->setRow(2);
        grid->MsFlexGrid->setCol(columna(p % 2 ? "DESCRIPCION" : "Deposito"));
        grid->CargarPagina(p);
        EXPECT_EQ(grid->OrderBy(), orden) << p;
        ASSERT_EQ(shown(), expected(p, size, "MINIMO, ID")) << p;
    }
    // In the several-columns mode a page turn appends nothing either; a sort
    // command on another column does.
    grid->setOrder(2);
    grid->MsFlexGrid->setCol(columna("DESCRIPCION"));
    QvDbGridTestAccess::click(*grid, "cmdSiguiente");
    EXPECT_EQ(grid->OrderBy(), orden);
    grid->MsFlexGrid->setCol(columna("DESCRIPCION"));
    grid->ImgOrdenDesc_Click();
    EXPECT_TRUE(grid->OrderBy().contains("MINIMO")) << grid->OrderBy().toStdString();
    EXPECT_TRUE(grid->OrderBy().contains("DESCRIPCION")) << grid->OrderBy().toStdString();
    const QString dos = grid->OrderBy();
    grid->MsFlexGrid->setCol(columna("Deposito"));
    QvDbGridTestAccess::click(*grid, "cmdAnterior");
    EXPECT_EQ(grid->OrderBy(), dos);
    ASSERT_EQ(shown(), expected(grid->PaginaActual(), size, "MINIMO, DESCRIPCION DESC, ID"));
    // "Actualizar" counts the rows again (some went meanwhile) and reads the page
    // shown in the order the operator chose, wherever the cursor stands; so does
    // every page after it.
    const int pagina = grid->PaginaActual();
    const long antes = QvDbGridTestAccess::cantidadRegistros(*grid);
    db.exec("DELETE FROM MA_ARTICULOS WHERE ID IN (SELECT ID FROM MA_ARTICULOS ORDER BY IDARTICULO LIMIT 3)");
    const long ahora = db.scalar("SELECT COUNT(*) FROM (" + kSql + ")").toLongLong();
    ASSERT_LT(ahora, antes);
    QAction* actualizar = grid->findChild<QAction*>(QStringLiteral("ACTUALIZAR"));
    ASSERT_NE(actualizar, nullptr);
    grid->MsFlexGrid->setCol(columna("Deposito"));
    actualizar->trigger();
    EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*grid), ahora);
    EXPECT_EQ(grid->OrderBy(), dos);
    EXPECT_EQ(grid->PaginaActual(), pagina);
    EXPECT_EQ(shown(), expected(pagina, size, "MINIMO, DESCRIPCION DESC, ID"));
    grid->MsFlexGrid->setCol(columna("IDARTICULO"));
    QvDbGridTestAccess::click(*grid, "cmdPrimero");
    EXPECT_EQ(grid->OrderBy(), dos);
    EXPECT_EQ(shown(), expected(1, size, "MINIMO, DESCRIPCION DESC, ID"));
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join(" | ").toStdString();
}

TEST_F(KeysetGrid, ANewLoadStartsInTheHostsOrder)
{
    // The operator sorts by a column the next query does not have.
    const QString conStock = QStringLiteral(
        "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito, Stock,MINIMO, MAXIMO FROM "
        "VT_SEFRINO_STOCK  WHERE  ( deposito ='   1' OR  deposito ='   2' OR  deposito ='   4' OR  deposito  is null )");
    load(40, conStock, QStringLiteral("IDARTICULO"));
    int stock = -1;
    for (int c = 1; c < grid->MsFlexGrid->Cols(); ++c)
        stock = grid->MsFlexGrid->TextMatrix(0, c) == "Stock" ? c : stock;
    ASSERT_GT(stock, 0);
    grid->MsFlexGrid->setCol(stock);
    grid->ImgOrdenAsc_Click();
    ASSERT_TRUE(grid->OrderBy().contains("Stock"));
    // The host loads its other query as it always does (its order, the stored direction).
    grid->setSQL(kSql);
    grid->setCampos(QString());
    grid->setCamposSel(QString());
    grid->setOrderBy(QStringLiteral("IDARTICULO"));
    grid->LoadQvDBGrid();
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join(" | ").toStdString();
    EXPECT_FALSE(grid->OrderBy().contains("Stock")) << grid->OrderBy().toStdString();
    EXPECT_EQ(grid->MsFlexGrid->Rows() - 1, 40);
    EXPECT_EQ(shown(), expected(1, 40));
    QvDbGridTestAccess::click(*grid, "cmdSiguiente");
    EXPECT_EQ(shown(), expected(2, 40));
}
