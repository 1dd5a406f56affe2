#pragma once
// The toolbar's icon strip: one horizontal bitmap holding the eight command
// icons in the bar's left-to-right order. The workstation's style number picks
// the strip file; a strip missing from the program folder is replaced by the
// built-in drawing in the same colours, so the bar never comes up without icons.

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

namespace controls {

constexpr int kToolbarIconCount = 8;
constexpr int kToolbarIconSize = 32;

// Strip file for a style number, compared exactly: "1" "DAZ2021B.bmp", "2" "DAZ2021M.bmp",
// "3" "DAZ2021V.bmp", "4" "DAZ2021i.bmp", anything else (" 1", "", "5") "DAZ2021.bmp".
QString toolbarBitmapFile(const QString& style);

// Our own drawing of the strip named by a strip file name (its colour follows the style).
QImage drawToolbarStrip(const QString& fileName);

// The file `fileName` in `folder` (its name matched without regard to case), or an empty
// text when there is none.
QString findFileInFolder(const QString& folder, const QString& fileName);

// The strip cut into its eight icons, left to right. Reads the file from `folder` when it
// is there and loads; otherwise the built-in drawing. Magenta (255,0,255) in a file without
// an alpha channel is transparent, as toolbar bitmaps are painted. `fromFile` tells which.
QList<QPixmap> loadToolbarIcons(const QString& folder, const QString& fileName, bool* fromFile = nullptr);

} // namespace controls
