/*
 * Rewrites SQL Server text into Oracle's dialect by plain text replacement, with no parsing.
 * oracleSql applies the steps in a fixed order: TOP first, then LEN, then brackets, then quoted
 * date literals, then the function names, then empty strings after WHERE, and last the 103 date
 * style. dateStyle only sees TO_CHAR( calls, so it must run after CONVERT(NVARCHAR, has been
 * rewritten. Unclosed literals and a TOP without a count throw std::invalid_argument.
 */
#include "platform/ado/EngineSql.h"

#include "platform/utillib/LibUtilidades.h"

#include <QDate>
#include <QRegularExpression>

#include <stdexcept>

namespace platform {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// A literal reads as a date when it is a whole day-first or ISO date.
QDate readDate(const QString& literal)
{
    // "5/3/24" reads as 5 March 2024 and "5-3-99" as 5 March 1999, because two-digit years below
    // 30 fall in the 2000s. An impossible day such as 31/02 gives an invalid QDate, and the
    // literal is left as it is.
    static const QRegularExpression dayFirst(QStringLiteral("^\\s*(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})\\s*$"));
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    auto m = dayFirst.match(literal);
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    m = iso.match(literal);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

// "SELECT TOP 10 a FROM t ORDER BY a" splits into head "SELECT ", n "10" and rest "a FROM t ORDER
// BY a". The ORDER BY is then moved after " WHERE ROWNUM <= 10", giving, spacing aside, "SELECT a
// FROM t WHERE ROWNUM <= 10 ORDER BY a". A GROUP BY takes precedence and carries any ORDER BY
// after it in its tail. When the text has a WHERE, the limit is joined with AND instead.
QString rowLimit(const QString& text)
{
    const qsizetype p = text.indexOf(QStringLiteral("top"), 0, CI);
    const QString head = text.left(p);
    const QString after = text.mid(p + 3).trimmed();
    const qsizetype blank = after.indexOf(QLatin1Char(' '));
    if (blank < 0)
        throw std::invalid_argument("TOP sin cantidad de filas");
    const QString n = after.left(blank);
    QString rest = after.mid(blank + 1).trimmed();

    QString grouping, ordering;
    const qsizetype g = text.indexOf(QStringLiteral(" GROUP BY "), 0, CI);
    if (g >= 0) {
        grouping = text.mid(g);
    } else {
        const qsizetype o = text.indexOf(QStringLiteral("ORDER BY "), 0, CI);
        if (o >= 0)
            ordering = text.mid(o);
    }
    const QString limit = text.contains(QStringLiteral(" WHERE "), CI) ? QStringLiteral(" AND ROWNUM <= ") + n
                                                                      : QStringLiteral(" WHERE ROWNUM <= ") + n;
    if (!grouping.trimmed().isEmpty())
        rest.replace(grouping.trimmed(), QStringLiteral(" "), CI);
    if (!ordering.trimmed().isEmpty())
        rest.replace(ordering.trimmed(), QStringLiteral(" "), CI);
    return head + QLatin1Char(' ') + rest + QLatin1Char(' ') + limit + QLatin1Char(' ') + grouping + QLatin1Char(' ')
           + ordering;
}

// Positions are taken from the unchanged text, while each replacement hits every copy of the
// literal in result. Given '2024-03-05', the result holds TO_DATE('05/03/2024','DD/MM/YYYY').
QString dateLiterals(const QString& text)
{
    if (text.count(QLatin1Char('\'')) % 2 != 0)
        throw std::invalid_argument("literal sin cerrar");
    QString result = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype a = text.indexOf(QLatin1Char('\''), from);
        if (a < 0)
            break;
        const qsizetype b = text.indexOf(QLatin1Char('\''), a + 1);
        if (b < 0)
            throw std::invalid_argument("literal sin cerrar");
        const QString literal = text.mid(a + 1, b - a - 1);
        const QDate date = readDate(literal);
        if (date.isValid())
            result.replace(QLatin1Char('\'') + literal + QLatin1Char('\''),
                           QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy"))
                               + QStringLiteral("','DD/MM/YYYY')"));
        from = b + 1;
    }
    // A literal already in dd/MM/yyyy form is found again inside a TO_DATE this loop built, which
    // nests the call. The loop collapses TO_DATE(TO_DATE('05/03/2024','DD/MM/YYYY'),'DD/MM/YYYY')
    // back to a single TO_DATE.
    while (result.contains(QStringLiteral("TO_DATE(TO_DATE("), CI)) {
        result.replace(QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("), CI);
        result.replace(QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"), CI);
    }
    return result;
}

// A "103" whose nearest opening parenthesis belongs to TO_CHAR( becomes a format: TO_CHAR( d, 103)
// becomes TO_CHAR( d, 'DD/MM/YYYY'). Any other 103 is left alone.
QString dateStyle(QString s)
{
    qsizetype p = s.indexOf(QStringLiteral("103"));
    while (p >= 0) {
        const qsizetype paren = s.lastIndexOf(QLatin1Char('('), p);
        if (paren >= 7 && s.mid(paren - 7, 8).compare(QStringLiteral("TO_CHAR("), CI) == 0)
            s.replace(p, 3, QStringLiteral("'DD/MM/YYYY'"));
        p = s.indexOf(QStringLiteral("103"), p + 3);
    }
    return s;
}

} // namespace

QString oracleSql(const QString& text)
{
    // When LibUtilidades::CantidadPalabras gives 1 or less, the text is taken as one token: LEN in
    // any case becomes LENGTH, and anything else is returned unchanged.
    if (LibUtilidades::CantidadPalabras(text) <= 1)
        return text.toUpper() == QStringLiteral("LEN") ? QStringLiteral("LENGTH") : text;

    QString s = text;
    if (s.contains(QStringLiteral("top "), CI))
        s = rowLimit(s);
    // Only a LEN with a space before it and zero to four spaces before its parenthesis is renamed.
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s.replace(QLatin1String(len), QStringLiteral(" LENGTH("), CI);
    // [Fecha Alta] becomes "Fecha Alta", Oracle's quoted identifier.
    s.replace(QLatin1Char('['), QLatin1Char('"'));
    s.replace(QLatin1Char(']'), QLatin1Char('"'));
    s = dateLiterals(s);
    s.replace(QStringLiteral("Charindex"), QStringLiteral("InStr"), CI);
    s.replace(QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("), CI);
    s.replace(QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("), CI);
    // Only text from the first "WHERE " on is changed, so "WHERE a = ''" becomes "WHERE a  IS NULL
    // ", since Oracle stores an empty string as NULL.
    const qsizetype w = s.indexOf(QStringLiteral("WHERE "), 0, CI);
    if (w >= 0) {
        QString tail = s.mid(w);
        tail.replace(QStringLiteral("= ''"), QStringLiteral(" IS NULL "), CI);
        tail.replace(QStringLiteral("=''"), QStringLiteral(" IS NULL "), CI);
        s = s.left(w) + tail;
    }
    // This step runs after the CONVERT(NVARCHAR, rewrite above, which makes the TO_CHAR( calls
    // that dateStyle looks for.
    s = dateStyle(s);
    s.replace(QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("), CI);
    s.replace(QStringLiteral("ISNULL("), QStringLiteral("NVL("), CI);
    return s;
}

} // namespace platform
