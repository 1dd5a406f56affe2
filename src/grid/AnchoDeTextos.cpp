/*
 * Sums per-character advances, each cached in a 256-entry table on first use, for Latin-1 text,
 * and shapes any other text whole, taking the wider of the two faces either way.
 */
#include "grid/AnchoDeTextos.h"

#include <algorithm>

namespace grid {

AnchoDeTextos::AnchoDeTextos(const QFont& normal, const QFont& negrita) : m_normal(normal), m_negrita(negrita)
{
    m_caracteres.fill(-1);
}

double AnchoDeTextos::caracter(char16_t c)
{
    double& a = m_caracteres[c];
    if (a < 0)
        a = std::max(m_normal.horizontalAdvance(QChar(c)), m_negrita.horizontalAdvance(QChar(c)));
    return a;
}

double AnchoDeTextos::ancho(const QString& texto)
{
    double suma = 0;
    for (const QChar ch : texto) {
        // A single character above 0xFF sends the whole text to shaping, since the table covers
        // only codes 0 to 255.
        if (ch.unicode() > 0xFF)
            return std::max(m_normal.horizontalAdvance(texto), m_negrita.horizontalAdvance(texto));
        suma += caracter(ch.unicode());
    }
    return suma;
}

} // namespace grid
