#include "sheet/SheetCount.h"

namespace sheet {

namespace {

// The filter clauses name the view's columns; the articles table has them
// under the same names (letter case aside), with the same collation.
QString articulos(const QString& filtro, const QString& columnas)
{
    QString s = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM MA_ARTICULOS");
    if (!filtro.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + filtro;
    return s;
}

} // namespace

QString textoConteo(const SheetFilters& filtros, const QStringList& codigosDeposito, bool stockMinimo,
                    bool muestraStock)
{
    Q_UNUSED(muestraStock) // the stock column adds no condition: one stock row at most per pair
    if (stockMinimo)
        return QString();
    // The warehouses table is named with the marker that keeps it whole for a
    // restricted user, as the view itself reads it. The view gives no row
    // without a warehouse (every article is joined to every warehouse), so the
    // condition's "is null" term counts none here either.
    return QStringLiteral("SELECT (") + articulos(armarFiltro(filtros), QStringLiteral("COUNT(*)")) +
           QStringLiteral(") * (") + textoDepositos(codigosDeposito) + QStringLiteral(") AS Cantidad");
}

QString textoDepositos(const QStringList& codigosDeposito)
{
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT IdDeposito AS deposito FROM @Admin_V_TA_DEPOSITO ) AS "
                          "Depositos WHERE ") +
           condicionDepositos(codigosDeposito);
}

QString articulosEnOrden(const SheetFilters& filtros)
{
    return articulos(armarFiltro(filtros), QStringLiteral("IDARTICULO")) + QStringLiteral(" ORDER BY IDARTICULO");
}

} // namespace sheet
