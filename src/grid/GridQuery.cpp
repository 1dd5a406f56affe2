#include "grid/GridQuery.h"

namespace grid {

void GridQuery::cargarEquivalencias()
{
    equivalencias = grid::cargarEquivalencias(sql);
}

void GridQuery::ordenar(const QString& headerText)
{
    OrdenInput o;
    o.sql = sql;
    o.orderBy = orderBy;
    o.ordenSent = ordenSent;
    o.order = order;
    o.headerText = headerText;
    o.hostOrderBy = hostOrderBy;
    orderBy = armarOrden(equivalencias, o);
}

void GridQuery::armarWhere()
{
    condicionWhere = grid::armarWhere(sql, filtroBusqueda);
}

void GridQuery::separarCampos()
{
    if (!camposSel.isEmpty())
        camposSel = grid::separarCampos(camposSel, true);
    else
        campos = grid::separarCampos(campos, false);
}

PagingInput GridQuery::paging(int page) const
{
    PagingInput p;
    p.sql = sql;
    p.primaryKey = primaryKey;
    p.pageSize = pageSize;
    p.page = page;
    p.condicionWhere = condicionWhere;
    p.orderBy = orderBy;
    p.find = find;
    p.filtroBusqueda = filtroBusqueda;
    p.dialect = dialect;
    return p;
}

QString GridQuery::buildQuery(int page) const
{
    return pageQuery(equivalencias, paging(page), selectList());
}

QString GridQuery::countedText() const
{
    if (filtroBusqueda.isEmpty())
        return sql;
    const QString lista = grid::separarCampos(selectList(), !camposSel.isEmpty());
    return countQueryWithSearch(equivalencias, sql, lista, filtroBusqueda);
}

bool GridQuery::countsRows() const
{
    // A procedure cannot stand in a derived table.
    return containsCi(countedText(), QStringLiteral("exec "));
}

std::optional<KeysetQuery> GridQuery::keysetQuery() const
{
    // A sort the operator chose may hold NULLs or run descending: no seek serves it.
    if (!platform::EngineDriver::of(dialect).pagesByKey() || consultaDirecta(sql) || ordenSent == 1 || ordenSent == 2)
        return std::nullopt;
    auto orden = columnasDeOrden(orderBy);
    if (!orden)
        return std::nullopt;
    const QString k = primaryKey.isEmpty() ? QStringLiteral("ID") : primaryKey;
    if (orden->last().compare(k, Qt::CaseInsensitive) != 0)
        *orden << k;
    if (!keysetAplicable(*orden))
        return std::nullopt;
    KeysetQuery q;
    q.from = tablaPaginacion(sql);
    q.where = condicionWhere;
    q.lista = expandirAlias(equivalencias, selectList()).replace(QLatin1Char('|'), QLatin1Char(','));
    if (!anexas.isEmpty())
        q.lista += QLatin1Char(',') + anexas.join(QLatin1Char(','));
    // An order on a column the list shows converted (a rounded number, a date as
    // text) is kept by position: no seek reads it by the same value as its order.
    if (!columnasPropias(q.lista, *orden))
        return std::nullopt;
    q.orden = *orden;
    q.pageSize = pageSize;
    return q;
}

QString GridQuery::buildCountQuery() const
{
    // The host's own count serves its SELECT; with a search the rows counted are others.
    if (filtroBusqueda.isEmpty() && !trimBlanks(textoConteo).isEmpty())
        return textoConteo;
    const QString texto = countedText();
    return countsRows() ? texto : countWrapper(texto, dialect);
}

} // namespace grid
