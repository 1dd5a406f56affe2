// Row numbers made when asked for answer, and are announced, as the numbers
// written into column 0 row by row.

#include "grid/MsFlexGrid.h"

#include <QAbstractItemModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// What a grid shows and reads in column 0 (and a data column beside it).
std::vector<QString> vista(const grid::MsFlexGrid& g)
{
    // Reads each row's first two columns (one if the grid has a single column) through four paths:
    // the copying accessor, the block accessor, the length, and the flat index r * Cols + c. It
    // then adds the model's vertical header labels, so two grids compare equal only when every
    // path agrees.
    std::vector<QString> out;
    const QAbstractItemModel* m = g.model();
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < qMin(2, g.Cols()); ++c) {
            out.push_back(g.TextMatrix(r, c));
            out.push_back(g.textoEnBloque(r, c));
            out.push_back(QString::number(g.textLength(r, c)));
            out.push_back(g.TextArray(r * g.Cols() + c));
        }
    for (int s = 0; s < m->rowCount(); ++s)
        out.push_back(m->headerData(s, Qt::Vertical, Qt::DisplayRole).toString());
    return out;
}

// Each row's number written as a text, as the grid's host did.
void numerarUnoAUno(grid::MsFlexGrid& g, long base)
{
    // Row 0 holds the field names and is skipped; row r gets r + base, so base 4000 writes "4001"
    // into row 1.
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, QString::number(r + base));
}

// One step, run on both grids; steps that ignore the bool do the same thing to each.
struct Paso {
    const char* nombre;
    std::function<void(grid::MsFlexGrid&, bool)> hacer;  // bool: numbers made when asked
};

// With enBloque the numbering sits inside beginBulk/endBulk, so its announcements come at endBulk;
// the "outside a bulk" step passes false to compare unbatched numbering too.
void numerar(grid::MsFlexGrid& g, bool alPedir, long base, bool enBloque)
{
    if (enBloque)
        g.beginBulk();
    if (alPedir)
        g.setRowNumbers(base);
    else
        numerarUnoAUno(g, base);
    if (enBloque)
        g.endBulk();
}

} // namespace

TEST(FlexRowNumbers, AnswerAndAnnounceAsNumbersWrittenRowByRow)
{
    // The steps run in order on the same two grids, each starting from the state the previous one
    // left: "numbers written by hand as they stand" follows the cut to 4 rows and 5 columns, and
    // "numbers on no rows" follows a page of only row 0, where numerarUnoAUno writes nothing.
    const std::vector<Paso> pasos = {
        {"first page", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 0, true); }},
        {"the same numbers again", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 0, true); }},
        {"next page", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 4000, true); }},
        {"outside a bulk", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 8000, false); }},
        {"a row's number overwritten", [](grid::MsFlexGrid& g, bool) { g.setTextMatrix(3, 0, "x"); }},
        {"numbers over an overwritten one", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 8000, true); }},
        {"a data cell written", [](grid::MsFlexGrid& g, bool) { g.setTextMatrix(2, 1, "d"); }},
        {"more rows", [](grid::MsFlexGrid& g, bool) { g.setRows(9); }},
        {"numbers on more rows", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 10, true); }},
        {"fewer rows", [](grid::MsFlexGrid& g, bool) { g.setRows(4); }},
        {"more columns", [](grid::MsFlexGrid& g, bool) { g.setCols(5); }},
        {"numbers written by hand as they stand", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 10, true); }},
        {"cleared", [](grid::MsFlexGrid& g, bool) { g.Clear(); }},
        {"numbers after clearing", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 100, true); }},
        {"a new page bound", [](grid::MsFlexGrid& g, bool) {
             // Flat index 4 on a 3-column page is row 1, column 1 (1 * 3 + 1).
             std::vector<QString> t(4 * 3);
             t[4] = "r1";
             g.bindMatrix(4, 3, std::move(t));
         }},
        {"numbers on the new page", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 100, true); }},
        {"a page of no rows", [](grid::MsFlexGrid& g, bool) { g.bindMatrix(1, 3, std::vector<QString>(3)); }},
        {"numbers on no rows", [](grid::MsFlexGrid& g, bool p) { numerar(g, p, 5, true); }},
    };
    // escritos gets its numbers written row by row and pedidos gets them made when asked; both
    // start from the same empty 6 x 3 page.
    grid::MsFlexGrid escritos, pedidos;
    for (grid::MsFlexGrid* g : {&escritos, &pedidos})
        g->bindMatrix(6, 3, std::vector<QString>(18));
    QSignalSpy avisosEscritos(escritos.model(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy avisosPedidos(pedidos.model(), &QAbstractItemModel::headerDataChanged);
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        // Cleared each step, so the emptiness check judges only what that step announced.
        avisosEscritos.clear();
        avisosPedidos.clear();
        p.hacer(escritos, false);
        p.hacer(pedidos, true);
        EXPECT_EQ(vista(pedidos), vista(escritos));
        // Announced whenever numbers written row by row are (one range for all of them).
        EXPECT_EQ(avisosPedidos.isEmpty(), avisosEscritos.isEmpty());
        // Whatever the made-when-asked grid announces must concern the vertical header, where the
        // row numbers show.
        for (const QList<QVariant>& a : avisosPedidos)
            EXPECT_EQ(a.at(0).value<Qt::Orientation>(), Qt::Vertical);
    }
}
