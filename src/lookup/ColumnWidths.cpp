/*
 * Reads and rewrites saved column widths kept in a comma-separated text file, one line per view.
 * leerLineas turns the file into lists of fields through camposDeLinea. leerAnchos keeps the
 * fields of the view's line and splits its second field at bars. grabarAnchos copies every other
 * view's line, adds the new one at the end, writes an auxiliary file and renames it over the
 * original. Both find their file through rutaArchivoAnchos, so an existing file whose name differs
 * only in letter case is used under its own name.
 */
#include "lookup/ColumnWidths.h"

#include "platform/utillib/LibUtilidades.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace lookup {

namespace {

// The fields of one line as the suite's sequential files write them: quoted
// texts or bare values between commas.
QStringList camposDeLinea(const QString& linea)
{
    // A quoted field ends at the next quote, with no escape for a quote inside it, and anything
    // after that quote up to the comma is dropped; a bare field is trimmed. Example:
    // "VT_X","1440|900|" gives VT_X and 1440|900|.
    QStringList campos;
    int i = 0;
    const int n = linea.size();
    while (i < n) {
        while (i < n && linea.at(i) == QLatin1Char(' '))
            ++i;
        QString campo;
        if (i < n && linea.at(i) == QLatin1Char('"')) {
            const int fin = linea.indexOf(QLatin1Char('"'), i + 1);
            campo = linea.mid(i + 1, (fin < 0 ? n : fin) - i - 1);
            i = fin < 0 ? n : fin + 1;
            while (i < n && linea.at(i) != QLatin1Char(','))
                ++i;
        } else {
            const int fin = linea.indexOf(QLatin1Char(','), i);
            campo = linea.mid(i, (fin < 0 ? n : fin) - i).trimmed();
            i = fin < 0 ? n : fin;
        }
        campos.append(campo);
        // A new field starts only after a comma that has more text behind it, so a trailing comma
        // adds no empty field: a, gives just a.
        if (i < n && linea.at(i) == QLatin1Char(','))
            ++i;
        else
            break;
    }
    return campos;
}

QList<QStringList> leerLineas(const QString& ruta)
{
    QList<QStringList> lineas;
    QFile f(ruta);
    // A file that cannot be opened reads as having no lines.
    if (!f.open(QIODevice::ReadOnly))
        return lineas;
    const QString texto = QString::fromLatin1(f.readAll());
    for (QString l : texto.split(QLatin1Char('\n'))) {
        l.remove(QLatin1Char('\r'));
        // Carriage returns are removed first so CR LF and LF files split alike, and blank lines
        // are skipped.
        if (!l.trimmed().isEmpty())
            lineas.append(camposDeLinea(l));
    }
    return lineas;
}

} // namespace

QString rutaArchivoAnchos(const QString& carpeta, const QString& nombre)
{
    const QDir dir(carpeta.isEmpty() ? QStringLiteral(".") : carpeta);
    const QStringList presentes = dir.entryList(QDir::Files);
    for (const QString& p : presentes) {
        // The first directory entry that matches in any letter case wins; an empty carpeta means
        // the current directory.
        if (p.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(p);
    }
    return dir.filePath(nombre);
}

std::optional<QList<double>> leerAnchos(const QString& carpeta, const QString& vista, int columnas)
{
    const QString ruta = rutaArchivoAnchos(carpeta);
    if (!QFile::exists(ruta))
        return std::nullopt;
    QString buscada = vista;
    if (buscada.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        buscada = QStringLiteral("VT_MA_ARTICULOS");
    QList<double> anchos;
    for (const QStringList& campos : leerLineas(ruta)) {
        if (campos.size() < 2 || campos.at(0).compare(buscada, Qt::CaseInsensitive) != 0)
            continue;
        // Each matching line starts the list again, so the last one wins; an existing file with no
        // matching line gives an empty list rather than none.
        anchos.clear();
        QString resto = campos.at(1);
        for (int i = 0; i < columnas; ++i) {
            // Each width needs its closing bar: with three columns, 1440|900 gives only 1440.
            const int barra = resto.indexOf(QLatin1Char('|'));
            if (barra < 0)
                break;  // fewer widths than columns: the rest keep their computed width
            QString texto = resto.left(barra);
            // A decimal comma is turned into a point before conversion.
            texto.replace(QLatin1Char(','), QLatin1Char('.'));
            anchos.append(platform::LibUtilidades::ValorNumerico(texto));
            resto = resto.mid(barra + 1);
        }
    }
    return anchos;
}

void grabarAnchos(const QString& carpeta, const QString& vista, const QList<int>& twips)
{
    const QString ruta = rutaArchivoAnchos(carpeta);
    const QString aux = rutaArchivoAnchos(carpeta, QStringLiteral("CONSULTASLEN.AUX"));
    QByteArray salida;
    auto linea = [&salida](const QString& v, const QString& w) {
        salida += '"' + v.toLatin1() + "\",\"" + w.toLatin1() + "\"\r\n";
    };
    for (const QStringList& campos : leerLineas(ruta)) {
        // Lines with fewer than two fields are dropped along with the view's own lines.
        if (campos.size() >= 2 && campos.at(0).compare(vista, Qt::CaseInsensitive) != 0)
            linea(campos.at(0), campos.at(1));
    }
    QString anchos;
    for (int t : twips)
        anchos += QString::number(t) + QLatin1Char('|');
    linea(vista, anchos);

    QFile f(aux);
    // The new contents go to the auxiliary file first; a failed open, a short write or a failed
    // flush throws before the real file is touched.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(salida) != salida.size() || !f.flush())
        throw std::runtime_error("No se pudo escribir " + aux.toStdString());
    f.close();
    // One rename puts the new file in place: a failure leaves the old one whole.
    if (std::rename(QFile::encodeName(aux).constData(), QFile::encodeName(ruta).constData()) != 0)
        throw std::runtime_error("No se pudo reemplazar " + ruta.toStdString());
}

} // namespace lookup
