#include "platform/ado/EngineSql.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

QString num(long long v) { return QString::number(v); }

} // namespace

QString paginaSqlServer(const PageParts& p)
{
    return QStringLiteral(" FROM (SELECT TOP ") + num(p.pageSize) + QStringLiteral(" *  FROM ") + p.tabla +
           QStringLiteral(" WHERE ") + p.clave + QStringLiteral(" NOT IN (SELECT TOP ") + num(p.saltar) +
           QLatin1Char(' ') + p.clave + QStringLiteral(" FROM ") + p.tabla + QLatin1Char(' ') + p.condicion +
           QLatin1Char(' ') + p.orden + QStringLiteral(") ") + p.condicionDerivada + QLatin1Char(' ') + p.orden +
           QStringLiteral(") AS Paginacion ");
}

QString paginaOracle(const PageParts& p)
{
    return QStringLiteral(" FROM (SELECT * FROM (SELECT *  FROM ") + p.tabla + QStringLiteral(" WHERE ") + p.clave +
           QStringLiteral(" NOT IN (SELECT ") + p.clave + QStringLiteral(" FROM (SELECT ") + p.clave +
           QStringLiteral(" FROM ") + p.tabla + QLatin1Char(' ') + p.condicion + QLatin1Char(' ') + p.orden +
           QStringLiteral(") WHERE ROWNUM<=") + num(p.saltar) + QStringLiteral(") ") + p.condicionDerivada +
           QLatin1Char(' ') + p.orden + QStringLiteral(") WHERE ROWNUM<=") + num(p.pageSize) +
           QStringLiteral(")  Paginacion ");
}

QString paginaSqlite(const PageParts& p)
{
    // Consecutive pages neither overlap nor skip rows. The derived table's own
    // condition is the query's, already in it.
    return QStringLiteral(" FROM (SELECT *  FROM ") + p.tabla + QLatin1Char(' ') + p.condicion + QLatin1Char(' ') +
           p.orden + QStringLiteral(" LIMIT ") + num(p.pageSize) + QStringLiteral(" OFFSET ") +
           num(qMax(0LL, p.saltar)) + QStringLiteral(") AS Paginacion ");
}

QString ordenSobrePaginacion(const QString& orden)
{
    // Unqualified, a name the select list gives to a converted value (a rounded
    // decimal, a date as dd/mm/yyyy text) would sort the page's rows by that
    // value, not in the order they were cut in.
    static const QRegularExpression cabeza(QStringLiteral("^\\s*order\\s+by\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression termino(
        QStringLiteral("^(\\s*)(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)(\\s+(?:asc|desc))?(\\s*)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch c = cabeza.match(orden);
    if (!c.hasMatch())
        return orden;
    QStringList terminos = orden.mid(c.capturedEnd()).split(QLatin1Char(','));
    for (QString& t : terminos) {
        const QRegularExpressionMatch m = termino.match(t);
        if (m.hasMatch())
            t = m.captured(1) + QStringLiteral("Paginacion.") + m.captured(2) + m.captured(3) + m.captured(4);
    }
    return orden.left(c.capturedEnd()) + terminos.join(QLatin1Char(','));
}

QString conteoSobre(const QString& inner, bool asAntesDelAlias)
{
    return QStringLiteral("SELECT COUNT(*) AS Cantidad FROM (") + inner +
           (asAntesDelAlias ? QStringLiteral(") AS Conteo") : QStringLiteral(") Conteo"));
}

} // namespace platform
