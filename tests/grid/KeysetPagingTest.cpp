// Paging by key: the texts, and the rows they give against the LIMIT/OFFSET
// slice of the same total order, on the demo database and on a generated set.

#include "grid/GridSql.h"
#include "grid/KeysetPaging.h"
#include "grid/QStringPrint.h"

#include "DemoDb.h"
#include "common/TestDb.h"
#include "platform/ado/AdoInternal.h"
#include "platform/ado/Tsql.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sqlite3.h>

using namespace grid;

namespace {

// Builds a stored value of the integer class; the tests use it for ID keys and for the row numbers
// offered to the boundary table.
platform::StoredValue entero(qint64 n)
{
    platform::StoredValue v;
    v.cls = platform::ValueClass::Integer;
    v.integer = n;
    return v;
}

// Builds a stored value of the text class from raw bytes, with no check that they are UTF-8.
platform::StoredValue texto(const QByteArray& bytes)
{
    platform::StoredValue v;
    v.cls = platform::ValueClass::Text;
    v.bytes = bytes;
    return v;
}

// A value as the test's reads give it (a text of valid UTF-8).
platform::StoredValue almacenado(const QVariant& v)
{
    // A null read becomes a default-constructed value, the same one the pager test later uses as a
    // NULL key part that blocks a seek.
    if (v.isNull())
        return {};
    // Strings go back as their UTF-8 bytes; every other type is read through toLongLong, as the
    // integer ID column is.
    return v.typeId() == QMetaType::QString ? texto(v.toString().toUtf8()) : entero(v.toLongLong());
}

// The default condition keeps its leading WHERE; the builders strip that keyword and parenthesise
// the rest, as the expected texts below show.
KeysetQuery hoja(long pageSize, const QString& where = QStringLiteral("WHERE  ( deposito ='   1' OR  deposito  is null )"))
{
    KeysetQuery q;
    q.from = QStringLiteral("VT_SEFRINO");
    q.where = where;
    // The list is copied verbatim into each SELECT, brackets included, while the order columns are
    // written bare.
    q.lista = QStringLiteral("[IDARTICULO], [Deposito], ID");
    // ID comes last in the order, so two rows never share a full key and each seek lands between
    // rows.
    q.orden = {QStringLiteral("IDARTICULO"), QStringLiteral("ID")};
    q.pageSize = pageSize;
    return q;
}

} // namespace

TEST(KeysetPagingText, Texts)
{
    const KeysetQuery q = hoja(4000);
    // The host's condition is wrapped in an extra pair of parentheses, so the OR inside it cannot
    // swallow a seek condition appended with AND.
    const QString w = QStringLiteral("(( deposito ='   1' OR  deposito  is null ))");
    EXPECT_EQ(primeraPagina(q),
              "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO WHERE " + w + " ORDER BY IDARTICULO, ID LIMIT 4000");
    // The row-value comparison takes ?1 and ?2 from the last row shown, in the order's column
    // order.
    EXPECT_EQ(paginaSiguiente(q),
              "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO WHERE " + w +
                  " AND (IDARTICULO, ID) > (?1, ?2) ORDER BY IDARTICULO, ID LIMIT 4000");
    // In SQLite ascending order puts NULLs first, so a row of the same article with a NULL ID
    // sorts before (?1, ?2); the row comparison with NULL is not true, and the second arm keeps
    // such rows. The page is read descending and turned round afterwards.
    EXPECT_EQ(paginaAnterior(q),
              "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO WHERE " + w +
                  " AND IDARTICULO <= ?1 AND ((IDARTICULO, ID) < (?1, ?2) OR (IDARTICULO = ?1 AND ID IS "
                  "NULL)) ORDER BY IDARTICULO DESC, ID DESC LIMIT 4000");
    // The count is the number of rows on the last page, read descending; the caller reverses them.
    EXPECT_EQ(ultimasFilas(q, 12), "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO WHERE " + w +
                                       " ORDER BY IDARTICULO DESC, ID DESC LIMIT 12");
    // Greater-or-equal, so the page starts at its own first key: used to reload a page or to jump
    // to a start kept by PageBoundaries.
    EXPECT_EQ(paginaDesde(q),
              "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO WHERE " + w +
                  " AND (IDARTICULO, ID) >= (?1, ?2) ORDER BY IDARTICULO, ID LIMIT 4000");
    // Only the order's columns and no LIMIT: one pass that PageBoundaries samples for every page
    // start.
    EXPECT_EQ(clavesEnOrden(q), "SELECT IDARTICULO, ID FROM VT_SEFRINO WHERE " + w + " ORDER BY IDARTICULO, ID");
    // Three rows per article: with a row offset of 8000 the page starts in article 8000 / 3 = 2666
    // (counted from 0), 8000 % 3 = 2 rows into it, hence OFFSET 2666 in the subquery and OFFSET 2
    // on the page.
    const AnclaPorGrupo ancla{"SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO", 3};
    EXPECT_EQ(paginaPorGrupo(q, ancla, 8000),
              "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO WHERE " + w +
                  " AND IDARTICULO >= (SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO LIMIT 1 OFFSET 2666) "
                  "ORDER BY IDARTICULO, ID LIMIT 4000 OFFSET 2");

    // No condition at all: no WHERE.
    const KeysetQuery libre = hoja(10, QString());
    // With an empty condition the builders write no WHERE at all.
    EXPECT_EQ(primeraPagina(libre), "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO ORDER BY IDARTICULO, ID LIMIT 10");
    // The seek condition then becomes the whole WHERE, not an AND after nothing.
    EXPECT_EQ(paginaSiguiente(libre),
              "SELECT [IDARTICULO], [Deposito], ID FROM VT_SEFRINO WHERE (IDARTICULO, ID) > (?1, ?2) ORDER BY "
              "IDARTICULO, ID LIMIT 10");
}

