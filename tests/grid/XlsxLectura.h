/*
 * Turns a saved workbook into plain maps a test can compare. leerLibro first reads the styles part
 * into lists of number formats, fonts, fills, borders and cell formats, then reads the workbook
 * part for sheet names, and last walks the first sheet. Each cell's s attribute picks a cell
 * format, whose indexes in turn pick a format code, fill, font and border, so the cell holds the
 * resolved style rather than indexes. Every part comes through parteDelLibro, so one leerLibro
 * call runs unzip three times.
 */
#pragma once
// Reads back what a test needs of a written .xlsx: the first sheet's cells
// (values, inline strings, formulas), their number format, fill and font, and
// the column widths. The parts are taken out with the unzip program.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

// One cell as read back, with its style already resolved; a cell without a usable style keeps the
// defaults below: size 11, not bold, no colours, no borders.
struct CeldaLeida {
    QString valor;      // the text of an inline string, else the <v> text
    QString tipo;       // the t attribute ("inlineStr", "str", "" for numbers)
    QString formula;
    QString formato;    // number format code ("" for general)
    QString relleno;    // fill colour "RRGGBB", "" for none
    bool negrita = false;
    double tamano = 11;
    QString colorLetra;  // "RRGGBB", "" for the default
    bool bordes = false;
};

// The result of leerLibro; celdas holds only cells that appear in the sheet, so an absent
// reference means the cell was not written.
struct LibroLeido {
    QMap<QString, CeldaLeida> celdas;  // by reference ("A1")
    QMap<int, double> anchos;          // 1-based column -> width
    QStringList hojas;
    // True when the first sheet's part came back non-empty, which is also how a missing file or a
    // failed unzip run shows.
    bool ok = false;

    // A reference not in the map gives a default-built cell, with an empty value and the
    // CeldaLeida defaults, not an error.
    const CeldaLeida celda(const QString& ref) const { return celdas.value(ref); }
    bool tiene(const QString& ref) const { return celdas.contains(ref); }
    // Highest row number that holds a cell.
    int ultimaFila() const
    {
        // Starts at 0, so an empty map gives 0.
        int n = 0;
        for (auto it = celdas.begin(); it != celdas.end(); ++it) {
            // Keeps only the digits of the reference, so "AB12" gives "12" and row 12; column
            // letters never add to the number.
            QString digits;
            for (QChar c : it.key())
                if (c.isDigit())
                    digits += c;
            n = std::max(n, digits.toInt());
        }
        return n;
    }
};

// The width a file stores for a column set to w characters: the cell padding
// (5 pixels of a 7-pixel digit) added, cut to 1/256.
inline double anchoGuardado(double w)
{
    // Rounds to whole pixels before adding the padding; for w = 10: 10*7 + 0.5 = 70.5, cut to 70,
    // plus 5 is 75 pixels, 75/7*256 = 2742.86 floors to 2742, and 2742/256 = 10.7109375.
    const int pixeles = static_cast<int>(w * 7 + 0.5) + 5;
    return std::floor(pixeles / 7.0 * 256) / 256;
}

// Returns what unzip wrote to standard output for one part; no exit code or error stream is
// checked, so a missing part or file shows only as an empty result.
inline QByteArray parteDelLibro(const QString& archivo, const QString& parte)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, parte});
    // Waits at most 60 seconds; whatever was written by then is returned.
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// Colours are stored as eight hex digits with alpha first, so "FFFF0000" becomes "FF0000"; any
// other length, an absent attribute included, is returned as it is.
inline QString rgb(QXmlStreamReader& x)
{
    const QString v = x.attributes().value(QStringLiteral("rgb")).toString();
    return v.size() == 8 ? v.mid(2) : v;
}

