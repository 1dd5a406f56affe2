/*
 * Checks that a form's control values and geometry are saved to TA_CONFIG_FORM and restored onto a
 * fresh copy of the same form. Each test builds a Sheet, fills it, and calls
 * ModGlobal_GuardarConfiguracionFormulario. It then builds another Sheet and calls
 * ModGlobal_CargarConfiguracionFormulario. Between the two calls the stored rows are read directly
 * through the fixture's db and count helpers. The logged-in user name held in settings() keys the
 * rows, so it has to be set before each save or load.
 */
#include "CoreFixture.h"

#include "core/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A fixed form that serves both as the source of a save and as the target of a load. Every
// instance gets the same object names, properties and starting geometry, so a fresh Sheet shows
// exactly what a load changed.
struct Sheet {
    QWidget window;
    QLineEdit* desc;
    QLineEdit* codigo0;
    QLineEdit* pwd;
    QCheckBox* chk;
    QCheckBox* arr1;
    QRadioButton* opt;
    QComboBox* combo;
    QComboBox* plantilla;

    Sheet()
    {
        window.setObjectName(QStringLiteral("Frm_Prueba"));
        auto* box = new QGroupBox(&window);
        box->setObjectName(QStringLiteral("Frame1"));
        desc = new QLineEdit(box);
        desc->setObjectName(QStringLiteral("txtfields"));
        // The index and DataField dynamic properties are what the layout code reads to treat a
        // control as an array member bound to a column. The two line edits have names that differ
        // only in case.
        desc->setProperty("index", 3);
        desc->setProperty("DataField", QStringLiteral("DESCRIPCION"));
        codigo0 = new QLineEdit(box);
        codigo0->setObjectName(QStringLiteral("Txtfields"));
        codigo0->setProperty("index", 0);
        codigo0->setProperty("DataField", QStringLiteral("IDARTICULO"));
        pwd = new QLineEdit(&window);
        pwd->setObjectName(QStringLiteral("TxtClave"));
        pwd->setEchoMode(QLineEdit::Password);
        chk = new QCheckBox(&window);
        chk->setObjectName(QStringLiteral("chkMuestraStock"));
        chk->setProperty("DataField", QStringLiteral("STOCK"));
        arr1 = new QCheckBox(&window);
        arr1->setObjectName(QStringLiteral("chkOpcion"));
        arr1->setProperty("index", 1);
        opt = new QRadioButton(&window);
        opt->setObjectName(QStringLiteral("optTodos"));
        combo = new QComboBox(&window);
        combo->setObjectName(QStringLiteral("cboOrden"));
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        plantilla = new QComboBox(&window);
        plantilla->setObjectName(QStringLiteral("CboPlantilla"));
        plantilla->addItems({QStringLiteral("x"), QStringLiteral("y")});
        // This starting geometry is what a load has to leave in place when it finds no rows for
        // the current user.
        window.setGeometry(40, 50, 500, 400);
    }

    // Puts a non-default value into every control, so a load that restores nothing can be told
    // apart from one that does. The description has surrounding blanks, an apostrophe and SQL
    // punctuation, and it is expected back trimmed but otherwise unchanged.
    void fill()
    {
        desc->setText(QStringLiteral("  O'Brien; DROP TABLE X --  "));
        codigo0->setText(QStringLiteral("ART1"));
        pwd->setText(QStringLiteral("s3cret"));
        chk->setChecked(true);
        // A partly checked state checks that the full three-state value is kept, not just checked
        // or unchecked.
        arr1->setCheckState(Qt::PartiallyChecked);
        opt->setChecked(true);
        combo->setCurrentIndex(2);
        plantilla->setCurrentIndex(1);
    }
};

} // namespace

class LayoutTest : public CoreDbTest {};

