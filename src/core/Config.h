#pragma once
// The suite's configuration table TA_CONFIGURACION (key/value rows), read on
// the main connection, read and written on the auxiliary one, and the
// settings loaded from it once at start-up.
//
// A missing key reads as " " (one blank), so it fails every "SI" test and
// reads as 0; callers that want an empty text trim it.

#include <QString>
#include <QVariant>

#include <cstdint>

// VALOR of the key (the key is trimmed) on the main connection; " " when missing ("" with
// valorAux "" then), "" at once when the main connection is not open. Key
// "THEME" with an empty value gives "1". valorAux receives VALORAUX.
QString ModGlobal_Cfg(const QString& clave);
QString ModGlobal_Cfg(const QString& clave, QString& valorAux);
// The same on the auxiliary connection.
QString ModGlobal_CfgQV(const QString& clave);
QString ModGlobal_CfgQV(const QString& clave, QString& valorAux);
// Creates or overwrites the key on the auxiliary connection (Clave stored upper-cased).
void ModGlobal_GrabaCfgQV(const QString& clave, const QVariant& valor, const QString& valorAux, bool politicaNegocio,
                          const QString& grupo, bool recortarValor);
// Loads the settings below; carpeta is the program folder ending in "/".
void ModGlobal_LeerConfiguracion(const QString& carpeta);

// Settings loaded by ModGlobal_LeerConfiguracion (held for the whole run).
extern bool g_MostrarStockenConsultas;
extern QString g_TituloClientes;
extern QString g_TituloProveedores;
extern QString g_ArchivoTareas;
extern bool g_ExigeClaveConsultaLikeArticulos;
extern bool g_UsaConsultaLike;
extern QString g_CantidadDecimales;
extern bool g_UsaMultilesMonedas;
extern bool g_UsaFacturaProforma;
extern bool g_UsaCCosto;
extern bool g_UsaStkStockUdKg;
extern QString g_UNegocio;
extern QString g_UnidadDeMedidaM3;
extern QString g_UnidadDeMedidaBL;
extern QString g_UnidadDeMedidaKG;
extern std::int16_t g_Periodo;
extern bool g_RazonSocialPorUneg;
extern bool g_ValidaCodigoBarra;
extern bool g_ModuloOrdenDeTrabajo;
extern bool g_V_ModificaCPrecio;
extern bool g_C_ModificaCPrecio;
extern bool g_Maderera;
extern QString g_MadTiras;
extern QString g_MadP2;
extern QString g_MadML;
extern QString g_MadM2;
extern QString g_MadHojas;
extern QString g_MadMLP2;
extern QString g_MadM2P2;
extern QString g_MadMLM2;
extern QString g_CuentaCtroDist;
extern double g_MaxDto;           // four decimals
extern double g_MaxDtoProforma;   // four decimals
extern bool g_PideClaveStockNeg;
extern bool g_PideClaveMarkUpBase;
extern bool g_PideClaveLimiteCredito;
extern bool g_SS_BloqueoActivo;
extern bool g_UtilizarFechaDia;
extern bool g_AsignacionAutomaticaDeLoteING;
extern bool g_AsignacionAutomaticaDeLoteINGOP;
extern std::int16_t g_CondIvaEmpresa;
extern QString g_TopDefault;

namespace core {

// The flag rules of the configuration values (letter case ignored throughout).
bool flagSi(const QString& v);        // on when the value is "SI" (not trimmed: " SI" is off)
bool flagSiTrim(const QString& v);    // on when the trimmed value is "SI"
bool flagNoOff(const QString& v);     // off when blank or "NO"; on otherwise (a missing key is off)
bool flagNotNo(const QString& v);     // on unless the trimmed value is "NO" (a missing key is on)
std::int16_t wholeNumber(const QString& v);  // leading number, halves to even; 0 when none or too large
std::int32_t colourValue(const QString& v);  // ValorNumerico, halves to even; 0 when none
double amountValue(const QString& v);        // ValorNumerico of the trimmed value, four decimals

// True when the running program is one of the suite's sales programs.
bool isSalesProgram(const QString& executable);

} // namespace core
