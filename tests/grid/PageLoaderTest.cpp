// The page loader on a database object of its own, without a widget.

#include "grid/PageLoader.h"

#include "grid/QStringPrint.h"
#include "common/TestDb.h"
#include "data/DB_Dll.h"
#include "platform/ui/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace grid;

namespace {

class Loader : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.OpenServerADODB(false, 3, testDb.connString(), true, false);
        ASSERT_TRUE(db.gOpenFlag);
    }
    GridQuery query(const QString& sql) const
    {
        GridQuery q;
        q.sql = sql;
        q.dialect = db.gCnn->dialect();
        q.cargarEquivalencias();
        return q;
    }

    TestDb testDb{TestDb::Demo};
    platform::ScriptedPrompt prompt;
    DB_Dll db;
};

} // namespace

TEST_F(Loader, CountsThePlainQueryAndTheSearch)
{
    const long total = testDb.scalar(QStringLiteral("SELECT COUNT(*) FROM VT_SEFRINO")).toLongLong();
    ASSERT_GT(total, 1);
    const PageLoader loader(&db);
    GridQuery q = query(QStringLiteral("SELECT IDARTICULO, Deposito, ID FROM VT_SEFRINO "));
    bool opened = false;
    EXPECT_EQ(loader.count(q, opened), total);
    EXPECT_TRUE(opened);
    q.campos = QStringLiteral("[IDARTICULO], [Deposito], ID");
    q.filtroBusqueda = QStringLiteral("ID = (SELECT MIN(ID) FROM VT_SEFRINO)");
    EXPECT_EQ(loader.count(q, opened), 1);
    q.filtroBusqueda = QStringLiteral("1 = 0");
    EXPECT_EQ(loader.count(q, opened), 0);
    EXPECT_TRUE(opened);
}

TEST_F(Loader, PageAsTextMatrixWithFieldNamesAndAnEmptyFirstColumn)
{
    const PageLoader loader(&db);
    const QString sql = QStringLiteral("SELECT TOP 20 ID, IDARTICULO, NULL AS Nada FROM VT_SEFRINO ORDER BY ID");
    const QList<QVariantList> expected =
        testDb.rows(QStringLiteral("SELECT ID, IDARTICULO FROM VT_SEFRINO ORDER BY ID LIMIT 20"));
    ASSERT_EQ(expected.size(), 20);
    const Page page = loader.load(sql, sql, 10);
    ASSERT_TRUE(page.hasRows);
    const platform::TextMatrix& m = page.matrix;
    ASSERT_EQ(m.rows, expected.size() + 1);
    ASSERT_EQ(m.cols, 4);
    EXPECT_EQ(m.at(0, 1), "ID");
    EXPECT_EQ(m.at(0, 3), "Nada");
    for (int r = 1; r < m.rows; ++r) {
        EXPECT_TRUE(m.at(r, 0).isEmpty());
        EXPECT_EQ(m.at(r, 1), expected[r - 1][0].toString());
        EXPECT_EQ(m.at(r, 2), expected[r - 1][1].toString());
        EXPECT_TRUE(m.at(r, 3).isEmpty());
    }
}

TEST_F(Loader, EmptyPageGivesTheFieldNames)
{
    const PageLoader loader(&db);
    // The empty answer's fields come from the one statement that ran.
    int selects = 0;
    sqlite3_trace_v2(
        db.gCnn->sqliteHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void*, void* x) {
            if (QByteArray(static_cast<const char*>(x)).contains("WHERE 1 = 0"))
                ++*static_cast<int*>(ctx);
            return 0;
        },
        &selects);
    const Page page = loader.load(QStringLiteral("SELECT ID, DESCRIPCION FROM VT_SEFRINO WHERE 1 = 0"),
                                  QString(), 10);
    sqlite3_trace_v2(db.gCnn->sqliteHandle(), 0, nullptr, nullptr);
    EXPECT_TRUE(page.opened);
    EXPECT_FALSE(page.hasRows);
    EXPECT_EQ(page.fieldNames, QStringList({"ID", "DESCRIPCION"}));
    EXPECT_EQ(selects, 1);
}

TEST_F(Loader, UnresolvedColumnShowsTheQueryUnpaged)
{
    // What a page query built from an alias table that cannot give the
    // expression back looks like: it names a column the view does not have.
    const PageLoader loader(&db);
    const QString plain = QStringLiteral("SELECT UPPER(DESCRIPCION) AS Nombre, ID FROM VT_SEFRINO ");
    const Page page = loader.load(QStringLiteral("SELECT [Nombre], ID FROM VT_SEFRINO"), plain, 10);
    ASSERT_TRUE(page.hasRows);
    EXPECT_EQ(page.matrix.at(0, 1), "Nombre");
    EXPECT_EQ(page.matrix.rows - 1, testDb.scalar(QStringLiteral("SELECT COUNT(*) FROM VT_SEFRINO")).toInt());
}
