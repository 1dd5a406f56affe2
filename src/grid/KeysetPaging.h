#pragma once
// Paging by key on the embedded engine: every page is found by seeking from a
// key instead of counting rows off from the start, so the last page or page
// 150 costs what the first page costs.
//
// The texts here are the same slice of the same total order that the
// LIMIT/OFFSET form gives (the order's columns, the key last): the next page
// starts after the current page's last key, the previous one ends before its
// first key, the last page is read backwards from the end (both come last row
// first, straight off the index: the caller turns the page round,
// `invertirFilas`), and any other page starts at its first key, found
// in a table of page-boundary keys that one pass over the order's columns
// fills when a jump first needs it. A host that knows how many rows each of
// its order's first-column values gives (the sheet: one per selected
// warehouse) can instead anchor a page at that column's value by an offset
// over its own index (`AnclaPorGrupo`).
//
// Preconditions, checked by the caller (`keysetAplicable`): the order is
// ascending, its columns are plain names of the page's result, and the key
// makes it total. A seek starts only from a row whose order values are all
// known and not NULL, bound as the engine stored them (a text's own bytes, a
// real's own bits: a text of either would not always read back the same);
// the engine puts NULLs first, so a page read forwards from such a
// row is whole, and one read backwards looks for the NULLs among its ties. The
// rows that are NULL in the order's first column lie before all others: a
// page read backwards that reaches them comes short, and the caller reads it
// by LIMIT/OFFSET. A sort the operator chose keeps the LIMIT/OFFSET form, and
// so does an order on a name the select list gives to anything but the column
// itself (`columnasPropias`): ORDER BY would read the list's value there and
// WHERE the table's.
//
// Only the embedded engine's dialect is written here: only its driver seeks
// pages by key (`EngineDriver::pagesByKey`); the other engines' page texts are
// their drivers' (through GridSql).

#include "platform/ado/TextMatrix.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace grid {

struct KeysetQuery {
    QString from;         // table or view named after FROM
    QString where;        // the condition, with or without its leading WHERE; "" for none
    QString lista;        // the select list, "," separated
    QStringList orden;    // the order's columns, the key last
    long pageSize = 0;
};

// The values of the order's columns in one row as the engine stores them; a
// Null one cannot start a seek. The texts below take them as their
// parameters ?1, ?2, ... in the order's order.
using KeyValues = QList<platform::StoredValue>;

// "(a, b)" for one or several columns.
QString filaDeValores(const QStringList& items);

QString primeraPagina(const KeysetQuery& q);
// The page after the one whose last row holds the key bound.
QString paginaSiguiente(const KeysetQuery& q);
// The page before the one whose first row holds the key bound, last row first.
QString paginaAnterior(const KeysetQuery& q);
// The last `filas` rows, last row first.
QString ultimasFilas(const KeysetQuery& q, long filas);
// A page read last row first put in order: its data rows (1..) reversed, the
// field names' row kept.
void invertirFilas(platform::TextMatrix& pagina);
// A page read with its host's columns after the grid's own (`GridQuery::anexas`):
// the last `k` columns are taken out of it and handed back as a matrix of their
// own (row 0 their names, no ordinal column). Nothing is taken, and an empty
// matrix comes back, when the page's last field names are not `nombres`
// (compared without regard to case).
platform::TextMatrix separarAnexas(platform::TextMatrix& pagina, const QStringList& nombres);
// A page that starts at the row holding the key bound.
QString paginaDesde(const KeysetQuery& q);
// The boundary pass: the order's columns of every row, in order.
QString clavesEnOrden(const KeysetQuery& q);

// A host's anchor: each value of the order's first column gives exactly
// `filasPorGrupo` rows, and `gruposEnOrden` lists those values in order
// ("SELECT IDARTICULO FROM MA_ARTICULOS WHERE ... ORDER BY IDARTICULO").
struct AnclaPorGrupo {
    QString gruposEnOrden;
    long filasPorGrupo = 0;
};
// The page whose first row is row `saltar` (0-based) of the order, anchored
// by the host's groups: the group at saltar / filasPorGrupo, then
// saltar % filasPorGrupo rows into it.
QString paginaPorGrupo(const KeysetQuery& q, const AnclaPorGrupo& ancla, long long saltar);

// True when the order can be served by seeking: at least the key, every
// column a plain name (letters, digits, "_", optionally in brackets).
bool keysetAplicable(const QStringList& orden);
// The order's columns of a plain " Order by A, B " text (brackets kept off,
// "Asc" allowed); nothing when a term is descending, an expression or empty.
std::optional<QStringList> columnasDeOrden(const QString& orderBy);
// True when no item of the select list `lista` takes the name of one of the
// order's columns but the column itself (`[C]`, `C`, `t.C`, `C AS C`): an item
// such as `CONVERT(decimal(10,2), C) AS C` is false.
bool columnasPropias(const QString& lista, const QStringList& orden);

// The first key of every page, filled by one pass over the rows in order.
class PageBoundaries {
public:
    explicit PageBoundaries(long pageSize = 0) : m_pageSize(pageSize) {}
    // Offers the keys of the next row of the pass; keeps those that begin a page.
    void ofrecer(long long fila, const KeyValues& clave);
    // The first key of page `pagina` (1-based); nothing when the pass did not reach it.
    std::optional<KeyValues> inicio(int pagina) const;
    int paginas() const { return int(m_inicios.size()); }
    long pageSize() const { return m_pageSize; }

private:
    long m_pageSize;
    QList<KeyValues> m_inicios;
};

// The text that loads a page; "" when no seek serves it.
struct TextoDePagina {
    QString texto;
    KeyValues valores;     // bound to the text's parameters
    bool alReves = false;  // the rows come last first (`invertirFilas`)
};

// Which text loads a page: by key when the last page shown gives a key to
// seek from (or the page is the first or the last, or the host anchors it, or
// the caller filled the page-boundary table), else nothing, and the caller
// keeps the LIMIT/OFFSET form. It remembers the
// first and last key of the page last shown; a different query, order or page
// size forgets them.
class KeysetPager {
public:
    // The page `pagina` of `total` rows (1-based), or no text when no seek serves
    // it. `ancla` may serve any page when the host gave one.
    TextoDePagina consulta(const KeysetQuery& q, int pagina, long total, const AnclaPorGrupo* ancla = nullptr);
    // The page just shown: its number and, for its first and last rows, the
    // values of the order's columns.
    void recordar(const KeysetQuery& q, int pagina, const KeyValues& primera, const KeyValues& ultima);
    void olvidar();
    // The first key of every page of q, filled by the caller's pass over
    // `clavesEnOrden`: a jump that nothing else serves seeks from it. Kept until
    // another query, order or page size, or `olvidarLimites` (the rows were
    // counted again).
    void guardarLimites(const KeysetQuery& q, PageBoundaries limites);
    bool tieneLimites(const KeysetQuery& q) const;
    void olvidarLimites();

private:
    static QString firma(const KeysetQuery& q);
    static bool completa(const KeyValues& k, const KeysetQuery& q);

    QString m_firma;
    int m_pagina = 0;
    KeyValues m_primera;
    KeyValues m_ultima;
    QString m_firmaLimites;
    PageBoundaries m_limites;
};

} // namespace grid
