#pragma once
// Pure text functions of the database object: connection texts, SQL look-up
// texts, literals, the restricted-user and Oracle rewrites and the error-log
// line. No database and no window: each is tested as a table of cases.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dbtexts {

// ---- Connection texts ----------------------------------------------------------------------
// A value as it goes into a connection text: as it is, unless it holds ";" or begins with a
// quote or brace (it would end early or change the next key); then between double quotes,
// inner double quotes doubled. Every builder below writes its values through it.
QString valorConexion(const QString& valor);
// "Provider=OraOLEDB.Oracle.1;Data Source=<db>;User Id=<u>;Password=<p>;"
QString textoConexionOracle(const QString& dbName, const QString& usuario, const QString& password);
// "PROVIDER=SQLOLEDB;Server=<s>;Database =<db>;UId=<u>;Pwd=<p>;<extended>"
QString textoConexionSqlServer(const QString& servidor, const QString& dbName, const QString& usuario,
                               const QString& password, const QString& extended);
// Oracle text when the server holds "#", else the SQL Server text.
QString textoConexion(const QString& servidor, const QString& dbName, const QString& usuario,
                      const QString& password, const QString& extended);
// "PROVIDER=<prov>;Data Source =<file>;<id>=<u>;<pwd>=<p>;<extended>"
QString textoConexionLocal(const QString& proveedor, const QString& dbName, const QString& cadenaID,
                           const QString& usuario, const QString& cadenaPWD, const QString& password,
                           const QString& extended);

// ---- Values --------------------------------------------------------------------------------
// Apostrophes doubled and NUL characters left out, for a value placed between
// apostrophes: the one quoting of typed values in SQL texts.
QString comillas(const QString& valor);
// The number a text reads as, whatever the locale: "12,5", "12.5", "1.234,5" and "1,234.5"
// all read; leading blanks and sign allowed; reading stops at the first other character;
// 0 when the text does not begin with a number.
double valorNumerico(const QString& texto);
// The number a text begins with, "." as decimal point, as the classic Val() reads it.
double numeroInicial(const QString& texto);
// A number as SQL writes it: "." decimals, no thousands separators, no exponent.
QString numeroSql(double valor);
// Text of a value; Null gives "".
QString valorTexto(const QVariant& valor);
// The ADO type code a value names; *ok false (and 0) for none, Null or a non-number.
int codigoTipo(const QVariant& tipo, bool* ok);
// The SQL literal for a value by its type mark ("@" number, "'" text, other as is).
QString sqlValue(const QVariant& valor, const QString& tipo);

// ---- Look-up texts ------------------------------------------------------------------------
// Tipodato: 8 text, 7 date, 3/4/5 number, other (or none) any value.
QString sqlExisteEnTabla(const QString& tabla, const QString& valor, const QString& campo, const QVariant& tipodato,
                         const QString& condicion);
QString sqlExisteEnTablaST(const QString& tabla, const QString& valor, const QString& campo,
                           const QVariant& tipodato, const QString& condicion);
QString sqlDatosTabla(const QString& tabla, const QString& valor, const QString& campo, const QVariant& tipodato,
                      const QString& condicion, bool usaTrim);
QString sqlBuscaMaximo(const QString& tabla, const QString& campo, const QString& condicion);
QString sqlBuscaMinimo(const QString& tabla, const QString& campo, const QString& condicion);
QString sqlBuscaUltimoCodigo(const QString& tabla, const QString& campo, const QString& condicion);
QString sqlAddField(const QString& tabla, const QString& campo, const QString& tipo, bool permiteNulos,
                    const QVariant& valorDefault);

// ---- Rewrites ------------------------------------------------------------------------------
// Restricted users read the "SS_" views of the confidential tables; "@Admin_" forces the base
// table and is always removed. programa: the running program's file name without extension.
QString ssTSinonimos(const QString& sql, bool esAdmin, bool confidencialidad, const QString& programa);

// ---- Error box and log ---------------------------------------------------------------------
// "Ha ocurrido el Siguiente Error (<n>) <description>"
QString mensajeError(long numero, const QString& descripcion);
// Answer word of a box answer code ("Reintentar", "Ignorar", ...; "" for OK and others).
QString palabraRespuesta(int respuesta);
// "MM-dd-yyyy hh:mm:ss Rutina: <- rutina> Mensaje <mensaje> Respondió : <word>" (no line end).
// rutina: null QString = none given.
QString lineaLog(const QDateTime& cuando, const QString& rutina, const QString& mensaje, int respuesta);
// Appends the line and CR LF to the file (created when missing; mode 0600, an older file
// narrowed to it). A symbolic link or anything but a plain file gets nothing. False when it
// could not.
bool agregarLineaLog(const QString& archivo, const QString& linea);
// Any "Pwd=..." / "Password=..." value in a text replaced by "****" (a value between double
// quotes or braces whole, ";" inside included).
QString sinClave(const QString& texto);

} // namespace dbtexts
