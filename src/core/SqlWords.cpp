#include "core/SqlWords.h"

#include <QStringList>

namespace core {

namespace {

bool esLetraDeNombre(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@'); }

// The length of the keyword's words matched at i (one or more white-space
// characters between them), 0 when they do not match there as a whole word.
int coincideEn(const QString& sql, int i, const QStringList& palabras)
{
    int p = i;
    for (int w = 0; w < palabras.size(); ++w) {
        if (w > 0) {
            const int antes = p;
            while (p < sql.size() && sql.at(p).isSpace())
                ++p;
            if (p == antes)
                return 0;
        }
        const QString& palabra = palabras.at(w);
        if (QStringView(sql).mid(p, palabra.size()).compare(palabra, Qt::CaseInsensitive) != 0)
            return 0;
        p += int(palabra.size());
    }
    if (p < sql.size() && esLetraDeNombre(sql.at(p)))
        return 0;
    return p - i;
}

// Walks the text once, past quoted literals, quoted names and whatever stands
// in parentheses; `alNivel(i)` is asked at every other position, and a true
// answer ends the walk. An unclosed quote ends it too (it hides the rest).
template <typename AlNivel>
void recorrer(const QString& sql, AlNivel alNivel)
{
    int nivel = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int fin = int(sql.indexOf(cierre, i + 1));
            if (fin < 0)
                return;
            i = fin;  // a doubled quote is two literals in a row: the same walk covers it
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++nivel;
            continue;
        }
        if (c == QLatin1Char(')')) {
            nivel = qMax(0, nivel - 1);
            continue;
        }
        if (nivel == 0 && alNivel(i))
            return;
    }
}

// Every outer-level position of the keyword from `from` on goes to `todas`, or
// the walk stops at the first when `todas` is null; that first, or -1.
int buscarPalabra(const QString& sql, const QString& palabra, int from, QList<int>* todas)
{
    const QStringList palabras = palabra.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (palabras.isEmpty())
        return -1;
    int primera = -1;
    recorrer(sql, [&](int i) {
        if (i < from || (i > 0 && esLetraDeNombre(sql.at(i - 1))) || coincideEn(sql, i, palabras) == 0)
            return false;
        if (!todas) {
            primera = i;
            return true;
        }
        todas->append(i);
        return false;
    });
    return primera;
}

} // namespace

QString trimBlanks(const QString& s)
{
    int b = 0;
    int e = int(s.size());
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

int posicionPalabra(const QString& sql, const QString& palabra, int from)
{
    return buscarPalabra(sql, palabra, from, nullptr);
}

QList<int> posicionesPalabra(const QString& sql, const QString& palabra)
{
    QList<int> todas;
    buscarPalabra(sql, palabra, 0, &todas);
    return todas;
}

QStringList partesExternas(const QString& sql, QChar separador)
{
    QStringList partes;
    int desde = 0;
    recorrer(sql, [&](int i) {
        if (sql.at(i) == separador) {
            partes << sql.mid(desde, i - desde).trimmed();
            desde = i + 1;
        }
        return false;
    });
    partes << sql.mid(desde).trimmed();
    return partes;
}

} // namespace core
