/*
 * Builds the condition a grid search adds, over one chosen field or over every grid column, and
 * joins successive conditions with " and "; it also reads the page-size box and moves the "» "
 * mark between the two items of a mode menu. Column names go through the alias table, so
 * conditions name the SELECT's own expressions rather than its renames. Dates are read by
 * excel::leerFecha and written in the engine's form by the dialect's driver.
 */
#include "grid/GridSearch.h"

#include "grid/ExcelCeldas.h"

namespace grid {

namespace {

const QString kMarca = QStringLiteral("» ");

QString fechaEnTexto(const QString& texto, Dialect d)
{
    QDateTime f;
    bool conFecha = false, conHora = false;
    excel::leerFecha(texto, f, conFecha, conHora);
    return platform::EngineDriver::of(d).searchedDate(texto, f);
}

// The term for one column, "" when the column refuses the text.
QString termino(const QString& e, bool esFecha, const QString& texto, bool textoEsFecha, Dialect d)
{
    // A non-date column is matched anywhere in its text form: searching ab gives
    // CONVERT(NVARCHAR,e) LIKE '%ab%'. A date column takes only a date text and is compared for
    // equality with the driver's written date.
    if (!esFecha)
        return QStringLiteral(" CONVERT(NVARCHAR,") + e + QStringLiteral(") LIKE '%") + sqlTexto(texto)
               + QStringLiteral("%'");
    if (!textoEsFecha)
        return {};
    return QStringLiteral(" ") + e + QStringLiteral(" = '") + sqlTexto(fechaEnTexto(texto, d)) + QStringLiteral("'");
}

// Positions are stored as "|n|", so position 1 does not match inside "|11|".
bool columnaFecha(const QString& columnasFecha, int posicion)
{
    return columnasFecha.contains(QStringLiteral("|") + QString::number(posicion) + QStringLiteral("|"));
}

} // namespace

bool esFechaBusqueda(const QString& texto)
{
    QDateTime f;
    bool conFecha = false, conHora = false;
    return excel::leerFecha(texto, f, conFecha, conHora) && conFecha;
}

BusquedaResultado condicionBusqueda(const AliasTable& alias, const BusquedaInput& in)
{
    BusquedaResultado out;
    if (trimBlanks(in.texto).isEmpty())
        return out;
    const bool textoEsFecha = esFechaBusqueda(in.texto);
    if (!in.todos) {
        const QString e = equiCampo(alias, QStringLiteral("[") + in.campo + QStringLiteral("]"), false);
        const bool fecha = columnaFecha(in.columnasFecha, in.posicionCampo);
        // A chosen date field with a text that is no date adds no condition and sets the flag
        // instead.
        if (fecha && !textoEsFecha) {
            out.fechaInvalida = true;
            return out;
        }
        out.condicion = termino(e, fecha, in.texto, textoEsFecha, in.dialecto);
        return out;
    }
    // Each column gives one term, OR'd inside a single pair of parentheses. A date column is
    // skipped when the text is no date, and if every column is skipped no condition is returned at
    // all.
    QString c = QStringLiteral(" (");
    bool alguno = false;
    for (int i = 0; i < in.encabezados.size(); ++i) {
        const QString& h = in.encabezados.at(i);
        if (h.isEmpty())
            continue;  // the spare column of a header-only grid names no field
        const QString e = equiCampo(alias, QStringLiteral("[") + h + QStringLiteral("]"), false);
        const QString t = termino(e, columnaFecha(in.columnasFecha, i), in.texto, textoEsFecha, in.dialecto);
        if (t.isEmpty())
            continue;
        c += (alguno ? QStringLiteral(" or ") : QString()) + t;
        alguno = true;
    }
    if (alguno)
        out.condicion = c + QStringLiteral(") ");
    return out;
}

QString acumularFiltro(const QString& filtro, const QString& condicion)
{
    if (condicion.isEmpty())
        return filtro;
    return filtro + (trimBlanks(filtro).isEmpty() ? QString() : QStringLiteral(" and ")) + condicion;
}

bool caracterTamanoPagina(QChar c)
{
    return c >= u'0' && c <= u'9';
}

TamanoPagina tamanoPaginaDesdeTexto(const QString& texto, long actual)
{
    TamanoPagina out;
    // The number at the start of the text (0 when there is none).
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == u' ')
        ++i;
    double v = 0;
    while (i < texto.size() && texto.at(i).isDigit())
        v = v * 10 + texto.at(i++).digitValue();
    // Example: "12abc" reads 12, passes the range check, fails toLong and keeps actual; "abc"
    // reads 0 and gives 1 with the message; "3000" gives 2000 with the message.
    if (v < 1) {
        out.mensaje = QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página.");
        out.valor = 1;
    } else if (v > 2000) {
        out.mensaje = QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página.");
        out.valor = 2000;
    } else {
        bool ok = false;
        const long n = trimBlanks(texto).toLong(&ok);
        out.valor = ok ? n : actual;
    }
    return out;
}

int marcarItemMenu(QString& item1, QString& item2, int item)
{
    QString& elegido = item == 1 ? item1 : item2;
    QString& otro = item == 1 ? item2 : item1;
    if (elegido.contains(u'»'))
        return 0;
    elegido = kMarca + trimBlanks(elegido);
    // The other item's mark becomes two blanks, so its text keeps its width: clicking item 2 on "»
    // A" / "  B" leaves "  A" / "» B" and returns 2.
    otro.replace(kMarca, QStringLiteral("  "));
    return item;
}

} // namespace grid
