#pragma once
// PageLoader: runs the grid's texts on a database object and hands back what
// they give: the number of rows of a query, the field names of an empty one,
// and a page ready to show: chosen (by key or by position), in its order, the
// host's columns split off, its numbers as the grid shows them. The engine's
// fast read (Connection::readTextMatrix) is tried first; the recordset path
// reads what it cannot, and reports errors through the database object as
// every read does.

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

// What a page read came to.
enum class PageOutcome {
    Read,    // rows to show
    Empty,   // the query opened and gave no row
    Failed,  // the query did not open or its rows could not be read (reported): nothing to show
};

// A page as the grid shows it.
struct Page {
    PageOutcome outcome = PageOutcome::Failed;
    QString text;                     // the text that read it
    QStringList fieldNames;           // Empty: the fields of the opened query
    platform::TextMatrix matrix;      // Read: row 0 field names, column 0 empty, the rows in the
                                      // page's order and its numbers as the grid shows them
    platform::TextMatrix hostColumns; // the host's columns, split off a page sought by key
                                      // (`separarAnexas`); empty otherwise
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

    // The number of rows the count query of q gives; nothing when it could not
    // be run. Throws what the database object throws.
    std::optional<long> count(const GridQuery& q) const;
    // The field names of sql (opened for them; the text as the data layer
    // rewrote it is written back, as AbrirRecordset does).
    QStringList fieldNames(QString& sql) const;
    // Page `numero` of q's `total` rows, read as the grid shows it: on the
    // embedded engine sought by key where `pager` serves it (its keys are kept
    // in the pager for the next step), else by position.
    Page pagina(const GridQuery& q, KeysetPager& pager, int numero, long total) const;
    // The page `texto` gives, its parameters bound to `valores`; the stored
    // values of the columns `claves` in its first and last rows are kept
    // (`TextMatrix::firstKept`). A query that does not open is reported by the
    // database object and gives a failed read.
    Page load(const QString& texto, long reserveRows, const KeyValues& valores = {},
              const QStringList& claves = {}) const;
    // The first key of every page of q: one pass over the order's columns,
    // streamed (no row kept). Nothing when the pass could not run (the caller
    // keeps the LIMIT/OFFSET form).
    std::optional<PageBoundaries> limites(const KeysetQuery& q) const;

    // Opens sql read-only, forward-only (the rewritten text written back); false when it did not open.
    bool open(QString& sql, platform::Recordset& rs) const;
    void close(platform::Recordset& rs) const;

private:
    DB_Dll* m_db;
};

} // namespace grid
