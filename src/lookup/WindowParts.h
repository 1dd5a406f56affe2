#pragma once
// What the list and tree lookup windows share: their row of buttons and the
// error handling of their routines.

#include "platform/Steps.h"

class QBoxLayout;
class QPushButton;
class QWidget;

namespace lookup {

struct BotonesConsulta {
    QPushButton* aceptar = nullptr;   // "&Aceptar", the default button
    QPushButton* cancelar = nullptr;  // "&Cancelar"
    QPushButton* nueva = nullptr;     // "&Nueva Busqueda"
};

// The three buttons, Accept left, Cancel centred, New search right, added to `layout`.
BotonesConsulta agregarBotones(QWidget* padre, QBoxLayout* layout);

// The common error box, with the routine's name.
platform::ErrorHandler manejadorDeErrores();

} // namespace lookup
