#pragma once
// The sheet's SELECT, built from the filter boxes, the chosen warehouses and
// the two stock boxes, as pure functions so that every text is checked as a
// table of cases without a window or a database.
//
// Every value typed into a filter goes into the text between apostrophes with
// its own apostrophes doubled: what the operator types can narrow the rows,
// never change what the statement does.

#include "data/DbTexts.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace sheet {

// The filter keys, in the order their clauses are appended.
const QStringList& filterKeys();

// Filter texts by key ("CodigoDesde", ..., "FamiliaHasta"); a missing key is empty.
using SheetFilters = QMap<QString, QString>;

// The filter text W: one clause per filter whose trimmed text is not empty,
// joined by " AND ".
QString armarFiltro(const SheetFilters& filtros);

// The warehouse condition for the formatted codes (deposito = each code, OR'ed,
// rows without a warehouse included).
QString condicionDepositos(const QStringList& codigos);

// " WHERE " W " AND (" L ")", or " WHERE  (" L ")" when W is blank.
QString armarWhere(const QString& filtro, const QString& condicion);

// The SELECT over the view the stock boxes choose (the minimum box wins).
QString armarSelect(const QString& where, bool stockMinimo, bool muestraStock);

// All of it at once.
QString armarConsultaPlanilla(const SheetFilters& filtros, const QStringList& codigosDeposito, bool stockMinimo,
                              bool muestraStock);

// The selected items' codes: for each selected item, in order, the code taken
// from its last `ancho` characters (the whole trimmed item when ancho is -1),
// formatted to that width. Returns the count; with none selected `vector` is
// left as it was.
int elementosSeleccionados(const QStringList& items, const QList<bool>& seleccionados, QStringList& vector,
                           int ancho);

// An apostrophe doubled, for a value placed between apostrophes.
using dbtexts::comillas;

} // namespace sheet
