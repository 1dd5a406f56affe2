#pragma once
// The sheet's export: the loaded page as an HTML table in a file whose name
// ends in ".xls", so that a spreadsheet program opens it. Pure text builders
// here; the window's "&Exportar" (Frm_V_TA_Sefrino::CmdExcel_Click, in
// SheetExport.cpp) reads the grid and asks the questions through prompt().

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

// The file's bytes, line by line, each line ended by CR LF:
//   <html>, an empty line, </head>, an empty line,
//   <body background="<imagen>" text="navy">, <br>, <H1 ALIGN = CENTER><titulo></H1>,
//   <HR>, <br>, <br>, <TABLE Border=2 ALIGN = CENTER>, <TR>,
//   one <TH bgcolor = "yellow"> line per header (six "&nbsp;" on each side of the text),
//   one "<TR> " line per row, each cell "<TD>" and its text ("&nbsp" when empty),
//   </TABLE>, </BODY>, </HTML>.
// No closing tag for TH, TR or TD, as spreadsheet programs have always read it.
// Texts lose their outer blanks and are escaped ("&", "<", ">", '"'); the file is
// ISO-8859-1, any character it cannot hold written as a numeric reference.
QByteArray planillaHtml(const QString& titulo, const QString& imagenFondo, const QStringList& encabezados,
                        const QList<QStringList>& filas);

// The chosen name with its extension forced: in the file-name part (after the
// last "/"), everything from the first "." on becomes ".xls"; without a "."
// ".xls" is appended. "planilla.htm" -> "planilla.xls", "informe.final.xls" -> "informe.xls".
QString nombrePlanilla(const QString& elegido);

// Writes bytes to archivo through a temporary file renamed into place: a
// failure leaves no partial file (and an older file of that name as it was).
// False with *error set when it failed.
bool grabarPlanilla(const QString& archivo, const QByteArray& bytes, QString* error);

} // namespace sheet
