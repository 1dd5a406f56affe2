#pragma once
// The access log: every run leaves one Control_Acceso row (workstation, user,
// program, menu task, entry time); the exit time is written into that same
// row at shutdown.

#include <QString>

// Writes this run's entry row and keeps its Id in g_IdAcceso. programa: the
// program key to record instead of the executable name (the start-up passes "").
void ModGlobal_RegistrarAcceso(const QString& programa);
// Writes the exit time into this run's row, unless it is already closed.
void ModGlobal_RegistrarEgreso();

namespace core {
// The task text recorded for a run without a matching task row: "Menu Principal"
// for the suite's menu program, the executable name when the user is the
// database name or the suite's service account, else "".
QString tareaSinFila(const QString& ejecutable, const QString& usuario, const QString& baseDatos);
} // namespace core
