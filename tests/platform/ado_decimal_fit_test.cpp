// The checks that refuse a number too large for its DECIMAL column, against
// one trigger per table that rounds every decimal column of the new row and
// compares it with the column's largest value: every value must be refused or
// accepted as that form does, whichever columns a statement sets.

#include "platform/ado/AdoInternal.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <string>

using namespace platform;

namespace {

// precision and scale repeat the numbers in type, and firstFormOn builds each column's largest
// value from them.
struct Column {
    const char* name;
    const char* type;
    int precision;
    int scale;
};

// Covers a scale equal to the precision (c, no whole digits), a scale of zero (d) and DEC with its
// scale left out (e), which counts as 0.
const Column kColumns[] = {
    {"a", "DECIMAL(18,4)", 18, 4}, {"b", "DECIMAL(10,2)", 10, 2}, {"c", "NUMERIC(5,5)", 5, 5},
    {"d", "DECIMAL(38,0)", 38, 0}, {"e", "DEC(3)", 3, 0},
};

QString tableText(const QString& name)
{
    // Called with 'main.t' and with 'ref.r' to give both schemas the same columns: id, note, then
    // a to e.
    QString sql = QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, note VARCHAR(10)").arg(name);
    for (const Column& c : kColumns)
        sql += QStringLiteral(", %1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    return sql + QStringLiteral(");");
}

// The checks in one trigger per table, on the attached schema.
QString firstFormOn(const QString& table)
{
    QStringList tests;
    QStringList names;
    for (const Column& c : kColumns) {
        // Digits left of the point: 8 for DECIMAL(10,2) and 0 for NUMERIC(5,5).
        const int whole = c.precision - c.scale;
        // Largest magnitude the column holds: DECIMAL(10,2) gives 99999999.99, NUMERIC(5,5) gives
        // 0.99999 and DEC(3) gives 999.
        const QString largest = (whole > 0 ? QString(whole, QLatin1Char('9')) : QStringLiteral("0"))
                                + (c.scale > 0 ? QLatin1Char('.') + QString(c.scale, QLatin1Char('9')) : QString());
        // NULL always passes. Other values are rounded to the scale before comparing, so 0.999994
        // rounds to 0.99999 and fits c, while 0.999995 rounds to 1.0 and does not.
        tests << QStringLiteral("(NEW.%1 IS NOT NULL AND abs(round(NEW.%1, %2)) > %3)")
                     .arg(QLatin1String(c.name))
                     .arg(c.scale)
                     .arg(largest);
        names << QLatin1String(c.name);
    }
    const QString when = tests.join(QStringLiteral(" OR "));
    // The trigger raises detail::kNumericOverflow, so a refusal on ref.r carries the same message
    // text as one on main.t.
    const QString body = QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END;").arg(QLatin1String(detail::kNumericOverflow));
    // The trigger names carry the ref schema while ON takes the bare table name, as a trigger's
    // table must lie in its own schema. The update trigger fires only when a statement sets a
    // decimal column, but then tests every one of them.
    return QStringLiteral("CREATE TRIGGER ref.old_ins BEFORE INSERT ON %1 WHEN %2%3").arg(table, when, body)
           + QStringLiteral("CREATE TRIGGER ref.old_upd BEFORE UPDATE OF %1 ON %2 WHEN %3%4")
                 .arg(names.join(QStringLiteral(", ")), table, when, body);
}

class DecimalFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An in-memory main database holds the table under test, and a second one attached as ref
        // holds the reference copy.
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        run("ATTACH ':memory:' AS ref;");
        run(tableText(QStringLiteral("main.t")) + tableText(QStringLiteral("ref.r")));
        // a row holding a number too large, written before any check existed
        run(QStringLiteral("INSERT INTO main.t (id, b) VALUES (2, 1e20); INSERT INTO ref.r (id, b) VALUES (2, 1e20);"));
        // The checks are installed after row 2 is stored and before row 1, so row 2 keeps its
        // too-large b while row 1 went through the checks.
        detail::installDecimalFitChecks(db);
        // firstFormOn gets the bare name r because its triggers are created in ref.
        run(firstFormOn(QStringLiteral("r")));
        run(QStringLiteral("INSERT INTO main.t (id) VALUES (1); INSERT INTO ref.r (id) VALUES (1);"));
    }
    void TearDown() override { sqlite3_close(db); }

    void run(const QString& sql)
    {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        // Any engine error fails the test, printing the engine's message and the SQL that caused
        // it.
        ASSERT_EQ(rc, SQLITE_OK) << (msg ? msg : "") << " in " << sql.toStdString();
    }
    // "" when the statement ran, else the engine's message
    std::string attempt(const QString& sql)
    {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        // '?' marks a failure that came with no message, so it still differs from the empty string
        // that means success.
        const std::string text = rc == SQLITE_OK ? std::string() : std::string(msg ? msg : "?");
        sqlite3_free(msg);
        return text;
    }
    // the same statement on the checked table and on the reference one
    void expectSame(const QString& pattern, int* refused)
    {
        // The pattern's %1 takes the table name, and both outcomes, empty or the engine's message,
        // must match exactly.
        const std::string now = attempt(pattern.arg(QStringLiteral("main.t")));
        const std::string before = attempt(pattern.arg(QStringLiteral("ref.r")));
        EXPECT_EQ(now, before) << pattern.toStdString();
        if (!now.empty()) {
            // Any refusal must be the overflow check's own message, not some other engine error.
            EXPECT_EQ(now, detail::kNumericOverflow);
            ++*refused;
        }
    }

    sqlite3* db = nullptr;
};

} // namespace

