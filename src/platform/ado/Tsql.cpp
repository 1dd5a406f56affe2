#include "platform/ado/Tsql.h"

#include "platform/ado/TsqlInternal.h"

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
//   f(x) = 'text', (q) = 'text'              'text' COLLATE NOCASE (the server's comparison)
//   ALTER TABLE t ADD c type [CONSTRAINT n] DEFAULT (v)
//                                             ALTER TABLE t ADD COLUMN c type DEFAULT (v)
// LEN, CHARINDEX, GETDATE and TSQL_CONVERT_STYLE are functions registered on
// the handle (TsqlFunctions.cpp); they keep their T-SQL names and arguments.
// The tokenizer and statement split live in TsqlTokens.cpp, the passes over
// the whole text in TsqlPasses.cpp; the statement passes and the pipeline here.

namespace platform {

using namespace tsql;

namespace {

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

bool isComparison(const Token& t)
{
    static const QStringList ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
                                 QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!<"),
                                 QStringLiteral("!>")};
    return t.kind == Kind::Punct && ops.contains(t.text);
}

// The server compares text without regard to case. A column keeps the
// collation its table declares, but a function's result or a bracketed value
// has none on SQLite and would compare case by case:
// LTRIM(RTRIM(nombre)) = 'admin'  ->  LTRIM(RTRIM(nombre)) = 'admin' COLLATE NOCASE
void expressionComparisonsWithoutCase(Tokens& tk)
{
    for (int i = 0; i < tk.size(); ++i) {
        if (tk.t[i].kind != Kind::String || tk.t[i].text.isEmpty()) continue;
        const int p = tk.prevSig(i), n = tk.nextSig(i);
        if (n >= 0 && isWord(tk.t[n], QLatin1StringView("COLLATE"))) continue;
        bool expression = false;
        if (p >= 0 && isComparison(tk.t[p])) {
            const int left = tk.prevSig(p);
            expression = left >= 0 && isPunct(tk.t[left], QLatin1StringView(")"));
        }
        if (!expression && n >= 0 && isComparison(tk.t[n])) {
            const int right = tk.nextSig(n);
            const int after = right >= 0 ? tk.nextSig(right) : -1;
            expression = right >= 0
                         && (isPunct(tk.t[right], QLatin1StringView("("))
                             || (tk.t[right].kind == Kind::Ident && after >= 0 && isPunct(tk.t[after], QLatin1StringView("("))));
        }
        if (expression) tk.t[i].after += QStringLiteral(" COLLATE NOCASE");
    }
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
    expressionComparisonsWithoutCase(tk);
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
