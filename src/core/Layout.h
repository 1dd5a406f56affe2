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
//                               read through the grid's properties "PageSize" / "CamposSel" and its
//                               inner grid "MSFlexGrid1": property "Cols", Q_INVOKABLE ColWidth(int) /
//                               setColWidth(int, int) in twips.
// The grid's own rows (NOMBRE "@QVDBGRID") are neither read nor written here.

#include <QString>


class QWidget;

// sufijo: appended to the window's name; holding "@" the rows are shared by
// all users; not empty: the window's position is neither stored nor restored.
// nombreControl: when not empty, only that control's rows.
void ModGlobal_GuardarConfiguracionFormulario(QWidget* frm, const QString& sufijo = {}, const QString& nombreControl = {});
void ModGlobal_CargarConfiguracionFormulario(QWidget* frm, const QString& sufijo = {}, const QString& nombreControl = {});
// Adjustment hook run before a restore; it does nothing.
void ModGlobal_AjustarControl(QWidget* frm, const QString& sufijo);
