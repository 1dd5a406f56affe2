/*
 * Shows the open or save dialog through prompt() with the current title, filter and name, then
 * keeps the returned name and sets Cancelado from whether it is empty.
 */
#include "platform/utillib/LibDialogo.h"

#include "platform/ui/Prompt.h"

namespace platform {

void LibDialogo::MostrarAbrir()
{
    NombreArchivo = prompt().OpenFileName({TituloDialogo, FiltroArchivos, NombreArchivo});
    Cancelado = NombreArchivo.isEmpty();
}

void LibDialogo::MostrarGuardar()
{
    NombreArchivo = prompt().SaveFileName({TituloDialogo, FiltroArchivos, NombreArchivo});
    Cancelado = NombreArchivo.isEmpty();
}

} // namespace platform
