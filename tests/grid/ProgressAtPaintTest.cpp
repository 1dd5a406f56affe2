// The load progress bar's value reaches the bar when the window paints: every
// paint shows the last value set, and a run of values that ends at the one the
// bar shows paints nothing.

#include "grid/ProgressAtPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the value the bar holds at each of its paints.
class Pinturas : public QObject {
public:
    QList<int> valores;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            valores << static_cast<QProgressBar*>(o)->value();
        return false;
    }
};

class ProgressAtPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ventana.resize(240, 80);
        bar = new QProgressBar(&ventana);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setGeometry(10, 10, 100, 15);
        vecino = new QLabel(QStringLiteral("x"), &ventana);
        vecino->setGeometry(10, 40, 100, 15);
        bar->installEventFilter(&pinturas);
        progreso = new grid::ProgressAtPaint(bar);
        ventana.show();
        reposo();
        pinturas.valores.clear();
    }
    static void reposo()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    QWidget ventana;
    QProgressBar* bar = nullptr;
    QLabel* vecino = nullptr;
    Pinturas pinturas;
    grid::ProgressAtPaint* progreso = nullptr;
};

} // namespace

TEST_F(ProgressAtPaintTest, RunsOfValuesPaintTheBarOnlyWhenItsValueChanged)
{
    struct Caso {
        const char* nombre;
        QList<int> valores;  // set one after another, no event running in between
        QList<int> pintados;  // the bar's paints once events ran
    };
    const QList<Caso> casos = {
        {"nothing set", {}, {}},
        {"the value shown", {0}, {}},
        {"a step's run, back where it began", {10, 20, 50, 90, 100, 0}, {}},
        {"a new value", {30}, {30}},
        {"a run ending at another value", {10, 90, 70}, {70}},
        {"back to the start", {40, 0}, {0}},
    };
    for (const Caso& c : casos) {
        pinturas.valores.clear();
        for (int v : c.valores)
            progreso->setValue(v, false);
        reposo();
        // Compared as vectors: Qt's own comparison of two empty lists hands
        // memcmp a null pointer, which the sanitizer build stops on.
        EXPECT_EQ(std::vector<int>(pinturas.valores.begin(), pinturas.valores.end()),
                  std::vector<int>(c.pintados.begin(), c.pintados.end()))
            << c.nombre;
        EXPECT_EQ(bar->value(), progreso->value()) << c.nombre;
    }
}

TEST_F(ProgressAtPaintTest, EveryPaintBeforeEventsRunShowsTheLastValueSet)
{
    struct Caso {
        const char* nombre;
        std::function<void()> pintar;
        bool pinta;  // the bar is painted before events run
    };
    const QList<Caso> casos = {
        {"the whole window repainted", [&] { ventana.repaint(); }, true},
        {"another widget repainted on its own", [&] { vecino->repaint(); }, true},
        {"the bar alone repainted", [&] { bar->repaint(); }, true},
        {"the bar drawn into a picture", [&] { bar->grab(); }, true},
        {"nothing painted", [] {}, false},
    };
    for (const Caso& c : casos) {
        progreso->setValue(0, false);
        reposo();
        pinturas.valores.clear();
        progreso->setValue(25, false);
        c.pintar();
        EXPECT_EQ(!pinturas.valores.isEmpty(), c.pinta) << c.nombre;
        reposo();
        // Painted at least once by now, and never with the value before.
        EXPECT_FALSE(pinturas.valores.isEmpty()) << c.nombre;
        for (int v : pinturas.valores)
            EXPECT_EQ(v, 25) << c.nombre;
    }
}

TEST_F(ProgressAtPaintTest, AQuietValueRaisesNoSignal)
{
    QList<int> oidos;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { oidos << v; });
    progreso->setValue(20, true);
    reposo();
    EXPECT_EQ(bar->value(), 20);
    EXPECT_TRUE(oidos.isEmpty());
    progreso->setValue(30, false);
    reposo();
    EXPECT_EQ(oidos, QList<int>{30});
}
