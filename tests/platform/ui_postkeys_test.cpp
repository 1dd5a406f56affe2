// Where posted keystrokes land: the focus widget of the window that posted
// them, even when another window took the focus, or none has it, by the time
// they are delivered.

#include "platform/ui/KeyText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

using namespace platform;

namespace {

struct Ventana {
    QWidget window;
    QLineEdit* uno = new QLineEdit(&window);
    QLineEdit* dos = new QLineEdit(&window);
    Ventana()
    {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(uno);
        l->addWidget(dos);
    }
    void activar(QLineEdit* foco)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        foco->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

TEST(PostedKeys, GoToTheFocusWidgetOfThePostingWindow)
{
    enum class Luego { OtraVentanaActiva, NingunaActiva, NadaCambia };
    struct Caso {
        const char* nombre;
        bool conOrigen;  // the poster names its widget
        Luego luego;     // what happens before the keys are delivered
    };
    const Caso casos[] = {
        {"another window took the focus", true, Luego::OtraVentanaActiva},
        {"no window is active any more", true, Luego::NingunaActiva},
        {"nothing changed", true, Luego::NadaCambia},
        {"without origin: the window focused when posted", false, Luego::OtraVentanaActiva},
    };
    for (const Caso& c : casos) {
        Ventana a, b;
        b.activar(b.uno);
        a.activar(a.dos);
        ASSERT_EQ(QApplication::focusWidget(), a.dos) << c.nombre;
        postKeys(parseKeyText(QStringLiteral("xy")), c.conOrigen ? a.uno : nullptr);
        // Whatever changes, changes before the posted keys are processed.
        switch (c.luego) {
        case Luego::OtraVentanaActiva:
            QApplication::setActiveWindow(&b.window);
            b.uno->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), b.uno) << c.nombre;
            break;
        case Luego::NingunaActiva:
            QApplication::setActiveWindow(nullptr);
            break;
        case Luego::NadaCambia:
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(a.dos->text(), QStringLiteral("xy")) << c.nombre;
        EXPECT_EQ(a.uno->text(), QString()) << c.nombre;
        EXPECT_EQ(b.uno->text(), QString()) << c.nombre;
    }
}
