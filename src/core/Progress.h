#pragma once
// The percentage bar drawn inside a picture box while a long task runs: a
// filled bar from the left edge to the percentage, and a centred caption
// shown inverted where the bar covers it.

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

class QWidget;

// Draws into the widget: a QLabel shows the drawing as its pixmap (it stays on
// screen without a paint handler); any other widget gets it as its background.
// color is 0x00BBGGRR.
void ModGlobal_DibujarProgreso(QWidget* picture, double porcentaje, std::int32_t color, const QString& texto);

namespace core {
// texto, a blank, the percentage as a whole number without leading zeros
// (nothing for 0), "%".
QString progressCaption(const QString& texto, double porcentaje);
// The drawing itself, white background.
QImage renderProgreso(const QSize& size, double porcentaje, std::int32_t color, const QString& texto,
                      const QFont& font);
} // namespace core
