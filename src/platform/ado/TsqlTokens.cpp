// The T-SQL tokenizer, the token predicates and the split of a token list into statements.
#include "platform/ado/TsqlInternal.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace platform::tsql {

namespace {

// An identifier may begin with a letter, '_', '@' or '#', so "@x" and "#tmp" each become one Ident
// token; a '#' that opens a date literal is taken by the date branch before this test.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

// Inside an identifier, digits and '$' are also allowed, on top of the start characters.
bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
           || c == QLatin1Char('$');
}

// "#dd/mm/yyyy[ hh:mm[:ss]]#" (the Access date literal) written as SQLite's
// text form. The program writes dates day first (dd/mm/yyyy); a value already
// in ISO order (yyyy-mm-dd) is kept.
QString hashDateLiteral(const QString& content)
{
    const QString s = content.trimmed();
    const QStringList parts = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out;
    if (!parts.isEmpty()) {
        static const QRegularExpression separators(QStringLiteral("[/.-]"));
        const QStringList d = parts[0].split(separators);
        if (d.size() == 3) {
            bool ok0 = false, ok1 = false, ok2 = false;
            // Each of the three fields must parse as an integer, or the text is left as written.
            int a = d[0].toInt(&ok0), b = d[1].toInt(&ok1), c = d[2].toInt(&ok2);
            if (ok0 && ok1 && ok2) {
                int y, m, day;
                // A four-digit first field is read as year-month-day; otherwise the order is
                // day-month-year. A two-digit year below 50 becomes 20xx and any other becomes
                // 19xx. Example: "3/1/24 10:5" gives day 3, month 1, year 2024, then the time part
                // gives "'2024-01-03 10:05:00'".
                if (d[0].size() == 4) { y = a; m = b; day = c; }
                else { day = a; m = b; y = c; if (d[2].size() <= 2) y += (y < 50 ? 2000 : 1900); }
                // An impossible date such as 31/02/2024 leaves out empty, so the trimmed content
                // is returned in quotes unchanged and any time part is dropped.
                if (QDate(y, m, day).isValid())
                    out = QString::asprintf("%04d-%02d-%02d", y, m, day);
            }
        }
    }
    if (out.isEmpty())
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    if (parts.size() > 1) {
        // Missing minutes or seconds are padded with "0". A non-numeric field reads as 0 through
        // toInt.
        QStringList t = parts[1].split(QLatin1Char(':'));
        while (t.size() < 3)
            t << QStringLiteral("0");
        out += QString::asprintf(" %02d:%02d:%02d", t[0].toInt(), t[1].toInt(), t[2].toInt());
    }
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Scans at most 31 characters after the '#'. It needs at least one digit and one '/' or '-' before
// the closing '#'. Dots alone do not qualify, so "#1.2.2024#" is not taken as a date. On success,
// end is set one past the closing '#'.
bool looksLikeHashDate(const QString& s, qsizetype i, qsizetype* end)
{
    // s[i] == '#'; a date literal closes within a short distance and holds
    // only digits, separators, blanks and AM/PM letters.
    const qsizetype limit = qMin(s.size(), i + 32);
    bool digit = false, sep = false;
    for (qsizetype j = i + 1; j < limit; ++j) {
        const QChar c = s[j];
        if (c == QLatin1Char('#')) {
            if (digit && sep) {
                *end = j + 1;
                return true;
            }
            return false;
        }
        if (c.isDigit()) digit = true;
        else if (c == QLatin1Char('/') || c == QLatin1Char('-')) sep = true;
        else if (!(c == QLatin1Char(':') || c == QLatin1Char(' ') || c == QLatin1Char('.')
                   || QStringLiteral("AaPpMm").contains(c)))
            return false;
    }
    // With no closing '#' within the limit, the '#' falls through to the identifier branch.
    return false;
}

} // namespace

