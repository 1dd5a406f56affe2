// Control characters pasted into the program's boxes, as the program installs
// their rule at start: they never reach a box, so never the SQL a box's text is
// written into (a NUL cut the sheet's, the grid's and the lookups' statements).

#include "SheetFixture.h"

#include "common/QvDbGridTestAccess.h"
#include "data/frmAcceso.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModalWindow.h"
#include "platform/ui/ControlCharFilter.h"

#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QIntValidator>
#include <QTreeWidget>

#include <functional>

namespace {

// Adds an application-wide control-character filter, which the fixture builds before the window,
// and clears the lookup operator at teardown.
class SheetControlCharsTest : public SheetTest {
protected:
    void TearDown() override
    {
        // Clearing the operator before the base teardown keeps a handler, which captures one
        // case's local counter, from being called after that case has ended.
        lookup::setOperador({});
        SheetTest::TearDown();
    }

    // What the operator does: the clipboard's text into the box with Ctrl+V.
    static void pegar(QLineEdit* caja, const QString& texto)
    {
        // The text is pasted through the clipboard and Ctrl+V rather than setText, so it takes the
        // operator's path through the filter on the box.
        QGuiApplication::clipboard()->setText(texto);
        caja->setFocus();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    // Installed before the window is built, as the program does before anything.
    platform::ControlCharFilter cajas{*qApp};
};

// Built from QChar(0) because a string literal would end at the NUL.
const QString kNul = QString(QChar(0));

} // namespace

TEST_F(SheetControlCharsTest, PastedControlCharactersNeverReachTheBoxNorTheSql)
{
    struct Case {
        const char* caja;
        QString pegado;
        QString queda;
        // Opens the box (when it is not on the window), pastes and does what the
        // operator does next: loads, searches, narrows.
        std::function<void(const Case&)> usar;
    };
    // Each use empties the filter box, pastes, checks the text and loads the sheet, so the cleaned
    // text reaches the SQL. It empties the box again so the next case starts from an unfiltered
    // sheet.
    auto filtroDeLaPlanilla = [this](int indice) {
        return [this, indice](const Case& c) {
            filtro(indice, QString());
            pegar(w->txtfields.at(indice), c.pegado);
            EXPECT_EQ(w->txtfields.at(indice)->text(), c.queda);
            cargar();
            filtro(indice, QString());
        };
    };
    const QList<Case> cases{
        {"Descripción", "*CAJA" + kNul + "*", "*CAJA*", filtroDeLaPlanilla(7)},
        {"Código Desde, a code copied from a spreadsheet", QStringLiteral("10\r\n"), QStringLiteral("10"),
         filtroDeLaPlanilla(0)},
        {"Proveedor Desde, every control character", QStringLiteral("0\x01\t0\x1b\x7f") + QChar(0x85) + "1",
         QStringLiteral("001"), filtroDeLaPlanilla(2)},
        {"the grid's search",
         "caja" + kNul,
         "caja",
         [this](const Case& c) {
             cargar();
             auto* t = w->QvDbGrid1->findChild<QLineEdit*>(QStringLiteral("txtBuscar"));
             pegar(t, c.pegado);
             EXPECT_EQ(t->text(), c.queda);
             QTest::keyClick(t, Qt::Key_Return);
             QCoreApplication::processEvents();
             // The search reached the grid's filter whole; a NUL would have cut the statement.
             EXPECT_TRUE(QvDbGridTestAccess::filtroBusqueda(*w->QvDbGrid1).contains("LIKE '%caja%'"))
                 << QvDbGridTestAccess::filtroBusqueda(*w->QvDbGrid1).toStdString();
         }},
        {"a lookup's search",
         "s.a" + kNul,
         "s.a",
         [this](const Case& c) {
             int ventanas = 0;
             // Called with each lookup window as it opens. The handler pastes into the first
             // search box, narrows with F5 and closes with Escape, while ventanas checks that
             // exactly one window opened.
             lookup::setOperador([&](QDialog& d) {
                 ++ventanas;
                 auto* lista = qobject_cast<Lib_FrmCons3*>(&d);
                 ASSERT_TRUE(lista);
                 QLineEdit* caja = lista->CmbSearch.at(0)->lineEdit();
                 pegar(caja, c.pegado);
                 EXPECT_EQ(caja->text(), c.queda);
                 QTest::keyClick(caja, Qt::Key_F5);  // narrows on the server
                 EXPECT_GT(lista->ListView1->topLevelItemCount(), 0);
                 QTest::keyClick(&d, Qt::Key_Escape);
             });
             w->activateWindow();
             // The window must be active for F5 to reach the supplier box and open the lookup.
             ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
             w->txtfields.at(2)->setFocus();
             QTest::keyClick(w->txtfields.at(2), Qt::Key_F5);
             QCoreApplication::processEvents();
             EXPECT_EQ(ventanas, 1);
         }},
        {"the connection dialog's user",
         "AD" + kNul + "MIN\n",
         "ADMIN",
         [](const Case& c) {
             frmAcceso f;
             f.show();
             pegar(f.TxtUserId, c.pegado);
             EXPECT_EQ(f.TxtUserId->text(), c.queda);
             // A box with a rule of its own keeps it.
             EXPECT_NE(qobject_cast<const QIntValidator*>(f.TxtPuerto->validator()), nullptr);
         }},
        {"an input box (the grid's search asks in one)",
         "caja" + kNul,
         "caja",
         [](const Case& c) {
             QInputDialog d;
             d.show();
             auto* caja = d.findChild<QLineEdit*>();
             ASSERT_NE(caja, nullptr);
             pegar(caja, c.pegado);
             EXPECT_EQ(caja->text(), c.queda);
         }},
        {"a text without control characters stays whole", QStringLiteral("*O'BRIEN ñandú | 10%*"),
         QStringLiteral("*O'BRIEN ñandú | 10%*"), filtroDeLaPlanilla(7)},
    };
    elegirDepositos({"1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caja);
        // seen is cleared for each case, so the msgbox count below only counts that case's boxes.
        prompt.seen.clear();
        c.usar(c);
        EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();
    }
}

TEST(ControlCharValidator, LeavesOutControlCharactersAndKeepsTheCursorInPlace)
{
    struct Case {
        QString texto;
        int pos;
        QString queda;
        int posQueda;
    };
    // The cursor comes back counting only the characters kept before it. For example, "\r\n10\r\n"
    // at 4 has two removed before it, so it ends at 2. U+2028 is a line separator, not a control
    // character, so it stays.
    const QList<Case> cases{
        {"ab" + kNul + "c", 4, "abc", 3},
        {"a\tb", 1, "ab", 1},
        {"\r\n10\r\n", 4, "10", 2},
        {QStringLiteral("x\x01\x1f\x7fy") + QChar(0x9f), 6, "xy", 2},
        {QStringLiteral("o'neil ñ | 10% \u2028"), 3, QStringLiteral("o'neil ñ | 10% \u2028"), 3},  // no control: untouched
        {QString(), 0, QString(), 0},
    };
    const platform::ControlCharValidator v;
    for (const Case& c : cases) {
        QString t = c.texto;
        int pos = c.pos;
        // validate always accepts after stripping, so a text is never refused, only cleaned.
        EXPECT_EQ(v.validate(t, pos), QValidator::Acceptable);
        EXPECT_EQ(t, c.queda);
        EXPECT_EQ(pos, c.posQueda) << c.queda.toStdString();
    }
}
