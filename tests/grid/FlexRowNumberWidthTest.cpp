// The row numbers' column takes the width the host sets in twips, wider or
// narrower from one page to the next (the numbers gain or lose a digit), and
// the cells follow it.

#include "grid/MsFlexGrid.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <vector>

TEST(FlexRowNumberWidth, FollowsTheHostsWidthAndTheCellsFollowIt)
{
    grid::MsFlexGrid g;
    g.bindMatrix(3, 2, std::vector<QString>(6));
    g.resize(400, 300);
    g.show();
    for (const auto& [twips, px] : {std::pair{600, 40}, {907, 60}, {300, 20}, {15, 0}, {0, 0}, {450, 30}}) {
        SCOPED_TRACE(twips);
        g.setColWidth(0, twips);
        QMetaObject::invokeMethod(&g, "updateGeometries");
        EXPECT_EQ(g.verticalHeader()->width(), px);
        EXPECT_EQ(g.viewport()->x(), g.verticalHeader()->geometry().right() + 1);
        EXPECT_EQ(g.ColWidth(0), twips);
    }
}