TEST(KeysetPagingText, PageTurnedRound)
{
    // Row 0 (field names) and column 0 stay; the data rows reverse, odd and even counts.
    auto matriz = [](const QStringList& filas) {
        // Cells are stored row by row, cols per row; row 0 holds the field names and column 0 is
        // left blank on every row.
        platform::TextMatrix m;
        m.cols = 3;
        m.rows = int(filas.size()) + 1;
        m.cells = {"", "A", "B"};
        for (const QString& f : filas)
            m.cells.insert(m.cells.end(), {"", f, f + "b"});
        return m;
    };
    // Each pair is the data rows before and after turning, from none up to four, so both middle
    // cases (odd and even) are covered.
    const QList<QPair<QStringList, QStringList>> casos = {
        {{}, {}}, {{"1"}, {"1"}}, {{"1", "2"}, {"2", "1"}}, {{"1", "2", "3"}, {"3", "2", "1"}},
        {{"1", "2", "3", "4"}, {"4", "3", "2", "1"}}};
    for (const auto& [antes, despues] : casos) {
        platform::TextMatrix m = matriz(antes);
        invertirFilas(m);
        EXPECT_EQ(m.cells, matriz(despues).cells) << antes.join(',').toStdString();
    }
}

// separarAnexas moves the page's trailing columns into their own matrix only when their header
// names match the requested ones, ignoring case and in the same order; otherwise it returns an
// empty matrix and leaves the page untouched.
TEST(KeysetPagingText, TheHostsColumnsTakenOutOfAPage)
{
    // A page of two rows: the ordinal column, two fields of the grid's, then the host's.
    auto pagina = [](const QStringList& nombres) {
        platform::TextMatrix m;
        m.rows = 3;
        // Three columns of the grid's own, the blank ordinal and A and B, then one per host name.
        m.cols = 3 + int(nombres.size());
        m.cells = {"", "A", "B"};
        m.cells.insert(m.cells.end(), nombres.cbegin(), nombres.cend());
        for (const QString& r : {QStringLiteral("1"), QStringLiteral("2")}) {
            m.cells.insert(m.cells.end(), {"", "a" + r, "b" + r});
            for (const QString& n : nombres)
                m.cells.push_back(n.toLower() + r);
        }
        return m;
    };
    struct Case {
        QStringList leidas;  // the page's last columns
        // The host's column names as requested, in the case the caller spells them.
        QStringList pedidas;
        bool separadas;
    };
    // The last false case asks for four names on a page of four columns, which would take the
    // ordinal column too.
    const QList<Case> casos = {
        {{"x"}, {"x"}, true},
        {{"x", "y"}, {"x", "y"}, true},
        {{"MinVisto", "maxvisto"}, {"minvisto", "MAXVISTO"}, true},
        // not the host's columns, or not all of them, or more than the page holds: nothing moves
        {{"x", "y"}, {"y", "x"}, false},
        {{"x", "y"}, {"x"}, false},
        {{}, {"x"}, false},
        {{"x"}, {"Z", "A", "B", "x"}, false},
        {{"x"}, {}, false},
    };
    for (const Case& c : casos) {
        const std::string caso = c.leidas.join(',').toStdString() + " / " + c.pedidas.join(',').toStdString();
        platform::TextMatrix m = pagina(c.leidas);
        // A copy, to prove that nothing changes when the columns are not separated.
        const platform::TextMatrix antes = m;
        const platform::TextMatrix anexas = separarAnexas(m, c.pedidas);
        if (!c.separadas) {
            EXPECT_EQ(anexas.rows, 0) << caso;
            EXPECT_TRUE(anexas.cells.empty()) << caso;
            EXPECT_EQ(m.cols, antes.cols) << caso;
            EXPECT_EQ(m.cells, antes.cells) << caso;
            continue;
        }
        const int k = int(c.leidas.size());
        EXPECT_EQ(m.cols, 3) << caso;
        // After the move the page is exactly a page built with no host columns.
        EXPECT_EQ(m.cells, pagina({}).cells) << caso;
        ASSERT_EQ(anexas.rows, 3) << caso;
        ASSERT_EQ(anexas.cols, k) << caso;
        for (int i = 0; i < k; ++i) {
            // The header keeps the spelling read from the page (MinVisto), not the one requested
            // (minvisto).
            EXPECT_EQ(anexas.at(0, i), c.leidas.at(i)) << caso;
            EXPECT_EQ(anexas.at(1, i), c.leidas.at(i).toLower() + "1") << caso;
            EXPECT_EQ(anexas.at(2, i), c.leidas.at(i).toLower() + "2") << caso;
        }
    }
}

