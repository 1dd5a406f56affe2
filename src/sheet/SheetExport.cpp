#include "sheet/SheetExport.h"

#include "grid/MsFlexGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"
#include "platform/utillib/LibDialogo.h"
#include "platform/utillib/ProgramFolder.h"
#include "sheet/Frm_V_TA_Sefrino.h"

#include <QFileInfo>
#include <QSaveFile>

namespace sheet {

namespace {

// Escaped text in ISO-8859-1; what the code page cannot hold (and the C1 control
// range, which readers take for Windows-1252 letters) becomes "&#n;".
void escribirTexto(QByteArray& out, const QString& texto)
{
    for (const char32_t c : texto.toUcs4()) {
        switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += "&quot;"; break;
        default:
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
                out += static_cast<char>(c);
            else
                out += "&#" + QByteArray::number(static_cast<quint32>(c)) + ';';
        }
    }
}

void linea(QByteArray& out, const QByteArray& texto)
{
    out += texto;
    out += "\r\n";
}

} // namespace

QByteArray planillaHtml(const QString& titulo, const QString& imagenFondo, const QStringList& encabezados,
                        const QList<QStringList>& filas)
{
    const QByteArray s = QByteArray("&nbsp;").repeated(6);
    QByteArray out;
    linea(out, "<html>");
    linea(out, "");
    linea(out, "</head>");
    linea(out, "");
    out += "<body background=\"";
    escribirTexto(out, imagenFondo);
    linea(out, "\" text=\"navy\">");
    linea(out, "<br>");
    out += "<H1 ALIGN = CENTER>";
    escribirTexto(out, titulo);
    linea(out, "</H1>");
    linea(out, "<HR>");
    linea(out, "<br>");
    linea(out, "<br>");
    linea(out, "<TABLE Border=2 ALIGN = CENTER>");
    linea(out, "<TR>");
    for (const QString& h : encabezados) {
        out += "<TH bgcolor = \"yellow\">" + s;
        escribirTexto(out, h.trimmed());
        linea(out, s);
    }
    for (const QStringList& fila : filas) {
        out += "<TR> ";
        for (const QString& celda : fila) {
            out += "<TD>";
            const QString t = celda.trimmed();
            if (t.isEmpty())
                out += "&nbsp";
            else
                escribirTexto(out, t);
        }
        linea(out, "");
    }
    linea(out, "</TABLE>");
    linea(out, "</BODY>");
    linea(out, "</HTML>");
    return out;
}

QString nombrePlanilla(const QString& elegido)
{
    const qsizetype inicioNombre = elegido.lastIndexOf(u'/') + 1;
    const qsizetype punto = elegido.indexOf(u'.', inicioNombre);
    if (punto < 0)
        return elegido + QStringLiteral(".xls");
    return elegido.left(punto) + QStringLiteral(".xls");
}

bool grabarPlanilla(const QString& archivo, const QByteArray& bytes, QString* error)
{
    QSaveFile f(archivo);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

} // namespace sheet

// ---- The window's "&Exportar" ----------------------------------------------------------

namespace {

// The loaded page as it stands in the grid: row 0 holds the headers. The texts are
// read cell by cell without moving the current cell through the page (that would
// run the window's enter- and leave-cell handling for every cell); it ends, as it
// always did, on the last cell of the last row.
QByteArray paginaHtml(grid::MsFlexGrid* g, const QString& titulo)
{
    const int columnas = g->Cols();
    QStringList encabezados;
    for (int c = 0; c < columnas; ++c)
        encabezados.append(g->TextMatrix(0, c));
    const int filas = g->Rows();
    QList<QStringList> datos;
    for (int r = 1; r < filas; ++r) {
        QStringList fila;
        for (int c = 0; c < columnas; ++c)
            fila.append(g->TextMatrix(r, c));
        datos.append(fila);
    }
    if (filas > 1 && columnas > 0) {
        g->setRow(filas - 1);
        g->setCol(columnas - 1);
    }
    const QString imagen =
        platform::g_LibUtilidades().NormalizarCarpeta(platform::programFolder()) + QStringLiteral("stone.jpg");
    return sheet::planillaHtml(titulo, imagen, encabezados, datos);
}

} // namespace

void Frm_V_TA_Sefrino::CmdExcel_Click()
{
    using platform::prompt;
    platform::LibDialogo dialogo;
    dialogo.FiltroArchivos = QStringLiteral("Ingrese un nombre|*.xls");
    dialogo.TituloDialogo = QStringLiteral("Buscar Archivos");
    dialogo.Opciones = 1;
    dialogo.AvisarSiExiste = true;
    dialogo.MostrarGuardar();
    if (dialogo.NombreArchivo.isEmpty())
        return;
    const QString archivo = sheet::nombrePlanilla(dialogo.NombreArchivo);
    const QString titulo = QStringLiteral("Atención");
    // The save dialog asked about the name as chosen; another file under the forced
    // name is not replaced without asking.
    if (archivo != dialogo.NombreArchivo && QFileInfo::exists(archivo)
        && prompt().MsgBox(QStringLiteral("Ya existe el archivo: ") + archivo + QStringLiteral("\r\n-Desea reemplazarlo?"),
                           36, titulo)
               != platform::vbYes)
        return;
    QString error;
    if (!sheet::grabarPlanilla(archivo, paginaHtml(Grilla, windowTitle()), &error)) {
        prompt().MsgBox(QStringLiteral("No se pudo grabar la planilla: ") + archivo + QStringLiteral("\r\n") + error, 16,
                        titulo);
        return;
    }
    if (prompt().MsgBox(QStringLiteral("Se ha creado la planilla: ") + archivo + QStringLiteral("\r\n-Desea abrirla ahora?"),
                        36, titulo)
            != platform::vbYes)
        return;
    // Opened with the desktop's program for it, without holding the window; a desktop with
    // none is told, with the file's full path, so the clerk can still find it.
    platform::g_LibSistema().AbrirDocumento(0, QStringLiteral("open"), archivo, QString(), QString(), 6,
                                            [archivo, titulo](bool abierto) {
                                                if (!abierto)
                                                    platform::prompt().MsgBox(QStringLiteral("No se pudo abrir la planilla: ") + archivo,
                                                                              platform::msgstyle::Exclamation, titulo);
                                            });
}
