#pragma once
// Dressing a window: the visual style chosen for the station (a Qt style
// sheet from the program folder's "Styles" folder) and the suite's icon.

#include <QString>

class QWidget;

// Style number: key "Styles" of crelvat.ini, section <login name upper-cased>
// + "Styles", default "1". Its style sheet is applied to the window; a missing
// file leaves the window as it is.
void ModGlobal_AplicarSkin(QWidget* formulario);
// The icon "ICONTOLVANEX" of the program's resources, else the file
// "tolvanex.ico" of the program folder when the window has no icon; then the
// flat-toolbar setting to the toolbars named "UtilBrim1", "TBarRep1", "Util0011"
// that have a "StyleBar" property (not on a window of class "FRMMDI").
void ModGlobal_AsignarIconoFormulario(QWidget* formulario);

namespace core {
struct SkinFile {
    QString path;          // relative to the program folder
    QString settingsFile;  // kept for the style's own settings; empty for most
};
// Style number from the key's text: leading number, halves to even; 0 when none or too large.
int skinNumber(const QString& text);
SkinFile skinFile(int style);
} // namespace core
