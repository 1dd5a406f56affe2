/*
 * Tests Dll_Display, a progress banner. CartelInicio opens its Lbf_CtrlDisplay window with a title
 * and an optional cancel button. CartelMostrar updates up to three lines and reports whether
 * cancel was pressed, and CartelCerrar drops the window so the next start begins clean. An
 * injected clock and repaint interval show that repaints are limited while cancel is read on every
 * call, and that CartelDebido and CartelCancelado answer without repainting. Other cases cover the
 * twelve-frame animation, window flags, ownership by the active window and NuloAVacio.
 */
#include "core/Dll_Display.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Collects the text of each label of the window, in order.
QStringList lineas(const Dll_Display& d)
{
    QStringList out;
    for (QLabel* l : d.ventana()->LblCtrol)
        out << l->text();
    return out;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go ahead; the filter only counts it.
        return false;
    }
};

} // namespace

TEST(Dll_DisplayTest, OnlyTheGivenLinesChangeAndNullBlanksALine)
{
    // std::nullopt leaves a line unchanged, an empty QVariant blanks it, and any other value shows
    // as text, so QVariant(42) appears as "42".
    struct Case {
        std::optional<QVariant> l1, l2, l3;
        QStringList expected;
    };
    const QList<Case> cases{
        {std::nullopt, QStringLiteral("dos"), std::nullopt, {"uno", "dos", "tres"}},
        {QVariant(), std::nullopt, std::nullopt, {"", "b", "tres"}},
        {std::nullopt, std::nullopt, QVariant(42), {"uno", "b", "42"}},
        {std::nullopt, std::nullopt, std::nullopt, {"uno", "b", "tres"}},
    };
    for (const Case& c : cases) {
        Dll_Display d;
        d.CartelInicio(QStringLiteral("T"), true);
        // Starts as true so the check shows that CartelMostrar writes false rather than leaving
        // the value alone.
        bool cancelado = true;
        d.CartelMostrar(cancelado, QStringLiteral("uno"), QStringLiteral("b"), QStringLiteral("tres"));
        d.CartelMostrar(cancelado, c.l1, c.l2, c.l3);
        EXPECT_EQ(lineas(d), c.expected);
        EXPECT_FALSE(cancelado);
    }
}

