#pragma once
// The grid's SQL texts, as pure functions over its state: the alias table,
// the WHERE, ORDER BY and paging parts of the page query, the count query and
// the select lists built from the fields of a probe. No widget and no
// database here, so that every text is checked as a table of cases.
//
// Texts are built in the SQL Server dialect; the pieces that differ from
// engine to engine (the page's derived table, the count) come from the
// engine's driver; on the embedded engine the connection translates the final
// text. Every search ignores letter case, and "trim" removes blanks
// only, as the grid has always compared.

#include "core/SqlWords.h"
#include "platform/ado/EngineDriver.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace grid {

// ---- small text helpers (blank-only trim, case-insensitive search/replace) ------------------
using core::trimBlanks;
int findCi(const QString& haystack, const QString& needle, int from = 0);  // -1 when absent
bool containsCi(const QString& haystack, const QString& needle);
QString replaceCi(QString s, const QString& before, const QString& after);

// ---- alias table --------------------------------------------------------------------------
struct AliasPair {
    QString expresion;  // bracketed: "[IDARTICULO]"
    QString alias;      // bracketed: "[Codigo]"
};
using AliasTable = QList<AliasPair>;

// Pairs (expression, alias) for every " as " of the text, ending with one empty pair.
AliasTable cargarEquivalencias(const QString& sql);
// equivalencia true: expression -> alias; false: alias -> expression (blanks ignored).
// The argument itself when nothing matches.
QString equiCampo(const AliasTable& table, const QString& campo, bool equivalencia);
// Every alias of the list ("|" or ", " separated) replaced by "<expression> as <alias>".
QString expandirAlias(const AliasTable& table, const QString& lista);

// ---- WHERE / ORDER BY ---------------------------------------------------------------------
QString armarWhere(const QString& sql, const QString& filtroBusqueda);

struct OrdenInput {
    QString sql;
    QString orderBy;      // current ORDER BY text
    int ordenSent = 0;    // 0 the query's own order, 1 asc, 2 desc, 3 keep orderBy
    int order = 1;        // 1 single column, 2 several columns
    QString headerText;   // header of the current grid column
    QString hostOrderBy;  // the host's OrderBy: the order of a query without its own
};
// The new ORDER BY text.
QString armarOrden(const AliasTable& table, const OrdenInput& in);

// ---- paging ---------------------------------------------------------------------------------
// The engine whose dialect the paging and counting texts take, as the
// connection names it (`Connection::engine`); its driver writes them.
using Dialect = platform::Engine;

struct PagingInput {
    QString sql;
    QString primaryKey;      // empty is taken as "ID"
    long pageSize = 0;
    int page = 1;            // 1-based
    QString condicionWhere;
    QString orderBy;
    int find = 2;
    QString filtroBusqueda;
    Dialect dialect = Dialect::SqlServer;
};

// An order as an ORDER BY clause: a bare column list ("IDARTICULO") gets " Order by ".
QString clausulaOrden(const QString& orderBy);
// The order every page is cut from: orderBy, then the key as the last
// tie-breaker (" Order by <key>" when there is no order).
QString ordenTotal(const QString& orderBy, const QString& primaryKey);
// True for SQL that is never paged (" join ", " group by ").
bool sinPaginacion(const QString& sql);
// True for SQL used unchanged as the page query ("exec ", " join ", " group by ").
bool consultaDirecta(const QString& sql);
// The word after the first "FROM ".
QString tablaPaginacion(const QString& sql);
// The paging clause, from " FROM (" to the derived table's name; "" for unpaged SQL.
QString armarPaginacion(const PagingInput& in);
// The whole page query. lista is the select list as the grid holds it (items
// separated by "|"); it is expanded through the alias table here.
QString pageQuery(const AliasTable& table, const PagingInput& in, const QString& lista);
// The count text with a search (the grid counts plain SQL itself when there is none).
QString countQueryWithSearch(const AliasTable& table, const QString& sql, const QString& lista,
                             const QString& filtroBusqueda);
// One COUNT over a query, valid in the dialect for every shape the grid loads:
// "SELECT COUNT(*) AS Cantidad FROM (<query>) AS Conteo" (Oracle: no AS before
// Conteo), with a trailing top-level ORDER BY of the query left out (SQL Server
// refuses it in a derived table) and the outer select list replaced by "1 AS Uno"
// (unnamed or repeated columns of joins and GROUP BY are refused in a derived
// table), except for DISTINCT and UNION queries, whose rows depend on the list.
QString countWrapper(const QString& query, Dialect dialect = Dialect::SqlServer);

// The table or view named after the query's own FROM: up to its own WHERE
// (trimmed), else the first word.
QString tablaConsulta(const QString& sql);

// Number of entries of the page list: one per started page, at least one.
long pageCount(long rows, long pageSize);

// The select list as CargarGrid holds it: items separated by "|" (a decimal
// type's own comma kept).
QString separarCampos(const QString& lista, bool esCamposSel);
// The decimals the select list rounds a column's numbers to: 2 for a column
// read through CONVERT(Decimal(10,2), ...), the form decimal and currency
// columns get; -1 when its numbers come as stored.
int decimalesEnLista(const QString& lista, const QString& campo);

// ---- select list by column type ----------------------------------------------------------
struct ProbeField {
    QString name;
    int type = 0;  // ADO type code
};

struct SelectListInput {
    QList<ProbeField> fields;
    bool chosenColumns = false;    // CamposSel not blank
    QString probeText;             // the probe as the data layer left it (alias test)
    int formatDate = 103;
    QString primaryKey;
    QString camposSelOriginales;   // chosen-columns mode only
    QStringList exactas;           // numeric columns listed as stored, not rounded
};

struct SelectList {
    QString campos;
    QString camposOriginales;
    QString columnasFecha;         // "|n|" per date column (all-columns mode)
    QStringList filtroCampos;      // search-field list, "Todos" first
};

// The probe: SQL cut to one row when it has an ORDER BY and no TOP.
QString probeText(const QString& sql);
SelectList buildSelectList(const SelectListInput& in);

// ---- stored column choice ------------------------------------------------------------------
// The command line as it goes into the key: the "@Password" value blanked out.
QString commandLineSinClave(const QString& commandLine);
// Cut to at most width characters (never padded), as the suite fits its keys.
QString ajustarLargo(const QString& text, int width);
QString valorDesdeCamposSel(const QString& camposSel);  // "," -> "|", blanks removed
QString camposSelDesdeValor(const QString& valor);      // "|" -> ","
// A quoted SQL literal body: apostrophes doubled.
QString sqlTexto(const QString& value);

struct ConfigFormKey {
    QString formulario;  // cut to 100
    QString usuario;     // cut to 50
    QString nombre;      // cut to 50
};
ConfigFormKey configFormKey(const QString& programName, const QString& commandLine, const QString& usuario);
QString leerCamposSql(const ConfigFormKey& key);
QString borrarCamposSql(const ConfigFormKey& key);
QString grabarCamposSql(const ConfigFormKey& key, const QString& camposSel);

} // namespace grid
