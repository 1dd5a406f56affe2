/*
 * Caches what a scroll bar paints while it is at rest, so that a repaint with nothing changed only
 * copies a picture. On each paint, paintEvent checks enReposo and the style's transient hint,
 * builds an Estado key with estadoDe, and looks for a matching Foto in m_fotos. On a hit it draws
 * that picture; on a miss it renders the bar offscreen, tests it with opaca, and keeps it. The
 * picture list, the m_sinMemoria latch and the m_deMemoria flag are shared between paintEvent and
 * changeEvent.
 */
#include "grid/RestingScrollBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace grid {

namespace {

// True only if every pixel's alpha is 255; an image with no rows returns true, since neither loop
// runs.
bool opaca(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y) {
        // The image is 32-bit ARGB, so a scan line reads as QRgb; in premultiplied form, alpha 255
        // still means fully opaque.
        const auto* fila = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(fila[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

RestingScrollBar::RestingScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

bool RestingScrollBar::enReposo() const
{
    // The buttons are read from the application, not the widget, so a button held anywhere counts
    // as not at rest.
    return !isSliderDown() && !underMouse() && QGuiApplication::mouseButtons() == Qt::NoButton;
}

RestingScrollBar::Estado RestingScrollBar::estadoDe(const QStyleOptionSlider& opt) const
{
    // Two states match only if every field matches; the style is compared by address, the palette
    // by cacheKey and the font by key.
    Estado e;
    e.tamano = opt.rect.size();
    e.escala = devicePixelRatioF();
    e.estado = int(opt.state);
    e.direccion = int(opt.direction);
    e.minimo = opt.minimum;
    e.maximo = opt.maximum;
    e.posicion = opt.sliderPosition;
    e.valor = opt.sliderValue;
    e.paso = opt.singleStep;
    e.pagina = opt.pageStep;
    e.invertida = opt.upsideDown;
    e.paleta = opt.palette.cacheKey();
    e.fuente = font().key();
    e.estilo = style();
    return e;
}

void RestingScrollBar::paintEvent(QPaintEvent* e)
{
    // Cleared first so that pintadaDeMemoria describes this paint alone.
    m_deMemoria = false;
    if (m_sinMemoria || !enReposo()) {
        QScrollBar::paintEvent(e);
        return;
    }
    // What QScrollBar paints with nothing hovered or pressed.
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    // A style whose bars fade in and out animates them outside this state: painted in place.
    if (style()->styleHint(QStyle::SH_ScrollBar_Transient, &opt, this)) {
        QScrollBar::paintEvent(e);
        return;
    }
    const Estado estado = estadoDe(opt);
    const auto kept = std::find_if(m_fotos.begin(), m_fotos.end(), [&](const Foto& f) { return f.estado == estado; });
    if (kept != m_fotos.end()) {
        m_deMemoria = true;
        // Moves the hit to the front and keeps the others in order: [A,B,C,D] with a hit on C
        // becomes [C,A,B,D], so the last entry is the least recently used.
        std::rotate(m_fotos.begin(), kept, kept + 1);
    } else {
        // The image is sized in device pixels, so a 15x200 bar at scale 2 gives 30x400; with the
        // ratio set, the painter and drawImage work in the bar's own coordinates.
        QImage img(size() * estado.escala, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(estado.escala);
        // Starting transparent lets opaca see any pixel the style leaves unpainted.
        img.fill(Qt::transparent);
        {
            // The painter starts as it does on the bar itself (pen, background,
            // font and direction taken from the widget).
            QPainter p(&img);
            p.setLayoutDirection(layoutDirection());
            p.setPen(QPen(palette().brush(foregroundRole()), 1));
            p.setBackground(palette().brush(backgroundRole()));
            p.setFont(font());
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        }
        // One see-through picture turns caching off until a StyleChange clears the latch.
        if (!opaca(img)) {
            m_sinMemoria = true;
            m_fotos.clear();
            QScrollBar::paintEvent(e);
            return;
        }
        m_fotos.prepend({estado, std::move(img)});
        // Keeps at most kFotos pictures by dropping the least recently used one.
        if (m_fotos.size() > kFotos)
            m_fotos.removeLast();
    }
    QPainter p(this);
    // The front entry is either the hit that was moved forward or the picture just added.
    p.drawImage(0, 0, m_fotos.constFirst().imagen);
}

void RestingScrollBar::changeEvent(QEvent* e)
{
    // A new style or style sheet may cover the bar differently: look again.
    if (e->type() == QEvent::StyleChange) {
        m_sinMemoria = false;
        m_fotos.clear();
    }
    QScrollBar::changeEvent(e);
}

} // namespace grid
