#pragma once
// The grid's search condition, page-size box and menu marks, as pure
// functions over the grid's state, so that each rule is a table of cases.

#include "grid/GridSql.h"

#include <QString>
#include <QStringList>

namespace grid {

// ---- search in all pages ----------------------------------------------------------------------

struct BusquedaInput {
    QString texto;               // as typed (placed in the condition with its apostrophes doubled)
    bool todos = true;           // the field box reads "Todos"
    QStringList encabezados;     // header texts of grid columns 1 .. Cols - 1
    QString campo;               // the chosen field (when not "Todos")
    int posicionCampo = -1;      // its position in the select list (ListIndex - 1)
    QString columnasFecha;       // "|n|" per date field
    Dialect dialecto = Dialect::SqlServer;
};

struct BusquedaResultado {
    QString condicion;           // "" when nothing is added
    bool fechaInvalida = false;  // a date field with a text that is no date
};

// The condition one search adds, "" for an empty text and for "Todos" over
// columns that all refuse the text.
BusquedaResultado condicionBusqueda(const AliasTable& alias, const BusquedaInput& in);
// The accumulated condition with one more added (" and " between them).
QString acumularFiltro(const QString& filtro, const QString& condicion);
// The locale's date test for a search text.
bool esFechaBusqueda(const QString& texto);

// ---- page-size box ---------------------------------------------------------------------------

// A character the box accepts from the keyboard (digits only).
bool caracterTamanoPagina(QChar c);

struct TamanoPagina {
    long valor = 0;
    QString mensaje;  // "" when the value is accepted without a word
};
// Enter in the box: the leading number clamped to 1..2000 with the operator's
// message; a text that is no whole number keeps actual.
TamanoPagina tamanoPaginaDesdeTexto(const QString& texto, long actual);

// ---- menu marks --------------------------------------------------------------------------------

// A click on item (1 or 2) of a two-item mode menu: the item takes the mark
// "» " and the other loses it. Returns the new mode, 0 when the item was
// already the chosen one (nothing changes then).
int marcarItemMenu(QString& item1, QString& item2, int item);

} // namespace grid
