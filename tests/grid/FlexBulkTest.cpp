// A bulk change of the inner grid announces, at its end, only the parts it touched.

#include "grid/MsFlexGrid.h"

#include <QAbstractItemModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each case pairs a set of changes with what endBulk must announce: datos means exactly one
// dataChanged, horizontal and vertical mean at least one headerDataChanged of that orientation.
struct Caso {
    const char* nombre;
    std::function<void(grid::MsFlexGrid&)> cambios;
    bool datos;
    bool horizontal;
    bool vertical;
};

TEST(FlexBulk, AnnouncesOnlyThePartsItTouched)
{
    const std::vector<Caso> casos = {
        {"nothing changed", [](grid::MsFlexGrid&) {}, false, false, false},
        {"the corner only", [](grid::MsFlexGrid& g) { g.setTextMatrix(0, 0, QStringLiteral("#")); }, false, false, false},
        {"cell colours (a page's marks)",
         [](grid::MsFlexGrid& g) {
             // Two cells apart still expect a single dataChanged, so a bulk's data changes are
             // announced together rather than once per cell.
             g.setCellBackColorAt(1, 1, 0x00FFFF);
             g.setCellBackColorAt(2, 2, 0x00FFFF);
         },
         true, false, false},
        {"a cell's text", [](grid::MsFlexGrid& g) { g.setTextMatrix(2, 1, QStringLiteral("x")); }, true, false, false},
        {"a field name", [](grid::MsFlexGrid& g) { g.setTextMatrix(0, 2, QStringLiteral("F")); }, false, true, false},
        {"row numbers",
         [](grid::MsFlexGrid& g) {
             // Column 0 below row 0 holds the row numbers, so writing there is announced as a
             // vertical header change and not as data.
             g.setTextMatrix(1, 0, QStringLiteral("1"));
             g.setTextMatrix(2, 0, QStringLiteral("2"));
         },
         false, false, true},
        {"everything",
         [](grid::MsFlexGrid& g) {
             g.setTextMatrix(1, 0, QStringLiteral("1"));
             g.setTextMatrix(0, 1, QStringLiteral("F"));
             g.setCellBackColorAt(1, 1, 0x00FFFF);
         },
         true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        grid::MsFlexGrid g;
        // On a 3 x 3 page the cases show the split: row 0 is announced as the horizontal header,
        // column 0 as the vertical one, (0,0) as neither, and rows and columns 1-2 as data.
        g.bindMatrix(3, 3, std::vector<QString>(9));
        QAbstractItemModel* m = g.model();
        QSignalSpy datos(m, &QAbstractItemModel::dataChanged);
        QSignalSpy encabezados(m, &QAbstractItemModel::headerDataChanged);
        g.beginBulk();
        c.cambios(g);
        // Checked before endBulk: no signal may leave while the bulk is open.
        EXPECT_EQ(datos.count() + encabezados.count(), 0) << "announced before the bulk ended";
        g.endBulk();
        EXPECT_EQ(datos.count(), c.datos ? 1 : 0);
        bool horizontal = false, vertical = false;
        // The first argument of headerDataChanged is its orientation; repeated signals of one
        // orientation set the same flag, so only which orientations were announced is compared.
        for (const QList<QVariant>& s : encabezados)
            (s.at(0).value<Qt::Orientation>() == Qt::Horizontal ? horizontal : vertical) = true;
        EXPECT_EQ(horizontal, c.horizontal);
        EXPECT_EQ(vertical, c.vertical);
        // What a bulk touched is forgotten with it: the next one starts clean.
        datos.clear();
        encabezados.clear();
        g.beginBulk();
        g.endBulk();
        EXPECT_EQ(datos.count() + encabezados.count(), 0);
    }
}

} // namespace
