/*
 * Checks the T-SQL to SQLite layer in three ways: exact text expectations for tsqlToSqlite and
 * splitBatch, structural checks on parseIfExists, and translated texts actually run on an
 * in-memory SQLite database. Each Case pairs an input with its exact expected output, so spacing,
 * letter case and the place of an added LIMIT or COLLATE are all part of what is checked. The
 * TsqlOnSqlite fixture opens a fresh database for each test, registers the layer's SQL functions
 * before anything runs, and fills a five-row table T. Its run() translates, prepares and steps a
 * text, returning each row as pipe-joined text.
 */
#include "platform/ado/Tsql.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

using platform::splitBatch;
using platform::tsqlToSqlite;
using Texts = std::vector<std::string>;

namespace {

// One translation pair: tsql is the input, and sqlite is the exact text that tsqlToSqlite must
// return for it.
struct Case {
    const char* tsql;
    const char* sqlite;
};

// Prints only the input, which is enough to identify a failing instance.
void PrintTo(const Case& c, std::ostream* os) { *os << c.tsql; }

// Converts splitBatch's QStrings to std::string, keeping their order, so EXPECT_EQ compares and
// prints plain vectors.
Texts split(const char* batch)
{
    Texts out;
    for (const QString& s : splitBatch(QString::fromUtf8(batch))) out.push_back(s.toStdString());
    return out;
}

class TsqlTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(TsqlTranslation, GivesTheSqliteText)
{
    // The whole returned text is compared, with no trimming or case folding.
    EXPECT_EQ(tsqlToSqlite(QString::fromUtf8(GetParam().tsql)).toStdString(), std::string(GetParam().sqlite));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hints, TsqlTranslation, ::testing::Values(
    Case{"SELECT * FROM T with(nolock)  WHERE a = 1", "SELECT * FROM T  WHERE a = 1"},
    Case{"SELECT * FROM T WITH (NOLOCK) WHERE a = 1", "SELECT * FROM T WHERE a = 1"},
    Case{"SELECT * FROM T  With ( NoLock ) ", "SELECT * FROM T "},
    Case{"SELECT * FROM T WITH (NOLOCK, ROWLOCK)", "SELECT * FROM T"},
    Case{"SELECT a FROM T  with(nolock) INNER JOIN U ON T.x = U.x", "SELECT a FROM T INNER JOIN U ON T.x = U.x"},
    // literals and names are never touched
    Case{"SELECT 'with(nolock)' FROM [with(nolock)]", "SELECT 'with(nolock)' FROM [with(nolock)]"}));

// TOP n moves to LIMIT n at the end of its own SELECT: before a closing parenthesis of that scope,
// before ';', or before UNION. For example, "SELECT DISTINCT TOP 5 a FROM T ORDER BY a;" becomes
// "... ORDER BY a LIMIT 5;". TOP (3) loses its parentheses, TOP 100 PERCENT is dropped with no
// LIMIT, and TOP with no number, or inside a literal, is left alone.
INSTANTIATE_TEST_SUITE_P(Top, TsqlTranslation, ::testing::Values(
    Case{"SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='ana' ",
         "SELECT * FROM ta_usuarios  WHERE LTRIM(RTRIM(nombre)) ='ana' COLLATE NOCASE LIMIT 1 "},
    Case{"SELECT TOP 1  * FROM T with(nolock)  WHERE C ='x'", "SELECT * FROM T  WHERE C ='x' LIMIT 1"},
    Case{"select  top 1 * from AUX_ERR  with(nolock) ", "select  * from AUX_ERR LIMIT 1 "},
    Case{"SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION",
         "SELECT DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 1000"},
    Case{"SELECT DISTINCT TOP 5 a FROM T ORDER BY a;", "SELECT DISTINCT a FROM T ORDER BY a LIMIT 5;"},
    Case{"SELECT TOP (3) a FROM T", "SELECT a FROM T LIMIT 3"},
    Case{"SELECT TOP 0 ID FROM T", "SELECT ID FROM T LIMIT 0"},
    // the grid's page query: TOP in a derived table and in NOT IN (...), each in its own scope
    Case{"SELECT  [A],[B]  FROM (SELECT TOP 50 *  FROM T WHERE ID NOT IN (SELECT TOP 100 ID FROM T WHERE X = 1    Order by [A] Asc )  and X = 1    Order by [A] Asc ) AS Paginacion WHERE X = 1    Order by [A] Asc ",
         "SELECT  [A],[B]  FROM (SELECT *  FROM T WHERE ID NOT IN (SELECT ID FROM T WHERE X = 1    Order by [A] Asc LIMIT 100 )  and X = 1    Order by [A] Asc LIMIT 50 ) AS Paginacion WHERE X = 1    Order by [A] Asc "},
    Case{" FROM (SELECT TOP 10 *  FROM T WHERE ID NOT IN (SELECT TOP 0 ID FROM T WHERE B = 2   AND A LIKE '%x%' )  and A LIKE '%x%' and B = 2   ) AS Paginacion ",
         " FROM (SELECT *  FROM T WHERE ID NOT IN (SELECT ID FROM T WHERE B = 2   AND A LIKE '%x%' LIMIT 0 )  and A LIKE '%x%' and B = 2 LIMIT 10   ) AS Paginacion "},
    // the family tree: TOP 100 PERCENT dropped, TOP 1 in a correlated subquery, LEN, dbo.
    Case{"SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
         "SELECT     IdFamilia, Descripcion, (SELECT     idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC LIMIT 1) AS [relative] FROM V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"},
    Case{"SELECT TOP 1 a FROM T UNION SELECT b FROM U", "SELECT a FROM T LIMIT 1 UNION SELECT b FROM U"},
    Case{"SELECT 'SELECT TOP 1' AS x", "SELECT 'SELECT TOP 1' AS x"},
    Case{"SELECT TOP FROM T", "SELECT TOP FROM T"}));

// COLLATE NOCASE is added after a string literal compared with a function call or a subquery, on
// whichever side the literal stands. A bare column, assignments, VALUES, numeric comparisons and a
// comparison already carrying COLLATE are left as they are.
INSTANTIATE_TEST_SUITE_P(TextComparisons, TsqlTranslation, ::testing::Values(
    Case{"SELECT * FROM T WHERE LTRIM(RTRIM(nombre)) ='admin'", "SELECT * FROM T WHERE LTRIM(RTRIM(nombre)) ='admin' COLLATE NOCASE"},
    Case{"SELECT * FROM T WHERE 'admin' = UPPER(nombre)", "SELECT * FROM T WHERE 'admin' COLLATE NOCASE = UPPER(nombre)"},
    Case{"SELECT * FROM T WHERE (SELECT n FROM U) <> 'x';", "SELECT * FROM T WHERE (SELECT n FROM U) <> 'x' COLLATE NOCASE;"},
    // a column keeps its declared collation; assignments, values and numbers are left alone
    Case{"SELECT * FROM T WHERE nombre = 'admin'", "SELECT * FROM T WHERE nombre = 'admin'"},
    Case{"UPDATE T SET a = 'X' WHERE LEN(b) = 3", "UPDATE T SET a = 'X' WHERE LEN(b) = 3"},
    Case{"INSERT INTO T (a) VALUES ('x')", "INSERT INTO T (a) VALUES ('x')"},
    Case{"SELECT * FROM T WHERE LTRIM(a) = 'x' COLLATE BINARY", "SELECT * FROM T WHERE LTRIM(a) = 'x' COLLATE BINARY"}));

// ISNULL followed by a parenthesis becomes IFNULL, even with a space between, while the postfix
// ISNULL test keeps its name. substring becomes substr; LEN, CHARINDEX and getDate keep their
// names, to be answered by the functions registered on the connection.
INSTANTIATE_TEST_SUITE_P(Functions, TsqlTranslation, ::testing::Values(
    Case{"SELECT ISNULL(a, 0) FROM T WHERE b ISNULL", "SELECT IFNULL(a, 0) FROM T WHERE b ISNULL"},
    Case{"SELECT isnull (a,'') FROM T", "SELECT IFNULL (a,'') FROM T"},
    Case{"SELECT MAX(x) FROM T WHERE substring(ltrim(idarticulo),1,1)<>'0'",
         "SELECT MAX(x) FROM T WHERE substr(ltrim(idarticulo),1,1)<>'0' COLLATE NOCASE"},
    Case{"SELECT LEN(a), CHARINDEX('x', a), getDate() FROM T", "SELECT LEN(a), CHARINDEX('x', a), getDate() FROM T"},
    Case{"select  getDate() as fecha", "select  getDate() as fecha"}));

// NVARCHAR without a length becomes CAST AS TEXT; with a style it becomes TSQL_CONVERT_STYLE(expr,
// style); with a length, a substr cut to that length; with MAX, no cut. INT becomes INTEGER, and
// decimal(p,s) becomes ROUND of a REAL cast to s places. Nested CONVERTs are rewritten inside out,
// and DATETIME with a style leaves only the parenthesised value. The second decimal spelling, with
// other bytes between 10 and 2, gives the same ROUND as the first.
INSTANTIATE_TEST_SUITE_P(Convert, TsqlTranslation, ::testing::Values(
    Case{"SELECT CONVERT(NVARCHAR,[DESCRIPCION]) FROM T", "SELECT CAST([DESCRIPCION] AS TEXT) FROM T"},
    Case{" CONVERT(NVARCHAR,[FECHA],103) AS [FECHA]", " TSQL_CONVERT_STYLE([FECHA],103) AS [FECHA]"},
    Case{"convert(nvarchar,[FECHA],103) as [FECHA]", "TSQL_CONVERT_STYLE([FECHA],103) as [FECHA]"},
    Case{"CONVERT(NVARCHAR,[FECHA],103)AS[FECHA]", "TSQL_CONVERT_STYLE([FECHA],103)AS[FECHA]"},
    Case{"SELECT CONVERT(INT, a) FROM T", "SELECT CAST(a AS INTEGER) FROM T"},
    Case{" CONVERT(decimal(10,2),[MINIMO]) AS [MINIMO]", " ROUND(CAST([MINIMO] AS REAL), 2) AS [MINIMO]"},
    Case{", CONVERT(Decimal(10\xC3\xA2" "2),[MAXIMO]) AS [MAXIMO]", ", ROUND(CAST([MAXIMO] AS REAL), 2) AS [MAXIMO]"},
    Case{"SELECT CONVERT(NVARCHAR(5), a) FROM T", "SELECT substr(CAST(a AS TEXT), 1, 5) FROM T"},
    Case{"SELECT CONVERT(NVARCHAR(5), a, 103) FROM T", "SELECT substr(TSQL_CONVERT_STYLE(a, 103), 1, 5) FROM T"},
    Case{"SELECT CONVERT(VARCHAR(MAX), a) FROM T", "SELECT CAST(a AS TEXT) FROM T"},
    Case{"SELECT CONVERT(NVARCHAR, CONVERT(INT, a)) FROM T", "SELECT CAST(CAST(a AS INTEGER) AS TEXT) FROM T"},
    Case{"SELECT CONVERT(DATETIME, a, 103) FROM T", "SELECT (a) FROM T"}));

// dbo. is dropped as a schema prefix, plain or bracketed, but not as a column name or inside a
// literal, and the N before a literal is dropped with its doubled quotes kept. A #date# literal is
// read day first and written as ISO text, with seconds added when a time is given; for example,
// #5/3/2024 14:07# gives '2024-03-05 14:07:00'. #tmp and anything inside comments stay untouched.
INSTANTIATE_TEST_SUITE_P(Names, TsqlTranslation, ::testing::Values(
    Case{"SELECT * FROM dbo.T", "SELECT * FROM T"},
    Case{"SELECT * FROM [dbo].[T] WHERE [dbo] = 'dbo.x'", "SELECT * FROM [T] WHERE [dbo] = 'dbo.x'"},
    Case{"SELECT N'a''b', 'it''s' FROM T", "SELECT 'a''b', 'it''s' FROM T"},
    Case{"SELECT * FROM T WHERE C = #05/03/2024# ", "SELECT * FROM T WHERE C = '2024-03-05' "},
    Case{"SELECT * FROM T WHERE C = #5/3/2024 14:07#", "SELECT * FROM T WHERE C = '2024-03-05 14:07:00'"},
    Case{"SELECT * FROM #tmp", "SELECT * FROM #tmp"},
    Case{"SELECT a -- TOP 1 with(nolock)\nFROM T /* dbo.x */", "SELECT a -- TOP 1 with(nolock)\nFROM T /* dbo.x */"}));

// DELETE without FROM gains one. SET NOCOUNT translates to empty text, which callers skip. Every
// BEGIN form becomes BEGIN TRANSACTION, while COMMIT and ROLLBACK lose their TRAN word. ALTER
// TABLE ... ADD gains COLUMN, drops the named CONSTRAINT but keeps its DEFAULT, and upper-cases
// the null clause. A GO line becomes ';', and a script's leading BEGIN TRANSACTION is ended with
// one.
INSTANTIATE_TEST_SUITE_P(Statements, TsqlTranslation, ::testing::Values(
    Case{"DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'F' AND USUARIO= 'u'",
         "DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = 'F' AND USUARIO= 'u'"},
    Case{"DELETE T", "DELETE FROM T"},
    Case{"DELETE FROM T WHERE a = 1", "DELETE FROM T WHERE a = 1"},
    Case{"SET NOCOUNT ON", ""},
    Case{"set nocount off;", ""},
    Case{"BEGIN TRAN", "BEGIN TRANSACTION"},
    Case{"BEGIN TRANS", "BEGIN TRANSACTION"},
    Case{"begin transaction", "BEGIN TRANSACTION"},
    Case{"COMMIT TRANS", "COMMIT"},
    Case{"COMMIT TRANSACTION", "COMMIT"},
    Case{"ROLLBACK TRAN", "ROLLBACK"},
    Case{"ALTER TABLE dbo.T ADD CANTIDAD numeric(18,2) Not Null CONSTRAINT DF_T_CANTIDAD DEFAULT (0)",
         "ALTER TABLE T ADD COLUMN CANTIDAD numeric(18,2) NOT NULL DEFAULT (0)"},
    Case{"ALTER TABLE dbo.T ADD OBS nvarchar(50) Null ", "ALTER TABLE T ADD COLUMN OBS nvarchar(50) NULL "},
    Case{"BEGIN TRANSACTION \r\r\rINSERT INTO T (a) VALUES ('x')\r",
         "BEGIN TRANSACTION; \r\r\rINSERT INTO T (a) VALUES ('x')\r"},
    Case{"INSERT INTO T (a) VALUES (1)\nGO\nUPDATE T SET a = 2", "INSERT INTO T (a) VALUES (1)\n;\nUPDATE T SET a = 2"}));

// IF [NOT] EXISTS is folded into the guarded statement. An INSERT ... VALUES becomes INSERT ...
// SELECT with a WHERE on the condition. An UPDATE's own WHERE is parenthesised and ANDed with the
// condition, and a DELETE without a WHERE gets one. sysobjects guards on CREATE TABLE or DROP VIEW
// become IF NOT EXISTS and IF EXISTS. An INSERT ... SELECT TOP keeps its LIMIT inside a derived
// table, so the added WHERE comes after it.
INSTANTIATE_TEST_SUITE_P(IfExists, TsqlTranslation, ::testing::Values(
    Case{"IF NOT EXISTS (SELECT * FROM T WHERE a = 1) INSERT INTO T (a) VALUES (1)",
         "INSERT INTO T (a) SELECT 1 WHERE NOT EXISTS (SELECT * FROM T WHERE a = 1)"},
    Case{"IF EXISTS (SELECT 1 FROM T WHERE a = 1) UPDATE T SET b = 2 WHERE a = 1",
         "UPDATE T SET b = 2 WHERE ( a = 1) AND EXISTS (SELECT 1 FROM T WHERE a = 1)"},
    Case{"IF EXISTS (SELECT 1 FROM U) DELETE T", "DELETE FROM T WHERE EXISTS (SELECT 1 FROM U)"},
    Case{"IF NOT EXISTS (SELECT * FROM sysobjects WHERE name = 'T') CREATE TABLE dbo.T (a int)",
         "CREATE TABLE IF NOT EXISTS T (a int)"},
    Case{"IF EXISTS (SELECT * FROM sysobjects WHERE name = 'V') DROP VIEW V", "DROP VIEW IF EXISTS V"},
    Case{"IF NOT EXISTS (SELECT * FROM T) INSERT INTO T (a) SELECT TOP 1 a FROM U",
         "INSERT INTO T (a) SELECT * FROM (SELECT a FROM U LIMIT 1) WHERE NOT EXISTS (SELECT * FROM T)"}));

// + becomes || when an operand is a string literal or a call that returns text, and each + in a
// run of such operands changes. + stays wherever a number stands beside it: for example, 'a' + b +
// 2 gives 'a' || b + 2, and '1' + 1 stays as it is. getDate() + 1 and a '+' inside a literal are
// untouched.
INSTANTIATE_TEST_SUITE_P(Concatenation, TsqlTranslation, ::testing::Values(
    Case{"SELECT 'a' + b FROM T", "SELECT 'a' || b FROM T"},
    Case{"SELECT b + 'a' + c + d FROM T", "SELECT b || 'a' || c || d FROM T"},
    Case{"SELECT LTRIM(a) + RTRIM(b) FROM T", "SELECT LTRIM(a) || RTRIM(b) FROM T"},
    Case{"SELECT CONVERT(NVARCHAR, a) + b FROM T", "SELECT CAST(a AS TEXT) || b FROM T"},
    Case{"SELECT a + 1, b + 0 FROM T WHERE c + 2 > 'x'", "SELECT a + 1, b + 0 FROM T WHERE c + 2 > 'x'"},
    Case{"SELECT 'a' + b, c + 1 FROM T", "SELECT 'a' || b, c + 1 FROM T"},
    Case{"SELECT '1' + 1, 'a' + b + 2 FROM T", "SELECT '1' + 1, 'a' || b + 2 FROM T"},
    Case{"SELECT getDate() + 1 FROM T", "SELECT getDate() + 1 FROM T"},
    Case{"SELECT a FROM T WHERE x = '+'", "SELECT a FROM T WHERE x = '+'"}));
// clang-format on

TEST(TsqlSplit, SplitsOnSemicolonsGoLinesAndStatementKeywords)
{
    // Empty statements between semicolons are dropped, results are trimmed, and the ';' inside a
    // literal does not split.
    EXPECT_EQ(split("SELECT 1; SELECT ';' ; ;"), (Texts{"SELECT 1", "SELECT ';'"}));
    // Semicolons inside brackets and comments do not split. The line comment stays with its
    // statement, and the block comment after the last semicolon leaves no text of its own.
    EXPECT_EQ(split("SELECT [a;b] FROM T -- x; y\n; /* ; */"), (Texts{"SELECT [a;b] FROM T -- x; y"}));
    // GO alone on a line ends a statement with either CRLF or LF line endings, and a final GO
    // leaves nothing after it.
    EXPECT_EQ(split("CREATE TABLE T (a int)\r\nGO\r\nINSERT INTO T VALUES (1)\nGO"),
              (Texts{"CREATE TABLE T (a int)", "INSERT INTO T VALUES (1)"}));
    // the script runner's batch: statements written one after another
    EXPECT_EQ(split("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')\r"
                         "\rUPDATE T SET a = 1 WHERE b IN (SELECT b FROM U)\r"),
              (Texts{"BEGIN TRANSACTION",
                           "INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')",
                           "UPDATE T SET a = 1 WHERE b IN (SELECT b FROM U)"}));
    // INSERT ... SELECT stays whole; a SELECT after VALUES starts a new statement
    EXPECT_EQ(split("INSERT INTO T (a) SELECT a FROM U UNION SELECT a FROM V DELETE T"),
              (Texts{"INSERT INTO T (a) SELECT a FROM U UNION SELECT a FROM V", "DELETE T"}));
    // VALUES (...) ends an INSERT, so a following SELECT starts a new statement; the INSERT ...
    // SELECT above, by contrast, stays whole up to the DELETE.
    EXPECT_EQ(split("INSERT INTO T (a) VALUES (1) SELECT * FROM T"),
              (Texts{"INSERT INTO T (a) VALUES (1)", "SELECT * FROM T"}));
    // SET of an UPDATE, IF EXISTS with its statement, ALTER ... DROP, CREATE VIEW ... AS SELECT
    EXPECT_EQ(split("SET NOCOUNT ON UPDATE T SET a = 1 IF NOT EXISTS (SELECT * FROM T) INSERT INTO T (a) VALUES (2) "
                         "ALTER TABLE T DROP COLUMN b CREATE VIEW V AS SELECT * FROM T COMMIT TRANS"),
              (Texts{"SET NOCOUNT ON", "UPDATE T SET a = 1",
                           "IF NOT EXISTS (SELECT * FROM T) INSERT INTO T (a) VALUES (2)", "ALTER TABLE T DROP COLUMN b",
                           "CREATE VIEW V AS SELECT * FROM T", "COMMIT TRANS"}));
    // a word GO inside a line, a literal or a name is no separator
    EXPECT_EQ(split("SELECT 'GO' AS GO FROM T"), (Texts{"SELECT 'GO' AS GO FROM T"}));
    // Statement keywords inside a literal or a bracketed name start nothing.
    EXPECT_EQ(split("UPDATE T SET a = 'x; DELETE FROM T' WHERE [update] = 1"),
              (Texts{"UPDATE T SET a = 'x; DELETE FROM T' WHERE [update] = 1"}));
    // a BEGIN ... END block stays whole (CASE ... END inside it too); BEGIN TRANSACTION is no block
    EXPECT_EQ(split("IF NOT EXISTS (SELECT * FROM T) BEGIN INSERT INTO T (a) VALUES (1); "
                    "UPDATE T SET b = CASE WHEN a = 1 THEN 'x' ELSE 'y' END END DELETE U BEGIN TRAN"),
              (Texts{"IF NOT EXISTS (SELECT * FROM T) BEGIN INSERT INTO T (a) VALUES (1); "
                     "UPDATE T SET b = CASE WHEN a = 1 THEN 'x' ELSE 'y' END END",
                     "DELETE U", "BEGIN TRAN"}));
    // Text made only of whitespace and separators gives an empty list, not a list holding one
    // empty text.
    EXPECT_TRUE(splitBatch("  \r\n ; ").isEmpty());
}

TEST(TsqlIfExists, TakesTheConditionAndTheGuardedStatementApart)
{
    // The condition comes back without its outer parentheses, and negated records the NOT.
    auto c = platform::parseIfExists("IF NOT EXISTS (SELECT * FROM sysobjects WHERE name = 'T') CREATE TABLE T (a int)");
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(c->negated);
    EXPECT_EQ(c->condition, "SELECT * FROM sysobjects WHERE name = 'T'");
    EXPECT_EQ(c->statement, "CREATE TABLE T (a int)");
    // Lower case and no space before the parenthesis are accepted, and a BEGIN ... END around the
    // guarded statement is removed from it.
    c = platform::parseIfExists("if exists(select 1 from T) begin DROP TABLE T end");
    ASSERT_TRUE(c.has_value());
    EXPECT_FALSE(c->negated);
    EXPECT_EQ(c->statement, "DROP TABLE T");
    EXPECT_FALSE(platform::parseIfExists("SELECT 1").has_value());
    // A guard with no statement after it is rejected, just as a text with no IF is.
    EXPECT_FALSE(platform::parseIfExists("IF EXISTS (SELECT 1)").has_value());
}

TEST(TsqlTranslation, IsLinearOnLongTexts)
{
    // A long IN list and a deep nesting must not blow up (no backtracking).
    QString in = QStringLiteral("SELECT TOP 5 * FROM T WITH (NOLOCK) WHERE a IN (");
    // 20000 quoted values make a text of well over 100000 characters; the LIMIT must still land
    // after the final ORDER BY.
    for (int i = 0; i < 20000; ++i) in += QStringLiteral("'v%1',").arg(i);
    in += QStringLiteral("'z') ORDER BY a");
    const QString out = tsqlToSqlite(in);
    EXPECT_TRUE(out.endsWith(QStringLiteral("ORDER BY a LIMIT 5")));
    QString deep = QStringLiteral("SELECT 1");
    // Each pass wraps the previous text, giving 2000 nested SELECT TOP 1 scopes around an
    // innermost SELECT 1 that has no TOP, so exactly 2000 LIMIT 1 must appear, one per scope.
    for (int i = 0; i < 2000; ++i) deep = QStringLiteral("SELECT TOP 1 x FROM (") + deep + QStringLiteral(") q");
    EXPECT_EQ(tsqlToSqlite(deep).count(QStringLiteral("LIMIT 1")), 2000);
}

// ------------------------------------------------------------- on SQLite

class TsqlOnSqlite : public ::testing::Test {
protected:
    // A failing ASSERT_EQ ends SetUp, and GoogleTest then skips the test body.
    void SetUp() override
    {
        // A ":memory:" database belongs to this connection alone and is gone after sqlite3_close,
        // so every test starts from the same five rows.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // Registered before any run(), since translated texts keep calls such as LEN, CHARINDEX,
        // getDate and TSQL_CONVERT_STYLE, which SQLite itself does not provide.
        platform::registerTsqlFunctions(m_db);
        exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, A TEXT, B TEXT, N REAL, FECHA TEXT)");
        // FECHA holds dates in several textual forms: ISO with time, day/month/year, a two-digit
        // year with minutes, NULL, and an ISO date alone; the CONVERT test expects each of them to
        // be read. Row 1's A has trailing spaces for LEN and RTRIM, and row 3's N is NULL for
        // ISNULL.
        exec("INSERT INTO T VALUES (1,'uno  ','x',1.234,'2024-03-05 14:07:09'),"
             "(2,'dos','x',2.5,'05/03/2024'),(3,'tres','y',NULL,'05/03/24 14:07'),"
             "(4,'cuatro','y',4,NULL),(5,'cinco','z',5.555,'2023-12-31')");
    }
    void TearDown() override { sqlite3_close(m_db); }

