#pragma once
// The width a cell's text needs, measured cheaply enough to run over every text
// of a page as it loads.
//
// Shaping a text costs microseconds; a page of 4,000 rows by a dozen columns
// would spend a sizeable part of its load there. A Latin-1 text is measured as
// the sum of its characters' advances, each character measured once in the
// plain and the bold face (the cell under the cursor is drawn bold) and the
// wider taken. Kerning only draws letters closer in the faces this program
// uses, so the sum is never narrower than the drawn text; any other text is
// shaped whole.

#include <QFont>
#include <QFontMetricsF>

#include <array>

namespace grid {

class AnchoDeTextos {
public:
    AnchoDeTextos(const QFont& normal, const QFont& negrita);
    // Pixels, at least what the text takes drawn in either face.
    double ancho(const QString& texto);

private:
    double caracter(char16_t c);

    QFontMetricsF m_normal;
    QFontMetricsF m_negrita;
    std::array<double, 256> m_caracteres;  // < 0: not measured yet
};

} // namespace grid
