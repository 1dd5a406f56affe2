/*
 * Tests the column chooser at two levels. The first is plain functions: cargarLista turns a
 * '|'-ended list of bracketed names, a '|'-ended position list and a ', '-joined choice into
 * checked items, aplicar turns items back into those texts, and subir and bajar reorder them. The
 * second is the FrmCampos dialog, which runs them through its controls. Dialog tests set the g*
 * inputs and queue a singleShot that works the controls once exec's event loop is running. They
 * then read Cancelar and the g* outputs after exec returns.
 */
#include "grid/FrmCampos.h"

#include "QStringPrint.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using grid::campos::Item;
using grid::campos::Lista;

namespace {

// Checked items print as "+text" and unchecked as "-text", joined by single spaces: {A checked, B
// not} gives "+A -B", and an empty list gives "".
QString textoItems(const QList<Item>& items)
{
    QStringList out;
    for (const Item& it : items)
        out << (it.marcado ? QStringLiteral("+") : QStringLiteral("-")) + it.texto;
    return out.join(u' ');
}

} // namespace

TEST(FrmCamposText, LoadingTable)
{
    struct Case {
        const char* why;
        QString campos, ordinal, sel;
        QString items;   // "+" checked, "-" unchecked
        QString ultimo;
    };
    // The last name in campos is never listed and comes back as ultimoCampo. With positions, the
    // checked names come first in the choice's order, as "1|3|" with "[A], [C], [Z]" gives "+A +C"
    // before the unchecked B. With none, case three drops A and C named in the choice, yet case
    // four still offers B when the choice is exactly "[B]".
    const QList<Case> cases{
        {"nothing chosen: all unchecked, the last set aside", "[A]|[B]|[C]|[Z]|", "", "", "-A -B -C", "Z"},
        {"after an apply: checked first, the rest, the set-aside column back last", "[A]|[B]|[C]|[Z]|", "1|3|",
         "[A], [C], [Z]", "+A +C -B", "Z"},
        {"no positions: only the columns not named are offered", "[A]|[B]|[C]|[Z]|", "", "[A], [C]",
         "-B", "Z"},
        {"a column equal to the whole choice is offered too", "[A]|[B]|[C]|", "", "[B]", "-A -B", "C"},
        {"blanks beside the commas are ignored in the names", "[A]|[B]|[Z]|", "1|", " [B] ,[Z]", "+B -A", "Z"},
        {"entry names keep their blanks", "[ A]|[B]|", "", "", "- A", "B"},
        {"column names compare with letter case", "[a]|[B]|[Z]|", "1|", "[A], [Z]", "+A -a -B", "Z"},
        {"an unterminated last column is still read", "[A]|[B]|[Z]", "", "", "-A -B", "Z"},
        {"an unterminated position list ends", "[A]|[B]|[Z]|", "1", "[A], [Z]", "+A -B", "Z"},
        {"as many positions as names: the last name is taken whole", "[A]|[B]|[Z]|", "1|2|", "[A], [B]",
         "+A +B", "Z"},
        {"more positions than names: loading stops at the names", "[A]|[B]|[Z]|", "1|2|3|4|", "[A]", "+A -B", "Z"},
        {"empty input: an empty list", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const Lista l = grid::campos::cargarLista(c.campos, c.ordinal, c.sel);
        EXPECT_EQ(textoItems(l.items), c.items) << c.why;
        EXPECT_EQ(l.ultimoCampo, c.ultimo) << c.why;
    }
}

TEST(FrmCamposText, ApplyTable)
{
    struct Case {
        QList<Item> items;
        QString ultimo;
        QString sel, ordinal, orden;
    };
    // camposSel is the checked items in list order plus the last field, ordinalSel their 1-based
    // places in the list, and camposOrden every item plus the last field. A and C checked among A,
    // B, C gives "1|3|", and an empty list still orders "[Z]".
    const QList<Case> cases{
        {{{"A", true}, {"B", false}, {"C", true}}, "Z", "[A], [C], [Z]", "1|3|", "[A], [B], [C], [Z]"},
        {{{"A", true}, {"B", true}, {"C", true}}, "Z", "[A], [B], [C], [Z]", "1|2|3|", "[A], [B], [C], [Z]"},
        {{{"A", false}, {"B", false}}, "Z", "", "", "[A], [B], [Z]"},
        {{}, "Z", "", "", "[Z]"},
    };
    for (const Case& c : cases) {
        const grid::campos::Seleccion s = grid::campos::aplicar(c.items, c.ultimo);
        EXPECT_EQ(s.camposSel, c.sel);
        EXPECT_EQ(s.ordinalSel, c.ordinal);
        EXPECT_EQ(s.camposOrden, c.orden);
    }
}

TEST(FrmCamposText, ApplyThenLoadGivesTheSameList)
{
    // C and B are checked at places 1 and 3. Loading against the names in another order brings
    // them back first, C then B, with A last and unchecked.
    const QList<Item> items{{"C", true}, {"A", false}, {"B", true}};
    const grid::campos::Seleccion s = grid::campos::aplicar(items, QStringLiteral("ID"));
    const Lista l = grid::campos::cargarLista(QStringLiteral("[A]|[B]|[C]|[ID]|"), s.ordinalSel, s.camposSel);
    EXPECT_EQ(textoItems(l.items), QStringLiteral("+C +B -A"));
    EXPECT_EQ(l.ultimoCampo, QStringLiteral("ID"));
}

TEST(FrmCamposText, MovingCarriesOnlyTheTextAndStopsAtTheEnds)
{
    struct Case {
        bool arriba;
        int desde;
        QString items;
        int nuevo;
    };
    // The moved item keeps its text but arrives unchecked, while the neighbour it passes keeps its
    // mark: checked C moved up from 2 gives "+A -C -B" at index 1. At the ends (up from 0, down
    // from 2) nothing changes and the same index comes back.
    const QList<Case> cases{
        {true, 2, "+A -C -B", 1},
        {true, 1, "-B +A +C", 0},
        {true, 0, "+A -B +C", 0},
        {false, 0, "-B -A +C", 1},
        {false, 2, "+A -B +C", 2},
        {false, 1, "+A +C -B", 2},
    };
    for (const Case& c : cases) {
        QList<Item> items{{"A", true}, {"B", false}, {"C", true}};
        const int nuevo = c.arriba ? grid::campos::subir(items, c.desde) : grid::campos::bajar(items, c.desde);
        EXPECT_EQ(nuevo, c.nuevo);
        EXPECT_EQ(textoItems(items), c.items) << c.arriba << c.desde;
    }
}

TEST(FrmCamposDialog, TicksMovesAndAppliesThroughItsControls)
{
    FrmCampos dlg;
    dlg.gCampos = QStringLiteral("[A]|[B]|[C]|[Z]|");
    dlg.gOrdinalSel = QString();
    dlg.gCamposSel = QString();
    // The list shows three rows because Z, the last name, is held back.
    QTimer::singleShot(0, &dlg, [&] {
        QListWidget* lista = dlg.findChild<QListWidget*>(QStringLiteral("LstLista"));
        ASSERT_EQ(lista->count(), 3);
        lista->item(0)->setCheckState(Qt::Checked);
        lista->item(2)->setCheckState(Qt::Checked);
        // B down one place: it travels unchecked to the end
        lista->setCurrentRow(1);
        // Moved down, B lands at row 2 unchecked, so applying finds A and C checked at list places
        // 1 and 2.
        QTest::mouseClick(dlg.findChild<QLabel*>(QStringLiteral("ImgBaja")), Qt::LeftButton);
        EXPECT_EQ(lista->item(2)->text(), QStringLiteral("B"));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("CmdAplica")), Qt::LeftButton);
    });
    dlg.exec();
    EXPECT_FALSE(dlg.Cancelar);
    EXPECT_FALSE(dlg.isVisible());
    // Applying empties gCampos; gCamposOrden keeps the new order, B after C, with Z appended last.
    EXPECT_EQ(dlg.gCampos, QString());
    EXPECT_EQ(dlg.gCamposSel, QStringLiteral("[A], [C], [Z]"));
    EXPECT_EQ(dlg.gOrdinalSel, QStringLiteral("1|2|"));
    EXPECT_EQ(dlg.gCamposOrden, QStringLiteral("[A], [C], [B], [Z]"));
}

