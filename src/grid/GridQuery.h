#pragma once
// GridQuery: what the paged grid asks of its SELECT, as one value: the SQL,
// the search filter and its WHERE, the order, the select list, the paging and
// the key. It builds the two texts the grid runs: the page query and the count
// query (through the builders of GridSql.h). No widget and no database: the
// engine, whose driver writes the texts that differ, is the only thing it needs
// to know of the connection.

#include "grid/GridSql.h"
#include "grid/KeysetPaging.h"

#include <QString>

#include <optional>

namespace grid {

class GridQuery {
public:
    QString sql;                              // the host's SELECT as stored (blanks appended by the grid)
    QString primaryKey = QStringLiteral("ID");
    long pageSize = 4000;
    int find = 2;                             // 1 search on the page, 2 over every page
    int order = 1;                            // 1 single column, 2 several columns
    QString orderBy;                          // the ORDER BY text in use
    QString hostOrderBy;                      // the order the host set: a query without its own takes it
    int ordenSent = 0;                        // 0 the query's order, 1 asc, 2 desc, 3 keep orderBy
    QString filtroBusqueda;                   // the search condition, "" when none
    QString condicionWhere;                   // the WHERE of the page query
    QString campos;                           // select list of every column
    QString camposSel;                        // select list of the chosen columns ("" = every column)
    AliasTable equivalencias;                 // the SELECT's " as " renames
    Dialect dialect = Dialect::SqlServer;
    // The host's count of its SELECT, used while no search is active ("" = count the SELECT).
    QString textoConteo;
    // The host's anchor for any page of its own order (embedded engine, no search).
    AnclaPorGrupo ancla;
    // Columns the host reads with each page sought by key, after the grid's own;
    // the grid takes them out of the page before showing it.
    QStringList anexas;

    // The select list in use: the chosen columns, else every column.
    QString selectList() const { return camposSel.isEmpty() ? campos : camposSel; }
    // Reads the " as " renames of sql.
    void cargarEquivalencias();
    // The new ORDER BY for a sort on the column headed headerText.
    void ordenar(const QString& headerText);
    // The WHERE of the page query: the SELECT's own and the search.
    void armarWhere();
    // Splits the select list in use into "|"-separated items, as the page query takes it.
    void separarCampos();

    // The query of page `page` (1-based).
    QString buildQuery(int page) const;
    // The text whose rows are counted: the SELECT, or the SELECT with the search.
    QString countedText() const;
    // The query that gives the number of rows in its first field; for a
    // procedure call (countsRows()) the text itself, whose rows are counted.
    QString buildCountQuery() const;
    bool countsRows() const;
    // The query as paging by key sees it: on an engine that seeks pages by key, for a SELECT
    // that is paged, in its own order (not a sort the operator chose), the
    // order's columns followed by the key. Nothing when only LIMIT/OFFSET serves it.
    std::optional<KeysetQuery> keysetQuery() const;

private:
    PagingInput paging(int page) const;
};

} // namespace grid
