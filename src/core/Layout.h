#pragma once
// A window's layout and field contents kept per user in TA_CONFIG_FORM:
// the text of line edits, the state of check boxes and radio buttons, the
// selected entry of combo boxes, the paged grid's page size, chosen fields and
// column widths, and the window's position and size.
//
// Controls are found by objectName among the window's descendants, in
// creation order; a control array member carries the int property "index".
// Per control type (the stored type names are the suite's):
//   QLineEdit    "TEXTBOX"      key: property "DataField"; "Text" (password fields are never stored)
//   QCheckBox    "CHECKBOX"     key: "DataField", or "index" in an array; "Value" 0/1/2
//   QRadioButton "OPTIONBUTTON" key: objectName, or "index" in an array; "Value" True/False
//   QComboBox    "COMBOBOX"     key: "DataField"; "ListIndex" (a combo box named CboPlantilla is not restored)
//   QvDbGrid     "QVDBGRID"     "PageSize", "CamposSel" and one "ColWidth" per column of its inner grid,
//                               reached through core::GridLayoutAccess (the start-up installs the
//                               grid's own members; by default: properties "PageSize" / "CamposSel",
//                               inner grid child "MSFlexGrid1" with Q_INVOKABLE ColWidth(int) /
//                               setColWidth(int, int) and property "Cols", or a QTableView's columns).
// The grid's own rows (NOMBRE "@QVDBGRID") are neither read nor written here.

#include <QString>

#include <functional>

class QWidget;

// sufijo: appended to the window's name; holding "@" the rows are shared by
// all users; not empty: the window's position is neither stored nor restored.
// nombreControl: when not empty, only that control's rows.
void ModGlobal_GuardarConfiguracionFormulario(QWidget* frm, const QString& sufijo = {}, const QString& nombreControl = {});
void ModGlobal_CargarConfiguracionFormulario(QWidget* frm, const QString& sufijo = {}, const QString& nombreControl = {});
// Adjustment hook run before a restore; it does nothing.
void ModGlobal_AjustarControl(QWidget* frm, const QString& sufijo);

namespace core {

// How the layout routines reach the paged grid without depending on it.
struct GridLayoutAccess {
    std::function<QString(QWidget* grid)> pageSize;
    std::function<void(QWidget* grid, const QString& value)> setPageSize;
    std::function<QString(QWidget* grid)> camposSel;
    std::function<void(QWidget* grid, const QString& value)> setCamposSel;
    std::function<int(QWidget* grid)> cols;                              // columns of the inner grid
    std::function<int(QWidget* grid, int col)> colWidth;
    std::function<void(QWidget* grid, int col, int width)> setColWidth;  // 0 hides the column
};
// Installs the grid's members (an empty member keeps the default for it).
void setGridLayoutAccess(const GridLayoutAccess& access);

} // namespace core