TEST(KeysetPagingText, OrderColumns)
{
    struct Case {
        QString orderBy;
        // nullopt when the order cannot be served by a seek.
        std::optional<QStringList> columns;
    };
    const QList<Case> cases = {
        {" Order by IDARTICULO, ID", QStringList{"IDARTICULO", "ID"}},
        {"IDARTICULO", QStringList{"IDARTICULO"}},
        {" Order by [DESCRIPCION] Asc , ID", QStringList{"DESCRIPCION", "ID"}},
        // descending, an expression, nothing: not served by a seek
        {" Order by [A] Asc , [B] Desc ", std::nullopt},
        {" Order by a.ID * 2", std::nullopt},
        {" Order by ", std::nullopt},
        {"", std::nullopt},
    };
    // A bare list without the Order by prefix is accepted as well; brackets and ASC are dropped.
    for (const Case& c : cases)
        EXPECT_EQ(columnasDeOrden(c.orderBy), c.columns) << c.orderBy.toStdString();
    EXPECT_TRUE(keysetAplicable({"IDARTICULO", "ID"}));
    EXPECT_TRUE(keysetAplicable({"[IDARTICULO]", "ID"}));
    // An empty order or an expression among the columns rules the seek out.
    EXPECT_FALSE(keysetAplicable({}));
    EXPECT_FALSE(keysetAplicable({"IDARTICULO", "a.ID*2"}));
}

