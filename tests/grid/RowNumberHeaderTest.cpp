// The row numbers' header of the inner grid lays out as a plain header does,
// without measuring its numbers when the host fixed its width.

#include "grid/MsFlexGrid.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Caso {
    const char* nombre;
    int twips;     // the row numbers' column width the host sets; -1 none
    int esperado;  // its width in pixels; -1: what a plain header's hint gives
};

TEST(RowNumberHeader, TakesTheFixedWidthOrMeasuresAsAPlainHeader)
{
    const std::vector<Caso> casos = {
        {"fixed by the host", 600, 40},
        {"fixed, odd twips rounded", 607, 40},
        {"hidden by the host", 15, 0},
        {"not fixed: measured", -1, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        grid::MsFlexGrid g;
        std::vector<QString> textos(size_t(301) * 2);
        for (int r = 1; r <= 300; ++r)
            textos[size_t(r) * 2] = QString::number(99700 + r);  // numbers of six digits
        g.bindMatrix(301, 2, std::move(textos));
        g.resize(400, 300);
        g.setColWidth(0, c.twips);
        g.show();
        QHeaderView plano(Qt::Vertical);
        plano.setModel(g.model());
        plano.setDefaultSectionSize(g.verticalHeader()->defaultSectionSize());
        const int esperado = c.esperado >= 0 ? c.esperado : plano.sizeHint().width();
        EXPECT_EQ(g.verticalHeader()->sizeHint().width(), esperado);
        // The view lays the header and the cells out by that width.
        QMetaObject::invokeMethod(&g, "updateGeometries");
        EXPECT_EQ(g.verticalHeader()->width(), esperado);
        EXPECT_EQ(g.viewport()->x(), g.verticalHeader()->geometry().right() + 1);
    }
}

// The row numbers gain or lose a digit from one page to the next: the column
// is fixed again, wider or narrower, and the cells follow it.
TEST(RowNumberHeader, AFixedWidthWidenedOrNarrowedIsLaidOutAgain)
{
    grid::MsFlexGrid g;
    g.bindMatrix(3, 2, std::vector<QString>(6));
    g.resize(400, 300);
    g.show();
    for (const auto& [twips, px] : {std::pair{600, 40}, {900, 60}, {300, 20}, {0, 0}, {450, 30}}) {
        SCOPED_TRACE(twips);
        g.setColWidth(0, twips);
        QMetaObject::invokeMethod(&g, "updateGeometries");
        EXPECT_EQ(g.verticalHeader()->minimumWidth(), px);
        EXPECT_EQ(g.verticalHeader()->maximumWidth(), px);
        EXPECT_EQ(g.verticalHeader()->width(), px);
        EXPECT_EQ(g.viewport()->x(), g.verticalHeader()->geometry().right() + 1);
        EXPECT_EQ(g.ColWidth(0), twips);
    }
}

} // namespace