    // The ASSERT here returns from exec only, so a caller such as runAll goes on to its next
    // statement after a failure.
    void exec(const char* sql)
    {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
    }
    // Runs the translation of a T-SQL text; every row as "v|v|v", NULL as "~".
    std::vector<std::string> run(const QString& tsql)
    {
        // run takes T-SQL and translates it here, so every query below is written in T-SQL.
        const QByteArray sql = tsqlToSqlite(tsql).toUtf8();
        sqlite3_stmt* st = nullptr;
        std::vector<std::string> rows;
        // A text SQLite cannot prepare is reported together with the translated SQL and yields no
        // rows, so the caller's row comparison fails too.
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << sql.constData();
            return rows;
        }
        // Stepping stops at the first result that is not a row; an error met while stepping is
        // returned by sqlite3_finalize below, which is checked.
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c) row += '|';
                // sqlite3_column_text gives null for SQL NULL, shown as "~"; numbers come back in
                // SQLite's text form, for example 5.56.
                const auto* v = sqlite3_column_text(st, c);
                row += v ? reinterpret_cast<const char*>(v) : "~";
            }
            rows.push_back(row);
        }
        EXPECT_EQ(sqlite3_finalize(st), SQLITE_OK) << sqlite3_errmsg(m_db) << "\n" << sql.constData();
        return rows;
    }
    using Rows = std::vector<std::string>;
    sqlite3* m_db = nullptr;
};

