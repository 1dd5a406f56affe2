#pragma once
// Folder src/core: the global module. This header includes every shared service of the program.
//
//   core/Globals.h       run-wide values: settings() (data/Settings.h) and colour helpers
//   core/Config.h        ModGlobal_Cfg / CfgQV / GrabaCfgQV / LeerConfiguracion
//   core/AccessLog.h     ModGlobal_RegistrarAcceso / RegistrarEgreso
//   core/ErrorHandler.h  ModGlobal_ManejarError (box + "QVERR.LOG")
//   core/Scripts.h       ModGlobal_GActualizarDatoScript, AUX_ERR, date formats
//   core/SqlText.h       ModGlobal_ArmarCondicionLista, AgregarCampoValor, ArmarSentenciaSQL, AdaptarSQL
//   core/Layout.h        ModGlobal_GuardarConfiguracionFormulario / CargarConfiguracionFormulario
//   core/Launch.h        ModGlobal_MenuExes
//   core/LookupFile.h    "consultas.zrk" (MascaraConsulta), ModGlobal_ExisteArchivo
//   core/ServerDate.h    ModGlobal_FechaServidor
//   core/Skin.h          ModGlobal_AplicarSkin, ModGlobal_AsignarIconoFormulario
//   core/Progress.h      ModGlobal_DibujarProgreso
//   core/Dll_Display.h   the wait banner (g_Dll_Display)
//   core/ArgumentText.h  the argument text of the suite's programs
//   core/CoreSettings.h  program folder and the settings that replace built-in credentials
// The start-up and shutdown sequence is in startup/Startup.h.

#include "core/AccessLog.h"
#include "core/ArgumentText.h"
#include "core/Config.h"
#include "core/CoreSettings.h"
#include "core/ErrorHandler.h"
#include "core/Globals.h"
#include "core/Launch.h"
#include "core/Layout.h"
#include "core/LookupFile.h"
#include "core/Progress.h"
#include "core/Scripts.h"
#include "core/ServerDate.h"
#include "core/Skin.h"
#include "core/SqlText.h"
