#pragma once
// The sheet's row count from the tables it is made of, for the embedded
// engine, where the sheet's views are ours: every article is shown once per
// warehouse (the view joins every article to every warehouse and takes the
// levels row when there is one), so the rows are the articles that match the
// filter boxes times the warehouses the list selects. Counting that way reads
// two indexes instead of the cross join.
//
// The stock-minimum box keeps only rows whose stock is below their minimum:
// that needs the join, and then there is no count text (the grid counts the
// query itself). The page query and the text the export reads stay the
// sheet's SELECT.

#include "sheet/SheetQuery.h"

#include <QString>
#include <QStringList>

namespace sheet {

// The count text for the sheet's query with these boxes, or "" when only the
// query itself can count it.
QString textoConteo(const SheetFilters& filtros, const QStringList& codigosDeposito, bool stockMinimo,
                    bool muestraStock);

// The number of warehouses the list's codes name (each article's rows on the sheet).
QString textoDepositos(const QStringList& codigosDeposito);

// The articles that match the filter boxes, in code order: each gives one row
// per selected warehouse, so a page can be anchored at an article.
QString articulosEnOrden(const SheetFilters& filtros);

} // namespace sheet
