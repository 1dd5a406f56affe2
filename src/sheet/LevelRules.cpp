#include "sheet/LevelRules.h"

#include <QDate>
#include <QStringList>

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

QStringList columnasNivel()
{
    return {QStringLiteral("MINIMO"), QStringLiteral("MAXIMO"), QStringLiteral("MINIMO_DDMM"),
            QStringLiteral("MAXIMO_DDMM")};
}

bool esColumnaNivel(const QString& columna)
{
    static const QStringList nombres = columnasNivel();
    return nombres.contains(columna.trimmed(), Qt::CaseInsensitive);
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

namespace {

// A number as it was typed: its sign, the digits before and after the decimal
// point (ASCII), and the power of ten that follows them.
struct NumeroLeido {
    bool negativo = false;
    QString entero;
    QString fraccion;
    long long exponente = 0;
};

// What one reading takes as a sign, a decimal point, an exponent and digits.
struct Simbolos {
    QStringList menos;
    QStringList mas;
    QString punto;
    QString exponente;
    char16_t cero = u'0';  // the locale's own zero; its digits follow it
};

Simbolos simbolosDe(const QLocale& locale)
{
    Simbolos s;
    // U+2212 is the minus of typeset text, the one a value pasted from a document carries.
    s.menos = {QStringLiteral("-"), QStringLiteral("\u2212")};
    s.mas = {QStringLiteral("+")};
    if (!s.menos.contains(locale.negativeSign()))
        s.menos << locale.negativeSign();
    if (!s.mas.contains(locale.positiveSign()))
        s.mas << locale.positiveSign();
    s.punto = locale.decimalPoint();
    s.exponente = locale.exponential();
    const QString cero = locale.zeroDigit();
    if (cero.size() == 1)
        s.cero = cero.at(0).unicode();
    return s;
}

// The value of an ASCII digit or one of the locale's own, -1 for any other character.
int digito(QChar c, const Simbolos& s)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (s.cero != u'0' && c.unicode() >= s.cero && c.unicode() <= s.cero + 9)
        return c.unicode() - s.cero;
    return -1;
}

// The whole text as one number with these symbols, or nothing: every character
// is read with its meaning or the text is no number. A sign may stand apart
// from the digits ("- 5"), as the platform's numeric test allowed; group
// separators are refused, so that "12.00" never reads as 1200.
std::optional<NumeroLeido> leerNumero(QStringView t, const Simbolos& s)
{
    NumeroLeido n;
    qsizetype i = 0;
    auto tomar = [&](const QString& simbolo, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
        if (simbolo.isEmpty() || !t.mid(i).startsWith(simbolo, cs))
            return false;
        i += simbolo.size();
        return true;
    };
    auto signo = [&](bool& negativo) {
        for (const QString& m : s.menos)
            if (tomar(m))
                return negativo = true;
        for (const QString& m : s.mas)
            if (tomar(m))
                return true;
        return false;
    };
    auto digitos = [&](QString& into) {
        for (int d; i < t.size() && (d = digito(t.at(i), s)) >= 0; ++i)
            into += QChar(u'0' + d);
    };
    if (signo(n.negativo))
        while (i < t.size() && t.at(i).isSpace())
            ++i;
    digitos(n.entero);
    if (tomar(s.punto))
        digitos(n.fraccion);
    if (n.entero.isEmpty() && n.fraccion.isEmpty())
        return std::nullopt;
    if (tomar(s.exponente, Qt::CaseInsensitive)) {
        bool negativo = false;
        signo(negativo);
        QString exp;
        digitos(exp);
        if (exp.isEmpty())
            return std::nullopt;
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        // Beyond a few hundred the value is either far too large or rounds to 0 alike.
        n.exponente = (exp.size() > 6 ? 1000LL : qMin(exp.toLongLong(), 1000LL)) * (negativo ? -1 : 1);
    }
    if (i != t.size())
        return std::nullopt;
    return n;
}

} // namespace

std::optional<QString> nivelDecimal(const QString& texto, const QLocale& locale, int decimales)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The locale's form, else the C form ("12.5"), as a "." may be the first key typed.
    std::optional<NumeroLeido> leido = leerNumero(t, simbolosDe(locale));
    if (!leido)
        leido = leerNumero(t, simbolosDe(QLocale::c()));
    if (!leido)
        return std::nullopt;

    // The decimal point moved by the exponent over the digits themselves.
    QString digitos = leido->entero + leido->fraccion;
    long long punto = leido->entero.size() + leido->exponente;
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
    QString entero = digitos.left(qsizetype(punto)).leftJustified(qsizetype(punto), QLatin1Char('0'));
    QString fraccion = digitos.mid(qsizetype(punto));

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
    // A level comes back from every engine as a double: one with more significant
    // digits than a double holds would be shown, and stored, as another number.
    QString significativas = entero == QLatin1String("0") ? fraccion : entero + fraccion;
    while (significativas.startsWith(QLatin1Char('0')))
        significativas.remove(0, 1);
    while (significativas.endsWith(QLatin1Char('0')))
        significativas.chop(1);
    if (significativas.size() > kDigitosNivel)
        return std::nullopt;
    QString out = entero;
    if (!fraccion.isEmpty())
        out += QLatin1Char('.') + fraccion;
    if (leido->negativo && out != QLatin1String("0"))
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