TEST(KeysetPagingText, AnOrderOnAConvertedColumnIsNotSought)
{
    // The order is (NUM, ID); only a list that gives the name NUM to the column itself serves a seek.
    struct Case {
        QString lista;
        bool propias;
    };
    // A comma or name inside a quoted literal does not count as a list item, * keeps every column
    // as it is, and an alias is matched without case (as num).
    const QList<Case> cases = {
        {"[IDARTICULO], [NUM], ID", true},
        {"IDARTICULO, x.NUM, ID", true},
        {"[NUM] AS [NUM], ID", true},
        {"CONVERT(decimal(10,2),[OTRO]) AS [OTRO], [NUM], ID", true},
        {"CONVERT(NVARCHAR,[DT],103) AS [DT], ID", true},  // NUM not listed: the order reads the table's
        {"'a, NUM' AS T, NUM, ID", true},
        {"*", true},
        {" CONVERT(decimal(10\u00e22),[NUM]) AS [NUM], ID", false},
        {"[IDARTICULO], CONVERT(Decimal(10,2),[NUM]) as num, ID", false},
        {"CONVERT(NVARCHAR,[NUM],103) AS [NUM], ID", false},
        {"OTRO AS NUM, ID", false},
        {"[NUM], ID * 2 AS ID", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnasPropias(c.lista, {"NUM", "ID"}), c.propias) << c.lista.toStdString();
}

TEST(KeysetPagingText, BoundariesKeepEachPagesFirstKey)
{
    PageBoundaries b(3);
    // Eight rows in pages of three: rows 0, 3 and 6 start pages, so three starts are kept and page
    // numbers count from 1.
    for (int fila = 0; fila < 8; ++fila)
        b.ofrecer(fila, {entero(fila)});
    EXPECT_EQ(b.paginas(), 3);
    EXPECT_EQ(b.inicio(1), KeyValues{entero(0)});
    EXPECT_EQ(b.inicio(2), KeyValues{entero(3)});
    EXPECT_EQ(b.inicio(3), KeyValues{entero(6)});
    EXPECT_EQ(b.inicio(4), std::nullopt);
    EXPECT_EQ(b.inicio(0), std::nullopt);
    // A row offered twice or out of turn does not shift the table.
    b.ofrecer(3, {texto("x")});
    EXPECT_EQ(b.inicio(2), KeyValues{entero(3)});
}

// ---- the rows, against the LIMIT/OFFSET slice ----------------------------------------------------

namespace {

using Rows = QList<QVariantList>;

// Ties one walk's inputs together: query builds the seek form, offsetPage the LIMIT/OFFSET form of
// the same host SELECT, search and order, and run executes either on one file.
struct Walk {
    // Held by reference: a Walk must not outlive the TestDb it reads through.
    const TestDb& db;
    QString file;
    QString sql;          // the host's SELECT
    QString filtro;       // the search, "" for none
    QString orderBy;      // the order as the grid writes it, the key last
    long pageSize;

    KeysetQuery query() const
    {
        KeysetQuery q;
        // From and where come from the host's SELECT and the search through the grid's helpers;
        // offsetPage passes the same armarWhere result, so both forms filter alike.
        q.from = tablaPaginacion(sql);
        q.where = armarWhere(sql, filtro);
        // The fixed list puts IDARTICULO at 0, DESCRIPCION at 1 and ID at 4, which keyOf relies
        // on.
        q.lista = QStringLiteral("[IDARTICULO], [DESCRIPCION], [Deposito], [MINIMO], ID");
        // Dereferenced without a check: every order the tests pass is one columnasDeOrden accepts.
        q.orden = *columnasDeOrden(orderBy);
        q.pageSize = pageSize;
        return q;
    }
    Rows run(const QString& text, const KeyValues& key = {}) const
    {
        // Texts are written in T-SQL and converted before running; keys bind from index 1,
        // matching ?1 and ?2.
        return db.rows(platform::tsqlToSqlite(text), file, [&](sqlite3_stmt* st) {
            for (int i = 0; i < key.size(); ++i)
                platform::detail::bindStored(st, i + 1, key.at(i));
        });
    }
    // A page read last row first, in order (the grid turns it round with invertirFilas).
    Rows runBackwards(const QString& text, const KeyValues& key = {}) const
    {
        Rows rows = run(text, key);
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    // The page as the LIMIT/OFFSET form gives it.
    Rows offsetPage(long page) const
    {
        // The reference page, built by pageQuery for the SQLite dialect from the same SQL, search
        // and order the seek texts use.
        PagingInput p;
        p.sql = sql;
        p.pageSize = pageSize;
        p.page = page;
        p.condicionWhere = armarWhere(sql, filtro);
        p.orderBy = orderBy;
        p.filtroBusqueda = filtro;
        p.dialect = Dialect::Sqlite;
        return run(pageQuery(cargarEquivalencias(sql), p, query().lista));
    }
    static KeyValues keyOf(const QVariantList& row, const KeysetQuery& q)
    {
        // The order's columns are IDARTICULO (or DESCRIPCION) and ID, at their places in the list.
        KeyValues k;
        for (const QString& c : q.orden)
            k << almacenado(row.at(c == QLatin1String("ID") ? 4 : c == QLatin1String("DESCRIPCION") ? 1 : 0));
        return k;
    }
};

void expectSameAsOffset(const Walk& w)
{
    const KeysetQuery q = w.query();
    // The host SELECT already has a WHERE, so the search is appended with AND; an empty result
    // reads as 0 and fails the next check.
    const long total = w.run(countWrapper(w.sql + (w.filtro.isEmpty() ? QString() : " AND " + w.filtro)))
                           .value(0).value(0).toLongLong();
    // More than two pages, so there is at least one page reached from both sides.
    ASSERT_GT(total, w.pageSize * 2) << "the set must span several pages";
    const long pages = pageCount(total, w.pageSize);
    QList<Rows> expected;
    for (long p = 1; p <= pages; ++p)
        expected << w.offsetPage(p);

    // Forwards from the first page.
    Rows page = w.run(primeraPagina(q));
    for (long p = 1; p <= pages; ++p) {
        // Each page from the seek must equal the offset slice row for row.
        ASSERT_EQ(page, expected.at(p - 1)) << "forwards, page " << p;
        if (p < pages)
            page = w.run(paginaSiguiente(q), Walk::keyOf(page.last(), q));
    }
    // Backwards from the last page.
    page = w.runBackwards(ultimasFilas(q, total - (pages - 1) * w.pageSize));
    for (long p = pages; p >= 1; --p) {
        ASSERT_EQ(page, expected.at(p - 1)) << "backwards, page " << p;
        if (p > 1)
            page = w.runBackwards(paginaAnterior(q), Walk::keyOf(page.first(), q));
    }
    // Jumps through the boundary table, one pass over the order's columns.
    PageBoundaries b(w.pageSize);
    // All keys in order, offered with their row index so PageBoundaries keeps one per page start.
    const Rows claves = w.run(clavesEnOrden(q));
    for (qsizetype i = 0; i < claves.size(); ++i) {
        KeyValues k;
        for (const QVariant& v : claves.at(i))
            k << almacenado(v);
        b.ofrecer(i, k);
    }
    // The table must find the same number of pages as the count did.
    ASSERT_EQ(b.paginas(), pages);
    // Middle, second, last, first and second-to-last, out of order, so each jump does not follow
    // from the one before.
    for (long p : {pages / 2, 2L, pages, 1L, pages - 1})
        EXPECT_EQ(w.run(paginaDesde(q), *b.inicio(int(p))), expected.at(p - 1)) << "jump to page " << p;
}

// The host's SELECT for the sheet, warehouses 1, 2 and 4 or none, with its WHERE already in place.
constexpr const char* kSheetSql =
    "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO FROM VT_SEFRINO  WHERE "
    " ( deposito ='   1' OR  deposito ='   2' OR  deposito ='   4' OR  deposito  is null )  ";

} // namespace

TEST(KeysetPagingRows, DemoDatabaseEveryPageEveryWay)
{
    const TestDb db(TestDb::Demo);
    // By article, then the key; with a search; sorted by another column, then the key.
    expectSameAsOffset({db, db.file(), kSheetSql, "", " Order by IDARTICULO, ID", 250});
    expectSameAsOffset({db, db.file(), kSheetSql, "DESCRIPCION LIKE '%BLANCO%'", " Order by IDARTICULO, ID", 97});
    expectSameAsOffset({db, db.file(), kSheetSql, "", " Order by [DESCRIPCION] Asc , ID", 333});
}

TEST(KeysetPagingRows, GeneratedSetEveryPageEveryWay)
{
    const TestDb db(TestDb::SchemaOnly);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("SET.sqlite"));
    QString error;
    ASSERT_TRUE(demodb::createSynthetic(file, 700, 4, &error)) << error.toStdString();
    // The lower bound is a text of 25 characters, 23 blanks and then 40.
    const QString sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  "
                                       "MINIMO, MAXIMO FROM VT_SEFRINO  WHERE  IDARTICULO >= '%1' AND ( deposito ='   "
                                       "1' OR  deposito ='   3' OR  deposito ='   4' OR  deposito  is null )  ")
                            .arg(QString(25 - 2, QLatin1Char(' ')) + QStringLiteral("40"));
    expectSameAsOffset({db, file, sql, "", " Order by IDARTICULO, ID", 101});
    expectSameAsOffset({db, file, sql, "MINIMO > 20", " Order by IDARTICULO, ID", 64});
    expectSameAsOffset({db, file, sql, "", " Order by [DESCRIPCION] Asc , ID", 150});
}

