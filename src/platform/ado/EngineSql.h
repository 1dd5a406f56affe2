#pragma once
// The texts that differ from engine to engine, as pure functions over their
// parts: each engine's driver (EngineDriver.h) calls the ones of its dialect.
// The program writes every other text in SQL Server's dialect; the embedded
// engine's connection translates it (Tsql.h), and an Oracle connection's texts
// are rewritten by oracleSql before they run.

#include <QString>

namespace platform {

// The parts of a page's derived table, as the grid cuts them from its query.
struct PageParts {
    QString table;             // the table or view after the query's FROM
    QString key;               // the key column
    long pageSize = 0;
    long long skip = 0;        // rows before the page
    QString where;             // the query's WHERE (with its keyword), "" for none
    QString order;             // the page's total order, an ORDER BY clause
    QString derivedCondition;  // " and ..." terms of the derived table's own condition
};

// " FROM (SELECT TOP n *  FROM t WHERE k NOT IN (SELECT TOP skip k ...) ...) AS Paginacion "
QString sqlServerPage(const PageParts& p);
// ROWNUM numbers rows before ORDER BY applies: each cut takes the rows of an
// ordered subquery. No AS before the derived table's name.
QString oraclePage(const PageParts& p);
// One scan of the table in one order, cut by LIMIT/OFFSET.
QString sqlitePage(const PageParts& p);
// The page's order over the derived table's own columns: " Order by [B] Desc , ID"
// becomes " Order by Paginacion.[B] Desc , Paginacion.ID". A term that is not a
// plain column is left as it is.
QString orderOverPage(const QString& order);
// "SELECT COUNT(*) AS Cantidad FROM (<inner>) AS Conteo"; without the AS when
// the engine takes none before a table's alias.
QString countText(const QString& inner, bool asBeforeAlias);

// SQL Server's dialect as Oracle reads it: TOP into ROWNUM, LEN into LENGTH,
// brackets into double quotes, date literals into TO_DATE, CHARINDEX, CONVERT,
// SUBSTRING and ISNULL into Oracle's functions, "= ''" after WHERE into IS
// NULL. Throws std::invalid_argument on an unclosed literal or a "top "
// without a count.
QString oracleSql(const QString& text);

} // namespace platform
