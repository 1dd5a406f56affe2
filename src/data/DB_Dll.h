#pragma once
// Folder src/data: the database object (this header; DB_Dll*.cpp by concern), its SQL
// texts (DbTexts.h), the shared database objects (Globals.h), the run-wide settings
// (Settings.h), the connection dialog (frmAcceso.h) and the saved connections.
//
// DB_Dll: the database object. One instance holds one connection (gCnn) and the
// values it was built from; every read and write of the program goes through one.
//
// API notes for callers:
//  - gCnn is never null: `g_DB_Dll()->gCnn->Execute(...)`, `->errors()`, `->State()`.
//  - AbrirRecordset / EjecutaConsultaSQL / EjecutaConsultaRSQL take the SQL text by
//    reference and write the rewritten text back (restricted-user views, "@Admin_"
//    marker removed). A const/temporary text is accepted too (nothing written back).
//  - EjecutaConsultaSQL never throws. It returns false when the statement failed;
//    the failure stays in gCnn->errors() and in gUltimoError. The error list is
//    cleared when a statement starts, so afterwards it tells about that statement.
//  - AbrirRecordset returns true when Lrcs is open afterwards.
//  - Values typed by an operator go into SQL text only through SQLValue or the
//    look-up members, which double apostrophes; table and column names must come
//    from the program itself, never from input.
//  - Numbers are written with "." as decimal separator whatever the locale.
//  - Message boxes go through platform::prompt(); the connection dialog through
//    data::connectionDialog() (ConnectionDialog.h).
//  - The shared instances are in data/Globals.h: g_DB_Dll(), g_DB_Auxiliar(), ...

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/utillib/LibDialogo.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- Public variables, in their declaration order ----------------------------------
    std::unique_ptr<platform::LibDialogo> CmdDlg;  // file dialog of OpenLocalADODB, created on first use
    bool gOpenFlag = false;                         // the connection is usable
    QVariant gIgnoraPassWord;                       // true: OpenLocalADODB answers a password request with gUserPassWord
    std::unique_ptr<platform::Connection> gCnn;     // the instance's connection; never null
    QVariant glrcs;                                 // kept for callers; nothing here reads it
    QVariant gCursorLocation;                       // kept for callers; nothing here reads it
    QString gProveedor;                             // provider name ("SQLOLEDB" after OpenServerADODB when empty)
    QString gDsn;                                   // kept for callers; nothing here reads it
    QString gServidor;                              // server; a "#" anywhere marks an Oracle connection
    QString gDBName;                                // database name / data source / database file
    QString gUsuario;                               // database user
    bool gEsAdmin = false;                          // the user counts as administrator
    QString gUserPassWord;                          // database password (never shown or logged)
    QString gConnString;                            // connection text in use (holds the password: never show it)
    QString gExtended;                              // appended to the built SQL Server / local-file texts
    QString gLogErr;                                // error log path; empty = "QVERR.LOG" in the program's folder
    bool ParametrosSQL = false;                     // kept for callers; nothing here reads it
    std::int16_t gQVTimeOut = 0;                    // kept for callers; nothing here reads it

    // The last failure of EjecutaConsultaSQL / EjecutaConsultaRSQL (Number 0 after a success).
    platform::ErrorInfo gUltimoError;

    // ---- Look-ups -------------------------------------------------------------------------
    // Greatest value of a column: a number, or the text when Tipo is 7; Null (invalid QVariant)
    // when the query returns no row. On V_MA_ARTICULOS codes beginning with "0" are skipped and
    // *Condicion receives the condition used.
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         QString* Condicion = nullptr);
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         const QString& Condicion = {});

    // ---- Connection -----------------------------------------------------------------------
    // Outcome in gOpenFlag, gConnString, gEsAdmin.
    void OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                         bool MuestraError);
    // Reopens gCnn from its own connection text; outcome in gOpenFlag.
    void ReintentaConectar();
    void OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD);

    // ---- Existence tests and field look-up -----------------------------------------------
    // Tipodato: 8 text, 7 date, 3/4/5 number. With Lrcs the found row stays open in it.
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         platform::Recordset* Lrcs = nullptr, const QVariant& Tipodato = {},
                         const QString& Condicion = {}, bool SoloLectura = false);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                       platform::Recordset* Lrcs = nullptr, const QVariant& Tipodato = {},
                       const QString& Condicion = {}, bool SoloLectura = false);
    // Text of CampoDevuelto of the first matching row; "" when none; Null (invalid QVariant)
    // when the connection is not usable or the operator left after an error.
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                        const QString& Campo, const QVariant& Tipodato = {}, const QString& Condicion = {},
                        bool UsaTrim = false, bool IgnoraError = false);

    // ---- Field type classes (ADO type codes) ----------------------------------------------
    static bool adodate(const QVariant& Qtype);
    static QString ADOComilla(const QVariant& Qtype);  // "'" for date and text classes, else ""
    static bool ADOText(const QVariant& Qtype);
    static bool ADONumeric(const QVariant& Qtype);
    static bool ADOCurrency(const QVariant& Qtype);
    static bool ADOBoolean(const QVariant& Qtype);

    // Closes the recordset when open (cancelling a pending edit first).
    void CierraRecordset(platform::Recordset& LrcsTemp);

    // Accept their arguments and do nothing.
    void QConsulta(const QString& TB, const QString& Rsp, const QString& Cl1, const QString& Cl2,
                   const QString& CmpDisplay, const QString& SQLWHERE);
    void QGridConsulta(const QString& Sentencia, const QString& CampoDevuelto1, const QString& gCnnString,
                       const QString& CampoDevuelto2, const QString& CampoDevuelto3);

    // ---- Object-name helpers ----------------------------------------------------------------
    static QString stSTF(QString& rsName, bool rnPart);
    static QString AddBrackets(const QString& rObjName);
    static QString StripConnect(const QString& rsTblName);
    static QString StripBrackets(const QString& rsObjName);
    static QString StripOwner(QString& rsTblName);
    static QString StripFileName(const QString& rsFileName);

    // ---- Queries and statements -----------------------------------------------------------
    // Never throws; false when the statement failed (errors in gCnn->errors() and gUltimoError).
    // Lrcs, when given, receives the recordset the statement returns.
    bool EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                            std::unique_ptr<platform::Recordset>* Lrcs = nullptr);
    bool EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected = nullptr,
                            std::unique_ptr<platform::Recordset>* Lrcs = nullptr);
    // As EjecutaConsultaSQL, and shows some errors to the operator.
    bool EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                             std::unique_ptr<platform::Recordset>* Lrcs = nullptr);
    bool EjecutaConsultaRSQL(const QString& SentenciaSQL, long* RecordsAffected = nullptr,
                             std::unique_ptr<platform::Recordset>* Lrcs = nullptr);
    // Opens Lrcs on the rewritten text over Conexionactiva (gCnn when null). Recovers a lost
    // connection; other errors go to the operator. True when Lrcs is open afterwards.
    bool AbrirRecordset(QString& SentenciaSQL, platform::Recordset& Lrcs,
                        platform::Connection* Conexionactiva = nullptr,
                        long CursorType = platform::adOpenForwardOnly, long LockType = platform::adLockReadOnly,
                        long Options = -1, bool ConvOracle = true);
    bool AbrirRecordset(const QString& SentenciaSQL, platform::Recordset& Lrcs,
                        platform::Connection* Conexionactiva = nullptr,
                        long CursorType = platform::adOpenForwardOnly, long LockType = platform::adLockReadOnly,
                        long Options = -1, bool ConvOracle = true);

    // ---- SQL rewriting ------------------------------------------------------------------
    // SQL Server dialect to Oracle on a connection to Oracle (its provider, OraOLEDB); otherwise
    // Valor unchanged. The names in the connection text (server, database, user, password)
    // do not decide it.
    // Throws std::invalid_argument on a text it cannot rewrite.
    QString ORACLE_Dicc(const QString& Valor) const;

    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                               const QString& Condicion);

    // ---- Provider names -------------------------------------------------------------------
    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // ---- Schema tests and value formatting -----------------------------------------------
    // SQL literal: Tipo "@" number ("." decimals, Null -> 0), "'" text (apostrophes doubled,
    // Null -> NULL), other: the value as it is (Null -> NULL).
    static QString SQLValue(const QVariant& Valor, const QString& Tipo);
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const QVariant& ValorDefault = {});
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                    bool PermiteNulos, const QVariant& ValorDefault = {});

    // Restricted-user rewriting ("SS_" views) and removal of the "@Admin_" marker.
    QString SS_TSinonimos(const QString& SQL) const;

    // ---- Error box and log ----------------------------------------------------------------
    QVariant ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant& valor) { gLogErr = valor.toString(); }
    // Shows the error (style Botones, default 18), appends a line to the error log and
    // returns the answer code; 0 (no box, no line) when the error number is 0.
    // Rutina: the routine text; an invalid QVariant means none was given.
    int TratamientoErrores(const platform::ErrorInfo& CodErr, std::optional<int> Botones = std::nullopt,
                           const QVariant& Rutina = {});
    int TratamientoErrores(const std::exception& CodErr, std::optional<int> Botones = std::nullopt,
                           const QVariant& Rutina = {});

private:
    void LimpiaSentenciaOracle(QString& Sentencia) const;
    void EjecutaScriptOracle(QString& Script, long& RecordsAffected);

    void pasoTextoConexion();
    bool pasoDialogo();
    int respuestaAbrir(const platform::ErrorInfo& e, int& contador, bool MuestraError);
    int respuestaConsulta(const platform::ErrorInfo& e, const QString& rutina, int& contador, bool& terminado);
    bool ejecutaConsulta(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<platform::Recordset>* Lrcs,
                         bool muestraErrores);
    bool existeEnTablaCon(platform::Connection& cnn, const QString& texto, platform::Recordset* Lrcs,
                          bool SoloLectura, bool traducir);
};