TEST(KeysetPagingRows, AnchoredByArticleMatchesOffset)
{
    // Every article gives one row per selected warehouse: the page is found from
    // the articles' own index.
    const TestDb db(TestDb::Demo);
    const Walk w{db, db.file(), kSheetSql, "", " Order by IDARTICULO, ID", 250};
    const KeysetQuery q = w.query();
    const AnclaPorGrupo ancla{QStringLiteral("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO"), 3};
    // No search here, so the count and the offset pages use the host SELECT alone.
    const long total = w.run(countWrapper(w.sql)).value(0).value(0).toLongLong();
    const long pages = pageCount(total, w.pageSize);
    ASSERT_GT(pages, 3);
    for (long p = 1; p <= pages; ++p)
        ASSERT_EQ(w.run(paginaPorGrupo(q, ancla, (p - 1) * w.pageSize)), w.offsetPage(p)) << "page " << p;
}

TEST(KeysetPagingRows, SeeksAreServedByTheArticlesIndex)
{
    // The order (article code, then the key) is read from the articles index:
    // only each article's few rows are sorted ("right part" of the order), never
    // the whole result, not even a page read backwards.
    const TestDb db(TestDb::SchemaOnly);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("SET.sqlite"));
    QString error;
    ASSERT_TRUE(demodb::createSynthetic(file, 2000, 5, &error)) << error.toStdString();
    const Walk w{db, file, kSheetSql, "", " Order by IDARTICULO, ID", 400};
    const KeysetQuery q = w.query();
    const AnclaPorGrupo ancla{QStringLiteral("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO"), 3};
    struct Case {
        const char* name;
        QString text;
    };
    const QList<Case> cases = {
        {"first", primeraPagina(q)},
        {"next", paginaSiguiente(q)},
        {"from", paginaDesde(q)},
        {"anchored", paginaPorGrupo(q, ancla, 4400)},
        {"previous", paginaAnterior(q)},
        {"last", ultimasFilas(q, 17)},
        // The negative case: an order no index serves sorts everything.
        {"by minimum", QStringLiteral("SELECT ID FROM VT_SEFRINO ORDER BY MINIMO, ID LIMIT 10")},
    };
    for (const Case& c : cases) {
        // Column 3 of SQLite's EXPLAIN QUERY PLAN rows is the step's detail text.
        const Rows plan = db.rows("EXPLAIN QUERY PLAN " + platform::tsqlToSqlite(c.text), file);
        int fullSorts = 0;
        bool articleIndex = false;
        for (const QVariantList& step : plan) {
            const QString detail = step.at(3).toString();
            // Only the exact text counts; a sort of the right part of the order is reported with a
            // longer text and is allowed.
            if (detail == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
                ++fullSorts;
            // A step naming both MA_ARTICULOS and an INDEX shows the article order is read from an
            // index.
            articleIndex = articleIndex || (detail.contains("MA_ARTICULOS") && detail.contains("INDEX"));
        }
        const std::string name = c.name;
        if (name == "by minimum") {
            // The control case: ordering by MINIMO must sort the whole result once.
            EXPECT_EQ(fullSorts, 1) << name;
            continue;
        }
        EXPECT_TRUE(articleIndex) << name;
        EXPECT_EQ(fullSorts, 0) << name;
    }
}

