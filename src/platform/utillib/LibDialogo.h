#pragma once
// The suite's file dialog object: set the title and filter, show it, read the name.

#include <QString>

namespace platform {

class LibDialogo {
public:
    QString TituloDialogo;
    QString FiltroArchivos;  // "description|pattern|description|pattern"
    QString NombreArchivo;   // the chosen path ("" when cancelled); also the starting point
    bool Cancelado = false;  // true when nothing was chosen
    // Further settings callers give the save dialog; kept, no effect here
    // (the save dialog always asks before replacing an existing file).
    int Opciones = 0;
    bool AvisarSiExiste = false;

    // Show the open / save dialog through prompt(); set NombreArchivo and Cancelado.
    void MostrarAbrir();
    void MostrarGuardar();
};

} // namespace platform
