/*
 * Writes an export to an .xlsx file through libxlsxwriter. The constructor builds a locale with a
 * C LC_NUMERIC, creates the workbook and its sheets, and makes a table of number-format and
 * shading formats plus three fixed formats. Each writer method holds a NumerosC guard for the span
 * of its single library call. After writing, call cerrar to write the file or descartar to drop
 * it; m_cerrado turns any later call into a no-op. If neither ran, the destructor calls cerrar,
 * and it then frees the locale.
 */
#include "grid/XlsxHoja.h"

#include <xlsxwriter.h>

namespace grid {

namespace {
// Colours of the classic 56-colour palette by index, as RGB.
constexpr lxw_color_t kIndice5Azul = 0x0000FF;
constexpr lxw_color_t kIndice15Gris = 0xC0C0C0;
constexpr lxw_color_t kRojo = 0xFF0000;  // 255 as a Windows colour number (blue in the high byte)
} // namespace

// The C numeric locale on this thread for the span of one call into the library.
class XlsxHoja::NumerosC {
public:
    // uselocale returns the locale the thread had before, and the destructor restores it; with a
    // null locale nothing is switched, so nothing is restored.
    explicit NumerosC(locale_t numerosC) : m_antes(numerosC ? uselocale(numerosC) : nullptr) {}
    ~NumerosC()
    {
        if (m_antes)
            uselocale(m_antes);
    }
    // Not copyable, so the previous locale is restored exactly once.
    NumerosC(const NumerosC&) = delete;
    NumerosC& operator=(const NumerosC&) = delete;

private:
    locale_t m_antes;
};

// Ninguno, and any value outside the enum, gives an empty string.
QString codigoFormato(FormatoNumero f)
{
    switch (f) {
    case FormatoNumero::Moneda:
        return QStringLiteral("#,##0.00");
    case FormatoNumero::Texto:
        return QStringLiteral("@");
    case FormatoNumero::Fecha:
        return QStringLiteral("dd/mm/yyyy");
    case FormatoNumero::FechaHora:
        return QStringLiteral("dd/mm/yyyy hh:mm:ss");
    case FormatoNumero::Hora:
        return QStringLiteral("hh:mm:ss");
    case FormatoNumero::Ninguno:
        break;
    }
    return {};
}

XlsxHoja::XlsxHoja(const QString& archivo, int hojas)
{
    // The copy of the global locale keeps every category, and newlocale replaces only LC_NUMERIC.
    // If either step fails, m_numerosC stays null, each NumerosC does nothing, and numbers follow
    // the thread's current locale.
    const locale_t actual = duplocale(LC_GLOBAL_LOCALE);
    m_numerosC = actual ? newlocale(LC_NUMERIC_MASK, "C", actual) : nullptr;
    if (actual && !m_numerosC)
        freelocale(actual);  // newlocale takes it over only when it succeeds
    // Held for the whole constructor, because creating the workbook and its formats also calls the
    // library.
    const NumerosC c(m_numerosC);
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    const QByteArray nombre = archivo.toLocal8Bit();
    m_libro = workbook_new_opt(nombre.constData(), &opciones);
    // If creation fails, m_libro stays null, ok() is false, and cerrar returns its fixed message.
    if (!m_libro)
        return;
    // At least one sheet is made: hojas 0 gives Hoja1 alone, and hojas 3 gives Hoja1 to Hoja3, of
    // which only the first is written.
    for (int i = 1; i <= std::max(1, hojas); ++i) {
        const QByteArray hoja = QStringLiteral("Hoja%1").arg(i).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(m_libro, hoja.constData());
        if (i == 1)
            m_hoja = ws;
    }
    // The table is indexed as f*2+s, with s=1 for grey shading: Fecha (3) shaded is entry 7.
    // Ninguno unshaded stays null, which gives the library's default format; Ninguno shaded gets a
    // format with only the grey fill.
    for (int f = 0; f < kFormatosNumero; ++f) {
        const QByteArray codigo = codigoFormato(static_cast<FormatoNumero>(f)).toUtf8();
        for (int s = 0; s < 2; ++s) {
            lxw_format* fmt = nullptr;
            if (!codigo.isEmpty() || s == 1) {
                fmt = workbook_add_format(m_libro);
                if (!codigo.isEmpty())
                    format_set_num_format(fmt, codigo.constData());
                if (s == 1) {
                    format_set_pattern(fmt, LXW_PATTERN_SOLID);
                    format_set_bg_color(fmt, kIndice15Gris);
                }
            }
            m_formatos[static_cast<size_t>(f) * 2 + static_cast<size_t>(s)] = fmt;
        }
    }
    m_titulo = workbook_add_format(m_libro);
    format_set_font_color(m_titulo, kRojo);
    format_set_font_size(m_titulo, 16);
    format_set_bold(m_titulo);
    m_encabezado = workbook_add_format(m_libro);
    format_set_pattern(m_encabezado, LXW_PATTERN_SOLID);
    format_set_bg_color(m_encabezado, kIndice5Azul);
    format_set_font_color(m_encabezado, LXW_COLOR_WHITE);
    format_set_bold(m_encabezado);
    format_set_border(m_encabezado, LXW_BORDER_THIN);
    m_total = workbook_add_format(m_libro);
    format_set_bold(m_total);
}

XlsxHoja::~XlsxHoja()
{
    // An error from this implicit close is discarded.
    if (!m_cerrado)
        cerrar();
    if (m_numerosC)
        freelocale(m_numerosC);
}

void XlsxHoja::numero(int fila, int col, double valor, FormatoNumero f, bool sombreada)
{
    const NumerosC c(m_numerosC);
    worksheet_write_number(m_hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(col), valor,
                           formato(f, sombreada));
}

void XlsxHoja::escribirTexto(int fila, int col, const QString& valor, lxw_format* formato)
{
    const QByteArray utf8 = valor.toUtf8();
    const NumerosC c(m_numerosC);  // a new row flushes the last one's numbers
    worksheet_write_string(m_hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(col), utf8.constData(),
                           formato);
}

void XlsxHoja::texto(int fila, int col, const QString& valor, FormatoNumero f, bool sombreada)
{
    escribirTexto(fila, col, valor, formato(f, sombreada));
}

void XlsxHoja::fecha(int fila, int col, const QDateTime& valor, FormatoNumero f, bool sombreada)
{
    const QDate d = valor.date();
    const QTime t = valor.time();
    // Milliseconds become a fraction of a second: 30 s and 250 ms give 30.25.
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    if (f == FormatoNumero::Hora)
        dt.year = dt.month = dt.day = 0;  // the time of day alone
    const NumerosC c(m_numerosC);
    worksheet_write_datetime(m_hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(col), &dt,
                             formato(f, sombreada));
}

void XlsxHoja::titulo(int fila, int col, const QString& valor)
{
    escribirTexto(fila, col, valor, m_titulo);
}

void XlsxHoja::encabezado(int fila, int col, const QString& valor)
{
    escribirTexto(fila, col, valor, m_encabezado);
}

void XlsxHoja::formulaTotal(int fila, int col, const QString& formula, double valor)
{
    const QByteArray utf8 = formula.toUtf8();
    const NumerosC c(m_numerosC);
    // The formula is stored together with valor as its cached result.
    worksheet_write_formula_num(m_hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(col),
                                utf8.constData(), m_total, valor);
}

void XlsxHoja::ancho(int col, double caracteres, FormatoNumero f)
{
    const NumerosC c(m_numerosC);
    // With f Ninguno the format is the null table entry, so the column gets no format of its own.
    worksheet_set_column(m_hoja, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), caracteres,
                         formato(f, false));
}

QString XlsxHoja::cerrar()
{
    // A repeated call returns an empty string, whatever the first call returned.
    if (m_cerrado)
        return {};
    m_cerrado = true;
    if (!m_libro)
        return QStringLiteral("no se pudo crear el libro");
    const NumerosC c(m_numerosC);  // the widths, the styles and the last rows are written here
    const lxw_error e = workbook_close(m_libro);
    m_libro = nullptr;
    // Both pointers are cleared, so ok() reports false once the workbook is closed.
    m_hoja = nullptr;
    return e == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(e));
}

void XlsxHoja::descartar()
{
    if (m_cerrado)
        return;
    m_cerrado = true;
    lxw_workbook_free(m_libro);
    m_libro = nullptr;
    m_hoja = nullptr;
}

} // namespace grid