TEST(Dll_DisplayTest, CancelIsReportedUntilClosedAndANewBannerStartsClean)
{
    Dll_Display d;
    d.CartelInicio(QStringLiteral("Exportando a Excel"), true);
    Lbf_CtrlDisplay* v = d.ventana();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Exportando a Excel"));
    EXPECT_EQ(v->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_TRUE(v->CmdDisplayCancelar->isVisible());

    QTest::mouseClick(v->CmdDisplayCancelar, Qt::LeftButton);
    EXPECT_EQ(v->CmdDisplayCancelar->text(), QStringLiteral("Abortado"));
    bool cancelado = false;
    // Cancel stays reported on every later call until CartelCerrar.
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    cancelado = false;
    d.CartelMostrar(cancelado, QStringLiteral("x"));
    EXPECT_TRUE(cancelado);

    d.CartelCerrar();
    // Closing destroys the window. The next start builds a new one, with the button caption, the
    // frame and the lines reset.
    EXPECT_EQ(d.ventana(), nullptr);
    d.CartelInicio(QStringLiteral("Otra"), true);
    d.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(d.ventana()->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(d.ventana()->frameMostrado(), 1);
    EXPECT_EQ(lineas(d), QStringList({"", "", ""}));
}

TEST(Dll_DisplayTest, WithoutCancelThereIsNoButtonAndNoCancel)
{
    Dll_Display d;
    d.CartelInicio(QStringLiteral("T"), false);
    EXPECT_FALSE(d.ventana()->CmdDisplayCancelar->isVisible());
    bool cancelado = true;
    d.CartelMostrar(cancelado, QStringLiteral("a"));
    EXPECT_FALSE(cancelado);
}

TEST(Dll_DisplayTest, ReportBeforeStartLoadsTheWindowWithoutShowingIt)
{
    Dll_Display d;
    bool cancelado = true;
    // Reporting before CartelInicio creates the window hidden and fills the lines given, leaving
    // the third one blank.
    d.CartelMostrar(cancelado, QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_NE(d.ventana(), nullptr);
    EXPECT_FALSE(d.ventana()->isVisible());
    EXPECT_EQ(lineas(d), QStringList({"a", "b", ""}));
    EXPECT_FALSE(cancelado);
}

TEST(Dll_DisplayTest, AnimationRunsTwelveFramesOfItsOwnAndTheThirteenthTickShowsFrameOne)
{
    Dll_Display d;
    d.CartelInicio(QStringLiteral("T"), true);
    Lbf_CtrlDisplay* v = d.ventana();
    // Twelve frames at 100 ms each, and a fresh start shows frame 1.
    ASSERT_EQ(v->ImageList1.size(), 12);
    EXPECT_EQ(v->Timer1->interval(), 100);
    EXPECT_TRUE(v->Timer1->isActive());
    // Twelve different pictures.
    for (int i = 1; i < 12; ++i)
        EXPECT_NE(v->ImageList1[i].toImage(), v->ImageList1[0].toImage()) << i;
    EXPECT_EQ(v->frameMostrado(), 1);
    QList<int> vistos;
    for (int tick = 1; tick <= 13; ++tick) {
        // Calling the timer slot directly advances one frame without waiting. After frame 12 it
        // wraps to 1, so the 13th tick shows ImageList1[0] again.
        v->Timer1_Timer();
        vistos << v->frameMostrado();
    }
    EXPECT_EQ(vistos, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
    EXPECT_EQ(v->Image1->pixmap().toImage(), v->ImageList1[0].toImage());
}

TEST(Dll_DisplayTest, FramelessTranslucentAndTopmostOnRequestInTheSamePlace)
{
    Dll_Display d;
    d.CartelInicio(QStringLiteral("T"), true);
    Lbf_CtrlDisplay* v = d.ventana();
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Opacity of 200 out of 255.
    EXPECT_NEAR(v->windowOpacity(), 200.0 / 255.0, 0.01);
    const QRect antes = v->geometry();
    // In Qt, changing window flags hides a shown window, so these checks require it to be shown
    // again at the same geometry.
    d.setSiempre_Visible(true);
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), antes);
    d.setSiempre_Visible(false);
    EXPECT_FALSE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
}

TEST(Dll_DisplayTest, TheBannerIsOwnedByTheWindowActiveWhenItStarts)
{
    // Owned, the window manager keeps it above its window while it is up; with no
    // window active it stands alone.
    for (const bool conVentana : {true, false}) {
        SCOPED_TRACE(conVentana);
        QWidget principal;
        principal.setWindowTitle(QStringLiteral("principal"));
        if (conVentana) {
            principal.show();
            principal.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
        }
        Dll_Display d;
        d.CartelInicio(QStringLiteral("T"), true);
        Lbf_CtrlDisplay* v = d.ventana();
        EXPECT_TRUE(v->isWindow());
        EXPECT_TRUE(v->isVisible());
        // The parent is the window that was active at start, or none.
        EXPECT_EQ(v->parentWidget(), conVentana ? &principal : nullptr);
        ASSERT_NE(v->windowHandle(), nullptr);
        EXPECT_EQ(v->windowHandle()->transientParent(), conVentana ? principal.windowHandle() : nullptr);
        // Started again while it is up and active itself, it keeps its owner.
        v->activateWindow();
        // The banner itself is active now, and starting again must not take it as its own owner.
        d.CartelInicio(QStringLiteral("T"), true);
        EXPECT_EQ(d.ventana()->parentWidget(), conVentana ? &principal : nullptr);
        d.CartelCerrar();
    }
}

TEST(Dll_DisplayTest, RepaintsAtMostOncePerIntervalButReadsCancelEveryTime)
{
    // The clock is frozen at 1000 ms, so no repaint interval passes until the test moves it on.
    qint64 reloj = 1000;
    Dll_Display d;
    d.setClock([&] { return reloj; });
    d.setRepaintIntervalMs(60);
    d.CartelInicio(QStringLiteral("T"), true);
    // Lets the paints from showing happen before counting starts.
    QCoreApplication::processEvents();
    PaintCounter contador;
    d.ventana()->installEventFilter(&contador);

    bool cancelado = false;
    d.CartelMostrar(cancelado, QStringLiteral("primera"));
    const int trasPrimera = contador.paints;
    EXPECT_GE(trasPrimera, 1);
    // 500 reports within the same frozen millisecond cause no paint.
    for (int i = 0; i < 500; ++i)
        d.CartelMostrar(cancelado, QStringLiteral("x"), std::nullopt, QString::number(i));
    EXPECT_EQ(contador.paints, trasPrimera);

    // The slot is called directly, so no click event or repaint takes place.
    d.ventana()->CmdDisplayCancelar_Click();
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);  // seen at once, with no repaint due
    EXPECT_EQ(contador.paints, trasPrimera);

    // Exactly one interval later a repaint happens and shows "499", the last line stored, so
    // updates skipped in between were kept rather than lost.
    reloj += 60;
    d.CartelMostrar(cancelado);
    EXPECT_GT(contador.paints, trasPrimera);
    EXPECT_EQ(lineas(d).at(2), QStringLiteral("499"));
}

TEST(Dll_DisplayTest, NuloAVacio)
{
    EXPECT_EQ(Dll_Display::NuloAVacio(QVariant()), QString());
    // A null QString variant and a value with no text conversion, such as QPoint, both give empty;
    // 12.5 gives "12.5".
    EXPECT_EQ(Dll_Display::NuloAVacio(QVariant(QMetaType::fromType<QString>())), QString());
    EXPECT_EQ(Dll_Display::NuloAVacio(QVariant(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(Dll_Display::NuloAVacio(QVariant::fromValue(QPoint(1, 2))), QString());
}

TEST(Dll_DisplayTest, TheCheapReportSeesCancelAtOnceAndIsDueOnlyWhenARepaintWouldBe)
{
    qint64 reloj = 1000;
    Dll_Display d;
    d.setClock([&] { return reloj; });
    d.setRepaintIntervalMs(60);
    EXPECT_FALSE(d.CartelCancelado());  // no window yet
    d.CartelInicio(QStringLiteral("T"), true);
    // Due right after opening, before any report.
    EXPECT_TRUE(d.CartelDebido());  // the first report after opening
    bool cancelado = false;
    d.CartelMostrar(cancelado, QStringLiteral("uno"));
    int debidos = 0;
    for (int i = 0; i < 1000; ++i) {
        debidos += d.CartelDebido() ? 1 : 0;
        EXPECT_FALSE(d.CartelCancelado());
    }
    EXPECT_EQ(debidos, 0);  // frozen clock: nothing due

    d.ventana()->CmdDisplayCancelar_Click();
    EXPECT_TRUE(d.CartelCancelado());  // at once, with nothing repainted or yielded

    // 59 ms after the last repaint is not yet due; 60 ms is, matching the interval exactly.
    reloj += 59;
    EXPECT_FALSE(d.CartelDebido());
    reloj += 1;
    EXPECT_TRUE(d.CartelDebido());  // as soon as the interval has passed
    d.CartelMostrar(cancelado);
    // A report restarts the interval.
    EXPECT_FALSE(d.CartelDebido());

    d.CartelCerrar();
    // Closing clears the cancel state, and a new start does not bring it back.
    EXPECT_FALSE(d.CartelCancelado());
    d.CartelInicio(QStringLiteral("Otra"), true);
    EXPECT_FALSE(d.CartelCancelado());
}