TEST_F(DecimalFit, EveryValueIsRefusedOrAcceptedAsByOneTriggerPerTable)
{
    // The values sit on each column's boundary on both sides and after rounding. They also include
    // integers at the 64-bit limits, reals that overflow, text that may or may not read as a
    // number, and blobs.
    const char* values[] = {
        "NULL", "0", "1", "-1", "7", "12.5", "0.1", "0.09999", "0.99999", "0.999994", "0.999995", "-0.999995", "1.0",
        "999", "999.4", "999.5", "-999.5", "-999.49", "1000", "9999999", "10000000", "99999999.99", "99999999.994",
        "99999999.995", "-99999999.995", "99999999.999", "100000000", "-100000000", "9999999999999", "10000000000000",
        "-10000000000000", "99999999999999.9999", "99999999999999.99994", "99999999999999.99995", "100000000000000",
        "-100000000000000", "1e37", "-1e37", "9.99999e37", "1e38", "-1e38", "1e308", "-1e308", "9e999", "-9e999",
        "9223372036854775807", "-9223372036854775808", "'12.5'", "'1e20'", "'-1e20'", "' 1e20 '", "'1e20abc'",
        "'99999999.999'", "'0.999995'", "'abc'", "''", "'-'", "x'00'", "x'31653230'", "CAST('1e20' AS TEXT)",
    };
    int refused = 0;
    int tried = 0;
    // Each value goes into each column through four statements: a bare insert, a one-column
    // update, an update setting note and e around it, and an insert with e and note beside it.
    for (const char* v : values) {
        const QString value = QLatin1String(v);
        for (const Column& c : kColumns) {
            SCOPED_TRACE(QStringLiteral("%1 into %2").arg(value, QLatin1String(c.type)).toStdString());
            const QString col = QLatin1String(c.name);
            expectSame(QStringLiteral("INSERT INTO %1 (id, ") + col + QStringLiteral(") VALUES (10, ") + value
                           + QStringLiteral(");"),
                       &refused);
            expectSame(QStringLiteral("UPDATE %1 SET ") + col + QStringLiteral(" = ") + value + QStringLiteral(" WHERE id = 1;"),
                       &refused);
            // with another column set beside it, and the value in the middle of the list
            expectSame(QStringLiteral("UPDATE %1 SET note = 'x', ") + col + QStringLiteral(" = ") + value
                           + QStringLiteral(", e = 1 WHERE id = 1;"),
                       &refused);
            expectSame(QStringLiteral("INSERT INTO %1 (id, e, ") + col + QStringLiteral(", note) VALUES (11, 2, ") + value
                           + QStringLiteral(", 'y');"),
                       &refused);
            tried += 4;
            // After each column, both tables drop the inserted rows and reset row 1's decimals to
            // 0, which always fits, so every attempt starts from the same state.
            for (const char* sql : {"DELETE FROM %1 WHERE id >= 10;", "UPDATE %1 SET a = 0, b = 0, c = 0, d = 0, e = 0 WHERE id = 1;"})
                EXPECT_EQ(attempt(QString::fromLatin1(sql).arg(QStringLiteral("main.t"))), "");
            for (const char* sql : {"DELETE FROM %1 WHERE id >= 10;", "UPDATE %1 SET a = 0, b = 0, c = 0, d = 0, e = 0 WHERE id = 1;"})
                EXPECT_EQ(attempt(QString::fromLatin1(sql).arg(QStringLiteral("ref.r"))), "");
        }
    }
    // both ways are met, and plenty of each
    EXPECT_GT(refused, tried / 4);
    // With 60 values, 5 columns and 4 statements each, tried is 1200, so refusals must lie
    // strictly between 300 and 900.
    EXPECT_LT(refused, tried * 3 / 4);
}

