#pragma once
// Run-wide values of the global module, set by the start-up and read by the
// rest of the program. The configuration settings loaded from
// TA_CONFIGURACION are in core/Config.h; g_SS_Confidencialidad lives with the
// data layer (data/Globals.h), which reads it.

#include <QColor>
#include <QString>

#include <cstdint>

extern QString g_UsuarioLogeado;       // user of the open main connection
extern QString g_Caja;                 // cash-desk number as text ("1" unless the argument text says otherwise)
extern QString g_ParametroAdicional;   // kept for the suite; nothing reads it
extern QString g_Menu;                 // kept for the suite; nothing reads it
extern std::int16_t g_TiempoEspera;    // command time-out in seconds (360, or "TimeOut" of the auxiliary database)
extern std::int32_t g_ColorFondo;      // back colour of the focused text box, 0x00BBGGRR
extern std::int32_t g_ColorLetra;      // its text colour, 0x00BBGGRR
extern QString g_SeccionIni;           // station section of Crelvat.INI (at most 50 characters)
extern double g_BarrasPlanas;          // "FlatToolbars" of the station section
extern std::int32_t g_IdAcceso;        // Id of this run's Control_Acceso row; 0 until written
extern QString g_TablaConfiguracion;   // configuration table of every configuration statement
extern QString g_ArchivoAyuda;         // the program's help file
extern QString g_CarpetaPrograma;      // the program folder, ending in "/", as the start-up found it

namespace core {
// A colour kept in the suite's blue-green-red order as a QColor.
QColor colorFromBgr(std::int32_t bgr);
} // namespace core
