#pragma once
// The inner grid's scroll bars. The view lays its children out again whenever a
// page is bound or a header changes, and each time it raises both scroll bars
// over each other, which repaints them although nothing in them moved. A
// scroll bar's paint is costly for what it shows (the style's antialiased
// strokes are filled on the raster engine's worker threads), so a bar at rest
// (no button held, the mouse elsewhere) keeps the pictures of its last few
// states (geometry, range, position, steps, state flags, palette, font, style:
// pages of other sizes, or whose row numbers are wider, show other states) and
// paints the one of its state again.
//
// A picture is kept only when the style covered every pixel of the bar
// opaquely: then it does not depend on what lies beneath and equals what the
// style paints in place. Otherwise, whenever the bar is hovered or held, and
// under a style whose bars fade in and out (their animation lies outside the
// state above), it is painted by the style as any scroll bar.

#include <QImage>
#include <QList>
#include <QScrollBar>

namespace grid {

class RestingScrollBar : public QScrollBar {
public:
    explicit RestingScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Whether the last paint came from the kept picture (tests).
    bool pintadaDeMemoria() const { return m_deMemoria; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Estado {
        QSize tamano;
        qreal escala = 0;
        int estado = 0;
        int direccion = 0;
        int minimo = 0, maximo = 0, posicion = 0, valor = 0, paso = 0, pagina = 0;
        bool invertida = false;
        qint64 paleta = 0;
        QString fuente;
        const void* estilo = nullptr;
        bool operator==(const Estado&) const = default;
    };
    bool enReposo() const;
    Estado estadoDe(const QStyleOptionSlider& opt) const;

    struct Foto {
        Estado estado;
        QImage imagen;
    };
    static constexpr int kFotos = 4;
    QList<Foto> m_fotos;  // the last used first
    bool m_deMemoria = false;
    bool m_sinMemoria = false;  // the style leaves pixels uncovered: always painted in place
};

} // namespace grid