TEST(FrmCamposDialog, TodosChecksEveryItemAndApplies)
{
    FrmCampos dlg;
    dlg.gCampos = QStringLiteral("[A]|[B]|[C]|[Z]|");
    // No further click follows, yet exec returns with every name chosen, so this button both
    // checks and applies.
    QTimer::singleShot(0, &dlg, [&] { dlg.findChild<QPushButton*>(QStringLiteral("CmdAll"))->click(); });
    dlg.exec();
    EXPECT_EQ(dlg.gCamposSel, QStringLiteral("[A], [B], [C], [Z]"));
    EXPECT_EQ(dlg.gOrdinalSel, QStringLiteral("1|2|3|"));
}

TEST(FrmCamposDialog, CloseImageCancelsAndLeavesTheInputs)
{
    FrmCampos dlg;
    dlg.gCampos = QStringLiteral("[A]|[B]|[Z]|");
    dlg.gOrdinalSel = QStringLiteral("1|");
    dlg.gCamposSel = QStringLiteral("[B], [Z]");
    QTimer::singleShot(0, &dlg, [&] {
        QListWidget* lista = dlg.findChild<QListWidget*>(QStringLiteral("LstLista"));
        // Two rows, A and B, with Z held back; row 1 is checked before cancelling to show the
        // change is not handed back.
        ASSERT_EQ(lista->count(), 2);
        lista->item(1)->setCheckState(Qt::Checked);
        QTest::mouseClick(dlg.findChild<QLabel*>(QStringLiteral("ImgCancelar")), Qt::LeftButton);
    });
    dlg.exec();
    EXPECT_TRUE(dlg.Cancelar);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.gCamposSel, QStringLiteral("[B], [Z]"));
    EXPECT_EQ(dlg.gOrdinalSel, QStringLiteral("1|"));
}