// Each branch sets j one past the end of its token, and j is always greater than i, so the loop
// always advances. Token text is the source slice, except that an N'..' string drops its N and a
// date literal is replaced by its quoted ISO form.
QVector<Token> tokenize(const QString& s)
{
    QVector<Token> out;
    out.reserve(s.size() / 3 + 4);
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](Kind k, qsizetype from, qsizetype to) { out.push_back({k, s.mid(from, to - from), {}, {}}); };
    // One past the closing quote at or after from; a doubled quote stands for itself.
    auto closeOf = [&](qsizetype from, QChar close) {
        for (qsizetype k = from; k < n; ++k) {
            if (s[k] != close) continue;
            // A doubled closing character is skipped as an escaped one. With no closing character,
            // the token runs to the end of the input.
            if (k + 1 < n && s[k + 1] == close) { ++k; continue; }
            return k + 1;
        }
        return n;
    };
    while (i < n) {
        const QChar c = s[i];
        // At the end of the input, next is a null QChar, so no two-character test can match.
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        qsizetype j = i + 1;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace()) ++j;
            push(Kind::Space, i, j);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (j < n && s[j] != QLatin1Char('\n') && s[j] != QLatin1Char('\r')) ++j;
            push(Kind::Comment, i, j);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // An unclosed block comment takes the rest of the input.
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            j = e < 0 ? n : e + 2;
            push(Kind::Comment, i, j);
        } else if (c == QLatin1Char('\'')
                   || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\''))) {
            // N'abc' becomes a String token with text 'abc'.
            const qsizetype start = c == QLatin1Char('\'') ? i : i + 1;  // N'..' loses its N
            j = closeOf(start + 1, QLatin1Char('\''));
            push(Kind::String, start, j);
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            j = closeOf(i + 1, c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"'));
            push(c == QLatin1Char('[') ? Kind::Bracket : Kind::DQuote, i, j);
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            // "0x1F" is read as a hex run. Otherwise digits and dots are taken greedily, so
            // "1.2.3" is one Number token.
            if (c == QLatin1Char('0') && (next == QLatin1Char('x') || next == QLatin1Char('X'))) {
                j = i + 2;
                while (j < n && isxdigit(s[j].toLatin1())) ++j;
            } else {
                while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
                // An exponent is consumed only when digits follow it: "2e+5" is one token, while
                // "1e" gives Number "1" followed by Ident "e".
                if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                    qsizetype k = j + 1;
                    if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
                    if (k < n && s[k].isDigit()) {
                        j = k;
                        while (j < n && s[j].isDigit()) ++j;
                    }
                }
            }
            push(Kind::Number, i, j);
        } else if (c == QLatin1Char('#') && looksLikeHashDate(s, i, &j)) {
            // The token's text is the converted literal, not the source slice.
            out.push_back({Kind::String, hashDateLiteral(s.mid(i + 1, j - i - 2)), {}, {}});
        } else if (isIdentStart(c)) {
            while (j < n && isIdentPart(s[j])) ++j;
            push(Kind::Ident, i, j);
        } else {
            // These pairs become one Punct token. Any other character, known or not, becomes a
            // one-character Punct.
            static const char* const two[] = {"<>", "<=", ">=", "!=", "!<", "!>", "||", "::"};
            for (const char* t : two) {
                if (c == QLatin1Char(t[0]) && next == QLatin1Char(t[1])) { j = i + 2; break; }
            }
            push(Kind::Punct, i, j);
        }
        i = j;
    }
    return out;
}

bool sig(const Token& t)
{
    // Blanks, comments and tokens with empty text are skipped by every statement scan.
    return t.kind != Kind::Space && t.kind != Kind::Comment && !t.text.isEmpty();
}