TEST_F(TsqlOnSqlite, TopGivesTheRowsOfEachScope)
{
    // Ordered by ID descending, the first two are 5 and 4. In the page query below, A sorts as
    // cinco, cuatro, dos, tres, uno, that is IDs 5, 4, 2, 3, 1, so NOT IN drops 5 and 4 and the
    // page holds 2 and 3.
    EXPECT_EQ(run("SELECT TOP 2 ID FROM T with(nolock) ORDER BY ID DESC"), (Rows{"5", "4"}));
    // page 2 of 2 rows, the grid's way
    EXPECT_EQ(run("SELECT  [ID]  FROM (SELECT TOP 2 *  FROM T WHERE ID NOT IN (SELECT TOP 2 ID FROM T   Order by [A] Asc )"
                  "    Order by [A] Asc ) AS Paginacion    Order by [A] Asc "),
              (Rows{"2", "3"}));
    // TOP 0 inside NOT IN becomes LIMIT 0, an empty set, so nothing is excluded and the first page
    // is 1 and 2.
    EXPECT_EQ(run(" SELECT [ID] FROM (SELECT TOP 2 *  FROM T WHERE ID NOT IN (SELECT TOP 0 ID FROM T ) ORDER BY ID) AS P"),
              (Rows{"1", "2"}));
    // ID 1 has no smaller ID, so its correlated LIMIT 1 subquery gives NULL, shown as "~"; every
    // other row gets the ID just below its own.
    EXPECT_EQ(run("SELECT TOP 100 PERCENT ID, (SELECT TOP 1 b.ID FROM T b WHERE b.ID < a.ID ORDER BY b.ID DESC) AS [prev] "
                  "FROM dbo.T a ORDER BY ID"),
              (Rows{"1|~", "2|1", "3|2", "4|3", "5|4"}));
}