inline LibroLeido leerLibro(const QString& archivo)
{
    LibroLeido out;
    // styles
    QMap<int, QString> numFmts{{0, ""}, {4, "#,##0.00"}, {49, "@"}, {14, "m/d/yyyy"}, {22, "m/d/yyyy h:mm"}};
    struct Fuente { bool b = false; double sz = 11; QString color; };
    QList<Fuente> fuentes;
    QList<QString> rellenos;
    QList<bool> bordes;
    struct Xf { int numFmt = 0, font = 0, fill = 0, border = 0; };
    // Only cellXfs entries, in file order, so position n is the style a cell's s="n" points to.
    QList<Xf> xfs;
    {
        QXmlStreamReader x(parteDelLibro(archivo, QStringLiteral("xl/styles.xml")));
        // The last container element seen; child elements are credited to it, since leaving a
        // container does not reset it.
        QString seccion;
        while (!x.atEnd()) {
            // Only start elements carry what is collected; text and end tokens are passed over.
            if (!x.readNextStartElement())
                continue;
            const auto n = x.name();
            // Each font, fill and border element appends an entry that its children then fill in,
            // so list positions follow file order as the fontId, fillId and borderId numbers do; a
            // border counts only when its left or top has a style, and cellStyleXfs is tracked as
            // a section so its xf entries stay out of xfs.
            if (n == QLatin1String("numFmt"))
                numFmts[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
            else if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders")
                     || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs"))
                seccion = n.toString();
            else if (n == QLatin1String("font") && seccion == QLatin1String("fonts"))
                fuentes.append(Fuente{});
            else if (n == QLatin1String("b") && seccion == QLatin1String("fonts"))
                fuentes.last().b = true;
            else if (n == QLatin1String("sz") && seccion == QLatin1String("fonts"))
                fuentes.last().sz = x.attributes().value("val").toDouble();
            else if (n == QLatin1String("color") && seccion == QLatin1String("fonts"))
                fuentes.last().color = rgb(x);
            else if (n == QLatin1String("fill"))
                rellenos.append(QString());
            else if (n == QLatin1String("fgColor") && seccion == QLatin1String("fills"))
                rellenos.last() = rgb(x);
            else if (n == QLatin1String("border"))
                bordes.append(false);
            else if ((n == QLatin1String("left") || n == QLatin1String("top")) && seccion == QLatin1String("borders")
                     && !x.attributes().value("style").isEmpty())
                bordes.last() = true;
            else if (n == QLatin1String("xf") && seccion == QLatin1String("cellXfs"))
                xfs.append({x.attributes().value("numFmtId").toInt(), x.attributes().value("fontId").toInt(),
                            x.attributes().value("fillId").toInt(), x.attributes().value("borderId").toInt()});
        }
    }
    {
        // Sheet names in the order the workbook part lists them.
        QXmlStreamReader x(parteDelLibro(archivo, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd())
            if (x.readNextStartElement() && x.name() == QLatin1String("sheet"))
                out.hojas << x.attributes().value("name").toString();
    }
    const QByteArray hoja = parteDelLibro(archivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    out.ok = !hoja.isEmpty();
    QXmlStreamReader x(hoja);
    // Reference of the cell being read, kept so the v, t and f elements inside it are stored on
    // that cell.
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        // One col element sets the same width for every column from min to max, so min=2, max=4,
        // width=12 fills entries 2, 3 and 4 with 12.
        if (n == QLatin1String("col")) {
            const int min = x.attributes().value("min").toInt(), max = x.attributes().value("max").toInt();
            for (int c = min; c <= max; ++c)
                out.anchos[c] = x.attributes().value("width").toDouble();
        } else if (n == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            CeldaLeida c;
            c.tipo = x.attributes().value("t").toString();
            // A missing s attribute reads as 0, so the cell takes the first cell format.
            const int s = x.attributes().value("s").toInt();
            // A style index past the formats read leaves the CeldaLeida defaults; the fill, font
            // and border indexes are range-checked the same way.
            if (s < xfs.size()) {
                const Xf& xf = xfs.at(s);
                c.formato = numFmts.value(xf.numFmt);
                c.relleno = xf.fill < rellenos.size() ? rellenos.at(xf.fill) : QString();
                if (xf.font < fuentes.size()) {
                    c.negrita = fuentes.at(xf.font).b;
                    c.tamano = fuentes.at(xf.font).sz;
                    c.colorLetra = fuentes.at(xf.font).color;
                }
                c.bordes = xf.border < bordes.size() && bordes.at(xf.border);
            }
            // A repeated reference replaces the earlier cell wholly.
            out.celdas[ref] = c;
        } else if (n == QLatin1String("v") || n == QLatin1String("t")) {
            // Inline strings keep their text in t elements, other values in v; either lands in
            // valor of the current cell, and a later one overwrites an earlier one.
            out.celdas[ref].valor = x.readElementText();
        } else if (n == QLatin1String("f")) {
            out.celdas[ref].formula = x.readElementText();
        }
    }
    return out;
}
