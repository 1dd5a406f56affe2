// The T-SQL translator's passes over the whole text: table hints, owner names, "+" joins, function names, CONVERT.
#include "platform/ado/TsqlInternal.h"

namespace platform::tsql {

namespace {

const std::initializer_list<const char*> kTableHints = {
    "NOLOCK", "READUNCOMMITTED", "READCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE", "ROWLOCK", "PAGLOCK",
    "TABLOCK", "TABLOCKX", "UPDLOCK", "XLOCK", "HOLDLOCK", "NOWAIT", "READPAST", "NOEXPAND"};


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

} // namespace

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

} // namespace platform::tsql
