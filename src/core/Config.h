#pragma once
// The suite's configuration table TA_CONFIGURACION (key/value rows), read on
// the main connection, read and written on the auxiliary one, and the
// settings loaded from it once at start-up.
//
// A missing key reads as " " (one blank), so it fails every "SI" test and
// reads as 0; callers that want an empty text trim it.

#include "data/Settings.h"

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
// Loads the configuration settings of settings() (data/Settings.h); carpeta is the program
// folder ending in "/".
void ModGlobal_LeerConfiguracion(const QString& carpeta);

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
