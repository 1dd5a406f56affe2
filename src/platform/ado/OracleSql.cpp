#include "platform/ado/EngineSql.h"

#include "platform/utillib/LibUtilidades.h"

#include <QDate>
#include <QRegularExpression>

#include <stdexcept>

namespace platform {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// A literal reads as a date when it is a whole day-first or ISO date.
QDate leerFecha(const QString& literal)
{
    static const QRegularExpression diaPrimero(QStringLiteral("^\\s*(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})\\s*$"));
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    auto m = diaPrimero.match(literal);
    if (m.hasMatch()) {
        int anio = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            anio += anio < 30 ? 2000 : 1900;
        return QDate(anio, m.captured(2).toInt(), m.captured(1).toInt());
    }
    m = iso.match(literal);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

QString limiteDeFilas(const QString& texto)
{
    const qsizetype p = texto.indexOf(QStringLiteral("top"), 0, CI);
    const QString cabeza = texto.left(p);
    const QString despues = texto.mid(p + 3).trimmed();
    const qsizetype blanco = despues.indexOf(QLatin1Char(' '));
    if (blanco < 0)
        throw std::invalid_argument("TOP sin cantidad de filas");
    const QString n = despues.left(blanco);
    QString resto = despues.mid(blanco + 1).trimmed();

    QString agrupa, ordena;
    const qsizetype g = texto.indexOf(QStringLiteral(" GROUP BY "), 0, CI);
    if (g >= 0) {
        agrupa = texto.mid(g);
    } else {
        const qsizetype o = texto.indexOf(QStringLiteral("ORDER BY "), 0, CI);
        if (o >= 0)
            ordena = texto.mid(o);
    }
    const QString limite = texto.contains(QStringLiteral(" WHERE "), CI) ? QStringLiteral(" AND ROWNUM <= ") + n
                                                                         : QStringLiteral(" WHERE ROWNUM <= ") + n;
    if (!agrupa.trimmed().isEmpty())
        resto.replace(agrupa.trimmed(), QStringLiteral(" "), CI);
    if (!ordena.trimmed().isEmpty())
        resto.replace(ordena.trimmed(), QStringLiteral(" "), CI);
    return cabeza + QLatin1Char(' ') + resto + QLatin1Char(' ') + limite + QLatin1Char(' ') + agrupa + QLatin1Char(' ')
           + ordena;
}

QString fechasLiterales(const QString& texto)
{
    if (texto.count(QLatin1Char('\'')) % 2 != 0)
        throw std::invalid_argument("literal sin cerrar");
    QString resultado = texto;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype a = texto.indexOf(QLatin1Char('\''), desde);
        if (a < 0)
            break;
        const qsizetype b = texto.indexOf(QLatin1Char('\''), a + 1);
        if (b < 0)
            throw std::invalid_argument("literal sin cerrar");
        const QString literal = texto.mid(a + 1, b - a - 1);
        const QDate fecha = leerFecha(literal);
        if (fecha.isValid())
            resultado.replace(QLatin1Char('\'') + literal + QLatin1Char('\''),
                              QStringLiteral("TO_DATE('") + fecha.toString(QStringLiteral("dd/MM/yyyy"))
                                  + QStringLiteral("','DD/MM/YYYY')"));
        desde = b + 1;
    }
    while (resultado.contains(QStringLiteral("TO_DATE(TO_DATE("), CI)) {
        resultado.replace(QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("), CI);
        resultado.replace(QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"), CI);
    }
    return resultado;
}

QString estiloFecha(QString s)
{
    qsizetype p = s.indexOf(QStringLiteral("103"));
    while (p >= 0) {
        const qsizetype par = s.lastIndexOf(QLatin1Char('('), p);
        if (par >= 7 && s.mid(par - 7, 8).compare(QStringLiteral("TO_CHAR("), CI) == 0)
            s.replace(p, 3, QStringLiteral("'DD/MM/YYYY'"));
        p = s.indexOf(QStringLiteral("103"), p + 3);
    }
    return s;
}

} // namespace

QString oracleSql(const QString& valor)
{
    if (LibUtilidades::CantidadPalabras(valor) <= 1)
        return valor.toUpper() == QStringLiteral("LEN") ? QStringLiteral("LENGTH") : valor;

    QString s = valor;
    if (s.contains(QStringLiteral("top "), CI))
        s = limiteDeFilas(s);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s.replace(QLatin1String(len), QStringLiteral(" LENGTH("), CI);
    s.replace(QLatin1Char('['), QLatin1Char('"'));
    s.replace(QLatin1Char(']'), QLatin1Char('"'));
    s = fechasLiterales(s);
    s.replace(QStringLiteral("Charindex"), QStringLiteral("InStr"), CI);
    s.replace(QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("), CI);
    s.replace(QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("), CI);
    const qsizetype w = s.indexOf(QStringLiteral("WHERE "), 0, CI);
    if (w >= 0) {
        QString cola = s.mid(w);
        cola.replace(QStringLiteral("= ''"), QStringLiteral(" IS NULL "), CI);
        cola.replace(QStringLiteral("=''"), QStringLiteral(" IS NULL "), CI);
        s = s.left(w) + cola;
    }
    s = estiloFecha(s);
    s.replace(QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("), CI);
    s.replace(QStringLiteral("ISNULL("), QStringLiteral("NVL("), CI);
    return s;
}

} // namespace platform
