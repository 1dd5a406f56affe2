// The grid's mouse events and the places of its bars, as a host sees them.

#include "grid/QvDbGrid.h"

#include "grid/QStringPrint.h"
#include "grid/TxtEdit.h"
#include "grid/MsFlexGrid.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

void sendMouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// What the platform delivers for a click, and for a double-click (the second
// press arrives as the double-click).
void click(QWidget* w, QPoint at)
{
    sendMouse(w, QEvent::MouseButtonPress, at);
    sendMouse(w, QEvent::MouseButtonRelease, at);
}
void doubleClick(QWidget* w, QPoint at)
{
    click(w, at);
    sendMouse(w, QEvent::MouseButtonDblClick, at);
    sendMouse(w, QEvent::MouseButtonRelease, at);
}

class GridEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<QvDbGrid>();
        grid->resize(900, 500);
        grid->show();
        grid->setEnabled(true);  // as a load leaves it
        grid->MsFlexGrid->bind({QStringLiteral("A"), QStringLiteral("B")},
                               std::vector<QStringList>{{"a1", "b1"}, {"a2", "b2"}});
        QObject::connect(grid.get(), &QvDbGrid::MsFlexGridClick, [this] { log << QStringLiteral("Click"); });
        QObject::connect(grid.get(), &QvDbGrid::MsFlexGridDblClick, [this] { log << QStringLiteral("DblClick"); });
        QObject::connect(grid.get(), &QvDbGrid::txtEditClick, [this] { log << QStringLiteral("Click"); });
        QObject::connect(grid.get(), &QvDbGrid::txtEditDblClick, [this] { log << QStringLiteral("DblClick"); });
    }

    platform::ScriptedPrompt prompt;
    std::unique_ptr<QvDbGrid> grid;
    QStringList log;
};

} // namespace

TEST_F(GridEvents, OneClickPerClickInTheGridAndInTheEditor)
{
    grid::MsFlexGrid* g = grid->MsFlexGrid;
    const QPoint cell = g->visualRect(g->model()->index(1, 1)).center();
    grid->txtEdit->Move(g->Left() + g->CellLeft(), g->Top() + g->CellTop(), g->CellWidth(), g->CellHeight());
    grid->txtEdit->show();
    const QPoint inEditor = grid->txtEdit->rect().center();

    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList events;
    };
    const QList<Case> cases = {
        {"grid click", [&] { click(g->viewport(), cell); }, {"Click"}},
        {"grid two clicks", [&] { click(g->viewport(), cell); click(g->viewport(), cell); }, {"Click", "Click"}},
        {"grid double-click", [&] { doubleClick(g->viewport(), cell); }, {"Click", "DblClick"}},
        {"editor click", [&] { click(grid->txtEdit, inEditor); }, {"Click"}},
        {"editor double-click", [&] { doubleClick(grid->txtEdit, inEditor); }, {"Click", "DblClick"}},
        // after a double-click the next click counts again
        {"grid double-click, click", [&] { doubleClick(g->viewport(), cell); click(g->viewport(), cell); },
         {"Click", "DblClick", "Click"}},
    };
    for (const Case& c : cases) {
        log.clear();
        c.act();
        EXPECT_EQ(log, c.events) << c.what;
    }
}

TEST_F(GridEvents, BarsFollowTheirAlignAndSevenLeavesABarWhereItIs)
{
    auto* comandos = grid->findChild<QFrame*>(QStringLiteral("FrmComandos"));
    auto* filtros = grid->findChild<QFrame*>(QStringLiteral("FrmFiltros"));
    const grid::MsFlexGrid* g = grid->MsFlexGrid;
    // Defaults: the filter bar above the grid, the command bar below it.
    EXPECT_LE(filtros->geometry().bottom(), g->geometry().top());
    EXPECT_GE(comandos->geometry().top(), g->geometry().bottom());
    grid->resize(900, 600);
    QCoreApplication::processEvents();
    const int below = comandos->y();
    EXPECT_GE(below, g->geometry().bottom());

    grid->setAlignCommandBar(1);
    grid->setAlignFilterBar(2);
    QCoreApplication::processEvents();
    EXPECT_LE(comandos->geometry().bottom(), g->geometry().top());
    EXPECT_GE(filtros->geometry().top(), g->geometry().bottom());

    grid->setAlignCommandBar(2);
    grid->setAlignFilterBar(1);
    QCoreApplication::processEvents();
    const QRect where = comandos->geometry();
    grid->setAlignCommandBar(7);
    for (const QSize size : {QSize(700, 400), QSize(1000, 700)}) {
        grid->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(comandos->geometry(), where) << size.width();
        // the grid and the other bar are still laid out
        EXPECT_EQ(filtros->width(), grid->width()) << size.width();
    }
}