bool isWord(const Token& t, QLatin1StringView w)
{
    // Only Ident tokens match, case-insensitively, so [END] or "END" in brackets or quotes is
    // never taken as a keyword.
    return t.kind == Kind::Ident && t.text.compare(w, Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token& t, QLatin1StringView p)
{
    return t.kind == Kind::Punct && t.text == p;
}

bool isOneOf(const Token& t, std::initializer_list<const char*> words)
{
    if (t.kind != Kind::Ident)
        return false;
    for (const char* w : words)
        if (t.text.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

bool isStarter(const Token& t)
{
    // Keywords that can open a new statement when no ';' or GO separates statements.
    return isOneOf(t, {"INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "BEGIN", "COMMIT", "ROLLBACK", "SET",
                       "IF", "SELECT", "GRANT", "TRUNCATE", "EXEC", "EXECUTE"});
}

bool lineBreak(const Token& t)
{
    return t.kind == Kind::Space && (t.text.contains(QLatin1Char('\n')) || t.text.contains(QLatin1Char('\r')));
}

} // namespace

// Stmt is {begin, end, sep}: tokens [begin, end) plus the index of the ';' or GO token, or -1 when
// the split is implicit or at the end. Leading blanks stay in the following statement.
std::vector<Stmt> statements(const Tokens& tk)
{
    std::vector<Stmt> out;
    int begin = 0, depth = 0;
    QString kind;          // first keyword of the statement (or of the guarded statement of an IF)
    bool any = false, seenValues = false, seenSelect = false, seenSet = false, ifInner = false;
    int prev = -1;         // previous significant token in this statement
    int block = 0, cases = 0;  // open BEGIN ... END blocks and CASE ... END expressions
    // After an explicit separator, the next statement starts just after it. All per-statement
    // state is reset.
    auto finish = [&](int end, int sep) {
        out.push_back({begin, end, sep});
        begin = end + (sep >= 0 ? 1 : 0);
        depth = 0;
        kind.clear();
        any = seenValues = seenSelect = seenSet = ifInner = false;
        prev = -1;
        block = cases = 0;
    };
    auto startKind = [&](const Token& t) {
        // Only the seen flags are cleared here; ifInner keeps its value, so the IF handling below
        // can mark the guarded statement.
        kind = t.text.toUpper();
        seenValues = seenSelect = seenSet = false;
    };
    for (int i = 0; i < tk.size(); ++i) {
        const Token& t = tk.t[i];
        if (!sig(t)) continue;
        if (isPunct(t, QLatin1StringView("("))) { ++depth; prev = i; any = true; continue; }
        // A stray ')' never drives the depth below zero.
        if (isPunct(t, QLatin1StringView(")"))) { if (depth > 0) --depth; prev = i; any = true; continue; }
        // A BEGIN ... END block (not BEGIN TRANSACTION) is one statement, whatever it holds.
        if (isWord(t, QLatin1StringView("CASE"))) {
            // CASE and END are counted so that an END closing a CASE inside a block does not close
            // the block.
            ++cases;
        } else if (isWord(t, QLatin1StringView("END"))) {
            if (cases > 0) --cases;
            else if (block > 0) --block;
            // An END that leaves a block, CASE or parenthesis still open is absorbed. The END that
            // closes the last one falls through as an ordinary token.
            if (block > 0 || cases > 0 || depth > 0) { prev = i; continue; }
        } else if (isWord(t, QLatin1StringView("BEGIN"))) {
            // BEGIN followed by ';', by a transaction word, or by nothing at all opens no block
            // and is handled as a plain starter.
            const int n = tk.nextSig(i);
            if (n >= 0 && !isPunct(tk.t[n], QLatin1StringView(";"))
                && !isOneOf(tk.t[n], {"TRAN", "TRANS", "TRANSACTION", "DISTRIBUTED", "WORK", "IMMEDIATE",
                                      "DEFERRED", "EXCLUSIVE"})) {
                // A nested BEGIN only raises the count. The outermost one goes on, so it can split
                // off whatever came before it.
                if (block++ > 0) { prev = i; continue; }
            }
        }
        // Inside a block every token, ';' included, belongs to the current statement.
        if (block > 0 && !(block == 1 && isWord(t, QLatin1StringView("BEGIN")))) { prev = i; any = true; continue; }
        if (depth == 0 && isPunct(t, QLatin1StringView(";"))) { finish(i, i); continue; }
        // GO separates only when it stands alone on its line: it is the first token or follows a
        // blank with a line break, and it is followed by a line break, the end, or trailing
        // blanks.
        if (depth == 0 && isWord(t, QLatin1StringView("GO")) && (i == 0 || lineBreak(tk.t[i - 1]))
            && (i + 1 == tk.size() || lineBreak(tk.t[i + 1])
                || (i + 2 == tk.size() && tk.t[i + 1].kind == Kind::Space))) {
            finish(i, i);
            continue;
        }
        // A starter word after '.' is part of a qualified name, such as t.Update, not a keyword.
        const bool afterDot = prev >= 0 && isPunct(tk.t[prev], QLatin1StringView("."));
        if (depth == 0 && !afterDot && isStarter(t)) {
            if (!any) {
                startKind(t);
            } else {
                const Token* p = prev >= 0 ? &tk.t[prev] : nullptr;
                bool cont = false;
                // The first starter after IF's condition is its guarded statement. The kind
                // switches to that keyword, so "IF @a = 1 DELETE FROM t" stays one statement.
                if (kind == QLatin1String("IF") && !ifInner) {
                    cont = true;
                    ifInner = true;
                    startKind(t);
                } else if (isWord(t, QLatin1StringView("SELECT"))) {
                    // SELECT continues after a set operator or AS, as in CREATE VIEW v AS SELECT.
                    // In INSERT it continues once before VALUES: "INSERT INTO t SELECT 1 SELECT 2"
                    // splits before the second SELECT.
                    cont = (p && isOneOf(*p, {"UNION", "ALL", "EXCEPT", "INTERSECT", "AS"}))
                           || (kind == QLatin1String("INSERT") && !seenValues && !seenSelect);
                    if (cont) seenSelect = true;
                } else if (isWord(t, QLatin1StringView("SET"))) {
                    // Only UPDATE's first SET continues the statement; a later SET starts a new
                    // one.
                    cont = kind == QLatin1String("UPDATE") && !seenSet;
                    if (cont) seenSet = true;
                } else if (isWord(t, QLatin1StringView("IF"))) {
                    // Covers DROP TABLE IF EXISTS and CREATE TABLE IF NOT EXISTS.
                    cont = p && isOneOf(*p, {"TABLE", "VIEW", "INDEX", "TRIGGER"});
                } else if (kind == QLatin1String("ALTER")) {
                    // In ALTER, a following DROP, ALTER or SET is a clause, not a new statement.
                    cont = isOneOf(t, {"DROP", "ALTER", "SET"});
                } else if (kind == QLatin1String("CREATE") && p && isOneOf(*p, {"ON", "OF", "FOR", "INSTEAD", "AFTER", "BEFORE"})) {
                    cont = true;  // trigger events, ON DELETE ...
                }
                if (!cont) {
                    // The new statement begins at this keyword; blanks before it stay with the previous one.
                    out.push_back({begin, i, -1});
                    // The split has no separator, and the starter opens the next range.
                    begin = i;
                    depth = 0;
                    any = false;
                    ifInner = false;
                    startKind(t);
                }
            }
        } else if (depth == 0 && kind == QLatin1String("INSERT") && isWord(t, QLatin1StringView("VALUES"))) {
            // After VALUES, a later SELECT starts a new statement.
            seenValues = true;
        }
        any = true;
        prev = i;
    }
    // Trailing tokens are always emitted, even if they are only blanks; hasSig tells whether a
    // range has any content.
    if (begin < tk.size()) out.push_back({begin, tk.size(), -1});
    return out;
}

bool hasSig(const Tokens& tk, int from, int to)
{
    // Checks the half-open range [from, to).
    for (int i = from; i < to; ++i)
        if (sig(tk.t[i])) return true;
    return false;
}

} // namespace platform::tsql