TEST(KeysetPager, ChoosesTheTextByWhatItRemembers)
{
    const KeysetQuery q = hoja(10);
    // a and z stand for the first and last keys of the remembered page 4.
    const KeyValues a{texto("a"), entero(1)}, z{texto("z"), entero(9)};
    const AnclaPorGrupo ancla{"SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO", 2};
    struct Case {
        const char* name;
        int shown;          // page remembered, 0 for none
        int page;
        bool anchored;
        QString expected;
        KeyValues bound;
        bool backwards = false;
    };
    // Next binds the last key z, previous and the same page bind the first key a, and an anchored
    // jump to page 7 starts at row (7 − 1) · 10 = 60.
    const QList<Case> cases = {
        {"first", 0, 1, false, primeraPagina(q)},
        {"last of 95 rows", 0, 10, false, ultimasFilas(q, 5), {}, true},
        {"next", 4, 5, false, paginaSiguiente(q), z},
        {"previous", 4, 3, false, paginaAnterior(q), a, true},
        {"the same again", 4, 4, false, paginaDesde(q), a},
        {"a jump, anchored", 4, 7, true, paginaPorGrupo(q, ancla, 60)},
        // nothing to seek from: the caller keeps LIMIT/OFFSET
        {"a jump", 4, 7, false, ""},
        {"next with nothing shown", 0, 5, false, ""},
    };
    for (const Case& c : cases) {
        KeysetPager p;
        // recordar takes the page shown and its first and last row keys; without it the pager
        // knows nothing.
        if (c.shown)
            p.recordar(q, c.shown, a, z);
        // 95 rows in pages of 10: ten pages, the last holding 5, hence ultimasFilas(q, 5) read
        // backwards.
        const TextoDePagina t = p.consulta(q, c.page, 95, c.anchored ? &ancla : nullptr);
        EXPECT_EQ(t.texto, c.expected) << c.name;
        EXPECT_EQ(t.valores, c.bound) << c.name;
        EXPECT_EQ(t.alReves, c.backwards) << c.name;
    }
    // Another query, order or page size forgets the keys.
    KeysetPager p;
    p.recordar(q, 4, a, z);
    KeysetQuery otra = q;
    otra.where = "WHERE x = 1";
    // A different condition forgets the remembered page, so even the next page returns no text.
    EXPECT_EQ(p.consulta(otra, 5, 95).texto, "");
    p.recordar(q, 4, a, z);
    otra = q;
    otra.pageSize = 20;
    EXPECT_EQ(p.consulta(otra, 3, 95).texto, "");
    // A key with a NULL value is no place to seek from (an empty text is); an order no seek serves neither.
    p.recordar(q, 4, a, {texto("z"), platform::StoredValue()});
    EXPECT_EQ(p.consulta(q, 5, 95).texto, "");
    p.recordar(q, 4, a, {texto(""), entero(9)});
    // An empty text is a real value and still allows the seek.
    EXPECT_EQ(p.consulta(q, 5, 95).texto, paginaSiguiente(q));
    otra = q;
    otra.orden = {"a.ID*2"};
    // An order no seek serves yields no text even for the first page.
    EXPECT_EQ(p.consulta(otra, 1, 95).texto, "");
}

