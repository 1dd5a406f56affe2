// The grid's mouse events and the places of its bars, as a host sees them.

#include "grid/QvDbGrid.h"

#include "grid/QStringPrint.h"
#include "grid/TxtEdit.h"
#include "grid/MsFlexGrid.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QFrame>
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
