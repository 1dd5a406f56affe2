#pragma once
// "CONSULTASLEN.ZRK": the list window's saved column widths, one line per view,
//   "VIEW","w1|w2|...|wn|"  (CR LF, widths in twips)
// in the program folder. A save writes every line to "CONSULTASLEN.AUX" first
// and then puts that file in place of the old one in one step.

#include <QList>
#include <QString>

#include <optional>

namespace lookup {

// The file's path in carpeta, found without regard to letter case; the exact
// name when no such file exists yet.
QString rutaArchivoAnchos(const QString& carpeta, const QString& nombre = QStringLiteral("CONSULTASLEN.ZRK"));

// The saved widths of the view (last matching line wins), at most `columnas`
// of them; none when the file is missing. "Stk_ma_articulos" reads the line of
// "VT_MA_ARTICULOS". A width line shorter than the columns gives the widths it has.
std::optional<QList<double>> leerAnchos(const QString& carpeta, const QString& vista, int columnas);

// Stores the view's widths (whole twips): the other views' lines stay in their
// order, this view's line goes last. Throws std::runtime_error when the file
// cannot be written; the old file then stays whole.
void grabarAnchos(const QString& carpeta, const QString& vista, const QList<int>& twips);

} // namespace lookup
