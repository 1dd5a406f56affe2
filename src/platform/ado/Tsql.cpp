#include "platform/ado/Tsql.h"

#include <QDate>
#include <QRegularExpression>
#include <QVector>

#include <optional>

// The translation works on tokens, never on raw text: quoted literals,
// [bracketed] and "quoted" names and comments are single tokens that no pass
// looks into. Every pass is one walk over the tokens (plus the matching-paren
// table), so the cost is linear in the length of the statement.
//
// What changes:
//   table hints WITH (NOLOCK, ...)            removed
//   SELECT [DISTINCT] TOP n [PERCENT]         LIMIT n at the end of that SELECT's scope;
//                                             TOP ... PERCENT removed (meant: every row)
//   ISNULL( / SUBSTRING(                      IFNULL( / substr(
//   CONVERT(type, x[, style])                 CAST / ROUND(CAST .. REAL) / TSQL_CONVERT_STYLE
//   dbo.name, [dbo].name                      name
//   N'text'                                   'text'
//   #dd/mm/yyyy[ hh:mm[:ss]]#                 'yyyy-mm-dd[ hh:mm:ss]' (day first, as the
//                                             program writes dates)
//   text + text                               text || text (rule at concatenation())
//   DELETE t [WHERE]                          DELETE FROM t [WHERE]
//   SET NOCOUNT ON/OFF                        blank
//   BEGIN/COMMIT/ROLLBACK TRAN[S]             BEGIN TRANSACTION / COMMIT / ROLLBACK
//   GO on its own line                        ;
//   IF [NOT] EXISTS (q) stmt                  folded into stmt where SQLite allows (foldIfExists)
//   ALTER TABLE t ADD c type [CONSTRAINT n] DEFAULT (v)
//                                             ALTER TABLE t ADD COLUMN c type DEFAULT (v)
// LEN, CHARINDEX, GETDATE and TSQL_CONVERT_STYLE are functions registered on
// the handle (TsqlFunctions.cpp); they keep their T-SQL names and arguments.

