// Where the keyboard goes in the window and what shows where it is: the first
// filter box at start, the tab order, the focused box's colours under every skin,
// and the direction box that keeps its width when its caption changes.

#include "SheetFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QScrollArea>

namespace {

// The skins' style sheets, and "" for none.
QList<std::pair<QString, QString>> skins()
{
    const QString raiz = QStringLiteral(SM_SOURCE_ROOT);
    QList<std::pair<QString, QString>> out{{QStringLiteral("none"), QString()}};
    for (const QFileInfo& f : QDir(raiz + QStringLiteral("/Styles")).entryInfoList({QStringLiteral("*.qss")})) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            out.append({f.baseName(), QString::fromUtf8(file.readAll())});
    }
    return out;
}

QColor rgb(std::int32_t windows) { return QColor(windows & 0xFF, (windows >> 8) & 0xFF, (windows >> 16) & 0xFF); }

// The box's painted background, right of any text, and whether a pixel of its
// text has the colour `letra`.
QColor fondoPintado(QLineEdit* box)
{
    const QImage img = box->grab().toImage();
    return img.pixelColor(img.width() - 5, img.height() / 2);
}
bool letraPintada(QLineEdit* box, const QColor& letra)
{
    const QImage img = box->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width() / 2; ++x)
            if (img.pixelColor(x, y) == letra)
                return true;
    return false;
}

} // namespace

TEST_F(SheetTest, TheFirstFilterBoxHasTheKeyboardAtStartAndTabRunsInReadingOrder)
{
    EXPECT_EQ(QApplication::focusWidget(), w->txtfields[0]);
    EXPECT_EQ(w->findChild<QScrollArea*>(QStringLiteral("PanelFiltros"))->focusPolicy(), Qt::NoFocus);
    // Typing before any Tab fills the first box.
    teclear("10001");
    EXPECT_EQ(w->txtfields[0]->text(), "10001");

    const QList<QWidget*> esperado{w->txtfields[1],  w->txtfields[7],  w->txtfields[2], w->txtfields[3],
                                   w->txtfields[4],  w->txtfields[5],  w->txtfields[9], w->txtfields[8],
                                   w->txtfields[10], w->txtfields[11], w->chkMuestraStock, w->chkStockMinimo,
                                   w->lstDepositos,  w->cmdTodo,       w->cmdNada,       w->CmdCargar,
                                   w->CmdCompletar,  w->CmdExcel,      w->ChkAbajo};
    for (QWidget* siguiente : esperado) {
        QWidget* antes = QApplication::focusWidget();
        tecla(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), siguiente)
            << "after " << antes->objectName().toStdString() << " " << antes->property("index").toInt() << " came "
            << QApplication::focusWidget()->objectName().toStdString();
    }
}

TEST_F(SheetTest, TheFocusedFilterBoxShowsTheConfiguredColoursUnderEverySkin)
{
    // Colours no skin uses: a pale yellow ground and red letters.
    settings().g_ColorFondo = 0xC0FFFF;
    settings().g_ColorLetra = 0x0000FF;
    const QColor fondo = rgb(settings().g_ColorFondo);
    const QColor letra = rgb(settings().g_ColorLetra);
    const auto lista = skins();
    ASSERT_GE(lista.size(), 6) << "the skins in Styles/ were not found";
    QLineEdit* primera = w->txtfields[0];
    QLineEdit* segunda = w->txtfields[1];
    for (const auto& [nombre, hoja] : lista) {
        SCOPED_TRACE(nombre.toStdString());
        w->setStyleSheet(hoja);
        segunda->setFocus();
        QCoreApplication::processEvents();
        primera->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), primera);
        teclear("MMMM");
        EXPECT_EQ(fondoPintado(primera), fondo);
        EXPECT_TRUE(letraPintada(primera, letra));
        EXPECT_EQ(fondoPintado(segunda), Qt::white);
        // Leaving it: white on black, whatever the configuration says.
        segunda->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(fondoPintado(primera), Qt::white);
        EXPECT_FALSE(letraPintada(primera, letra));
        EXPECT_EQ(fondoPintado(segunda), fondo);
        primera->clear();
    }
}

TEST_F(SheetTest, TheDirectionBoxKeepsItsWidthAndTheUpperAreaStaysWhenItsCaptionChanges)
{
    for (const auto& [nombre, hoja] : skins()) {
        SCOPED_TRACE(nombre.toStdString());
        w->setStyleSheet(hoja);
        QCoreApplication::processEvents();
        auto lugares = [this] {
            return QList<QRect>{w->ChkAbajo->geometry(), w->Frame2->geometry(), w->Frame1->geometry(),
                                w->CmdCargar->geometry(), w->txtfields[0]->geometry(), w->lstDepositos->geometry()};
        };
        const QList<QRect> antes = lugares();
        w->ChkAbajo->setChecked(!w->ChkAbajo->isChecked());
        QCoreApplication::processEvents();
        EXPECT_EQ(lugares(), antes) << w->ChkAbajo->text().toStdString();
        w->ChkAbajo->setChecked(!w->ChkAbajo->isChecked());
        QCoreApplication::processEvents();
        EXPECT_EQ(lugares(), antes) << w->ChkAbajo->text().toStdString();
        // The whole caption is shown either way.
        for (int i = 0; i < 2; ++i) {
            const QString texto = w->ChkAbajo->text();
            EXPECT_GE(w->ChkAbajo->width(), w->ChkAbajo->sizeHint().width()) << texto.toStdString();
            w->ChkAbajo->setChecked(!w->ChkAbajo->isChecked());
            QCoreApplication::processEvents();
        }
    }
}
