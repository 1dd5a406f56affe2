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

// Stands in for the paged grid: what the layout routines reach by name.
class QvDbGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int PageSize MEMBER PageSize)
    Q_PROPERTY(QString CamposSel MEMBER CamposSel)
public:
    explicit QvDbGrid(QWidget* parent) : QWidget(parent)
    {
        inner = new QTableWidget(1, 4, this);
        inner->setObjectName(QStringLiteral("MSFlexGrid1"));
        auto* cell = new QLineEdit(this);  // the grid's own editor is not a control of the window
        cell->setObjectName(QStringLiteral("txtEdit1"));
    }
    int PageSize = 100;
    QString CamposSel;
    QTableWidget* inner;
};

namespace {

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
    QvDbGrid* grid;

    Sheet()
    {
        window.setObjectName(QStringLiteral("Frm_Prueba"));
        auto* box = new QGroupBox(&window);
        box->setObjectName(QStringLiteral("Frame1"));
        desc = new QLineEdit(box);
        desc->setObjectName(QStringLiteral("txtfields"));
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
        grid = new QvDbGrid(&window);
        grid->setObjectName(QStringLiteral("QvDbGrid1"));
        window.setGeometry(40, 50, 500, 400);
    }

    void fill()
    {
        desc->setText(QStringLiteral("  O'Brien; DROP TABLE X --  "));
        codigo0->setText(QStringLiteral("ART1"));
        pwd->setText(QStringLiteral("s3cret"));
        chk->setChecked(true);
        arr1->setCheckState(Qt::PartiallyChecked);
        opt->setChecked(true);
        combo->setCurrentIndex(2);
        plantilla->setCurrentIndex(1);
        grid->PageSize = 250;
        grid->CamposSel = QStringLiteral("IDARTICULO,MINIMO");
        grid->inner->setColumnWidth(0, 40);
        grid->inner->setColumnWidth(1, 120);
        grid->inner->setColumnWidth(2, 90);
    }
};

} // namespace

class LayoutTest : public CoreDbTest {};

TEST_F(LayoutTest, SavedForOneUserRestoredForThatUserOnly)
{
    open();
    g_UsuarioLogeado = QStringLiteral("ANA");
    {
        Sheet s;
        s.fill();
        ModGlobal_GuardarConfiguracionFormulario(&s.window);
        ModGlobal_GuardarConfiguracionFormulario(&s.window);  // saving twice gives the same rows
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE USUARIO='ANA' AND PROPIEDAD='Text'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE VALOR LIKE '%s3cret%'"), 0);  // never stored
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE NOMBRE='txtEdit1'"), 0);
    EXPECT_EQ(db.scalar("SELECT DATAFIELD FROM TA_CONFIG_FORM WHERE NOMBRE='chkOpcion'").toString(), "1");
    EXPECT_EQ(db.scalar("SELECT DATAFIELD FROM TA_CONFIG_FORM WHERE NOMBRE='optTodos'").toString(), "optTodos");
    EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE PROPIEDAD='ColWidth' ORDER BY id DESC").toString(), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE PROPIEDAD='ColWidth'"), 4);

    Sheet other;
    g_UsuarioLogeado = QStringLiteral("BETO");
    ModGlobal_CargarConfiguracionFormulario(&other.window);
    EXPECT_EQ(other.desc->text(), "");
    EXPECT_FALSE(other.chk->isChecked());
    EXPECT_EQ(other.combo->currentIndex(), 0);
    EXPECT_EQ(other.grid->PageSize, 100);
    EXPECT_EQ(other.window.geometry(), QRect(40, 50, 500, 400));

    Sheet mine;
    g_UsuarioLogeado = QStringLiteral("ana");  // user names compare without regard to case
    ModGlobal_CargarConfiguracionFormulario(&mine.window);
    EXPECT_EQ(mine.desc->text(), "O'Brien; DROP TABLE X --");
    EXPECT_EQ(mine.codigo0->text(), "");           // the code box of the array is never kept
    EXPECT_EQ(mine.pwd->text(), "");
    EXPECT_TRUE(mine.chk->isChecked());
    EXPECT_EQ(mine.arr1->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(mine.opt->isChecked());
    EXPECT_EQ(mine.combo->currentIndex(), 2);
    EXPECT_EQ(mine.plantilla->currentIndex(), 0);  // CboPlantilla keeps its selection
    EXPECT_EQ(mine.grid->PageSize, 250);
    EXPECT_EQ(mine.grid->CamposSel, "IDARTICULO,MINIMO");
    EXPECT_EQ(mine.grid->inner->columnWidth(1), 120);
    EXPECT_EQ(mine.grid->inner->columnWidth(2), 90);
    EXPECT_TRUE(mine.grid->inner->isColumnHidden(3));  // the last stored column ends at width 0
    EXPECT_EQ(mine.window.size(), QSize(500, 400));
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(LayoutTest, SharedSuffixAndWindowKeptOnScreen)
{
    open();
    g_UsuarioLogeado = QStringLiteral("ANA");
    {
        Sheet s;
        s.fill();
        ModGlobal_GuardarConfiguracionFormulario(&s.window, QStringLiteral("@Comun"));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO='Frm_Prueba@Comun' AND USUARIO=''"),
              count("SELECT COUNT(*) FROM TA_CONFIG_FORM"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE PROPIEDAD IN ('Top','Left','Width','Height')"), 0);
    g_UsuarioLogeado = QStringLiteral("BETO");
    Sheet shared;
    ModGlobal_CargarConfiguracionFormulario(&shared.window, QStringLiteral("@Comun"));
    EXPECT_TRUE(shared.chk->isChecked());

    // A window stored off the screen comes back at 0.
    Sheet s;
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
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
    g_UsuarioLogeado = QStringLiteral("ANA");
    Sheet s;
    s.fill();
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
    s.chk->setChecked(false);
    s.combo->setCurrentIndex(1);
    ModGlobal_GuardarConfiguracionFormulario(&s.window, QString(), QStringLiteral("cboOrden"));
    EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE='cboOrden'").toString(), "1");
    EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE='chkMuestraStock'").toString(), "1");
    Sheet back;
    ModGlobal_CargarConfiguracionFormulario(&back.window, QString(), QStringLiteral("cboOrden"));
    EXPECT_EQ(back.combo->currentIndex(), 1);
    EXPECT_FALSE(back.chk->isChecked());
}

// A row the database refuses half-way through a save leaves the layout stored before
// whole; a user name with an apostrophe keys its rows like any other.
TEST_F(LayoutTest, RefusedRowKeepsTheEarlierLayout)
{
    open();
    g_UsuarioLogeado = QStringLiteral("O'NEIL");
    Sheet s;
    s.fill();
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
    const int stored = count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE USUARIO='O''NEIL'");
    ASSERT_GT(stored, 10);

    db.exec("CREATE TRIGGER no_combo BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.NOMBRE = 'cboOrden' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    s.desc->setText(QStringLiteral("changed"));
    s.combo->setCurrentIndex(1);
    ModGlobal_GuardarConfiguracionFormulario(&s.window);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE USUARIO='O''NEIL'"), stored);

    Sheet back;
    ModGlobal_CargarConfiguracionFormulario(&back.window);
    EXPECT_EQ(back.desc->text(), "O'Brien; DROP TABLE X --");
    EXPECT_EQ(back.combo->currentIndex(), 2);
}

#include "LayoutTest.moc"
