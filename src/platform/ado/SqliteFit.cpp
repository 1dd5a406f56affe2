// Numbers that do not fit their column. The server refuses a value with more
// whole digits than a DECIMAL(p,s) / NUMERIC(p,s) column holds; the embedded
// engine would store it. Each connection therefore puts triggers of its own
// (TEMP: they live with the connection, the file is not changed) on every
// table with such columns, and they refuse the value with the server's message.

#include "platform/ado/AdoInternal.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>

namespace platform::detail {

namespace {

struct DecimalColumn {
    QString name;
    int precision;
    int scale;
};

QList<DecimalColumn> decimalColumns(sqlite3* db, const QString& table)
{
    static const QRegularExpression decl(QStringLiteral("^\\s*(DECIMAL|NUMERIC|DEC)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<DecimalColumn> out;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ("PRAGMA table_info(" + quoteName(table, true) + ")").toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto m = decl.match(columnValue(st, 2).toString());
            if (!m.hasMatch())
                continue;
            const int p = m.captured(2).toInt();
            const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
            if (p > 0 && p <= 38 && s >= 0 && s <= p)
                out.append({columnValue(st, 1).toString(), p, s});
        }
    }
    sqlite3_finalize(st);
    return out;
}

// Whether NEW.<col> has more whole digits than the column holds, rounded to
// the scale first as the server converts before it checks. round() formats
// the number as text, so a comparison keeps it to the numbers that could be
// that large: rounding moves a number by far less than nine tenths of the
// limit, so one below a tenth of it always fits. A text or a blob compares
// above every number, so it always reaches round() as before; NULL never does.
QString fitTest(const QString& col, const DecimalColumn& c)
{
    const int whole = c.precision - c.scale;
    return QStringLiteral("((NEW.%1 >= 1e%2 OR NEW.%1 <= -1e%2) AND abs(round(NEW.%1, %3)) >= 1e%4)")
        .arg(col)
        .arg(whole - 1)
        .arg(c.scale)
        .arg(whole);
}

} // namespace

const char* const kNumericOverflow = "Arithmetic overflow error converting numeric to data type numeric.";

void installDecimalFitChecks(sqlite3* db)
{
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << columnValue(st, 0).toString();
    }
    sqlite3_finalize(st);

    QString script;
    int n = 0;
    for (const QString& table : tables) {
        const QList<DecimalColumn> cols = decimalColumns(db, table);
        if (cols.isEmpty())
            continue;
        const QString body = QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END;").arg(QString::fromLatin1(kNumericOverflow));
        const QString target = QStringLiteral("main.") + quoteName(table, true);
        ++n;
        QStringList tests;
        for (const DecimalColumn& c : cols) {
            const QString test = fitTest(quoteName(c.name, true), c);
            // an update tests only the columns it sets: one trigger each
            script += QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS sm_fit_upd_%1_%2 BEFORE UPDATE OF %3 ON %4 WHEN %5%6")
                          .arg(n)
                          .arg(tests.size())
                          .arg(quoteName(c.name, true), target, test, body);
            tests << test;
        }
        script += QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS sm_fit_ins_%1 BEFORE INSERT ON %2 WHEN %3%4")
                      .arg(n)
                      .arg(target, tests.join(QStringLiteral(" OR ")), body);
    }
    if (script.isEmpty())
        return;
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &msg);
    const QString text = QString::fromUtf8(msg ? msg : "");
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        throw AdoError(ErrorInfo{adoerr::Generic, rc, QStringLiteral("Cannot prepare the numeric checks: %1").arg(text),
                                 QStringLiteral("HY000"), QStringLiteral("platform.ado")});
}

} // namespace platform::detail
