// Numbers that do not fit their column. The server refuses a value with more
// whole digits than a DECIMAL(p,s) / NUMERIC(p,s) column holds; the embedded
// engine would store it. Each connection therefore puts triggers of its own
// (TEMP: they live with the connection, the file is not changed) on every
// table with such columns, and they refuse the value with the server's message.

#include "platform/ado/AdoInternal.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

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

// Whether NEW.<col>, rounded to the scale as the server converts before it
// checks, lies beyond the column's largest value (all nines). The largest value
// is compared as the engine reads it: DECIMAL(18,4)'s 99999999999999.9999 is
// the nearest double, 1e14, which the engine stores for it.
QString fitTest(const QString& col, const DecimalColumn& c)
{
    const int whole = c.precision - c.scale;
    QString largest = whole > 0 ? QString(whole, QLatin1Char('9')) : QStringLiteral("0");
    if (c.scale > 0)
        largest += QLatin1Char('.') + QString(c.scale, QLatin1Char('9'));
    return QStringLiteral("abs(round(NEW.%1, %2)) > %3").arg(col).arg(c.scale).arg(largest);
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
        throw AdoError(ErrorInfo{adoerr::Generic, rc, QStringLiteral("No se pueden preparar los controles numéricos: %1").arg(text),
                                 QStringLiteral("HY000"), QStringLiteral("platform.ado")});
}

} // namespace platform::detail