namespace platform {

namespace {

enum class Kind { Space, Comment, String, Bracket, DQuote, Ident, Number, Punct };

struct Token {
    Kind kind;
    QString text;    // what is written out (passes edit it; "" removes the token)
    QString before;  // text written before the token (passes insert here)
    QString after;   // text written after the token
};

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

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
            int a = d[0].toInt(&ok0), b = d[1].toInt(&ok1), c = d[2].toInt(&ok2);
            if (ok0 && ok1 && ok2) {
                int y, m, day;
                if (d[0].size() == 4) { y = a; m = b; day = c; }
                else { day = a; m = b; y = c; if (d[2].size() <= 2) y += (y < 50 ? 2000 : 1900); }
                if (QDate(y, m, day).isValid())
                    out = QString::asprintf("%04d-%02d-%02d", y, m, day);
            }
        }
    }
    if (out.isEmpty())
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    if (parts.size() > 1) {
        QStringList t = parts[1].split(QLatin1Char(':'));
        while (t.size() < 3)
            t << QStringLiteral("0");
        out += QString::asprintf(" %02d:%02d:%02d", t[0].toInt(), t[1].toInt(), t[2].toInt());
    }
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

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
    return false;
}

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
            if (k + 1 < n && s[k + 1] == close) { ++k; continue; }
            return k + 1;
        }
        return n;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        qsizetype j = i + 1;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace()) ++j;
            push(Kind::Space, i, j);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (j < n && s[j] != QLatin1Char('\n') && s[j] != QLatin1Char('\r')) ++j;
            push(Kind::Comment, i, j);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            j = e < 0 ? n : e + 2;
            push(Kind::Comment, i, j);
        } else if (c == QLatin1Char('\'')
                   || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\''))) {
            const qsizetype start = c == QLatin1Char('\'') ? i : i + 1;  // N'..' loses its N
            j = closeOf(start + 1, QLatin1Char('\''));
            push(Kind::String, start, j);
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            j = closeOf(i + 1, c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"'));
            push(c == QLatin1Char('[') ? Kind::Bracket : Kind::DQuote, i, j);
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            if (c == QLatin1Char('0') && (next == QLatin1Char('x') || next == QLatin1Char('X'))) {
                j = i + 2;
                while (j < n && isxdigit(s[j].toLatin1())) ++j;
            } else {
                while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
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
            out.push_back({Kind::String, hashDateLiteral(s.mid(i + 1, j - i - 2)), {}, {}});
        } else if (isIdentStart(c)) {
            while (j < n && isIdentPart(s[j])) ++j;
            push(Kind::Ident, i, j);
        } else {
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

// A token that counts: not a blank, not a comment, not removed by a pass.
bool sig(const Token& t)
{
    return t.kind != Kind::Space && t.kind != Kind::Comment && !t.text.isEmpty();
}

bool isWord(const Token& t, QLatin1StringView w)
{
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

class Tokens {
public:
    explicit Tokens(const QString& s) : t(tokenize(s)) { matchParens(); }

    QVector<Token> t;
    QVector<int> match;  // index of the matching parenthesis, -1 when none

    int size() const { return int(t.size()); }

    int nextSig(int i, int end = -1) const
    {
        if (end < 0) end = size();
        for (int j = i + 1; j < end; ++j)
            if (sig(t[j])) return j;
        return -1;
    }
    int prevSig(int i, int begin = 0) const
    {
        for (int j = i - 1; j >= begin; --j)
            if (sig(t[j])) return j;
        return -1;
    }
    void clear(int i) { t[i].text.clear(); }
    // Clears tokens [from, to] and the blanks right after them.
    void clearRunAndBlanks(int from, int to)
    {
        for (int j = from; j <= to; ++j) clear(j);
        if (to + 1 < size() && t[to + 1].kind == Kind::Space) clear(to + 1);
    }
    QString render(int from, int to) const  // [from, to)
    {
        QString out;
        for (int j = from; j < to; ++j) out += t[j].before + t[j].text + t[j].after;
        return out;
    }

private:
    void matchParens()
    {
        match.fill(-1, size());
        QVector<int> stack;
        for (int i = 0; i < size(); ++i) {
            if (isPunct(t[i], QLatin1StringView("("))) stack.push_back(i);
            else if (isPunct(t[i], QLatin1StringView(")")) && !stack.isEmpty()) {
                const int o = stack.takeLast();
                match[o] = i;
                match[i] = o;
            }
        }
    }
};

// ---------------------------------------------------------------- statements

struct Stmt {
    int begin;      // first token
    int end;        // one past the last token (separator excluded)
    int sepToken;   // the ";" or GO token that ends it, -1 when none
};

bool isStarter(const Token& t)
{
    return isOneOf(t, {"INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "BEGIN", "COMMIT", "ROLLBACK", "SET",
                       "IF", "SELECT", "GRANT", "TRUNCATE", "EXEC", "EXECUTE"});
}

bool lineBreak(const Token& t)
{
    return t.kind == Kind::Space && (t.text.contains(QLatin1Char('\n')) || t.text.contains(QLatin1Char('\r')));
}

std::vector<Stmt> statements(const Tokens& tk)
{
    std::vector<Stmt> out;
    int begin = 0, depth = 0;
    QString kind;          // first keyword of the statement (or of the guarded statement of an IF)
    bool any = false, seenValues = false, seenSelect = false, seenSet = false, ifInner = false;
    int prev = -1;         // previous significant token in this statement
    int block = 0, cases = 0;  // open BEGIN ... END blocks and CASE ... END expressions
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
        kind = t.text.toUpper();
        seenValues = seenSelect = seenSet = false;
    };
    for (int i = 0; i < tk.size(); ++i) {
        const Token& t = tk.t[i];
        if (!sig(t)) continue;
        if (isPunct(t, QLatin1StringView("("))) { ++depth; prev = i; any = true; continue; }
        if (isPunct(t, QLatin1StringView(")"))) { if (depth > 0) --depth; prev = i; any = true; continue; }
        // A BEGIN ... END block (not BEGIN TRANSACTION) is one statement, whatever it holds.
        if (isWord(t, QLatin1StringView("CASE"))) {
            ++cases;
        } else if (isWord(t, QLatin1StringView("END"))) {
            if (cases > 0) --cases;
            else if (block > 0) --block;
            if (block > 0 || cases > 0 || depth > 0) { prev = i; continue; }
        } else if (isWord(t, QLatin1StringView("BEGIN"))) {
            const int n = tk.nextSig(i);
            if (n >= 0 && !isPunct(tk.t[n], QLatin1StringView(";"))
                && !isOneOf(tk.t[n], {"TRAN", "TRANS", "TRANSACTION", "DISTRIBUTED", "WORK", "IMMEDIATE",
                                      "DEFERRED", "EXCLUSIVE"})) {
                if (block++ > 0) { prev = i; continue; }
            }
        }
        if (block > 0 && !(block == 1 && isWord(t, QLatin1StringView("BEGIN")))) { prev = i; any = true; continue; }
        if (depth == 0 && isPunct(t, QLatin1StringView(";"))) { finish(i, i); continue; }
        if (depth == 0 && isWord(t, QLatin1StringView("GO")) && (i == 0 || lineBreak(tk.t[i - 1]))
            && (i + 1 == tk.size() || lineBreak(tk.t[i + 1])
                || (i + 2 == tk.size() && tk.t[i + 1].kind == Kind::Space))) {
            finish(i, i);
            continue;
        }
        const bool afterDot = prev >= 0 && isPunct(tk.t[prev], QLatin1StringView("."));
        if (depth == 0 && !afterDot && isStarter(t)) {
            if (!any) {
                startKind(t);
            } else {
                const Token* p = prev >= 0 ? &tk.t[prev] : nullptr;
                bool cont = false;
                if (kind == QLatin1String("IF") && !ifInner) {
                    cont = true;
                    ifInner = true;
                    startKind(t);
                } else if (isWord(t, QLatin1StringView("SELECT"))) {
                    cont = (p && isOneOf(*p, {"UNION", "ALL", "EXCEPT", "INTERSECT", "AS"}))
                           || (kind == QLatin1String("INSERT") && !seenValues && !seenSelect);
                    if (cont) seenSelect = true;
                } else if (isWord(t, QLatin1StringView("SET"))) {
                    cont = kind == QLatin1String("UPDATE") && !seenSet;
                    if (cont) seenSet = true;
                } else if (isWord(t, QLatin1StringView("IF"))) {
                    cont = p && isOneOf(*p, {"TABLE", "VIEW", "INDEX", "TRIGGER"});
                } else if (kind == QLatin1String("ALTER")) {
                    cont = isOneOf(t, {"DROP", "ALTER", "SET"});
                } else if (kind == QLatin1String("CREATE") && p && isOneOf(*p, {"ON", "OF", "FOR", "INSTEAD", "AFTER", "BEFORE"})) {
                    cont = true;  // trigger events, ON DELETE ...
                }
                if (!cont) {
                    // The new statement begins at this keyword; blanks before it stay with the previous one.
                    out.push_back({begin, i, -1});
                    begin = i;
                    depth = 0;
                    any = false;
                    ifInner = false;
                    startKind(t);
                }
            }
        } else if (depth == 0 && kind == QLatin1String("INSERT") && isWord(t, QLatin1StringView("VALUES"))) {
            seenValues = true;
        }
        any = true;
        prev = i;
    }
    if (begin < tk.size()) out.push_back({begin, tk.size(), -1});
    return out;
}

bool hasSig(const Tokens& tk, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (sig(tk.t[i])) return true;
    return false;
}

// --------------------------------------------------------------------- passes

const std::initializer_list<const char*> kTableHints = {
    "NOLOCK", "READUNCOMMITTED", "READCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE", "ROWLOCK", "PAGLOCK",
    "TABLOCK", "TABLOCKX", "UPDLOCK", "XLOCK", "HOLDLOCK", "NOWAIT", "READPAST", "NOEXPAND"};

// " with(nolock)", " WITH (NOLOCK, ROWLOCK)": removed with the blanks before them.
void removeTableHints(Tokens& tk)
{
    for (int i = 0; i < tk.size(); ++i) {
        if (!isWord(tk.t[i], QLatin1StringView("WITH"))) continue;
        const int open = tk.nextSig(i);
        if (open < 0 || !isPunct(tk.t[open], QLatin1StringView("(")) || tk.match[open] < 0) continue;
        const int close = tk.match[open];
        bool hints = false, other = false;
        for (int j = open + 1; j < close; ++j) {
            if (!sig(tk.t[j]) || isPunct(tk.t[j], QLatin1StringView(","))) continue;
            if (isOneOf(tk.t[j], kTableHints)) hints = true;
            else other = true;
        }
        if (!hints || other) continue;
        for (int j = i; j <= close; ++j) tk.clear(j);
        // The blanks before the hint go too, unless a word follows at once.
        if (i > 0 && tk.t[i - 1].kind == Kind::Space) {
            if (close + 1 < tk.size() && sig(tk.t[close + 1]) && !isPunct(tk.t[close + 1], QLatin1StringView(";"))
                && !isPunct(tk.t[close + 1], QLatin1StringView(")")))
                tk.t[i - 1].text = QStringLiteral(" ");
            else
                tk.clear(i - 1);
        }
        i = close;
    }
}

// dbo.T, [dbo].[T] -> T
void stripOwner(Tokens& tk)
{
    for (int i = 0; i + 2 < tk.size(); ++i) {
        const Token& t = tk.t[i];
        const bool owner = isWord(t, QLatin1StringView("dbo"))
                           || (t.kind == Kind::Bracket && t.text.compare(QLatin1StringView("[dbo]"), Qt::CaseInsensitive) == 0);
        if (!owner || !isPunct(tk.t[i + 1], QLatin1StringView("."))) continue;
        const Token& n = tk.t[i + 2];
        if (n.kind != Kind::Ident && n.kind != Kind::Bracket && n.kind != Kind::DQuote) continue;
        const int p = tk.prevSig(i);
        if (p >= 0 && isPunct(tk.t[p], QLatin1StringView("."))) continue;  // db.dbo.T is left alone
        tk.clear(i);
        tk.clear(i + 1);
    }
}

bool isTextType(const Token& t)
{
    return isOneOf(t, {"NVARCHAR", "VARCHAR", "NCHAR", "CHAR", "TEXT", "NTEXT", "SYSNAME"});
}

bool isTextFunction(const Tokens& tk, int name)
{
    const Token& t = tk.t[name];
    if (isOneOf(t, {"LTRIM", "RTRIM", "TRIM", "UPPER", "LOWER", "SUBSTRING", "SUBSTR", "REPLACE", "LEFT", "RIGHT",
                    "REPLICATE", "SPACE", "STR", "NCHAR", "CHAR"}))
        return true;
    const int open = tk.nextSig(name);
    if (open < 0 || !isPunct(tk.t[open], QLatin1StringView("(")) || tk.match[open] < 0) return false;
    if (isWord(t, QLatin1StringView("CONVERT"))) {
        const int ty = tk.nextSig(open);
        return ty >= 0 && isTextType(tk.t[ty]);
    }
    if (isWord(t, QLatin1StringView("CAST"))) {
        // CAST(x AS NVARCHAR(n)): the type follows the last AS of the call.
        for (int j = tk.match[open] - 1; j > open; --j) {
            if (isWord(tk.t[j], QLatin1StringView("AS"))) {
                const int ty = tk.nextSig(j);
                return ty >= 0 && isTextType(tk.t[ty]);
            }
        }
    }
    return false;
}

// T-SQL joins texts with "+"; SQLite adds them as numbers (giving 0, no error).
// Without column types the rule is syntactic: a "+" is concatenation when an
// operand next to it is a text literal or a call that yields text (LTRIM,
// RTRIM, UPPER, SUBSTRING, CONVERT/CAST to a text type, ...), and every later
// "+" of the same chain is one too ('a' + x + y). A "+" next to a number, and
// every other "+", stays an addition (a text column added to a text column
// cannot be told from numbers here: write such a sum with a text function).
void concatenation(Tokens& tk)
{
    QVector<bool> chain{false};
    auto leftIsText = [&](int j) {
        if (j < 0) return false;
        const Token& t = tk.t[j];
        if (t.kind == Kind::String) return true;
        if (isPunct(t, QLatin1StringView(")")) && tk.match[j] >= 0) {
            const int name = tk.prevSig(tk.match[j]);
            return name >= 0 && tk.t[name].kind == Kind::Ident && isTextFunction(tk, name);
        }
        return false;
    };
    auto rightIsText = [&](int j) {
        if (j < 0) return false;
        const Token& t = tk.t[j];
        if (t.kind == Kind::String) return true;
        if (t.kind == Kind::Ident) {
            const int open = tk.nextSig(j);
            return open >= 0 && isPunct(tk.t[open], QLatin1StringView("(")) && isTextFunction(tk, j);
        }
        return false;
    };
    for (int i = 0; i < tk.size(); ++i) {
        const Token& t = tk.t[i];
        if (!sig(t)) continue;
        if (isPunct(t, QLatin1StringView("("))) { chain.push_back(false); continue; }
        if (isPunct(t, QLatin1StringView(")"))) { if (chain.size() > 1) chain.pop_back(); continue; }
        if (isPunct(t, QLatin1StringView("+"))) {
            // A number on either side makes it an addition, as on the server ('1' + 1 is 2).
            const int l = tk.prevSig(i), r = tk.nextSig(i);
            if ((l >= 0 && tk.t[l].kind == Kind::Number) || (r >= 0 && tk.t[r].kind == Kind::Number)) {
                chain.last() = false;
                continue;
            }
            if (chain.last() || leftIsText(l) || rightIsText(r)) {
                tk.t[i].text = QStringLiteral("||");
                chain.last() = true;
            }
            continue;
        }
        const bool operand = t.kind == Kind::String || t.kind == Kind::Number || t.kind == Kind::Bracket
                             || t.kind == Kind::DQuote || isPunct(t, QLatin1StringView("."))
                             || (t.kind == Kind::Ident
                                 && !isOneOf(t, {"AND", "OR", "NOT", "WHERE", "FROM", "AS", "SELECT", "THEN", "ELSE",
                                                 "WHEN", "END", "LIKE", "IN", "ON", "SET", "VALUES", "ORDER", "GROUP",
                                                 "BY", "IS", "BETWEEN", "HAVING", "CASE", "JOIN", "UNION"}));
        if (!operand) chain.last() = false;
    }
}

void renameFunctions(Tokens& tk)
{
    for (int i = 0; i < tk.size(); ++i) {
        const Token& t = tk.t[i];
        if (t.kind != Kind::Ident) continue;
        const int open = tk.nextSig(i);
        if (open < 0 || !isPunct(tk.t[open], QLatin1StringView("("))) continue;
        if (isWord(t, QLatin1StringView("ISNULL"))) tk.t[i].text = QStringLiteral("IFNULL");
        else if (isWord(t, QLatin1StringView("SUBSTRING"))) tk.t[i].text = QStringLiteral("substr");
    }
}

// CONVERT(type, x[, style]):
//   text types      -> CAST(x AS TEXT), or TSQL_CONVERT_STYLE(x, style) (dates formatted by style),
//                      substr(..., 1, n) when a length is written
//   integer types   -> CAST(x AS INTEGER)
//   decimal(p,s)    -> ROUND(CAST(x AS REAL), s)   ("decimal(10â2)" accepted for "decimal(10,2)")
//   float types     -> CAST(x AS REAL)
//   date types      -> x (dates are kept as text)
void convertCalls(Tokens& tk)
{
    for (int i = 0; i < tk.size(); ++i) {
        if (!isWord(tk.t[i], QLatin1StringView("CONVERT"))) continue;
        const int open = tk.nextSig(i);
        if (open < 0 || !isPunct(tk.t[open], QLatin1StringView("(")) || tk.match[open] < 0) continue;
        const int close = tk.match[open];
        const int ty = tk.nextSig(open, close);
        if (ty < 0 || tk.t[ty].kind != Kind::Ident) continue;
        // Type arguments: "(n)", "(p,s)", "(pâs)", "(MAX)".
        int typeEnd = ty;
        QStringList typeArgs;
        const int ta = tk.nextSig(ty, close);
        if (ta >= 0 && isPunct(tk.t[ta], QLatin1StringView("(")) && tk.match[ta] > 0) {
            QString args;
            for (int j = ta + 1; j < tk.match[ta]; ++j)
                if (sig(tk.t[j])) args += tk.t[j].text;
            typeArgs = args.replace(QChar(0x00E2), QLatin1Char(',')).split(QLatin1Char(','));
            typeEnd = tk.match[ta];
        }
        // The commas at the call's own level: type, value[, style].
        QVector<int> commas;
        for (int j = typeEnd + 1; j < close; ++j) {
            if (tk.match[j] > j && isPunct(tk.t[j], QLatin1StringView("("))) { j = tk.match[j]; continue; }
            if (isPunct(tk.t[j], QLatin1StringView(","))) commas << j;
        }
        if (commas.isEmpty()) continue;
        const int valueEnd = commas.size() > 1 ? commas[1] : close;  // exclusive
        const Token type = tk.t[ty];
        for (int j = ty; j <= commas[0]; ++j) tk.clear(j);
        if (commas[0] + 1 < close && tk.t[commas[0] + 1].kind == Kind::Space) tk.clear(commas[0] + 1);
        QString& head = tk.t[i].text;
        QString& tail = tk.t[valueEnd - 1].after;
        if (isTextType(type)) {
            const bool len = !typeArgs.isEmpty() && typeArgs[0].toInt() > 0;
            if (commas.size() > 1) {
                head = QStringLiteral("TSQL_CONVERT_STYLE");
                if (len) { head = QStringLiteral("substr(") + head; tk.t[close].after += QStringLiteral(", 1, ") + typeArgs[0] + QLatin1Char(')'); }
            } else if (len) {
                head = QStringLiteral("substr(CAST");
                tail += QStringLiteral(" AS TEXT), 1, ") + typeArgs[0];
            } else {
                head = QStringLiteral("CAST");
                tail += QStringLiteral(" AS TEXT");
            }
        } else if (isOneOf(type, {"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "BIT"})) {
            head = QStringLiteral("CAST");
            tail += QStringLiteral(" AS INTEGER");
        } else if (isOneOf(type, {"DECIMAL", "NUMERIC", "MONEY", "SMALLMONEY"})) {
            QString scale = QStringLiteral("0");
            if (typeArgs.size() > 1) scale = typeArgs[1].trimmed();
            else if (isOneOf(type, {"MONEY", "SMALLMONEY"})) scale = QStringLiteral("4");
            head = QStringLiteral("ROUND(CAST");
            tail += QStringLiteral(" AS REAL), ") + scale;
        } else if (isOneOf(type, {"FLOAT", "REAL"})) {
            head = QStringLiteral("CAST");
            tail += QStringLiteral(" AS REAL");
        } else if (isOneOf(type, {"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2", "TIME"})) {
            head.clear();  // "(x)" remains
        } else {
            head = QStringLiteral("CAST");
            tail += QStringLiteral(" AS ") + type.text;
        }
        // A style argument is dropped unless the text conversion uses it.
        if (commas.size() > 1 && !isTextType(type)) {
            for (int j = commas[1]; j < close; ++j) tk.clear(j);
        }
    }
}

// SELECT [DISTINCT|ALL] TOP n [PERCENT] [WITH TIES] ... -> SELECT ... LIMIT n,
// LIMIT written at the end of that SELECT's own scope: before the parenthesis
// that closes its subquery, or at the end of its statement (after ORDER BY).
void topToLimit(Tokens& tk, int stmtEnd, int from)
{
    for (int i = from; i < stmtEnd; ++i) {
        if (!isWord(tk.t[i], QLatin1StringView("SELECT"))) continue;
        int top = tk.nextSig(i, stmtEnd);
        if (top >= 0 && isOneOf(tk.t[top], {"DISTINCT", "ALL"})) top = tk.nextSig(top, stmtEnd);
        if (top < 0 || !isWord(tk.t[top], QLatin1StringView("TOP"))) continue;
        int cnt = tk.nextSig(top, stmtEnd);
        if (cnt < 0) continue;
        QString count;
        int last = cnt;
        if (isPunct(tk.t[cnt], QLatin1StringView("(")) && tk.match[cnt] > 0) {
            count = tk.render(cnt + 1, tk.match[cnt]).trimmed();
            last = tk.match[cnt];
        } else if (tk.t[cnt].kind == Kind::Number
                   || (tk.t[cnt].kind == Kind::Ident && tk.t[cnt].text.startsWith(QLatin1Char('@')))) {
            count = tk.t[cnt].text;
        } else {
            continue;
        }
        bool percent = false;
        int k = tk.nextSig(last, stmtEnd);
        if (k >= 0 && isWord(tk.t[k], QLatin1StringView("PERCENT"))) { percent = true; last = k; k = tk.nextSig(k, stmtEnd); }
        if (k >= 0 && isWord(tk.t[k], QLatin1StringView("WITH"))) {
            const int ties = tk.nextSig(k, stmtEnd);
            if (ties >= 0 && isWord(tk.t[ties], QLatin1StringView("TIES"))) last = ties;
        }
        tk.clearRunAndBlanks(top, last);
        if (percent) continue;  // TOP 100 PERCENT means every row
        // Scope end.
        int j = last + 1;
        int end = stmtEnd;
        for (; j < stmtEnd; ++j) {
            const Token& t = tk.t[j];
            if (isPunct(t, QLatin1StringView("(")) && tk.match[j] > j) { j = tk.match[j]; continue; }
            if (isPunct(t, QLatin1StringView(")")) || isPunct(t, QLatin1StringView(";"))
                || isOneOf(t, {"UNION", "EXCEPT", "INTERSECT"})) {
                end = j;
                break;
            }
        }
        const int lastSig = tk.prevSig(end, last + 1);
        if (lastSig >= 0) tk.t[lastSig].after += QStringLiteral(" LIMIT ") + count;
    }
}

struct IfParts {
    int ifTok, notTok, open, close, inner;
};

std::optional<IfParts> ifExistsParts(const Tokens& tk, int begin, int end)
{
    const int f = tk.nextSig(begin - 1, end);
    if (f < 0 || !isWord(tk.t[f], QLatin1StringView("IF"))) return std::nullopt;
    int e = tk.nextSig(f, end);
    int notTok = -1;
    if (e >= 0 && isWord(tk.t[e], QLatin1StringView("NOT"))) { notTok = e; e = tk.nextSig(e, end); }
    if (e < 0 || !isWord(tk.t[e], QLatin1StringView("EXISTS"))) return std::nullopt;
    const int open = tk.nextSig(e, end);
    if (open < 0 || !isPunct(tk.t[open], QLatin1StringView("(")) || tk.match[open] < 0 || tk.match[open] >= end)
        return std::nullopt;
    const int inner = tk.nextSig(tk.match[open], end);
    if (inner < 0) return std::nullopt;
    return IfParts{f, notTok, open, tk.match[open], inner};
}

// IF [NOT] EXISTS (q) stmt, folded into one SQLite statement for the kinds
// that allow it (INSERT ... VALUES / INSERT ... SELECT / UPDATE / DELETE).
// IF NOT EXISTS ... CREATE and IF EXISTS ... DROP become SQLite's own guarded
// forms. Other kinds are left as they are (SQLite refuses them); a caller
// that must run one takes it apart with parseIfExists().
void foldIfExists(Tokens& tk, int begin, int end)
{
    const auto p = ifExistsParts(tk, begin, end);
    if (!p) return;
    const Token& kw = tk.t[p->inner];
    const QString cond = QStringLiteral(" %1EXISTS %2")
                             .arg(p->notTok >= 0 ? QStringLiteral("NOT ") : QString(), tk.render(p->open, p->close + 1));
    const int lastSig = tk.prevSig(end, p->inner);
    if (lastSig < 0) return;
    // Top-level positions inside the guarded statement.
    int where = -1, values = -1, select = -1;
    for (int j = p->inner + 1; j < end; ++j) {
        if (isPunct(tk.t[j], QLatin1StringView("(")) && tk.match[j] > j) { j = tk.match[j]; continue; }
        if (where < 0 && isWord(tk.t[j], QLatin1StringView("WHERE"))) where = j;
        if (values < 0 && isWord(tk.t[j], QLatin1StringView("VALUES"))) values = j;
        if (select < 0 && isWord(tk.t[j], QLatin1StringView("SELECT"))) select = j;
    }
    if (isWord(kw, QLatin1StringView("INSERT"))) {
        if (values >= 0) {
            const int vo = tk.nextSig(values, end);
            if (vo < 0 || !isPunct(tk.t[vo], QLatin1StringView("(")) || tk.match[vo] < 0) return;
            if (tk.nextSig(tk.match[vo], end) >= 0) return;  // several rows: not folded
            tk.t[values].text = QStringLiteral("SELECT");
            tk.clear(vo);
            tk.clear(tk.match[vo]);
            tk.t[tk.match[vo]].after += QStringLiteral(" WHERE") + cond;
        } else if (select >= 0) {
            tk.t[select].before += QStringLiteral("SELECT * FROM (");
            tk.t[lastSig].after += QStringLiteral(") WHERE") + cond;
        } else {
            return;
        }
    } else if ((isWord(kw, QLatin1StringView("CREATE")) && p->notTok >= 0)
               || (isWord(kw, QLatin1StringView("DROP")) && p->notTok < 0)) {
        // "IF NOT EXISTS (...) CREATE TABLE t" / "IF EXISTS (...) DROP TABLE t": the condition is
        // taken as the existence test of that object (what the form is written for; the server's
        // catalog it queries has no counterpart here), so SQLite's own IF [NOT] EXISTS says it.
        int obj = tk.nextSig(p->inner, end);
        if (obj >= 0 && isWord(tk.t[obj], QLatin1StringView("UNIQUE"))) obj = tk.nextSig(obj, end);
        if (obj < 0 || !isOneOf(tk.t[obj], {"TABLE", "VIEW", "INDEX", "TRIGGER"})) return;
        const int already = tk.nextSig(obj, end);
        if (already >= 0 && isWord(tk.t[already], QLatin1StringView("IF"))) {
            // already guarded
        } else {
            tk.t[obj].after += p->notTok >= 0 ? QStringLiteral(" IF NOT EXISTS") : QStringLiteral(" IF EXISTS");
        }
    } else if (isOneOf(kw, {"UPDATE", "DELETE"})) {
        if (where >= 0) {
            tk.t[where].after += QStringLiteral(" (");
            tk.t[lastSig].after += QStringLiteral(") AND") + cond;
        } else {
            tk.t[lastSig].after += QStringLiteral(" WHERE") + cond;
        }
    } else {
        return;
    }
    for (int j = p->ifTok; j < p->inner; ++j) {
        tk.t[j].text.clear();
        tk.t[j].before.clear();
        tk.t[j].after.clear();
    }
}

// Returns false when the statement has no SQLite meaning and was blanked.
bool statementForms(Tokens& tk, int begin, int end)
{
    int f = tk.nextSig(begin - 1, end);
    if (f < 0) return true;
    if (const auto p = ifExistsParts(tk, begin, end)) f = p->inner;  // the guarded statement
    Token& first = tk.t[f];
    const int s = tk.nextSig(f, end);
    if (isWord(first, QLatin1StringView("SET")) && s >= 0 && isWord(tk.t[s], QLatin1StringView("NOCOUNT"))) {
        for (int j = begin; j < end; ++j) tk.clear(j);
        return false;
    }
    if (isOneOf(first, {"BEGIN", "COMMIT", "ROLLBACK"})) {
        if (s >= 0 && isOneOf(tk.t[s], {"TRAN", "TRANS", "TRANSACTION", "WORK"})) {
            const int n = tk.nextSig(s, end);
            first.text = isWord(first, QLatin1StringView("BEGIN")) ? QStringLiteral("BEGIN TRANSACTION")
                                                                    : first.text.toUpper();
            tk.clear(s);
            if (s - 1 > f && tk.t[s - 1].kind == Kind::Space) tk.clear(s - 1);
            if (n >= 0 && tk.t[n].kind == Kind::Ident && tk.nextSig(n, end) < 0) tk.clear(n);  // a transaction name
        }
        return true;
    }
    if (isWord(first, QLatin1StringView("DELETE"))) {
        int t = s;
        if (t >= 0 && isWord(tk.t[t], QLatin1StringView("FROM"))) return true;
        if (t >= 0 && (tk.t[t].kind == Kind::Ident || tk.t[t].kind == Kind::Bracket || tk.t[t].kind == Kind::DQuote))
            tk.t[t].before += QStringLiteral("FROM ");
        return true;
    }
    if (isWord(first, QLatin1StringView("ALTER")) && s >= 0 && isWord(tk.t[s], QLatin1StringView("TABLE"))) {
        for (int j = s; j < end; ++j) {
            if (isWord(tk.t[j], QLatin1StringView("ADD"))) {
                const int c = tk.nextSig(j, end);
                if (c >= 0 && !isOneOf(tk.t[c], {"COLUMN", "CONSTRAINT", "PRIMARY", "FOREIGN", "UNIQUE", "CHECK"}))
                    tk.t[j].text += QStringLiteral(" COLUMN");
            } else if (isWord(tk.t[j], QLatin1StringView("CONSTRAINT"))) {
                const int name = tk.nextSig(j, end);
                const int d = name >= 0 ? tk.nextSig(name, end) : -1;
                if (d >= 0 && isWord(tk.t[d], QLatin1StringView("DEFAULT"))) {
                    tk.clearRunAndBlanks(j, name);
                    if (j > 0 && tk.t[j - 1].kind == Kind::Space) tk.t[j - 1].text = QStringLiteral(" ");
                }
            } else if (isWord(tk.t[j], QLatin1StringView("NULL"))) {
                tk.t[j].text = QStringLiteral("NULL");
            } else if (isWord(tk.t[j], QLatin1StringView("NOT"))) {
                tk.t[j].text = QStringLiteral("NOT");
            }
        }
    }
    return true;
}

} // namespace

QString tsqlToSqlite(const QString& tsql)
{
    Tokens tk(tsql);
    removeTableHints(tk);
    stripOwner(tk);
    concatenation(tk);
    renameFunctions(tk);
    convertCalls(tk);
    const std::vector<Stmt> stmts = statements(tk);
    for (size_t k = 0; k < stmts.size(); ++k) {
        const Stmt& st = stmts[k];
        if (!statementForms(tk, st.begin, st.end) && st.sepToken >= 0) tk.clear(st.sepToken);
        topToLimit(tk, st.end, st.begin);
        foldIfExists(tk, st.begin, st.end);
        if (st.sepToken >= 0 && isWord(tk.t[st.sepToken], QLatin1StringView("GO")))
            tk.t[st.sepToken].text = QStringLiteral(";");
        // Statements written one after another without ";" get one, so the
        // text runs as a batch.
        if (st.sepToken < 0 && k + 1 < stmts.size() && hasSig(tk, st.begin, st.end)) {
            const int lastSig = tk.prevSig(st.end, st.begin);
            if (lastSig >= 0) tk.t[lastSig].after += QLatin1Char(';');
        }
    }
    return tk.render(0, tk.size());
}

QStringList splitBatch(const QString& sql)
{
    Tokens tk(sql);
    QStringList out;
    for (const Stmt& st : statements(tk)) {
        if (!hasSig(tk, st.begin, st.end)) continue;
        out << tk.render(st.begin, st.end).trimmed();
    }
    return out;
}

std::optional<ConditionalStatement> parseIfExists(const QString& tsql)
{
    Tokens tk(tsql);
    const auto p = ifExistsParts(tk, 0, tk.size());
    if (!p) return std::nullopt;
    ConditionalStatement c;
    c.negated = p->notTok >= 0;
    c.condition = tk.render(p->open + 1, p->close).trimmed();
    int from = p->inner, to = tk.size();
    // IF ... BEGIN stmt END
    if (isWord(tk.t[from], QLatin1StringView("BEGIN"))) {
        const int n = tk.nextSig(from);
        const int last = tk.prevSig(to);
        if (n >= 0 && !isOneOf(tk.t[n], {"TRAN", "TRANS", "TRANSACTION"}) && last > n
            && isWord(tk.t[last], QLatin1StringView("END"))) {
            from = n;
            to = last;
        }
    }
    c.statement = tk.render(from, to).trimmed();
    if (c.statement.endsWith(QLatin1Char(';'))) c.statement.chop(1);
    return c;
}

} // namespace platform
