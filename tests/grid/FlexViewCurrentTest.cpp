// The current cell moved while the view's own current index follows later: the
// cell events run at once, the view catches up when asked or when the grid is
// reshaped.

#include "grid/MsFlexGrid.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>

#include <vector>

TEST(FlexViewCurrent, CellEventsRunAtOnceAndTheViewFollowsWhenAsked)
{
    grid::MsFlexGrid g;
    g.bindMatrix(6, 4, std::vector<QString>(24));
    int entradas = 0, salidas = 0;
    QObject::connect(&g, &grid::MsFlexGrid::EnterCell, [&] { ++entradas; });
    QObject::connect(&g, &grid::MsFlexGrid::LeaveCell, [&] { ++salidas; });
    // The view's index of a flex cell (the view starts at the first data row and column).
    auto vistaEn = [&](int fila, int columna) { return g.model()->index(fila - 1, columna - 1); };
    ASSERT_EQ(g.currentIndex(), vistaEn(1, 1));

    g.setViewCurrentLater(true);
    g.setRow(3);
    g.setCol(2);
    g.setRow(5);
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(entradas, 3);
    EXPECT_EQ(salidas, 3);
    EXPECT_EQ(g.currentIndex(), vistaEn(1, 1));
    g.setViewCurrentLater(false);
    EXPECT_EQ(g.currentIndex(), vistaEn(5, 2));

    // Off: every move is followed at once.
    g.setRow(2);
    EXPECT_EQ(g.currentIndex(), vistaEn(2, 2));

    // Reshaping the grid brings the view along too; turning it off then changes nothing.
    g.setViewCurrentLater(true);
    g.setRow(4);
    g.setCols(5);
    EXPECT_EQ(g.currentIndex(), vistaEn(4, 2));
    g.setRow(3);
    g.setViewCurrentLater(false);
    EXPECT_EQ(g.currentIndex(), vistaEn(3, 2));
    EXPECT_EQ(entradas, 6);
}