// Esc and the window's close box cancel as the close image does: a dialog closed
// that way must not hand back an empty choice as if it had been applied.
TEST(FrmCamposDialog, EscAndTheCloseBoxCancel)
{
    const std::pair<const char*, std::function<void(FrmCampos&)>> ways[] = {
        {"Esc", [](FrmCampos& d) { QTest::keyClick(d.LstLista, Qt::Key_Escape); }},
        {"close box", [](FrmCampos& d) { d.close(); }},
    };
    for (const auto& [nombre, cerrar] : ways) {
        SCOPED_TRACE(nombre);
        FrmCampos dlg;
        dlg.gCampos = QStringLiteral("[A]|[B]|[Z]|");
        dlg.gOrdinalSel = QStringLiteral("1|");
        dlg.gCamposSel = QStringLiteral("[B], [Z]");
        // The init-capture gives the queued lambda its own copy of the closing action.
        QTimer::singleShot(0, &dlg, [&dlg, cerrar = cerrar] {
            dlg.LstLista->item(1)->setCheckState(Qt::Checked);
            cerrar(dlg);
            if (dlg.isVisible())
                dlg.ImgCancelar_Click();  // never leave the test waiting on the dialog
        });
        // Rejected, with the inputs untouched and gCamposOrden still empty, is what tells the host
        // nothing was applied.
        EXPECT_EQ(dlg.exec(), int(QDialog::Rejected));
        EXPECT_TRUE(dlg.Cancelar);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.gCamposSel, QStringLiteral("[B], [Z]"));
        EXPECT_EQ(dlg.gOrdinalSel, QStringLiteral("1|"));
        EXPECT_EQ(dlg.gCamposOrden, QString());
    }
}

// The frameless window opens at 243 x 212 pixels with its Spanish captions.
TEST(FrmCamposDialog, LooksAsPlaced)
{
    FrmCampos dlg;
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(dlg.size(), QSize(243, 212));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Seleccionar Columnas"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Control o Mayúscula para selección Múltiple"));
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("CmdAll"))->text(), QStringLiteral("Todos"));
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("CmdAplica"))->text(), QStringLiteral("Aplicar"));
}
