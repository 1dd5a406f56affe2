/*
 * Turns a field's value into a spreadsheet cell and sizes columns for it. clasificar tries the
 * value first as a non-zero number, then as a date (either a date value or text parsed by
 * leerFecha through digitos and leerHora), and otherwise keeps it as trimmed text, with a number
 * format chosen by the field's type or name. caracteresVisibles and caracteresNumero estimate the
 * characters a cell shows, anchoAjustado turns that into a width, and LetraColumna names the first
 * 52 columns.
 */
#include "grid/ExcelCeldas.h"

#include "platform/ado/Field.h"
#include "platform/utillib/LibUtilidades.h"

#include <QLocale>

#include <cmath>

namespace grid::excel {

namespace {

// Reads a run of 1..maxDigits digits at i; -1 when there is none.
int digitos(const QString& s, qsizetype& i, int maxDigits, int* cuantos = nullptr)
{
    int v = 0;
    int n = 0;
    // Reading stops after maxDigits even when more digits follow: "12345" with a limit of 4 gives
    // 1234 and leaves i on the "5".
    while (i < s.size() && n < maxDigits && s.at(i).isDigit()) {
        v = v * 10 + s.at(i).digitValue();
        ++i;
        ++n;
    }
    if (cuantos)
        *cuantos = n;
    return n == 0 ? -1 : v;
}

bool leerHora(const QString& s, qsizetype& i, QTime& hora)
{
    // Hours take one or two digits, while minutes and seconds need exactly two; QTime rejects
    // out-of-range values such as 25:00 at the end.
    const int h = digitos(s, i, 2);
    if (h < 0 || i >= s.size() || s.at(i) != u':')
        return false;
    ++i;
    int n = 0;
    const int m = digitos(s, i, 2, &n);
    if (m < 0 || n != 2)
        return false;
    int seg = 0, ms = 0;
    if (i < s.size() && s.at(i) == u':') {
        ++i;
        seg = digitos(s, i, 2, &n);
        if (seg < 0 || n != 2)
            return false;
        if (i < s.size() && s.at(i) == u'.') {
            ++i;
            int frac = 0;
            const int f = digitos(s, i, 9, &frac);
            if (f < 0)
                return false;
            // The fraction is scaled by its digit count: ".5" gives 5/10*1000 = 500 ms, and
            // ".9996" rounds to 1000, which is then held at 999.
            ms = static_cast<int>(std::lround(f / std::pow(10.0, frac) * 1000.0));
            if (ms > 999)
                ms = 999;
        }
    }
    hora = QTime(h, m, seg, ms);
    return hora.isValid();
}

// The number format rule for a value read as a number other than 0: true when
// it makes a number cell (setting its format), false when the value stays text "@".
bool numeroPorTipo(int tipoCampo, FormatoNumero& formato)
{
    if (tipoCampo == platform::adtype::Integer) {
        formato = FormatoNumero::Ninguno;
        return true;
    }
    if (tipoCampo == platform::adtype::Numeric || tipoCampo == platform::adtype::Currency) {
        formato = FormatoNumero::Moneda;
        return true;
    }
    formato = FormatoNumero::Texto;
    return false;
}

bool campoDeFecha(int tipoCampo)
{
    return tipoCampo == platform::adtype::Date || tipoCampo == platform::adtype::DBDate
           || tipoCampo == platform::adtype::DBTimeStamp;
}

// The text of a value; a number's in plain digits (10000000000, not 1e+10).
QString textoSinExponente(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return QString::number(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
    return platform::LibUtilidades::ValorTexto(valor);
}

int digitosEnteros(double v)
{
    // Counts the digits before the point: 0.5 counts 1, and 123.4 gives floor(2.09)+1 = 3.
    const double a = std::fabs(v);
    if (a < 1)
        return 1;
    return static_cast<int>(std::floor(std::log10(a))) + 1;
}

} // namespace

bool leerFecha(const QString& texto, QDateTime& fecha, bool& conFecha, bool& conHora)
{
    const QString s = texto.trimmed();
    conFecha = conHora = false;
    // Text shorter than four characters, or not starting with a digit, is never taken as a date.
    if (s.size() < 4 || !s.at(0).isDigit())
        return false;
    qsizetype i = 0;
    int n1 = 0;
    const int a = digitos(s, i, 4, &n1);
    QDate d;
    QTime t(0, 0);
    // A colon right after the first digits means the text is a time only; it is read again from
    // the start and set on the date 1899-12-30.
    if (i < s.size() && s.at(i) == u':') {
        i = 0;
        if (!leerHora(s, i, t) || i != s.size())
            return false;
        conHora = true;
        fecha = QDateTime(QDate(1899, 12, 30), t);
        return true;
    }
    // Digits alone, such as "2024", are not a date.
    if (i >= s.size())
        return false;
    const QChar sep = s.at(i);
    if (sep != u'/' && sep != u'-' && sep != u'.')
        return false;
    ++i;
    const int b = digitos(s, i, 2);
    if (b < 0 || i >= s.size() || s.at(i) != sep)
        return false;
    ++i;
    int n3 = 0;
    const int c = digitos(s, i, 4, &n3);
    if (c < 0)
        return false;
    // A four-digit first part is the year unless dots separate the parts, so "2024-03-05" gives 5
    // March 2024. A first part of one or two digits is the day, with a two- or four-digit year:
    // "05/03/87" gives 2000+87-100 = 1987, and "05/03/24" gives 2024. Any other shape leaves d
    // invalid.
    if (n1 == 4 && sep != u'.')
        d = QDate(a, b, c);  // year first
    else if (n1 <= 2 && (n3 == 4 || n3 == 2))
        d = QDate(n3 == 2 ? 2000 + c - (c >= 50 ? 100 : 0) : c, b, a);  // day first
    if (!d.isValid())
        return false;
    conFecha = true;
    // After the date, a run of spaces or "T" must lead to a time that runs to the end of the text.
    if (i < s.size()) {
        if (s.at(i) != u' ' && s.at(i) != u'T')
            return false;
        while (i < s.size() && (s.at(i) == u' ' || s.at(i) == u'T'))
            ++i;
        if (!leerHora(s, i, t) || i != s.size())
            return false;
        conHora = true;
    }
    fecha = QDateTime(d, t);
    return true;
}

Celda clasificar(const QVariant& valor, int tipoCampo, const QString& nombreCampo)
{
    Celda out;
    // An invalid or null value returns the cell as default-constructed.
    if (!valor.isValid() || valor.isNull())
        return out;
    QString texto;
    double numero = 0;
    bool esFecha = false, conFecha = false, conHora = false;
    QDateTime fecha;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        numero = valor.toDouble();
        break;
    case QMetaType::QString:
        texto = valor.toString();
        numero = platform::LibUtilidades::ValorNumerico(texto);
        break;
    case QMetaType::QDate:
        fecha = QDateTime(valor.toDate(), QTime(0, 0));
        esFecha = conFecha = fecha.isValid();
        break;
    case QMetaType::QDateTime:
        fecha = valor.toDateTime();
        esFecha = conFecha = fecha.isValid();
        conHora = fecha.time() != QTime(0, 0);  // the text of a date at midnight holds no time
        break;
    default:
        texto = platform::LibUtilidades::ValorTexto(valor);
        numero = platform::LibUtilidades::ValorNumerico(texto);
        break;
    }
    // A non-zero number wins over any other reading; in a field whose type is not numeric it stays
    // text, and a string keeps its original text.
    if (numero != 0) {
        out.numero = numero;
        if (numeroPorTipo(tipoCampo, out.formato)) {
            out.tipo = Celda::Numero;
        } else {
            out.tipo = Celda::Texto;
            out.texto = valor.typeId() == QMetaType::QString ? texto : textoSinExponente(valor);
        }
        return out;
    }
    // A zero that is not a string reaches this point with no text yet, so its text is taken, tried
    // as a date, and otherwise kept as text.
    if (!esFecha && valor.typeId() != QMetaType::QString && texto.isEmpty())
        texto = platform::LibUtilidades::ValorTexto(valor);
    if (!esFecha) {
        esFecha = leerFecha(texto, fecha, conFecha, conHora);
        // A date field's value at midnight is a date, whether the engine hands it over as a date or as its text.
        if (esFecha && conFecha && campoDeFecha(tipoCampo) && fecha.time() == QTime(0, 0))
            conHora = false;
    }
    if (esFecha) {
        out.tipo = Celda::Fecha;
        // No date part gives a time cell; no time, or the FhUltimoCosto field, gives a date at
        // midnight; anything else keeps both date and time.
        if (!conFecha) {
            out.fecha = fecha;
            out.formato = FormatoNumero::Hora;
        } else if (!conHora || nombreCampo == QLatin1String("FhUltimoCosto")) {
            out.fecha = QDateTime(fecha.date(), QTime(0, 0));
            out.formato = FormatoNumero::Fecha;
        } else {
            out.fecha = fecha;
            out.formato = FormatoNumero::FechaHora;
        }
        return out;
    }
    out.tipo = Celda::Texto;
    out.texto = texto.trimmed();
    return out;
}

QString LetraColumna(int indice)
{
    // Indexes 0 to 25 give "A" to "Z", 26 to 51 give "AA" to "AZ", and any other index gives an
    // empty string.
    if (indice < 0 || indice >= 52)
        return {};
    if (indice < 26)
        return QString(QChar(u'A' + indice));
    return QStringLiteral("A") + QChar(u'A' + indice - 26);
}

double anchoCampo(int definedSize)
{
    // Sizes below 500 count as 500: a size of 200 gives 500/90, about 5.56, and 900 gives 10.
    return std::max(definedSize, 500) / 90.0;
}

int caracteresVisibles(const Celda& celda)
{
    switch (celda.tipo) {
    case Celda::Vacia:
        return 0;
    case Celda::Texto:
        return static_cast<int>(celda.texto.size());
    case Celda::Fecha:
        return celda.formato == FormatoNumero::FechaHora ? 19 : celda.formato == FormatoNumero::Hora ? 8 : 10;
    case Celda::Numero:
        break;
    }
    return caracteresNumero(celda.numero, celda.formato);
}

int caracteresNumero(double v, FormatoNumero formato)
{
    const int enteros = digitosEnteros(v);
    const int signo = v < 0 ? 1 : 0;
    // For currency the count is sign, integer digits, (digits-1)/3 and 3 more: -1234567.5 gives
    // 1+7+2+3 = 13.
    if (formato == FormatoNumero::Moneda)
        return signo + enteros + (enteros - 1) / 3 + 3;
    // A whole number under 1e15 counts its sign and digits: -42 gives 3.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return signo + enteros;
    // Fractions and very large numbers go here: 12.5 gives min(11, 0+2+1+9) = 11.
    return std::min(11, signo + enteros + 1 + 9);  // the general format shows about 11 characters
}

double anchoAjustado(double caracteres)
{
    // Ten characters give 10*1.1+1 = 12, and the width never exceeds 255.
    return std::min(255.0, caracteres * 1.1 + 1.0);
}

} // namespace grid::excel
