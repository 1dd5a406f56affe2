#pragma once
// Folder src/platform/utillib: the utility library's stand-ins (Lib*.h) and, here, their shared
// instances.
//
// The run-wide utility objects: created on first use, released at shutdown in
// the order the shutdown chooses. Using one after its release creates it anew.

#include "platform/utillib/LibControles.h"
#include "platform/utillib/LibIni.h"
#include "platform/utillib/LibReportes.h"
#include "platform/utillib/LibSistema.h"
#include "platform/utillib/LibUtilidades.h"

namespace platform {

LibUtilidades& g_LibUtilidades();
LibSistema& g_LibSistema();
LibIni& g_LibIni();
LibReportes& g_LibReportes();
LibControles& g_LibControles();

void releaseLibUtilidades();
void releaseLibSistema();
void releaseLibIni();
void releaseLibReportes();
void releaseLibControles();

} // namespace platform