TEST_F(TsqlOnSqlite, FunctionsAnswerAsTsqlDoes)
{
    // Row 1's A is 'uno  ': trailing spaces do not count, giving 3. Leading spaces do count, so '
    // a ' gives 2. '' gives 0 and NULL stays NULL. 'añ  ' gives 2, a count of characters.
    EXPECT_EQ(run("SELECT LEN(A), LEN(' a '), LEN(''), LEN(NULL), Len ('añ  ') FROM T WHERE ID = 1"),
              (Rows{"3|2|0|~|2"}));
    // Row 2's A is 'dos': 's' is at 3; 'S' is found in 'tres' at 4 regardless of case; 'q' gives
    // 0; searching 'dos dos' from 3 finds the second 'o' at 6; an empty pattern gives 0; and NULL
    // stays NULL.
    EXPECT_EQ(run("SELECT CHARINDEX('s', A), CHARINDEX('S', 'tres'), CHARINDEX('q', A), CHARINDEX('o', 'dos dos', 3), "
                  "CHARINDEX('', A), CHARINDEX(NULL, A) FROM T WHERE ID = 2"),
              (Rows{"3|4|0|6|0|~"}));
    // Row 3's N is NULL, so ISNULL gives 0, and substring('tres', 2, 2) gives 're'.
    EXPECT_EQ(run("SELECT ISNULL(N, 0), substring(A, 2, 2) FROM T WHERE ID = 3"), (Rows{"0|re"}));
    const auto now = run("select  getDate() as fecha");
    ASSERT_EQ(now.size(), 1u);
    // getDate must answer in this exact format, compared against local time within five seconds.
    const QDateTime t = QDateTime::fromString(QString::fromStdString(now[0]), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(t.isValid()) << now[0];
    EXPECT_LE(qAbs(t.secsTo(QDateTime::currentDateTime())), 5);
}

// In the second query, row 5's A is no date and comes back unchanged; CONVERT(INT, 5.555) cuts to
// 5, and both decimal spellings round it to 5.56.
TEST_F(TsqlOnSqlite, ConvertFormatsDatesAndNumbers)
{
    // Styles 103, 3, 108, 112 and 120 give day/month/year, a two-digit year, time, compact date
    // and ISO. '05/03/2024' is read day first with time 00:00:00, '05/03/24 14:07' gains seconds
    // 00, and NULL gives NULL in every style.
    EXPECT_EQ(run("SELECT CONVERT(NVARCHAR,FECHA,103), CONVERT(NVARCHAR,FECHA,3), CONVERT(NVARCHAR,FECHA,108), "
                  "CONVERT(NVARCHAR,FECHA,112), CONVERT(NVARCHAR,FECHA,120) FROM T ORDER BY ID"),
              (Rows{"05/03/2024|05/03/24|14:07:09|20240305|2024-03-05 14:07:09",
                    "05/03/2024|05/03/24|00:00:00|20240305|2024-03-05 00:00:00",
                    "05/03/2024|05/03/24|14:07:00|20240305|2024-03-05 14:07:00", "~|~|~|~|~",
                    "31/12/2023|31/12/23|00:00:00|20231231|2023-12-31 00:00:00"}));
    // a value that is no date keeps its text
    EXPECT_EQ(run("SELECT CONVERT(NVARCHAR, A, 103), CONVERT(INT, N), CONVERT(Decimal(10,2), N), "
                  "CONVERT(decimal(10\xC3\xA2" "2), N) FROM T WHERE ID = 5"),
              (Rows{"cinco|5|5.56|5.56"}));
    // The integer ID becomes text for LIKE; of IDs 1 to 5, only 3 contains '3'.
    EXPECT_EQ(run("SELECT ID FROM T WHERE CONVERT(NVARCHAR,[ID]) LIKE '%3%'"), (Rows{"3"}));
}

TEST_F(TsqlOnSqlite, ConcatenationJoinsTexts)
{
    // RTRIM('uno  ') + '-' + 'x' gives 'uno-x', 'n' + the ID as text gives 'n1', and ID + 1 stays
    // numeric, giving 2.
    EXPECT_EQ(run("SELECT RTRIM(A) + '-' + B, 'n' + CONVERT(NVARCHAR, ID), ID + 1 FROM T WHERE ID = 1"),
              (Rows{"uno-x|n1|2"}));
}

TEST_F(TsqlOnSqlite, StatementFormsRun)
{
    // Splits a batch, translates each statement, skips those that translate to empty text (such as
    // SET NOCOUNT), and runs the rest through exec.
    const auto runAll = [&](const QString& batch) {
        for (const QString& s : splitBatch(batch)) {
            const QString t = tsqlToSqlite(s);
            if (t.trimmed().isEmpty()) continue;
            exec(t.toUtf8().constData());
        }
    };
    // IDs 1 and 2 are deleted inside a committed transaction, then CANTIDAD is added with default
    // 0, which leaves rows 3, 4 and 5.
    runAll("SET NOCOUNT ON\nBEGIN TRAN\nDELETE T WHERE ID = 1\nDELETE dbo.T WHERE ID = 2\nCOMMIT TRANS\n"
           "GO\nALTER TABLE dbo.T ADD CANTIDAD numeric(18,2) Not Null CONSTRAINT DF_T_CANTIDAD DEFAULT (0)\n"
           "SET NOCOUNT OFF");
    // Three rows, each with CANTIDAD 0 from the DEFAULT, so the sum is 0.
    EXPECT_EQ(run("SELECT COUNT(*), SUM(CANTIDAD) FROM T"), (Rows{"3|0"}));
    runAll("IF NOT EXISTS (SELECT * FROM T WHERE ID = 9) INSERT INTO T (ID, A) VALUES (9, 'nueve')");
    // ID 9 now exists, so this guarded insert does nothing, and A stays 'nueve'.
    runAll("IF NOT EXISTS (SELECT * FROM T WHERE ID = 9) INSERT INTO T (ID, A) VALUES (9, 'otra')");
    // The guard holds, so B becomes 'b' for IDs 5 and 9.
    runAll("IF EXISTS (SELECT * FROM T WHERE ID = 9) UPDATE T SET B = 'b' WHERE ID >= 5");
    runAll("IF EXISTS (SELECT * FROM T WHERE ID = 99) UPDATE T SET B = 'never'");
    // Split into three statements on one line; the insert of 10 is rolled back and never shows.
    runAll("BEGIN TRANS INSERT INTO T (ID, A) VALUES (10, 'diez') ROLLBACK TRANS");
    EXPECT_EQ(run("SELECT ID, A, B FROM T WHERE ID >= 5 ORDER BY ID"), (Rows{"5|cinco|b", "9|nueve|b"}));
    // #05/03/2024# becomes '2024-03-05', which no remaining FECHA equals, since rows 1 and 2 are
    // gone; so only ID 5 matches through the OR, and LIMIT 1 keeps 'cinco'.
    EXPECT_EQ(run("SELECT TOP 1 A FROM T WHERE FECHA = #05/03/2024# OR ID = 5"), (Rows{"cinco"}));
}

} // namespace
