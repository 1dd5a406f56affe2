/*
 * Draws a percentage bar off screen and hands it to a widget. progressCaption builds the text, and
 * renderProgreso paints the caption and then the bar onto a white image. ModGlobal_DibujarProgreso
 * sizes the image to the widget and shows it as a label pixmap or as the window background.
 */
#include "core/Progress.h"

#include "core/Globals.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace core {

QString progressCaption(const QString& texto, double porcentaje)
{
    // Halves round away from zero, as the number format did.
    const double rounded = std::floor(std::fabs(porcentaje) + 0.5) * (porcentaje < 0 ? -1 : 1);
    // With 0.4 the rounded value is 0, so the caption becomes "texto %"; 12.5 gives 13 and -2.5
    // gives -3.
    const QString digits = rounded == 0 ? QString() : QString::number(static_cast<long long>(rounded));
    return texto + QStringLiteral(" ") + digits + QStringLiteral("%");
}

QImage renderProgreso(const QSize& size, double porcentaje, std::int32_t color, const QString& texto, const QFont& font)
{
    // expandedTo keeps a widget of zero width or height from giving an empty image to paint on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    const QString caption = progressCaption(texto, porcentaje);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, caption);
    const double share = std::clamp(porcentaje, 0.0, 100.0) / 100.0;
    // The percentage is clamped first: on a 200-pixel image, 37.5 gives a 75-pixel bar, 150 fills
    // the image and a negative value draws no bar.
    const int width = static_cast<int>(std::lround(image.width() * share));
    if (width > 0) {
        // Not-XOR pen: the bar shows in its colour over white and inverts the caption under it.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        const QColor c = colorFromBgr(color);
        p.fillRect(QRect(0, 0, width, image.height()), c);
    }
    p.end();
    return image;
}

} // namespace core

void ModGlobal_DibujarProgreso(QWidget* picture, double porcentaje, std::int32_t color, const QString& texto)
{
    if (!picture)
        return;
    const QImage image = core::renderProgreso(picture->size(), porcentaje, color, texto, picture->font());
    if (auto* label = qobject_cast<QLabel*>(picture)) {
        label->setPixmap(QPixmap::fromImage(image));
    } else {
        QPalette pal = picture->palette();
        pal.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(image)));
        picture->setPalette(pal);
        picture->setAutoFillBackground(true);
    }
    // repaint paints at once instead of waiting for the event loop.
    picture->repaint();
}
