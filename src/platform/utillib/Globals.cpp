#include "platform/utillib/Globals.h"

#include <memory>

namespace platform {

namespace {
std::unique_ptr<LibUtilidades> s_utilidades;
std::unique_ptr<LibSistema> s_sistema;
std::unique_ptr<LibIni> s_ini;
std::unique_ptr<LibReportes> s_reportes;
std::unique_ptr<LibControles> s_controles;

template <typename T>
T& getOrCreate(std::unique_ptr<T>& holder)
{
    if (!holder)
        holder = std::make_unique<T>();
    return *holder;
}
} // namespace

LibUtilidades& g_LibUtilidades() { return getOrCreate(s_utilidades); }
LibSistema& g_LibSistema() { return getOrCreate(s_sistema); }
LibIni& g_LibIni() { return getOrCreate(s_ini); }
LibReportes& g_LibReportes() { return getOrCreate(s_reportes); }
LibControles& g_LibControles() { return getOrCreate(s_controles); }

void releaseLibUtilidades() { s_utilidades.reset(); }
void releaseLibSistema() { s_sistema.reset(); }
void releaseLibIni() { s_ini.reset(); }
void releaseLibReportes() { s_reportes.reset(); }
void releaseLibControles() { s_controles.reset(); }

} // namespace platform
