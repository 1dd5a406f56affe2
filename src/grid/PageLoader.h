#pragma once
// PageLoader: runs the grid's texts on a database object and hands back what
// they give: the number of rows of a query, the field names of an empty one,
// and a page as a text matrix. The engine's fast read (Connection::readTextMatrix)
// is tried first; the recordset path reads what it cannot, and reports errors
// through the database object as every read does.

#include "grid/GridQuery.h"
#include "grid/KeysetPaging.h"
#include "platform/ado/TextMatrix.h"

#include <QString>
#include <QStringList>

#include <optional>

class DB_Dll;

namespace platform {
class Recordset;
}

namespace grid {

struct Page {
    bool opened = false;        // the query opened
    bool hasRows = false;       // matrix holds at least one row of values
    bool readFailed = false;    // the query did not open or its rows could not be read: nothing to show
    QStringList fieldNames;     // without rows: the fields of the opened query
    platform::TextMatrix matrix;  // with rows: row 0 field names, column 0 empty
};

// A number as the grid shows it: plain digits, up to four decimals, no
// trailing zeros ("100000", "12.5"), never an exponent, the decimal separator
// the locale's (QLocale(): "12,5" in Spanish), as the operator types it.
QString textoNumero(double valor);
// The real numbers of a page read by the engine (their shortest exact texts)
// written as the grid shows them.
void numerosParaMostrar(platform::TextMatrix& pagina);

class PageLoader {
public:
    explicit PageLoader(DB_Dll* db) : m_db(db) {}

    // The number of rows the count query of q gives; opened tells whether it
    // could be run. Throws what the database object throws.
    long count(const GridQuery& q, bool& opened) const;
    // The field names of sql (opened for them; the rewritten text is written back).
    QStringList fieldNames(QString& sql) const;
    // The page pageQuery gives. A query that does not open is reported by the
    // database object and gives a page whose read failed.
    Page load(const QString& pageQuery, long reserveRows) const;
    // The first key of every page of q: one pass over the order's columns,
    // streamed (no row kept). Nothing when the pass could not run (the caller
    // keeps the LIMIT/OFFSET form).
    std::optional<PageBoundaries> limites(const KeysetQuery& q) const;

    // Opens sql read-only, forward-only; false when it did not open.
    bool open(QString& sql, platform::Recordset& rs) const;
    void close(platform::Recordset& rs) const;

private:
    DB_Dll* m_db;
};

} // namespace grid
