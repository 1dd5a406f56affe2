// The filter boxes' lookups from the sheet, as the operator works them: F5 in a
// box opens the lookup window of its tag, the chosen code goes into the box and
// the focus moves on.

#include "SheetFixture.h"

#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModalWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QPalette>
#include <QTreeWidget>

namespace {

class SheetLookupTest : public SheetTest {
protected:
    void TearDown() override
    {
        lookup::setOperador({});
        SheetTest::TearDown();
    }

    // The next lookup window is worked by f (which must close it).
    void operar(std::function<void(QDialog&)> f)
    {
        lookup::setOperador([this, f](QDialog& d) {
            ++ventanas;
            f(d);
        });
    }
    // Types into the list window's first search box and presses a key there.
    static void elegirEnLista(QDialog& d, const QString& texto, Qt::Key k)
    {
        auto* w = qobject_cast<Lib_FrmCons3*>(&d);
        ASSERT_TRUE(w);
        QTest::keyClicks(w->CmbSearch.at(0)->lineEdit(), texto);
        QTest::keyClick(w->CmbSearch.at(0)->lineEdit(), k);
    }
    static void elegirEnArbol(QDialog& d, const QString& texto, Qt::Key k)
    {
        auto* w = qobject_cast<Lib_FrmCons3Tree*>(&d);
        ASSERT_TRUE(w);
        QTest::keyClicks(w->CmbSearch->lineEdit(), texto);
        QTest::keyClick(w->CmbSearch->lineEdit(), k);
    }
    void enfocar(int indice)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->txtfields.at(indice)->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->txtfields.at(indice)->hasFocus());
    }

    int ventanas = 0;
};

} // namespace

TEST_F(SheetLookupTest, F5InTheSupplierBoxFillsItAndMovesOn)
{
    const QString codigo =
        db.scalar(QStringLiteral("SELECT CODIGO FROM VT_PROVEEDORES WHERE RAZON_SOCIAL = 'SINTEPLAST S.A.'")).toString().trimmed();
    operar([](QDialog& d) { elegirEnLista(d, QStringLiteral("sinteplast"), Qt::Key_Return); });
    enfocar(2);
    EXPECT_TRUE(w->UtilBrim1->ConsultaEnabled());
    tecla(Qt::Key_F5);
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(w->txtfields.at(2)->text(), codigo);
    EXPECT_EQ(QApplication::focusWidget(), w->txtfields.at(3));  // Enter moved on
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();
}

TEST_F(SheetLookupTest, CancelEmptiesTheBox)
{
    filtro(4, QStringLiteral("   9"));
    operar([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    enfocar(4);
    tecla(Qt::Key_F5);
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(w->txtfields.at(4)->text(), "");
}

TEST_F(SheetLookupTest, TheFamilyTreeWritesTheFamilyWithItsWildcard)
{
    operar([](QDialog& d) { elegirEnArbol(d, QStringLiteral("0101"), Qt::Key_Return); });
    enfocar(10);
    tecla(Qt::Key_F5);
    EXPECT_EQ(w->txtfields.at(10)->text(), "0101*");
    operar([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    enfocar(11);
    tecla(Qt::Key_F5);
    EXPECT_EQ(w->txtfields.at(11)->text(), "*");
    EXPECT_EQ(ventanas, 2);
}

TEST_F(SheetLookupTest, FocusColoursFollowTheBox)
{
    settings().g_ColorFondo = 0x0000FF;  // red, as Windows numbers it
    settings().g_ColorLetra = 0xFF0000;  // blue
    filtro(5, QStringLiteral("12  "));
    enfocar(5);
    QLineEdit* box = w->txtfields.at(5);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(box->selectionStart(), 0);
    EXPECT_EQ(box->selectedText(), "12");  // the text without its blanks: typing replaces it
    enfocar(4);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(SheetLookupTest, F5OnALevelCellOrTheWarehouseColumnChangesNothing)
{
    elegirDepositos({QStringLiteral("1")});
    cargar();
    ASSERT_GT(filas(), 1);
    const QString sql = QStringLiteral("SELECT COUNT(*) || '/' || IFNULL(SUM(MINIMO),0) || '/' || IFNULL(SUM(MAXIMO),0) FROM V_TA_SEFRINO");
    const QString antes = db.scalar(sql).toString();
    // An earlier edit leaves its text in the editor.
    irA(1, QStringLiteral("MINIMO"));
    teclear(QStringLiteral("7"));
    enter();
    const QString tras = db.scalar(sql).toString();
    operar([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    const QString deposito = celda(2, QStringLiteral("Deposito"));
    for (const char* columna : {"MINIMO", "MAXIMO", "Deposito", "IDARTICULO"}) {
        irA(2, QString::fromLatin1(columna));
        EXPECT_FALSE(w->UtilBrim1->ConsultaEnabled()) << columna;
        tecla(Qt::Key_F5);
        w->CmdConsultar(false);  // the command itself, as the toolbar would run it
        irA(3, QStringLiteral("MINIMO"));
    }
    EXPECT_EQ(ventanas, 0);
    EXPECT_EQ(db.scalar(sql).toString(), tras);
    EXPECT_NE(tras, antes);
    EXPECT_EQ(celda(2, QStringLiteral("Deposito")), deposito);
    EXPECT_EQ(celda(2, QStringLiteral("MINIMO")), celda(2, QStringLiteral("MINIMO")).trimmed());
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();
}