TEST_F(GridEvents, ProgressBarSitsSixtyTwipsBelowTheStatusBarsTop)
{
    for (const QSize size : {QSize(900, 500), QSize(600, 300)}) {
        grid->resize(size);
        QCoreApplication::processEvents();
        const auto* status = grid->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        const auto* pbar = grid->findChild<QProgressBar*>(QStringLiteral("Pbar"));
        EXPECT_EQ(pbar->mapTo(grid.get(), QPoint(0, 0)).y() - status->y(), 60 / grid::MsFlexGrid::TwipsPerPixel);
        EXPECT_EQ(pbar->mapTo(grid.get(), QPoint(pbar->width(), 0)).x(), grid->width() - 100 / grid::MsFlexGrid::TwipsPerPixel);
    }
}

TEST_F(GridEvents, EditorLookFollowsItsFocus)
{
    grid::TxtEdit* ed = grid->txtEdit;
    auto fondo = [&] { return ed->palette().color(QPalette::Base); };
    const QColor cian(0, 255, 255), blanco(255, 255, 255);
    ed->Move(0, 0, 80, 20);
    ed->show();

    ed->SetFocus();
    EXPECT_EQ(ed->BackColor(), 0xFFFF00);
    EXPECT_TRUE(ed->FontBold());
    EXPECT_EQ(fondo(), cian);
    EXPECT_TRUE(ed->font().bold());
    EXPECT_TRUE(ed->styleSheet().contains(cian.name())) << ed->styleSheet().toStdString();

    grid->MsFlexGrid->SetFocus();
    EXPECT_EQ(ed->BackColor(), 0xFFFFFF);
    EXPECT_FALSE(ed->FontBold());
    EXPECT_EQ(fondo(), blanco);
    EXPECT_FALSE(ed->font().bold());
    EXPECT_TRUE(ed->styleSheet().contains(blanco.name())) << ed->styleSheet().toStdString();
}

// Tab and Shift+Tab run through the control as it reads, top to bottom, for
// every place of its bars: the inner grid is the stop between the bar above it
// and the bar below it; the hidden editor is none.
TEST_F(GridEvents, TabRunsThroughTheBarsAndTheGridInReadingOrder)
{
    const QStringList filtros{"CboRegistros", "CboFiltroCampo", "txtBuscar", "BUSCAR"};
    const QStringList comandos{"cmdPrimero", "cmdAnterior", "cmdSiguiente", "cmdUltimo", "cboPagSelect", "Orden"};
    const QStringList rejilla{"MSFlexGrid1"};
    struct Case {
        long filterBar, commandBar;
        QStringList stops;
    };
    const Case cases[] = {
        {1, 2, filtros + rejilla + comandos},  // as a new control places them
        {1, 1, filtros + comandos + rejilla},
        {2, 1, comandos + rejilla + filtros},
        {2, 2, rejilla + comandos + filtros},
    };
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter bar " << c.filterBar << ", command bar " << c.commandBar);
        grid->setAlignFilterBar(c.filterBar);
        grid->setAlignCommandBar(c.commandBar);
        grid->findChild<QWidget*>(c.stops.first())->setFocus(Qt::OtherFocusReason);
        QStringList adelante{foco()};
        for (qsizetype i = 1; i < c.stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            adelante << foco();
        }
        EXPECT_EQ(adelante, c.stops);
        QStringList atras{foco()};
        for (qsizetype i = 1; i < c.stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            atras.prepend(foco());
        }
        EXPECT_EQ(atras, c.stops);
    }
}

// Tab back into the grid finds the cursor where it stood, also on a row number
// (column 0), and that cell is framed while the grid has the focus; another
// cell is not, nor is that one without the focus.
TEST_F(GridEvents, TabBackIntoTheGridKeepsTheCursorAndFramesItsCell)
{
    grid::MsFlexGrid* g = grid->MsFlexGrid;
    g->setColWidth(0, 600);  // room for the row numbers
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    const QColor marco = g->palette().color(QPalette::Highlight);
    // The colour of the pixel inside the left edge of a cell, as the grid paints it.
    auto bordeDe = [&](int fila, int col) {
        if (col == 0) {
            QHeaderView* h = g->verticalHeader();
            const QImage img = h->viewport()->grab().toImage();
            return img.pixelColor(1, h->sectionViewportPosition(fila - 1) + h->sectionSize(fila - 1) / 2);
        }
        const QRect r = g->visualRect(g->model()->index(fila - 1, col - 1));
        return g->viewport()->grab().toImage().pixelColor(r.left() + 1, r.center().y());
    };
    QWidget* fuera = grid->findChild<QWidget*>(QStringLiteral("txtBuscar"));
    struct Case {
        int fila, col;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << "cell " << c.fila << "," << c.col);
        g->setRow(c.fila);
        g->setCol(c.col);
        g->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(g->hasFocus());
        EXPECT_EQ(std::pair(g->Row(), g->Col()), std::pair(c.fila, c.col));
        EXPECT_EQ(bordeDe(c.fila, c.col), marco);
        // Another cell is not framed.
        EXPECT_NE(bordeDe(c.fila == 1 ? 2 : 1, c.col), marco);
        fuera->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(g->hasFocus());
        EXPECT_NE(bordeDe(c.fila, c.col), marco);
    }
}
