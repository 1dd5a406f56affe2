#pragma once
// The run-wide values of the global module: what the start-up sets (argument
// text, INI file, connection, access log) and the configuration it loads from
// TA_CONFIGURACION once per run. One struct, its members keeping the names the
// suite gives these values; the start-up and the configuration load write it,
// every layer from this one up reads it. It lives with the data layer, the
// lowest that reads one of them (the restricted-user rewriting reads
// g_SS_Confidencialidad).
//
// Reads that must stay live are not here: ModGlobal_Cfg asks the table each
// time, and so does the lookup service for its own keys.

#include <QString>

#include <cstdint>

struct Settings {
    // Set by the start-up.
    QString g_UsuarioLogeado;                      // user of the open main connection
    QString g_Caja = QStringLiteral("1");          // cash-desk number as text ("1" unless the argument text says otherwise)
    QString g_ParametroAdicional;                  // kept for the suite; nothing reads it
    QString g_Menu;                                // kept for the suite; nothing reads it
    std::int16_t g_TiempoEspera = 360;             // command time-out in seconds (360, or "TimeOut" of the auxiliary database)
    std::int32_t g_ColorFondo = 0xFFFFFF;          // back colour of the focused text box, 0x00BBGGRR
    std::int32_t g_ColorLetra = 0;                 // its text colour, 0x00BBGGRR
    QString g_SeccionIni;                          // station section of Crelvat.INI (at most 50 characters)
    double g_BarrasPlanas = 1;                     // "FlatToolbars" of the station section
    std::int32_t g_IdAcceso = 0;                   // Id of this run's Control_Acceso row; 0 until written
    QString g_TablaConfiguracion;                  // configuration table of every configuration statement
    QString g_ArchivoAyuda;                        // the program's help file
    QString g_CarpetaPrograma;                     // the program folder, ending in "/", as the start-up found it

    // Loaded from the configuration table by ModGlobal_LeerConfiguracion.
    bool g_MostrarStockenConsultas = false;
    QString g_TituloClientes;
    QString g_TituloProveedores;
    QString g_ArchivoTareas;
    bool g_ExigeClaveConsultaLikeArticulos = false;
    bool g_UsaConsultaLike = false;
    QString g_CantidadDecimales;
    bool g_UsaMultilesMonedas = false;
    bool g_UsaFacturaProforma = false;
    bool g_UsaCCosto = false;
    bool g_UsaStkStockUdKg = false;
    QString g_UNegocio;
    QString g_UnidadDeMedidaM3;
    QString g_UnidadDeMedidaBL;
    QString g_UnidadDeMedidaKG;
    std::int16_t g_Periodo = 0;
    bool g_RazonSocialPorUneg = false;
    bool g_ValidaCodigoBarra = false;
    bool g_ModuloOrdenDeTrabajo = false;
    bool g_V_ModificaCPrecio = false;
    bool g_C_ModificaCPrecio = false;
    bool g_Maderera = false;
    QString g_MadTiras;
    QString g_MadP2;
    QString g_MadML;
    QString g_MadM2;
    QString g_MadHojas;
    QString g_MadMLP2;
    QString g_MadM2P2;
    QString g_MadMLM2;
    QString g_CuentaCtroDist;
    double g_MaxDto = 0;                           // four decimals
    double g_MaxDtoProforma = 0;                   // four decimals
    bool g_PideClaveStockNeg = false;
    bool g_PideClaveMarkUpBase = false;
    bool g_PideClaveLimiteCredito = false;
    bool g_SS_BloqueoActivo = false;
    bool g_UtilizarFechaDia = false;
    bool g_AsignacionAutomaticaDeLoteING = false;
    bool g_AsignacionAutomaticaDeLoteINGOP = false;
    std::int16_t g_CondIvaEmpresa = 0;
    QString g_TopDefault;
    // "SS_CONFIDENCIALIDAD" equal to "SI": the restricted-user rewriting reads it.
    bool g_SS_Confidencialidad = false;
};

// The values of this run, created with the defaults on first use.
Settings& settings();
// Back to the values a run starts with (releasing every shared object does it too).
void resetSettings();

