#pragma once
// The export of a query's rows to a new .xlsx workbook: an optional title row
// with the server's date, an optional subtitle row, a coloured header row with
// the field names, one row per record with grey shading on odd sheet rows,
// optional total rows, progress and cancel on the wait banner (kept above the
// window the export was started from).
//
// The rows are streamed: read forward-only, written in constant memory, so an
// export of any size takes the same memory. A workbook that is not saved to a
// named file goes to a new unique file in the temporary folder and is opened
// with the desktop's program for it (prompt().OpenDocument); when the desktop
// has none, a box names the workbook's full path.
//
// The workbook is written under a partial name ("<name>.<process>.parcial")
// and takes its own name only once complete, so an export that is killed
// leaves no workbook that looks whole; the partial files of processes that
// are gone are removed at the next export into that folder (and the previews'
// at start-up). The banner's cancel ends the export between two rows: the
// rows written are whole, and the workbook is finished and opened as usual. A
// close of the window ends the export and the program: no workbook is
// finished or opened, no box is shown, the partial file is removed.

#include <QString>

class DB_Dll;
class Dll_Display;
class QWidget;

// vistaPrevia non-zero, or no archivo: the workbook is opened for the operator.
// archivo (without vistaPrevia): the workbook is saved there, replacing the old
// file only once it is complete. Progress is always shown on the banner (no
// caller draws it in a widget: progreso is not read). columnasTotal: field
// names split at "," that get a SUM under their column.
void ModExportarExcel_ExportarExcel(const QString& sentenciaSQL, int vistaPrevia, const QString& titulo,
                                    const QString& subtitulo, const QString& archivo, QWidget* progreso,
                                    double sinUso, const QString& columnasTotal);

namespace grid::excel {

struct Opciones {
    QString sentenciaSQL;
    bool vistaPrevia = true;
    QString titulo;
    QString subtitulo;
    QString archivo;
    QString columnasTotal;
    long filasPorHoja = 1048576;     // rows a sheet holds
    // The records of sentenciaSQL when the caller has just counted that very
    // text (the grid shows that count); -1: the export counts them itself.
    long total = -1;
    // The query whose declared column types classify the cells, by column name
    // (the grid's query without its search, whose select list the embedded
    // engine hands back untyped); "": the exported query's own.
    QString consultaTipos;
    Dll_Display* cartel = nullptr;   // the shared banner when null
    DB_Dll* db = nullptr;            // the shared database object when null
};

struct Resultado {
    QString archivo;        // the workbook written ("" when none)
    long registros = 0;     // records written, each a whole row
    long total = 0;         // records of the query
    bool cancelado = false;
    bool incompleto = false;  // stopped at the last row of the sheet
    QString error;          // why no workbook was written
};

Resultado exportar(const Opciones& opciones);

// Removes the preview workbooks that exports of processes now gone left
// unfinished in the temporary folder (one listing of the folder).
void borrarVistasHuerfanas();

} // namespace grid::excel
