// Alt+letter on a button or a check box acts when the key is handled, so the
// keys typed right behind it see what it did; a letter two buttons share only
// moves the focus, as before.

#include "platform/ui/MnemonicFilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

using namespace platform;

TEST(Mnemonics, ActBeforeTheNextKeyIsHandled)
{
    enum class Boton { Casilla, Pulsador, DosCasillas };
    struct Caso {
        const char* nombre;
        Boton boton;
        bool marcada;      // the (first) check box is ticked afterwards
        int clics;         // clicks of the first button, seen before any later event runs
        bool tomaElFoco;   // the first button has the focus afterwards
    };
    const Caso casos[] = {
        {"a check box is ticked and takes the focus", Boton::Casilla, true, 1, true},
        {"a push button is clicked and leaves the focus", Boton::Pulsador, false, 1, false},
        {"a letter two boxes share moves the focus, ticks nothing", Boton::DosCasillas, false, 0, true},
    };
    const MnemonicFilter atajos(*qApp);
    for (const Caso& c : casos) {
        QWidget ventana;
        auto* l = new QVBoxLayout(&ventana);
        auto* texto = new QLineEdit(&ventana);
        l->addWidget(texto);
        QAbstractButton* primero = c.boton == Boton::Pulsador
                                       ? static_cast<QAbstractButton*>(new QPushButton(QStringLiteral("&Muestra"), &ventana))
                                       : new QCheckBox(QStringLiteral("&Muestra"), &ventana);
        l->addWidget(primero);
        if (c.boton == Boton::DosCasillas)
            l->addWidget(new QCheckBox(QStringLiteral("&Mas"), &ventana));
        ventana.show();
        ventana.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana)) << c.nombre;
        texto->setFocus();
        QApplication::processEvents();
        QSignalSpy clics(primero, &QAbstractButton::clicked);

        // Nothing runs between the key and what it must have done already.
        QTest::keyClick(texto, Qt::Key_M, Qt::AltModifier);
        EXPECT_EQ(clics.count(), c.clics) << c.nombre;
        EXPECT_EQ(primero->isChecked(), c.marcada) << c.nombre;
        EXPECT_FALSE(primero->isDown()) << c.nombre << ": a click still under way";
        EXPECT_EQ(QApplication::focusWidget() == primero, c.tomaElFoco) << c.nombre;
    }
}
