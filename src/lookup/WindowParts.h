#pragma once
// What the list and tree lookup windows share: the public variables the lookup
// service sets and reads on either, their row of buttons, the make-up and keys
// of their search boxes, how they close, and the error handling of their routines.

#include "lookup/Lib_ClsCons3.h"
#include "platform/Steps.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace lookup {

class VentanaConsulta : public QDialog {
    Q_OBJECT
public:
    // ---- public variables of both windows, in their declaration order ----
    QString SQL;                 // the query shown
    QString CampoDevuelto;       // field whose value Accept returns
    Coleccion CmpsDevueltos;     // further fields of the chosen row returned in Valores
    bool CheckBoxes = false;     // several rows can be checked
    QString gConnString;         // kept for callers
    QVariant ValorDevuelto;      // result
    QString FiltroInicial;       // first search text, into the first box at every load
    QString CampoBusqueda;       // search field the service settled on
    bool OrdenarPorLwv = false;  // the list sorts itself (the query has no ORDER BY)
    Coleccion Valores;           // result: checked rows' or further fields' values
    Coleccion Cantidades;        // renewed at every load; nothing adds to it
    bool UsaCantidades = false;  // the quantity keys work

    // ---- the row of buttons ----
    QPushButton* CmdAceptar = nullptr;   // "&Aceptar", the default button
    QPushButton* CmdCancelar = nullptr;  // "&Cancelar"
    QPushButton* CmdNueva = nullptr;     // "&Nueva Busqueda"

    virtual void CmdAceptar_Click() = 0;
    virtual void CmdNueva_Click() = 0;
    // Nothing is returned and the window closes.
    void CmdCancelar_Click();

    // Close box and Esc: Cancel.
    void reject() override;

protected:
    using QDialog::QDialog;

    // The three buttons, Accept left, Cancel centred, New search right, added to
    // `layout` and wired to their handlers.
    void agregarBotones(QWidget* padre, QBoxLayout* layout);
    // The window's list or tree, added to `layout` to take the room left: one row chosen
    // at a time, its keys watched here, a double-click accepting the row.
    QTreeWidget* agregarVista(const char* nombre, QBoxLayout* layout);
    // A search box: typed into, adding nothing to its own list, its keys watched here.
    void prepararCajaBusqueda(QComboBox* caja);
    // A key pressed in a search box: Enter accepts; F5 (search on the server) and the
    // keys that move into the list go to `alaCaja`. False for any other key, which the
    // box keeps.
    bool teclaDeCaja(int codigo, const std::function<void()>& alaCaja);
    // The box that has the focus when the window shows.
    virtual QWidget* cajaInicial() const = 0;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The common error box, with the routine's name.
platform::ErrorHandler manejadorDeErrores();

} // namespace lookup
