#include "lookup/WindowParts.h"

#include "core/ErrorHandler.h"

#include <QBoxLayout>
#include <QPushButton>

namespace lookup {

BotonesConsulta agregarBotones(QWidget* padre, QBoxLayout* layout)
{
    BotonesConsulta b;
    auto boton = [padre](const char* texto, const char* nombre) {
        auto* p = new QPushButton(QString::fromUtf8(texto), padre);
        p->setObjectName(QString::fromLatin1(nombre));
        return p;
    };
    b.aceptar = boton("&Aceptar", "CmdAceptar");
    b.aceptar->setDefault(true);
    b.cancelar = boton("&Cancelar", "CmdCancelar");
    b.nueva = boton("&Nueva Busqueda", "CmdNueva");
    layout->addWidget(b.aceptar);
    layout->addStretch(1);
    layout->addWidget(b.cancelar);
    layout->addStretch(1);
    layout->addWidget(b.nueva);
    return b;
}

platform::ErrorHandler manejadorDeErrores()
{
    return [](const platform::ErrorInfo& e, const QString& rutina) { return ModGlobal_ManejarError(e, std::nullopt, rutina); };
}

} // namespace lookup