TEST_F(DecimalFit, AnUpdateTestsTheColumnsItSetsAndNothingElse)
{
    // Row 2 holds a number too large for b, stored before the checks existed.
    // Setting a leaves b alone, as the server checks what it converts.
    EXPECT_EQ(attempt(QStringLiteral("UPDATE main.t SET a = 1 WHERE id = 2;")), "");
    EXPECT_EQ(attempt(QStringLiteral("UPDATE main.t SET note = 'z' WHERE id = 2;")), "");
    // Setting b to itself on row 2 passes the stored 1e20 through the check, and it is refused.
    EXPECT_EQ(attempt(QStringLiteral("UPDATE main.t SET b = b WHERE id = 2;")), std::string(detail::kNumericOverflow));
    // Setting b to 5 passes even though the row held 1e20 in b before.
    EXPECT_EQ(attempt(QStringLiteral("UPDATE main.t SET a = 2, b = 5 WHERE id = 2;")), "");
    // Here the too-large value is in a, so the statement is refused even though the new b fits.
    EXPECT_EQ(attempt(QStringLiteral("UPDATE main.t SET a = 1e20, b = 5 WHERE id = 2;")), std::string(detail::kNumericOverflow));
}

TEST_F(DecimalFit, TheColumnsLargestValuesFitAndOneMoreDoesNot)
{
    struct Caso {
        const char* value;
        const char* column;
        bool fits;
    };
    // Worked boundaries: a's largest value is 99999999999999.9999, so 1e15 is over it.
    // -99999999.994 rounds to -99999999.99 and fits b, while 999.5 rounds to 1000 and overflows e.
    const Caso casos[] = {
        {"99999999999999.9999", "a", true},   {"-99999999999999.9999", "a", true},
        {"100000000000000.5", "a", false},    {"-100000000000001", "a", false},
        {"1e15", "a", false},                 {"99999999.99", "b", true},
        {"99999999.995", "b", false},         {"-99999999.994", "b", true},
        {"0.99999", "c", true},               {"0.999995", "c", false},
        {"999", "e", true},                   {"999.5", "e", false},
    };
    for (const Caso& c : casos) {
        const std::string error = attempt(QStringLiteral("UPDATE main.t SET %1 = %2 WHERE id = 1;")
                                              .arg(QLatin1String(c.column), QLatin1String(c.value)));
        // fits must be true exactly when attempt returned the empty string.
        EXPECT_EQ(error.empty(), c.fits) << c.value << " into " << c.column << ": " << error;
    }
}
