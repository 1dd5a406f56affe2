// The grid's scroll bar at rest paints from the picture of its last paint: the
// pixels must be those any scroll bar paints in the same state, with the plain
// style and under every skin.

#include "grid/RestingScrollBar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A bar over a red parent, so that a pixel the style leaves uncovered shows.
struct Banco {
    QWidget fondo;
    QScrollBar* bar = nullptr;
    Banco(QScrollBar* b, const QString& hoja, Qt::LayoutDirection dir)
    {
        fondo.setStyleSheet(hoja);
        fondo.setLayoutDirection(dir);
        fondo.setAutoFillBackground(true);
        QPalette p = fondo.palette();
        p.setColor(QPalette::Window, Qt::red);
        fondo.setPalette(p);
        bar = b;
        bar->setParent(&fondo);
        fondo.resize(320, 320);
    }
    QImage foto() { return fondo.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

struct Caso {
    const char* nombre;
    Qt::Orientation orientacion;
    std::function<void(QScrollBar&)> preparar;
};

QStringList hojas()
{
    const QString raiz = qEnvironmentVariable("SM_SOURCE_DIR", QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                                                     QStringLiteral("/../.."));
    QStringList out{QString()};  // no skin
    for (const QFileInfo& f : QDir(raiz + QStringLiteral("/Styles")).entryInfoList({QStringLiteral("*.qss")})) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(file.readAll());
    }
    return out;
}

TEST(RestingScrollBar, PaintsWhatAnyScrollBarPaints)
{
    const QStringList skins = hojas();
    ASSERT_GE(skins.size(), 6) << "the skins in Styles/ were not found";
    const std::vector<Caso> casos = {
        {"vertical, top", Qt::Vertical, [](QScrollBar& b) { b.setRange(0, 3980); b.setPageStep(20); }},
        {"vertical, middle", Qt::Vertical,
         [](QScrollBar& b) { b.setRange(0, 3980); b.setPageStep(20); b.setValue(2000); }},
        {"vertical, bottom", Qt::Vertical,
         [](QScrollBar& b) { b.setRange(0, 1985); b.setPageStep(15); b.setValue(1985); }},
        {"horizontal, left", Qt::Horizontal, [](QScrollBar& b) { b.setRange(0, 1400); b.setPageStep(1100); }},
        {"horizontal, right", Qt::Horizontal,
         [](QScrollBar& b) { b.setRange(0, 1400); b.setPageStep(1100); b.setValue(1400); }},
        {"nothing to scroll", Qt::Horizontal, [](QScrollBar& b) { b.setRange(0, 0); }},
        {"disabled", Qt::Vertical, [](QScrollBar& b) { b.setRange(0, 100); b.setValue(30); b.setEnabled(false); }},
    };
    int deMemoria = 0;
    int volvio = 0;
    for (int s = 0; s < skins.size(); ++s) {
        for (const Caso& c : casos) {
            for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
                SCOPED_TRACE(testing::Message() << c.nombre << ", skin " << s << ", direction " << int(dir));
                Banco comun(new QScrollBar(c.orientacion), skins.at(s), dir);
                auto* quieta = new grid::RestingScrollBar(c.orientacion);
                Banco nuestro(quieta, skins.at(s), dir);
                for (Banco* b : {&comun, &nuestro}) {
                    c.preparar(*b->bar);
                    b->bar->setGeometry(c.orientacion == Qt::Vertical ? QRect(3, 5, 16, 290) : QRect(4, 7, 300, 16));
                }
                const QImage esperada = comun.foto();
                EXPECT_EQ(nuestro.foto(), esperada) << "first paint";
                EXPECT_EQ(nuestro.foto(), esperada) << "painted again";
                deMemoria += quieta->pintadaDeMemoria() ? 1 : 0;
                // Moved, the bar paints its new state, not the kept picture.
                const int antes = comun.bar->value();
                for (Banco* b : {&comun, &nuestro})
                    b->bar->setValue(antes == b->bar->minimum() ? b->bar->maximum() : b->bar->minimum());
                EXPECT_EQ(nuestro.foto(), comun.foto()) << "after a move";
                // Back where it was: the earlier state's picture, still kept.
                for (Banco* b : {&comun, &nuestro})
                    b->bar->setValue(antes);
                EXPECT_EQ(nuestro.foto(), comun.foto()) << "moved back";
                volvio += quieta->pintadaDeMemoria() ? 1 : 0;
            }
        }
    }
    // The pictures were used (else this test proves nothing about them).
    EXPECT_GT(deMemoria, int(skins.size() * casos.size()));
    EXPECT_GT(volvio, int(skins.size() * casos.size()));
}

// A style whose bars fade in and out animates them outside the bar's state: such
// a bar is always painted in place.
TEST(RestingScrollBar, FadingBarsArePaintedInPlace)
{
    struct Fading : QProxyStyle {
        int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override
        {
            return h == SH_ScrollBar_Transient ? 1 : QProxyStyle::styleHint(h, o, w, r);
        }
        // Opaque, so that only the fading keeps the picture away.
        void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                                const QWidget* w) const override
        {
            p->fillRect(o->rect, Qt::white);
            QProxyStyle::drawComplexControl(c, o, p, w);
        }
    };
    for (bool fading : {false, true}) {
        SCOPED_TRACE(fading);
        Fading estilo;
        auto* quieta = new grid::RestingScrollBar(Qt::Vertical);
        Banco banco(quieta, QString(), Qt::LeftToRight);
        if (fading)
            quieta->setStyle(&estilo);
        quieta->setRange(0, 100);
        quieta->setGeometry(3, 5, 16, 290);
        banco.foto();
        banco.foto();
        EXPECT_EQ(quieta->pintadaDeMemoria(), !fading);
        quieta->setStyle(nullptr);
    }
}

} // namespace
