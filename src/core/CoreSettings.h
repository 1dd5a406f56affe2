#pragma once
// Run-wide settings of the global module that come from the environment
// rather than from the database. The suite used to carry a few fixed
// credentials (the auxiliary database and the INI defaults); here they are
// settings, so a site can change them without a rebuild and none is compiled
// into the program. A credential comes from the environment, else from the
// section [Credenciales] of "stockminmax.conf" in the program folder, which
// ships with the suite's usual values; without either it is empty.
//
//   SM_PROGRAM_DIR          the program folder (default: the executable's folder; see platform/utillib)
//   SM_AUX_DB_NAME          auxiliary database name (default "RA_REVIZEROVURA")
//   SM_AUX_DB_USER          auxiliary database user
//   SM_AUX_DB_PASSWORD      auxiliary database password
//   SM_INI_DEFAULT_USER     user when Crelvat.INI has none
//   SM_INI_DEFAULT_PASSWORD password when Crelvat.INI has none

#include <QString>

namespace core {

// The program folder, ending in "/".
QString programFolder();

QString auxDatabaseName();
QString auxDatabaseUser();
QString auxDatabasePassword();

QString iniDefaultUser();
QString iniDefaultPassword();

// The running program's executable name, without folder and extension.
QString executableName();

} // namespace core
