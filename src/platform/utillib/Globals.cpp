/*
 * Keeps one Shared instance of each utility library at file scope. Each g_ accessor hands out its
 * instance through get(), and each release function drops only its own instance, so the shutdown
 * can call them in whatever order it needs.
 */
#include "platform/utillib/Globals.h"

#include "platform/Shared.h"

namespace platform {

namespace {
Shared<LibUtilidades> s_utilidades;
Shared<LibSistema> s_sistema;
Shared<LibIni> s_ini;
Shared<LibReportes> s_reportes;
Shared<LibControles> s_controles;
} // namespace

LibUtilidades& g_LibUtilidades() { return s_utilidades.get(); }
LibSistema& g_LibSistema() { return s_sistema.get(); }
LibIni& g_LibIni() { return s_ini.get(); }
LibReportes& g_LibReportes() { return s_reportes.get(); }
LibControles& g_LibControles() { return s_controles.get(); }

void releaseLibUtilidades() { s_utilidades.release(); }
void releaseLibSistema() { s_sistema.release(); }
void releaseLibIni() { s_ini.release(); }
void releaseLibReportes() { s_reportes.release(); }
void releaseLibControles() { s_controles.release(); }

} // namespace platform