TEST_F(LayoutTest, SavedForOneUserRestoredForThatUserOnly)
{
    open();
    settings().g_UsuarioLogeado = QStringLiteral("ANA");
    {
        Sheet s;
        s.fill();
        ModGlobal_GuardarConfiguracionFormulario(&s.window);
        ModGlobal_GuardarConfiguracionFormulario(&s.window);  // saving twice gives the same rows
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE USUARIO='ANA' AND PROPIEDAD='Text'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE VALOR LIKE '%s3cret%'"), 0);  // never stored
    // For a control with an index property, the DATAFIELD column holds that index. For one
    // without, like the radio button, it holds the object name.
    EXPECT_EQ(db.scalar("SELECT DATAFIELD FROM TA_CONFIG_FORM WHERE NOMBRE='chkOpcion'").toString(), "1");
    EXPECT_EQ(db.scalar("SELECT DATAFIELD FROM TA_CONFIG_FORM WHERE NOMBRE='optTodos'").toString(), "optTodos");

    Sheet other;
    settings().g_UsuarioLogeado = QStringLiteral("BETO");
    // Loading as a different user finds no rows, so every control and the geometry keep the
    // Sheet's defaults.
    ModGlobal_CargarConfiguracionFormulario(&other.window);
    EXPECT_EQ(other.desc->text(), "");
    EXPECT_FALSE(other.chk->isChecked());
    EXPECT_EQ(other.combo->currentIndex(), 0);
    EXPECT_EQ(other.window.geometry(), QRect(40, 50, 500, 400));

    Sheet mine;
    settings().g_UsuarioLogeado = QStringLiteral("ana");  // user names compare without regard to case
    // Loading as the first user, spelled in lower case, finds that user's rows.
    ModGlobal_CargarConfiguracionFormulario(&mine.window);
    EXPECT_EQ(mine.desc->text(), "O'Brien; DROP TABLE X --");
    EXPECT_EQ(mine.codigo0->text(), "");           // the code box of the array is never kept
    EXPECT_EQ(mine.pwd->text(), "");
    EXPECT_TRUE(mine.chk->isChecked());
    EXPECT_EQ(mine.arr1->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(mine.opt->isChecked());
    EXPECT_EQ(mine.combo->currentIndex(), 2);
    EXPECT_EQ(mine.plantilla->currentIndex(), 0);  // CboPlantilla keeps its selection
    // The stored size comes back on the fresh window.
    EXPECT_EQ(mine.window.size(), QSize(500, 400));
    // Neither the saves nor the loads raised a message box.
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(LayoutTest, SharedSuffixAndWindowKeptOnScreen)
{
    open();
    settings().g_UsuarioLogeado = QStringLiteral("ANA");
    {
        Sheet s;
        s.fill();
        // With a suffix, the rows are saved under the form name plus the suffix with an empty
        // user. Any user loading with the same suffix then gets them, and no geometry rows are
        // written in this mode.
        ModGlobal_GuardarConfiguracionFormulario(&s.window, QStringLiteral("@Comun"));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO='Frm_Prueba@Comun' AND USUARIO=''"),
              count("SELECT COUNT(*) FROM TA_CONFIG_FORM"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE PROPIEDAD IN ('Top','Left','Width','Height')"), 0);
    settings().g_UsuarioLogeado = QStringLiteral("BETO");
    Sheet shared;
    ModGlobal_CargarConfiguracionFormulario(&shared.window, QStringLiteral("@Comun"));
    EXPECT_TRUE(shared.chk->isChecked());

    // A window stored off the screen comes back at 0.
    Sheet s;
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
    // Moves the stored Left off the left edge and makes the stored Width wider than a screen, so
    // the load has to pull the window back onto the screen.
    db.exec("UPDATE TA_CONFIG_FORM SET VALOR='-300' WHERE PROPIEDAD='Left'");
    db.exec("UPDATE TA_CONFIG_FORM SET VALOR='99999' WHERE PROPIEDAD='Width'");
    Sheet back;
    ModGlobal_CargarConfiguracionFormulario(&back.window);
    EXPECT_EQ(back.window.x(), 0);
    EXPECT_LE(back.window.width(), back.window.screen()->geometry().width());
}

TEST_F(LayoutTest, OneControlOnly)
{
    open();
    settings().g_UsuarioLogeado = QStringLiteral("ANA");
    Sheet s;
    s.fill();
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
    s.chk->setChecked(false);
    s.combo->setCurrentIndex(1);
    // Passing a control name saves only that control's row. The check box's row keeps its earlier
    // value of 1 even though the box was unchecked before this save.
    ModGlobal_GuardarConfiguracionFormulario(&s.window, QString(), QStringLiteral("cboOrden"));
    EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE='cboOrden'").toString(), "1");
    EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE='chkMuestraStock'").toString(), "1");
    Sheet back;
    // Loading with the same control name restores only the combo, so the fresh Sheet's check box
    // stays at its default.
    ModGlobal_CargarConfiguracionFormulario(&back.window, QString(), QStringLiteral("cboOrden"));
    EXPECT_EQ(back.combo->currentIndex(), 1);
    EXPECT_FALSE(back.chk->isChecked());
}

// A row the database refuses half-way through a save leaves the layout stored before
// whole; a user name with an apostrophe keys its rows like any other.
TEST_F(LayoutTest, RefusedRowKeepsTheEarlierLayout)
{
    open();
    settings().g_UsuarioLogeado = QStringLiteral("O'NEIL");
    Sheet s;
    s.fill();
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
    // The user name holds an apostrophe, so the query doubles it. The count taken here is the
    // baseline the failed save has to leave untouched.
    const int stored = count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE USUARIO='O''NEIL'");
    ASSERT_GT(stored, 5);

    // The trigger makes the database reject only the insert of the combo's row, partway through a
    // save whose other rows are accepted.
    db.exec("CREATE TRIGGER no_combo BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.NOMBRE = 'cboOrden' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    s.desc->setText(QStringLiteral("changed"));
    s.combo->setCurrentIndex(1);
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
    // The unchanged count, together with the old values read back below, shows the whole second
    // save was undone rather than applied in part.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE USUARIO='O''NEIL'"), stored);

    Sheet back;
    ModGlobal_CargarConfiguracionFormulario(&back.window);
    EXPECT_EQ(back.desc->text(), "O'Brien; DROP TABLE X --");
    EXPECT_EQ(back.combo->currentIndex(), 2);
}

