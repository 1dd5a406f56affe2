// The page loader on a database object of its own, without a widget.

#include "grid/PageLoader.h"

#include "grid/QStringPrint.h"
#include "common/TestDb.h"
#include "data/DB_Dll.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace grid;

namespace {

class Loader : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());  // numbers are shown in the locale's form
        db.OpenServerADODB(false, 3, testDb.connString(), true, false);
        ASSERT_TRUE(db.gOpenFlag);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    GridQuery query(const QString& sql) const
    {
        GridQuery q;
        q.sql = sql;
        q.dialect = db.gCnn->engine();
        q.cargarEquivalencias();
        return q;
    }

    PageLoader loader() { return PageLoader(&db); }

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
    EXPECT_EQ(loader.count(q), total);
    q.campos = QStringLiteral("[IDARTICULO], [Deposito], ID");
    q.filtroBusqueda = QStringLiteral("ID = (SELECT MIN(ID) FROM VT_SEFRINO)");
    EXPECT_EQ(loader.count(q), 1);
    q.filtroBusqueda = QStringLiteral("1 = 0");
    EXPECT_EQ(loader.count(q), 0);
}

TEST_F(Loader, PageAsTextMatrixWithFieldNamesAndAnEmptyFirstColumn)
{
    const PageLoader loader(&db);
    const QString sql = QStringLiteral("SELECT TOP 20 ID, IDARTICULO, NULL AS Nada FROM VT_SEFRINO ORDER BY ID");
    const QList<QVariantList> expected =
        testDb.rows(QStringLiteral("SELECT ID, IDARTICULO FROM VT_SEFRINO ORDER BY ID LIMIT 20"));
    ASSERT_EQ(expected.size(), 20);
    const Page page = loader.load(sql, 10);
    ASSERT_EQ(page.outcome, PageOutcome::Read);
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
    const Page page = loader.load(QStringLiteral("SELECT ID, DESCRIPCION FROM VT_SEFRINO WHERE 1 = 0"), 10);
    sqlite3_trace_v2(db.gCnn->sqliteHandle(), 0, nullptr, nullptr);
    EXPECT_EQ(page.outcome, PageOutcome::Empty);
    EXPECT_EQ(page.fieldNames, QStringList({"ID", "DESCRIPCION"}));
    EXPECT_EQ(selects, 1);
}

TEST_F(Loader, AQueryThatDoesNotOpenIsReportedAndGivesNoRows)
{
    // A page query that names a column the view does not have: the failure is
    // shown, and nothing else (not the host's query unpaged) takes its place.
    const PageLoader loader(&db);
    const Page page = loader.load(QStringLiteral("SELECT [Nombre], ID FROM VT_SEFRINO"), 10);
    EXPECT_EQ(page.outcome, PageOutcome::Failed);
    EXPECT_EQ(page.matrix.rows, 0);
    ASSERT_FALSE(prompt.messages().isEmpty());
    EXPECT_TRUE(prompt.messages().join('\n').contains("Nombre")) << prompt.messages().join('\n').toStdString();
}

// A number is shown in plain digits, up to four decimals without trailing
// zeros, never in exponent form; a real read by the engine is shown so too.
TEST_F(Loader, NumbersShownInPlainDigits)
{
    struct Caso {
        double valor;
        QString texto;
    };
    const QList<Caso> casos = {
        {100000, "100000"}, {1000000, "1000000"}, {200000, "200000"}, {1e10, "10000000000"},
        {40, "40"},         {12.5, "12.5"},       {0.1 + 0.2, "0.3"}, {1234567.125, "1234567.125"},
        {-1e6, "-1000000"}, {0.00001, "0"},       {-0.00001, "0"},   {1.23456, "1.2346"},
        {0, "0"},
        // the digits of the stored number, not those of the double's binary value at four decimals
        {12345678901234.1, "12345678901234.1"}, {-99999999999999.9, "-99999999999999.9"},
        {2.0001, "2.0001"}, {1234567890.1235, "1234567890.1235"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textoNumero(c.valor), c.texto) << c.valor;
    const Page page = loader().load(
        QStringLiteral("SELECT 100000.0 AS A, 1e6 AS B, 12.25 AS C, 7 AS D, '1e+05' AS E, -0.0 AS F, 0.1 + 0.2 AS G"), 1);
    ASSERT_EQ(page.outcome, PageOutcome::Read);
    platform::TextMatrix m = page.matrix;
    numerosParaMostrar(m);
    EXPECT_EQ(m.at(1, 1), "100000");
    EXPECT_EQ(m.at(1, 2), "1000000");
    EXPECT_EQ(m.at(1, 3), "12.25");
    EXPECT_EQ(m.at(1, 4), "7");
    EXPECT_EQ(m.at(1, 5), "1e+05");  // a text stays as it is
    EXPECT_EQ(m.at(1, 6), "0");
    EXPECT_EQ(m.at(1, 7), "0.3");
}

// Under a locale with a decimal comma every real shows it, whichever way it was read.
TEST_F(Loader, NumbersShownWithTheLocalesDecimalSeparator)
{
    struct Caso {
        QLocale locale;
        double valor;
        QString texto;
    };
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    const QList<Caso> casos = {
        {es, 12.5, "12,5"},       {es, 1234567.125, "1234567,125"}, {es, -1.23456, "-1,2346"},
        {es, 1e10, "10000000000"}, {es, -0.00001, "0"},             {QLocale::c(), 12.5, "12.5"},
    };
    for (const Caso& c : casos) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(textoNumero(c.valor), c.texto) << c.valor;
    }
    const Page page = loader().load(
        QStringLiteral("SELECT 12.25 AS C, 7 AS D, '1.5' AS E, 0.1 + 0.2 AS G, 1e6 AS B, 0.123456 AS H"), 1);
    ASSERT_EQ(page.outcome, PageOutcome::Read);
    platform::TextMatrix m = page.matrix;
    QLocale::setDefault(es);
    numerosParaMostrar(m);
    const QStringList esperados = {"12,25", "7", "1.5", "0,3", "1000000", "0,1235"};
    for (int c = 1; c <= esperados.size(); ++c)
        EXPECT_EQ(m.at(1, c), esperados.at(c - 1)) << c;
}
