#pragma once
// Statement scripts: a list of statements run on the main connection as one
// transaction. When any statement fails, nothing of the script stays applied:
// the transaction is rolled back, the failure is recorded as one AUX_ERR row
// and (optionally) shown to the operator, and the caller is told.

#include <QString>
#include <QStringList>

#include <cstdint>

// Runs the non-blank elements of sentencias in order inside one transaction.
// Outputs: hayError, errorNativo (native number of the first error, 0 on
// success), textoEjecutado (the batch text "BEGIN TRANSACTION \r\r" +
// "\r<statement>"... + "\r"), mensaje ("<number> : <description>\r\n" per
// error). A script of blank elements sends nothing and leaves the outputs
// untouched (hayError false). silenciarDuplicado / silenciarRestriccion:
// a duplicate key (2627) / constraint conflict (547) is not shown and
// mensaje holds the bare description.
void ModGlobal_GActualizarDatoScript(QStringList& sentencias, bool& hayError, std::int32_t& errorNativo,
                                     bool silenciarDuplicado, bool silenciarRestriccion, QString& textoEjecutado,
                                     QString& mensaje, bool mostrarMensaje);

// Adds one row to AUX_ERR (never reports a failure). proceso receives the
// executable name when empty.
void ModGlobal_GrabarErrorAux(const QString& sentencia, QString& proceso, std::int32_t numeroError,
                              const QString& descripcion);

// Format texts of the time stamps written to the database (Qt date format).
QString ModGlobal_FormatoFechaHora();  // "dd/MM/yy HH:mm"
QString ModGlobal_FormatoFecha();      // "dd/MM/yy"
QString ModGlobal_FormatoHora();       // "HH:mm"

namespace core {
// The current date and time as "dd/mm/yy hh:mm".
QString marcaFechaHora();
} // namespace core
