#include "sheet/LevelRules.h"

#include <QDate>
#include <QStringList>

#include <cmath>

namespace sheet {

namespace {
// The name without spaces around it; most names have none.
QStringView recortado(QStringView s)
{
    if (s.isEmpty() || (!s.front().isSpace() && !s.back().isSpace()))
        return s;
    return s.trimmed();
}
} // namespace

bool mismoNombre(QStringView nombre, QLatin1String buscado)
{
    const QStringView n = recortado(nombre);
    if (n.size() != buscado.size())
        return false;
    // Names differing at most in the case of ASCII letters are told here letter by
    // letter; any other difference is left to the general comparison, which folds
    // every letter (some beyond ASCII fold to ASCII ones) and keeps the length.
    auto minuscula = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < n.size(); ++i) {
        const char16_t a = n[i].unicode();
        const char16_t b = buscado[i].unicode();
        if (a != b && (a >= 0x80 || b >= 0x80 || minuscula(a) != minuscula(b)))
            return n.compare(buscado, Qt::CaseInsensitive) == 0;
    }
    return true;
}

namespace {
bool in(const QString& name, std::initializer_list<QLatin1String> list)
{
    const QStringView n = recortado(name);
    for (QLatin1String c : list)
        if (n.size() == c.size() && mismoNombre(n, c))
            return true;
    return false;
}

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

bool esColumnaNivel(const QString& columna)
{
    // A cell's column is asked about several times while it is checked and written,
    // each time in the same characters (the editor's field): the last answer is kept
    // with the name, held so that those characters cannot change under it.
    struct Ultima {
        QString nombre;
        bool nivel = false;
    };
    thread_local Ultima ultima;
    if (!ultima.nombre.isEmpty() && ultima.nombre.constData() == columna.constData()
        && ultima.nombre.size() == columna.size())
        return ultima.nivel;
    const bool nivel = in(columna, {QLatin1String("MINIMO"), QLatin1String("MAXIMO"), QLatin1String("MINIMO_DDMM"),
                                    QLatin1String("MAXIMO_DDMM")});
    ultima = {columna, nivel};
    return nivel;
}

bool esColumnaDiaMes(const QString& columna)
{
    return in(columna, {QLatin1String("DDMM_DESDE"), QLatin1String("DDMM_HASTA")});
}

bool esNombreEditable(const QString& columna) { return esColumnaNivel(columna) || esColumnaDiaMes(columna); }

QString tagDeColumna(const QString& encabezado)
{
    static const struct {
        const char* header;
        const char* tag;
    } table[] = {
        {"IDARTICULO", "ARTICULOS"}, {"PROVEEDORCODIGO", "PROVEEDORES"}, {"Deposito", "Deposito"},
        {"MINIMO", "MINIMO"},        {"MAXIMO", "MAXIMO"},               {"DDMM_DESDE", "DDMM_DESDE"},
        {"DDMM_HASTA", "DDMM_HASTA"}, {"MINIMO_DDMM", "MINIMO_DDMM"},    {"MAXIMO_DDMM", "MAXIMO_DDMM"},
        {"IdRubro", "Rubros"},       {"Tipo", "Tipos"},                  {"IdFamilia", "Familias"},
    };
    for (const auto& row : table)
        if (encabezado.compare(QLatin1String(row.header), Qt::CaseInsensitive) == 0)
            return QLatin1String(row.tag);
    return {};
}

std::optional<double> numeroNivel(const QString& texto, const QLocale& locale)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A sign may stand apart from the digits ("- 5"), as the platform's numeric test allowed.
    if ((t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) && t.size() > 1)
        t = t.left(1) + t.mid(1).trimmed();
    // The strict readers of the locale last asked for and of the C form, kept: making
    // them costs more than reading a number, and a fill-down reads one on every row.
    struct Lectores {
        QLocale pedido;
        QLocale estricto;
        QLocale c;
    };
    static thread_local std::optional<Lectores> lectores;
    if (!lectores || lectores->pedido != locale) {
        lectores.emplace(Lectores{locale, locale, QLocale::c()});
        lectores->estricto.setNumberOptions(QLocale::RejectGroupSeparator);
        lectores->c.setNumberOptions(QLocale::RejectGroupSeparator);
    }
    // "inf" and "nan" read as numbers but are no level: they would not even make a valid statement.
    bool ok = false;
    const double value = lectores->estricto.toDouble(t, &ok);
    if (ok)
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    const double cValue = lectores->c.toDouble(t, &ok);
    if (ok && std::isfinite(cValue))
        return cValue;
    return std::nullopt;
}

QString formatoDiaMes(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!allDigits(t))
        return t;
    QString digits = t;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits == QLatin1String("0"))
        return QStringLiteral("/");
    if (digits.size() <= 2)
        return QLatin1Char('/') + digits;
    return digits.left(digits.size() - 2) + QLatin1Char('/') + digits.right(2);
}

bool esDiaMesValido(const QString& texto, int year)
{
    const QStringList parts = (texto.trimmed() + QLatin1Char('/') + QString::number(year)).split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    for (const QString& p : parts)
        if (!allDigits(p.trimmed()))
            return false;
    return QDate(parts.at(2).toInt(), parts.at(1).trimmed().toInt(), parts.at(0).trimmed().toInt()).isValid();
}

} // namespace sheet
