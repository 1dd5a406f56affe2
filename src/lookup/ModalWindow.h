#pragma once
// How the lookup windows are shown modally. The program runs the window's own
// event loop; tests put an operator of their own in its place, who works the
// window and closes it.

#include <functional>

class QDialog;

namespace lookup {

using Operador = std::function<void(QDialog& ventana)>;

// Shows the window and returns when it has been closed (accepted, cancelled or hidden).
void mostrarModal(QDialog& ventana);
// Installs the operator (an empty function restores the window's own loop).
void setOperador(Operador operador);

} // namespace lookup