TEST(KeysetPager, AnySequenceOfPagesMatchesOffset)
{
    const TestDb db(TestDb::Demo);
    // Once without a search and once with one, where no anchor is passed.
    for (const QString& filtro : {QString(), QStringLiteral("DESCRIPCION LIKE '%BLANCO%'")}) {
        const Walk w{db, db.file(), kSheetSql, filtro, " Order by IDARTICULO, ID", 120};
        const KeysetQuery q = w.query();
        const long total = w.run(countWrapper(w.sql + (filtro.isEmpty() ? QString() : " AND " + filtro)))
                               .value(0).value(0).toLongLong();
        const int pages = int(pageCount(total, w.pageSize));
        ASSERT_GT(pages, 6);
        const AnclaPorGrupo ancla{QStringLiteral("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO"), 3};
        KeysetPager pager;
        int seeks = 0;
        // first, next, next, last, previous, a jump, the same again, next, previous, first
        for (int page : {1, 2, 3, pages, pages - 1, pages / 2, pages / 2, pages / 2 + 1, pages / 2, 1}) {
            // The anchor is passed only without a search.
            const TextoDePagina text = pager.consulta(q, page, total, filtro.isEmpty() ? &ancla : nullptr);
            // A non-empty text counts as a seek; an empty one means the caller reads by
            // LIMIT/OFFSET.
            seeks += !text.texto.isEmpty();
            const Rows expected = w.offsetPage(page);
            // With no text the offset page is what the grid shows; a backwards text is reversed
            // before comparing.
            const Rows shown = text.texto.isEmpty() ? expected
                               : text.alReves       ? w.runBackwards(text.texto, text.valores)
                                                    : w.run(text.texto, text.valores);
            ASSERT_EQ(shown, expected) << "page " << page << " filter " << filtro.toStdString();
            // The first and last rows of the page just shown are remembered, as the grid does
            // after each load.
            pager.recordar(q, page, Walk::keyOf(shown.first(), q), Walk::keyOf(shown.last(), q));
        }
        // With a search the jump has no anchor and keeps LIMIT/OFFSET; everything else seeks.
        EXPECT_EQ(seeks, filtro.isEmpty() ? 10 : 9) << filtro.toStdString();
    }
}
