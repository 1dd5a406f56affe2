#pragma once
// One .xlsx workbook written with libxlsxwriter in constant-memory mode: rows
// go to disk as they are finished, so a sheet of any length takes the same
// memory. Cells must be written row by row, left to right within a row.
//
// The formats the export uses are made once, as a table of number format x
// grey shading, so writing a cell is one library call.
//
// The library prints numbers (values, dates, widths) with the C library's
// numeric locale, which the application takes from the environment: every
// call into it runs with a C numeric locale on this thread, so the workbook
// holds "12.5" under a locale with a decimal comma too. Nothing else of the
// program changes locale: what the clerk sees is formatted by QLocale.

#include <QDateTime>
#include <QString>

#include <array>

#include <locale.h>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace grid {

// Number formats of the data cells.
enum class FormatoNumero { Ninguno, Moneda, Texto, Fecha, FechaHora, Hora };
constexpr int kFormatosNumero = 6;

// The format code of each, as a spreadsheet program reads it ("" for none).
QString codigoFormato(FormatoNumero f);

class XlsxHoja {
public:
    // Creates the workbook file and its sheets ("Hoja1", "Hoja2", ...; the first
    // is the one written). Check ok() before writing.
    XlsxHoja(const QString& archivo, int hojas);
    ~XlsxHoja();
    XlsxHoja(const XlsxHoja&) = delete;
    XlsxHoja& operator=(const XlsxHoja&) = delete;

    bool ok() const { return m_libro && m_hoja; }

    // Rows and columns are 0-based.
    void numero(int fila, int col, double valor, FormatoNumero f, bool sombreada);
    void texto(int fila, int col, const QString& valor, FormatoNumero f, bool sombreada);
    void fecha(int fila, int col, const QDateTime& valor, FormatoNumero f, bool sombreada);
    // Red, size 16, bold.
    void titulo(int fila, int col, const QString& valor);
    // White bold on blue with thin borders.
    void encabezado(int fila, int col, const QString& valor);
    // A bold formula with its computed value (viewers that do not calculate show it).
    void formulaTotal(int fila, int col, const QString& formula, double valor);
    // Width in characters; f, when not Ninguno, is the column's own number format.
    void ancho(int col, double caracteres, FormatoNumero f = FormatoNumero::Ninguno);

    // Writes the file; "" on success, else the library's reason.
    QString cerrar();
    // Drops the workbook unwritten (its file is left as it was made).
    void descartar();

private:
    class NumerosC;
    void escribirTexto(int fila, int col, const QString& valor, lxw_format* formato);

    lxw_format* formato(FormatoNumero f, bool sombreada) const
    {
        return m_formatos[static_cast<size_t>(f) * 2 + (sombreada ? 1 : 0)];
    }

    lxw_workbook* m_libro = nullptr;
    lxw_worksheet* m_hoja = nullptr;
    std::array<lxw_format*, kFormatosNumero * 2> m_formatos{};
    lxw_format* m_titulo = nullptr;
    lxw_format* m_encabezado = nullptr;
    lxw_format* m_total = nullptr;
    bool m_cerrado = false;
    locale_t m_numerosC = nullptr;  // the thread's locale with a C LC_NUMERIC
};

} // namespace grid
