// The grid control and its flex grid on their own, without a host or a database:
// stored properties, the filter bar's layout, cell access, and the key codes.

#include "grid/QvDbGrid.h"

#include "grid/QStringPrint.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/ui/VirtualKey.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(QvDbGridProperties, DefaultsStoredAndReadBack)
{
    platform::ScriptedPrompt prompt;
    QvDbGrid g;
    // A freshly created control pages 4000 rows, leaves fixed column widths off and stays disabled
    // until a load enables it.
    EXPECT_EQ(g.PageSize(), 4000);
    EXPECT_FALSE(g.AnchoColFijo());
    EXPECT_FALSE(g.isEnabled());
    QStringList changed;
    QObject::connect(&g, &QvDbGrid::propertyChanged, [&](const QString& n) { changed << n; });
    // setSQL appends one blank on every call, even when handed its own value: "SELECT A FROM T"
    // reads back with one trailing blank, and setting that text again gives two.
    g.setSQL(QStringLiteral("SELECT A FROM T"));
    EXPECT_EQ(g.SQL(), QStringLiteral("SELECT A FROM T "));
    g.setSQL(g.SQL());
    EXPECT_EQ(g.SQL(), QStringLiteral("SELECT A FROM T  "));
    g.setPageSize(QStringLiteral("250"));
    EXPECT_EQ(g.PageSize(), 250);
    // Every setter call raises propertyChanged with the property's name, the repeated SQL
    // included, so three names arrive for three calls.
    EXPECT_EQ(changed, QStringList({"SQL", "SQL", "PageSize"}));

    QList<QPair<QString, QVariant>> w = g.writeProperties();
    QStringList names;
    for (const auto& p : w)
        names << p.first;
    // The names and their order are both checked, so adding or moving a stored property changes
    // this list.
    EXPECT_EQ(names, QStringList({"SQL", "PrimaryKey", "PageSize", "AnchoColFijo", "CamposSel", "Campos", "OrdinalSel",
                                  "Columnas", "OcultarOrdenar", "OrderBy", "OrdenSent", "FormatDate"}));

    g.setOcultarOrdenar(true);
    // Only SQL and Find are given: the rest come back as the reader's defaults (PageSize 5, fixed
    // widths on, Order 1), not as a created control's 4000 and off.
    g.readProperties({{QStringLiteral("SQL"), QStringLiteral("SELECT B FROM U ")}, {QStringLiteral("Find"), 1}});
    EXPECT_EQ(g.SQL(), QStringLiteral("SELECT B FROM U "));
    EXPECT_EQ(g.PageSize(), 5);
    EXPECT_TRUE(g.AnchoColFijo());
    EXPECT_EQ(g.Find(), 1);
    EXPECT_EQ(g.Order(), 1);
    EXPECT_FALSE(g.OcultarOrdenar());  // never read back: it comes back as a created control has it
    // setFind marks the chosen search mode in the BUSCAR menu with a "» " prefix: 1 marks the
    // first action, 2 the second, and the other loses its mark.
    g.setFind(1);
    QMenu* menu = g.findChild<QToolButton*>(QStringLiteral("BUSCAR"))->menu();
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("» Buscar en Página Actual"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Buscar en todas las Páginas"));
    g.setFind(2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Buscar en Página Actual"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("» Buscar en todas las Páginas"));
}

TEST(QvDbGridLayout, FilterBarControlsShowTheirTexts)
{
    // Each control of the filter bar starts after the one before it, and the
    // page-size box is wide enough for its longest entry.
    platform::ScriptedPrompt prompt;
    QvDbGrid g;
    g.resize(1200, 500);
    g.show();
    // The left-to-right order the filter bar's layout must keep.
    const char* order[] = {"Label1", "CboRegistros", "Label2", "CboFiltroCampo", "txtBuscar", "Toolbar1"};
    QRect before;
    for (const char* name : order) {
        auto* w = g.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (auto* l = qobject_cast<QLabel*>(w))
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << name;
        // The first control is not compared, because the default QRect is invalid.
        if (before.isValid())
            EXPECT_GT(w->x(), before.right()) << name;
        before = w->geometry();
    }
    auto* registros = g.findChild<QComboBox*>(QStringLiteral("CboRegistros"));
    // A combo box's size hint covers its longest entry, so the box is at least that wide.
    EXPECT_GE(registros->width(), registros->sizeHint().width());
}

TEST(MsFlexGridCells, CoordinatesTextsColoursWidths)
{
    grid::MsFlexGrid g;
    g.resize(400, 300);
    g.show();
    // bind puts a fixed header row and a fixed ordinal column in front of the data: two fields by
    // three rows give 4 rows and 3 columns.
    g.bind({QStringLiteral("A"), QStringLiteral("B")},
           std::vector<QStringList>{{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}});
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.Name(), QStringLiteral("MSFlexGrid1"));
    // TextArray takes a flat index row * Cols + col: 1 is row 0, column 1, "A"; 2 * 3 + 2 = 8 is
    // row 2, column 2, "b2".
    EXPECT_EQ(g.TextArray(1), QStringLiteral("A"));
    EXPECT_EQ(g.TextArray(2 * 3 + 2), QStringLiteral("b2"));
    EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("a3"));

    QStringList ev;
    // LeaveCell logs the position being left and EnterCell the new one, so each entry shows which
    // side of the move it saw.
    QObject::connect(&g, &grid::MsFlexGrid::LeaveCell, [&] { ev << QStringLiteral("L%1%2").arg(g.Row()).arg(g.Col()); });
    QObject::connect(&g, &grid::MsFlexGrid::EnterCell, [&] { ev << QStringLiteral("E%1%2").arg(g.Row()).arg(g.Col()); });
    QObject::connect(&g, &grid::MsFlexGrid::RowColChange, [&] { ev << QStringLiteral("C"); });
    g.setRow(2);
    g.setRow(2);
    // bind leaves the current cell at 1,1; the second setRow(2) names the row already current and
    // raises nothing, so only one leave, enter and change appear.
    EXPECT_EQ(ev, QStringList({"L11", "E21", "C"}));
    EXPECT_EQ(g.Text(), QStringLiteral("a2"));
    g.setText(QStringLiteral("x"));
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("x"));
    // Colours are numbers with red in the low byte: 0x00FFFF becomes QColor(255, 255, 0) and
    // 0xFFFF00 becomes QColor(0, 255, 255).
    g.setCellBackColor(0x00FFFF);
    EXPECT_EQ(g.CellBackColor(), 0x00FFFF);
    EXPECT_EQ(grid::MsFlexGrid::oleColor(0x00FFFF), QColor(255, 255, 0));
    EXPECT_EQ(grid::MsFlexGrid::oleColor(0xFFFF00), QColor(0, 255, 255));
    g.setRow(3);
    // The colour belongs to the cell it was set on; row 3 had none, so it reads 0.
    EXPECT_EQ(g.CellBackColor(), 0);
    // setRowSel moves only the selection's end; the next setRow collapses the selection back onto
    // the new current row.
    g.setRowSel(1);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.RowSel(), 1);
    g.setRow(2);
    EXPECT_EQ(g.RowSel(), 2);

    g.setColWidth(2, 1500);
    EXPECT_EQ(g.ColWidth(2), 1500);
    // Grid column 2 is view column 1, and 1500 width units come out as 100 pixels here.
    EXPECT_EQ(g.columnWidth(1), 100);
    g.setColWidth(2, 15);
    // A very small width hides the view column instead of drawing it narrow.
    EXPECT_TRUE(g.isColumnHidden(1));
    g.setColWidth(2, 0);
    EXPECT_EQ(g.ColWidth(2), 0);

    g.setCol(1);
    const int top2 = g.CellTop();
    g.setRow(3);
    // Rows are stacked at one height, so row 3's top is row 2's top plus one cell height.
    EXPECT_EQ(g.CellTop(), top2 + g.CellHeight());
    EXPECT_GT(g.CellLeft(), 0);
    // Mouse: a click makes the cell current, Shift+click moves only the selection's end.
    int clicks = 0;
    QObject::connect(&g, &grid::MsFlexGrid::Click, [&] { ++clicks; });
    // The width is restored so that the clicked column is visible again.
    g.setColWidth(2, 1500);
    g.setRow(1);
    g.setCol(1);
    // The model leaves out the fixed row and column: model index (1, 1) is grid cell row 2, column
    // 2.
    const QRect r22 = g.visualRect(g.model()->index(1, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, r22.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    const QRect r32 = g.visualRect(g.model()->index(2, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, r32.center());
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.RowSel(), 3);

    // Clear empties the texts but keeps the grid's shape.
    g.Clear();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_TRUE(g.TextMatrix(1, 1).isEmpty());
}

TEST(GridKeyCodes, ReplacedCodeTurnsBackIntoItsKey)
{
    // A host that replaces KeyCode hands the grid or the editor the key that code
    // stands for; every code the grid reports comes back as the same key.
    const int keys[] = {Qt::Key_Backspace, Qt::Key_Tab,   Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
                        Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,  Qt::Key_Home,   Qt::Key_Left,
                        Qt::Key_Up,        Qt::Key_Right, Qt::Key_Down,   Qt::Key_Insert, Qt::Key_Delete,
                        Qt::Key_A,         Qt::Key_Z,     Qt::Key_0,      Qt::Key_9,      Qt::Key_F1,
                        Qt::Key_F12,       Qt::Key_Comma, Qt::Key_Period, Qt::Key_Minus};
    // Each key must map to a non-zero code and come back unchanged from that code.
    for (int k : keys) {
        const int code = platform::vkFromQtKey(k);
        ASSERT_NE(code, 0) << k;
        EXPECT_EQ(platform::qtKeyFromVk(code), k) << k;
    }
    // Keypad keys share the plain keys' codes: keypad Enter reports Return, and keypad 7 comes
    // back as plain 7.
    EXPECT_EQ(platform::vkFromQtKey(Qt::Key_Enter), platform::vk::Return);
    EXPECT_EQ(platform::qtKeyFromVk(platform::vkFromQtKey(Qt::Key_7, Qt::KeypadModifier)), Qt::Key_7);
    // Modifiers and buttons are folded into single numbers: Shift with Alt, and left with middle,
    // each give 5.
    EXPECT_EQ(platform::vkShift(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(platform::vkButtons(Qt::LeftButton | Qt::MiddleButton), 5);
}
