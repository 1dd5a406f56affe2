#pragma once
// Folder src/startup: start-up, shutdown and the end-of-process release (this header).
//
// Start-up and shutdown of every run.
//
// The main window calls, first thing in its load handler:
//
//     if (!ModGlobal_InicializarSistema())   // the argument text of the process command line
//         return;                            // no connection: the process is ending, show nothing
//
// and, in its unload handler, ModGlobal_FinalizarSistema() (writes the exit
// time of this run's access-log row and releases the shared objects).
//
// What the start-up does, in order: program folder and help file; colour
// defaults; the argument text ("@Server=...;@DbName=...;@Usuario=...;
// @Password=...;@Caja=...;", keys without regard to case; a server
// "sqlite:<folder>" is the embedded engine), or, when asked and none was
// given, one built from Crelvat.INI; the station's INI section and
// "FlatToolbars"; the main connection g_DB_Dll() (the connection dialog opens
// when server or user are missing); when it does not open the process ends
// through the terminate hook - no window, no shutdown; the auxiliary
// connection and the command time-out; the lookup service g_Lib_ClsCons3()
// and its definition file "consultas.zrk" (written when missing); the
// configuration (core/Config.h); the access-log row (g_IdAcceso).
//
// After it: g_UsuarioLogeado, g_Caja, g_TiempoEspera, g_ColorFondo,
// g_ColorLetra, g_SeccionIni, g_BarrasPlanas (core/Globals.h) and the
// configuration settings are set. Then the window applies its skin and icon
// (core/Skin.h) and restores its layout (core/Layout.h).

#include <QString>

#include <functional>

// Returns false when the main connection did not open and the terminate hook
// was called (the caller must not go on); true otherwise, also when a later
// step failed (the window goes on, as the suite's programs always did).
// cadenaConexion: a full connection text to use, or empty; the Oracle form of
// the argument text fills it.
bool ModGlobal_InicializarSistema(bool usarIniSinParametros, const QString& lineaComandos, QString& cadenaConexion,
                                  long ubicacionCursor = 3);
// The main window's call: no INI fallback, the process command line, no connection text, client cursor.
bool ModGlobal_InicializarSistema();

// Opens the auxiliary connection and takes the command time-out ("TimeOut") from it.
void ModGlobal_ConectarBaseAuxiliar();

// Exit time into the access log, then the shared objects are released. The
// auxiliary connection and the lookup service stay: they end with the process
// (startup::releaseSharedObjects).
void ModGlobal_FinalizarSistema();

namespace startup {

// The exit status of a run that ends because the main connection did not open:
// whoever started the program (the suite's menu, a script) learns that it never ran.
constexpr int kSalidaSinConexion = 1;

// Called with kSalidaSinConexion when the main connection does not open. The
// default ends the process at once (std::exit). Tests install their own;
// nullptr restores the default.
using TerminateHook = std::function<void(int exitCode)>;
void setTerminateHook(TerminateHook hook);

// The end of the process: releases every shared object still alive, the
// lookup service first, then the database objects the shutdown leaves, then
// whatever was used again after it, in the shutdown's order. Called right
// after the shutdown, while the application object still exists: a database
// object must never be left to static destruction, where Qt's SQL module may
// already be gone.
void releaseSharedObjects();

// The process command line after the program name, joined by blanks, as it was at
// start (platform::argumentText: the password is wiped from the process memory later).
QString processArgumentText();

// The station's INI section: upper-cased computer name, "|", upper-cased login name.
QString stationSection();

} // namespace startup
