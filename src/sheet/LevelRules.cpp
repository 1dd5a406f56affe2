#include "sheet/LevelRules.h"

#include <QDate>
#include <QStringList>

#include <cmath>

namespace sheet {

bool mismoNombre(QStringView nombre, QLatin1String buscado)
{
    return nombre.trimmed().compare(buscado, Qt::CaseInsensitive) == 0;
}

namespace {
bool in(const QString& name, std::initializer_list<QLatin1String> list)
{
    for (QLatin1String c : list)
        if (mismoNombre(name, c))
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
    return in(columna, {QLatin1String("MINIMO"), QLatin1String("MAXIMO"), QLatin1String("MINIMO_DDMM"),
                        QLatin1String("MAXIMO_DDMM")});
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

std::optional<QString> nivelDecimal(const QString& texto, const QLocale& locale, int decimales)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A sign may stand apart from the digits ("- 5"), as the platform's numeric test allowed.
    if ((t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) && t.size() > 1)
        t = t.left(1) + t.mid(1).trimmed();
    QLocale estricto = locale;
    estricto.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const QLocale* lector = &estricto;
    double valor = estricto.toDouble(t, &ok);
    if (!ok) {
        lector = &c;
        valor = c.toDouble(t, &ok);
    }
    // "inf" and "nan" read as numbers but are no level: they would not even make a valid statement.
    if (!ok || !std::isfinite(valor))
        return std::nullopt;

    // The digits as typed: a double holds only 15 or 16 of them, and the column 18.
    const bool negativo = t.startsWith(QLatin1Char('-'));
    QString cuerpo = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
    long long exponente = 0;
    if (const qsizetype e = cuerpo.indexOf(lector->exponential(), 0, Qt::CaseInsensitive); e >= 0) {
        // Beyond a few hundred the value is either far too large or rounds to 0 alike.
        exponente = qBound(-1000LL, cuerpo.mid(e + lector->exponential().size()).toLongLong(), 1000LL);
        cuerpo.truncate(e);
    }
    QString entero = cuerpo, fraccion;
    if (const qsizetype punto = cuerpo.indexOf(lector->decimalPoint()); punto >= 0) {
        entero = cuerpo.left(punto);
        fraccion = cuerpo.mid(punto + lector->decimalPoint().size());
    }
    if ((!entero.isEmpty() && !allDigits(entero)) || (!fraccion.isEmpty() && !allDigits(fraccion))) {
        // Digits of another script: the number the locale read.
        const QString f = QString::number(std::abs(valor), 'f', decimales);
        entero = f.section(QLatin1Char('.'), 0, 0);
        fraccion = f.section(QLatin1Char('.'), 1, 1);
        exponente = 0;
    }
    // The decimal point moved by the exponent over the digits themselves.
    QString digitos = entero + fraccion;
    long long punto = entero.size() + exponente;
    qsizetype ceros = 0;
    while (ceros < digitos.size() && digitos.at(ceros) == QLatin1Char('0'))
        ++ceros;
    digitos.remove(0, ceros);
    punto -= ceros;
    if (digitos.isEmpty() || punto < -decimales - 1) {
        // Zero, or too small to reach the column's last decimal.
        digitos.clear();
        punto = 0;
    }
    if (punto > kEnterosNivel)
        return std::nullopt;
    if (punto < 0) {
        digitos.prepend(QString(qsizetype(-punto), QLatin1Char('0')));
        punto = 0;
    }
    entero = digitos.left(qsizetype(punto)).leftJustified(qsizetype(punto), QLatin1Char('0'));
    fraccion = digitos.mid(qsizetype(punto));

    // Rounded to the column's decimals, half away from zero, as the server stores it.
    fraccion = fraccion.leftJustified(decimales + 1, QLatin1Char('0'));
    const bool sube = fraccion.at(decimales) >= QLatin1Char('5');
    digitos = entero + fraccion.left(decimales);
    for (qsizetype i = digitos.size() - 1; sube && i >= 0; --i) {
        if (digitos.at(i) != QLatin1Char('9')) {
            digitos[i] = QChar(digitos.at(i).unicode() + 1);
            break;
        }
        digitos[i] = QLatin1Char('0');
        if (i == 0)
            digitos.prepend(QLatin1Char('1'));
    }
    entero = digitos.left(digitos.size() - decimales);
    fraccion = digitos.right(decimales);
    while (entero.size() > 1 && entero.startsWith(QLatin1Char('0')))
        entero.remove(0, 1);
    if (entero.isEmpty())
        entero = QStringLiteral("0");
    while (fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    if (entero.size() > kEnterosNivel)
        return std::nullopt;
    QString out = entero;
    if (!fraccion.isEmpty())
        out += QLatin1Char('.') + fraccion;
    if (negativo && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString textoGuardado(const QString& columna, const QString& texto, int decimalesGrilla)
{
    if (esColumnaDiaMes(columna))
        return texto.trimmed();
    if (!esColumnaNivel(columna))
        return texto;
    std::optional<QString> nivel = texto.trimmed().isEmpty() ? QStringLiteral("0") : nivelDecimal(texto);
    if (nivel && decimalesGrilla >= 0 && decimalesGrilla < kDecimalesNivel)
        nivel = nivelDecimal(*nivel, QLocale::c(), decimalesGrilla);
    if (!nivel)
        return texto.trimmed();
    return QString(*nivel).replace(QLatin1Char('.'), QLocale().decimalPoint());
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
