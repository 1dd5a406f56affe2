#include "platform/ado/Tsql.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <sqlite3.h>

// T-SQL functions the program calls that SQLite lacks, with T-SQL's argument
// order and results. ISNULL cannot be one of them (it is an SQLite keyword):
// the translation turns it into IFNULL.

namespace platform {

namespace {

QString textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// LEN(x): characters without the trailing blanks.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const auto* p = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    while (n > 0 && p[n - 1] == ' ') --n;
    sqlite3_int64 chars = 0;
    for (int i = 0; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) ++chars;  // count UTF-8 lead bytes
    sqlite3_result_int64(ctx, chars);
}

// CHARINDEX(find, in[, start]): 1-based position, 0 when absent. Texts compare
// without regard to case, as under the server's usual collation.
void fnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const QString find = textArg(argv[0]);
    const QString in = textArg(argv[1]);
    qsizetype start = argc > 2 ? qsizetype(sqlite3_value_int64(argv[2])) : 1;
    if (start < 1) start = 1;
    if (find.isEmpty() || start > in.size()) { sqlite3_result_int(ctx, 0); return; }
    sqlite3_result_int64(ctx, in.indexOf(find, start - 1, Qt::CaseInsensitive) + 1);
}

// GETDATE(): the local date and time as 'yyyy-mm-dd hh:mm:ss'.
void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Reads the date texts the database holds: 'yyyy-mm-dd[ hh:mm[:ss[.fff]]]'
// (also with 'T'), 'dd/mm/yyyy[ hh:mm[:ss]]', 'dd/mm/yy[ hh:mm[:ss]]' and a
// bare 'hh:mm[:ss]'. Two-digit years 00-49 are 20xx, 50-99 19xx (the
// server's cut-off). Anything else is no date.
QDateTime readDate(const QString& text)
{
    const QString s = text.trimmed();
    int num[7] = {0, 0, 0, 0, 0, 0, 0};
    int len[7] = {0, 0, 0, 0, 0, 0, 0};
    QChar sep[7];
    int n = 0;
    for (qsizetype i = 0; i < s.size();) {
        if (!s[i].isDigit() || n == 7) return {};
        while (i < s.size() && s[i].isDigit()) {
            if (len[n] >= 4 && n != 6) return {};
            num[n] = num[n] * 10 + s[i].digitValue();
            ++len[n];
            ++i;
        }
        if (n == 6) while (i < s.size() && s[i].isDigit()) ++i;  // fractions beyond milliseconds
        sep[n] = i < s.size() ? s[i] : QChar();
        ++n;
        if (i < s.size()) {
            const QChar c = s[i++];
            if (c == QLatin1Char(' ')) while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
            if (i == s.size()) return {};
        }
    }
    auto time = [&](int from, QTime* t) {
        if (from == n) { *t = QTime(0, 0); return true; }
        const int parts = n - from;
        if (parts < 2) return false;
        for (int k = from; k < n - 1; ++k)
            if (sep[k] != QLatin1Char(':') && !(k == from + 2 && sep[k] == QLatin1Char('.'))) return false;
        int ms = 0;
        if (parts == 4) {
            ms = num[from + 3];
            for (int l = len[from + 3]; l < 3; ++l) ms *= 10;
            while (ms > 999) ms /= 10;
        }
        *t = QTime(num[from], num[from + 1], parts >= 3 ? num[from + 2] : 0, ms);
        return t->isValid();
    };
    QDate d;
    int timeFrom = 3;
    if (n >= 3 && len[0] == 4 && sep[0] == QLatin1Char('-') && sep[1] == QLatin1Char('-')) {
        d = QDate(num[0], num[1], num[2]);
    } else if (n >= 3 && len[0] <= 2 && sep[0] == QLatin1Char('/') && sep[1] == QLatin1Char('/')
               && (len[2] == 4 || len[2] == 2)) {
        int y = num[2];
        if (len[2] == 2) y += y < 50 ? 2000 : 1900;
        d = QDate(y, num[1], num[0]);
    } else if (n >= 2 && sep[0] == QLatin1Char(':')) {
        d = QDate(1900, 1, 1);
        timeFrom = 0;
    }
    if (!d.isValid()) return {};
    if (timeFrom == 3 && n > 3 && !(sep[2] == QLatin1Char(' ') || sep[2] == QLatin1Char('T'))) return {};
    QTime t;
    if (!time(timeFrom, &t)) return {};
    return QDateTime(d, t);
}

QString styled(const QDateTime& dt, int style)
{
    const char* f = nullptr;
    switch (style) {
    case 1: f = "MM/dd/yy"; break;
    case 101: f = "MM/dd/yyyy"; break;
    case 2: f = "yy.MM.dd"; break;
    case 102: f = "yyyy.MM.dd"; break;
    case 3: f = "dd/MM/yy"; break;
    case 103: f = "dd/MM/yyyy"; break;
    case 4: f = "dd.MM.yy"; break;
    case 104: f = "dd.MM.yyyy"; break;
    case 5: f = "dd-MM-yy"; break;
    case 105: f = "dd-MM-yyyy"; break;
    case 8: case 108: case 24: f = "HH:mm:ss"; break;
    case 10: f = "MM-dd-yy"; break;
    case 110: f = "MM-dd-yyyy"; break;
    case 11: f = "yy/MM/dd"; break;
    case 111: f = "yyyy/MM/dd"; break;
    case 12: f = "yyMMdd"; break;
    case 112: f = "yyyyMMdd"; break;
    case 20: case 120: f = "yyyy-MM-dd HH:mm:ss"; break;
    case 21: case 121: case 25: f = "yyyy-MM-dd HH:mm:ss.zzz"; break;
    case 23: f = "yyyy-MM-dd"; break;
    case 126: f = "yyyy-MM-ddTHH:mm:ss"; break;
    default: f = "yyyy-MM-dd HH:mm:ss"; break;
    }
    return QLocale::c().toString(dt, QString::fromLatin1(f));
}

// TSQL_CONVERT_STYLE(x, style): CONVERT(NVARCHAR, x, style). A value that
// reads as a date is written in the style; any other value as its text.
void fnConvertStyle(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString text = textArg(argv[0]);
    const int style = sqlite3_value_type(argv[1]) == SQLITE_NULL ? 0 : sqlite3_value_int(argv[1]);
    const QDateTime dt = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? readDate(text) : QDateTime();
    if (!dt.isValid()) { resultText(ctx, text); return; }
    resultText(ctx, styled(dt, style));
}

void add(sqlite3* db, const char* name, int args, bool deterministic,
         void (*fn)(sqlite3_context*, int, sqlite3_value**))
{
    int flags = SQLITE_UTF8;
    if (deterministic) flags |= SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    sqlite3_create_function_v2(db, name, args, flags, nullptr, fn, nullptr, nullptr, nullptr);
}

} // namespace

void registerTsqlFunctions(sqlite3* db)
{
    if (!db) return;
    add(db, "LEN", 1, true, fnLen);
    add(db, "CHARINDEX", 2, true, fnCharIndex);
    add(db, "CHARINDEX", 3, true, fnCharIndex);
    add(db, "GETDATE", 0, false, fnGetDate);
    add(db, "TSQL_CONVERT_STYLE", 2, true, fnConvertStyle);
}

} // namespace platform
