#include "platform/ado/EngineSql.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

QString num(long long v) { return QString::number(v); }

} // namespace

QString sqlServerPage(const PageParts& p)
{
    return QStringLiteral(" FROM (SELECT TOP ") + num(p.pageSize) + QStringLiteral(" *  FROM ") + p.table +
           QStringLiteral(" WHERE ") + p.key + QStringLiteral(" NOT IN (SELECT TOP ") + num(p.skip) +
           QLatin1Char(' ') + p.key + QStringLiteral(" FROM ") + p.table + QLatin1Char(' ') + p.where +
           QLatin1Char(' ') + p.order + QStringLiteral(") ") + p.derivedCondition + QLatin1Char(' ') + p.order +
           QStringLiteral(") AS Paginacion ");
}

QString oraclePage(const PageParts& p)
{
    return QStringLiteral(" FROM (SELECT * FROM (SELECT *  FROM ") + p.table + QStringLiteral(" WHERE ") + p.key +
           QStringLiteral(" NOT IN (SELECT ") + p.key + QStringLiteral(" FROM (SELECT ") + p.key +
           QStringLiteral(" FROM ") + p.table + QLatin1Char(' ') + p.where + QLatin1Char(' ') + p.order +
           QStringLiteral(") WHERE ROWNUM<=") + num(p.skip) + QStringLiteral(") ") + p.derivedCondition +
           QLatin1Char(' ') + p.order + QStringLiteral(") WHERE ROWNUM<=") + num(p.pageSize) +
           QStringLiteral(")  Paginacion ");
}

QString sqlitePage(const PageParts& p)
{
    // Consecutive pages neither overlap nor skip rows. The derived table's own
    // condition is the query's, already in it.
    return QStringLiteral(" FROM (SELECT *  FROM ") + p.table + QLatin1Char(' ') + p.where + QLatin1Char(' ') +
           p.order + QStringLiteral(" LIMIT ") + num(p.pageSize) + QStringLiteral(" OFFSET ") +
           num(qMax(0LL, p.skip)) + QStringLiteral(") AS Paginacion ");
}

QString orderOverPage(const QString& order)
{
    // Unqualified, a name the select list gives to a converted value (a rounded
    // decimal, a date as dd/mm/yyyy text) would sort the page's rows by that
    // value, not in the order they were cut in.
    static const QRegularExpression head(QStringLiteral("^\\s*order\\s+by\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression term(
        QStringLiteral("^(\\s*)(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)(\\s+(?:asc|desc))?(\\s*)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch c = head.match(order);
    if (!c.hasMatch())
        return order;
    QStringList terms = order.mid(c.capturedEnd()).split(QLatin1Char(','));
    for (QString& t : terms) {
        const QRegularExpressionMatch m = term.match(t);
        if (m.hasMatch())
            t = m.captured(1) + QStringLiteral("Paginacion.") + m.captured(2) + m.captured(3) + m.captured(4);
    }
    return order.left(c.capturedEnd()) + terms.join(QLatin1Char(','));
}

QString countText(const QString& inner, bool asBeforeAlias)
{
    return QStringLiteral("SELECT COUNT(*) AS Cantidad FROM (") + inner +
           (asBeforeAlias ? QStringLiteral(") AS Conteo") : QStringLiteral(") Conteo"));
}

} // namespace platform
