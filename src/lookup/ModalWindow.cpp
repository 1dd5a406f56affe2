/*
 * Shows a lookup dialog modally: when an operator function is installed, the dialog is shown,
 * handed to that function and hidden afterwards; otherwise exec() runs its own loop.
 */
#include "lookup/ModalWindow.h"

#include <QDialog>

namespace lookup {

namespace {
Operador& operadorInstalado()
{
    static Operador o;
    return o;
}
} // namespace

void mostrarModal(QDialog& ventana)
{
    ventana.setModal(true);
    if (operadorInstalado()) {
        ventana.show();
        operadorInstalado()(ventana);
        ventana.hide();
        return;
    }
    ventana.exec();
}

void setOperador(Operador operador) { operadorInstalado() = std::move(operador); }

} // namespace lookup
