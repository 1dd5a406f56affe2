/*
 * Look-ups, existence tests, type-code classes, object-name helpers, schema tests and the error
 * box with its log for DB_Dll. Most queries take their SQL text from dbtexts, open a forward-only,
 * read-only recordset on a connection, read the first row and close it. Work that may fail runs as
 * Steps under a routine name, and errors go either to the plain operator box or to
 * TratamientoErrores. TratamientoErrores shows the box and appends a line to the error log, whose
 * path comes from gLogErr or the program's folder. Several members use the shared instance
 * g_DB_Dll() rather than this object.
 */
#include "data/DB_Dll.h"
#include "data/DB_DllInternal.h"

#include "data/ConnectionDialog.h"
#include "data/DbTexts.h"
#include "data/Globals.h"

#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "platform/utillib/LibUtilidades.h"
#include "platform/utillib/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <functional>
#include <vector>

using platform::OnError;
using platform::Steps;

using platform::AdoError;
using platform::ErrorInfo;
using platform::Recordset;
namespace adoerr = platform::adoerr;
using dbdll::CI;
using dbdll::nombrePrograma;
using dbdll::numeroDeConsulta;

namespace dbdll {

// The running program's file name without extension.
QString nombrePrograma()
{
    // With no application object the path is empty and so is the name.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return QFileInfo(exe).completeBaseName();
}

} // namespace dbdll

namespace {

// The box of the look-ups: the error's description with Abort, Retry and Ignore.
int cajaAvisoOperador(const ErrorInfo& e, const QString& /*rutina*/)
{
    // The routine name is not shown; the answer code goes back to the Steps that called this
    // handler.
    return platform::prompt().MsgBox(textoMostrable(e.Description), 18, QStringLiteral("Aviso al Operador"));
}

// The error box of the main object, under the routine's name.
int trataErrorPrincipal(const ErrorInfo& e, const QString& rutina)
{
    // Always the shared instance's box with its default buttons, whichever object's step failed.
    return g_DB_Dll()->TratamientoErrores(e, std::nullopt, rutina);
}

} // namespace

namespace dbdll {

// The number the first row's column begins with; Empty when the query gives no row.
QVariant numeroDeConsulta(platform::Connection& cnn, const QString& sql, const QString& columna)
{
    Recordset rs;
    rs.Open(sql, cnn, platform::adOpenForwardOnly, platform::adLockReadOnly, -1);
    QVariant resultado;
    // On a freshly opened recordset BOF means no rows, and the result stays an invalid QVariant.
    if (!rs.BOF()) {
        rs.MoveFirst();
        resultado = dbtexts::numeroInicial(dbtexts::valorTexto(rs.Fields(columna).Value()));
    }
    rs.Close();
    return resultado;
}

} // namespace dbdll

DB_Dll::DB_Dll() : gCnn(std::make_unique<platform::Connection>()) {}

DB_Dll::~DB_Dll() = default;

// ===== Look-ups ============================================================================

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                             QString* Condicion)
{
    // A local copy: the caller's *Condicion changes only when the zero filter is added.
    QString condicion = Condicion ? *Condicion : QString();
    bool sinCeros = false;
    // At most two passes: the second runs with sinCeros set, so the zero test cannot fire again.
    for (;;) {
        Recordset rs;
        rs.Open(dbtexts::sqlBuscaMaximo(QueTabla, QueCampo, condicion), *gCnn, platform::adOpenForwardOnly,
                platform::adLockReadOnly, -1);
        if (rs.BOF()) {
            rs.Close();
            return {};
        }
        rs.MoveFirst();
        const QString mayor = dbtexts::valorTexto(rs.Fields(QStringLiteral("MAYOR")).Value());
        rs.Close();
        // Article codes beginning with "0" are not counted; asked once, so that a column
        // whose every value begins with "0" cannot keep the look-up asking forever.
        if (!sinCeros && QueTabla.compare(QStringLiteral("V_MA_ARTICULOS"), CI) == 0
            && mayor.trimmed().startsWith(QLatin1Char('0'))) {
            const QString filtro = QStringLiteral("substring(ltrim(idarticulo),1,1)<>'0'");
            // E.g. condition "activo=1" becomes "activo=1 and
            // substring(ltrim(idarticulo),1,1)<>'0'"; an empty or blank one becomes a blank
            // followed by the filter.
            condicion = condicion.trimmed().isEmpty() ? QStringLiteral(" ") + filtro
                                                      : condicion + QStringLiteral(" and ") + filtro;
            if (Condicion)
                *Condicion = condicion;
            sinCeros = true;
            continue;
        }
        // Only a Tipo holding 7 returns the raw text; a missing, null or other Tipo returns the
        // leading number.
        if (Tipo.isValid() && !Tipo.isNull() && Tipo.toInt() == 7)
            return mayor;
        return dbtexts::numeroInicial(mayor);
    }
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& /*Tipo*/,
                             const QString& Condicion)
{
    // Tipo is ignored, and the V_MA_ARTICULOS zero filter does not apply here.
    return numeroDeConsulta(*gCnn, dbtexts::sqlBuscaMinimo(QueTabla, QueCampo, Condicion), QStringLiteral("MENOR"));
}

// ===== Existence tests and field look-up ==================================================

bool DB_Dll::existeEnTablaCon(platform::Connection& cnn, const QString& texto, Recordset* Lrcs, bool SoloLectura,
                              bool traducir)
{
    // Without Lrcs a private recordset is opened read-only and closed again; with Lrcs the
    // caller's recordset is reopened and left open on the found rows.
    bool resultado = false;
    if (!Lrcs) {
        std::unique_ptr<Recordset> rs;
        Steps(QStringLiteral("ExisteEnTabla"), cajaAvisoOperador).runAll(
            {
                [&] { rs = std::make_unique<Recordset>(); },
                [&] {
                    // Only this path honours traducir; the Lrcs path opens texto as given.
                    rs->Open(traducir ? ORACLE_Dicc(texto) : texto, cnn, platform::adOpenForwardOnly,
                             platform::adLockReadOnly, -1);
                },
                [&] { resultado = !rs->BOF(); },
                [&] {
                    if (rs->State() != platform::adStateClosed)
                        rs->Close();
                },
            });
        return resultado;
    }
    Steps(QStringLiteral("ExisteEnTabla"), cajaAvisoOperador).runAll(
        {
            [&] {
                // The caller's recordset may still be open from earlier use, so it is closed
                // before it is opened on the new text.
                if (Lrcs->State() != platform::adStateClosed)
                    Lrcs->Close();
            },
            [&] {
                // SoloLectura forces forward-only, read-only; otherwise the cursor and lock types
                // Lrcs already carries are kept.
                const int cursor = SoloLectura ? platform::adOpenForwardOnly : Lrcs->CursorType;
                const int bloqueo = SoloLectura ? platform::adLockReadOnly : Lrcs->LockType;
                Lrcs->Open(texto, cnn, cursor, bloqueo, -1);
            },
            [&] { resultado = !Lrcs->BOF(); },
        });
    return resultado;
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             Recordset* Lrcs, const QVariant& Tipodato, const QString& Condicion, bool SoloLectura)
{
    const QString texto = dbtexts::sqlExisteEnTablaST(Tabla, ValorBuscado, Campo, Tipodato, Condicion);
    // Runs on the shared instance's connection, without restricted-user rewriting or Oracle
    // translation.
    return existeEnTablaCon(*g_DB_Dll()->gCnn, texto, Lrcs, SoloLectura, false);
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, Recordset* Lrcs,
                           const QVariant& Tipodato, const QString& Condicion, bool SoloLectura)
{
    // Restricted-user rewriting first, then Oracle translation inside existeEnTablaCon when no
    // Lrcs is given.
    const QString texto = SS_TSinonimos(dbtexts::sqlExisteEnTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion));
    return existeEnTablaCon(*gCnn, texto, Lrcs, SoloLectura, true);
}

QVariant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                            const QString& Campo, const QVariant& Tipodato, const QString& Condicion, bool UsaTrim,
                            bool IgnoraError)
{
    QVariant resultado;
    Recordset rs;
    QString texto;
    bool conexionPerdida = false;
    // With IgnoraError a failing step sets "" and aborts without showing a box.
    Steps pasos(QStringLiteral("DatosTabla"), [&](const ErrorInfo& e, const QString& rutina) -> int {
        if (IgnoraError) {
            resultado = QString();
            return platform::vbAbort;
        }
        return cajaAvisoOperador(e, rutina);
    });
    pasos.runAll(
        {
            [&] { texto = dbtexts::sqlDatosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim); },
            [&] {
                // AbrirRecordset recovers a lost connection itself; gOpenFlag false afterwards
                // means the connection could not be restored.
                AbrirRecordset(texto, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true);
                conexionPerdida = !gOpenFlag;
            },
            [&] {
                // A lost connection skips both reading and closing, and the call returns an
                // invalid QVariant instead of "".
                if (conexionPerdida)
                    return;
                // A recordset left closed by an abandoned open has no row to give.
                if (rs.State() != platform::adStateClosed && !rs.BOF())
                    resultado = dbtexts::valorTexto(rs.Fields(CampoDevuelto).Value());
                else
                    resultado = QString();
            },
            [&] {
                if (!conexionPerdida && rs.State() != platform::adStateClosed)
                    rs.Close();
            },
        });
    if (conexionPerdida)
        return {};
    return resultado;
}

// ===== Field type classes ===================================================================

namespace {
bool enCodigos(const QVariant& q, std::initializer_list<int> codigos)
{
    // A Qtype that codigoTipo cannot read as a code belongs to no class, so every test below is
    // false for it.
    bool ok = false;
    const int c = dbtexts::codigoTipo(q, &ok);
    if (!ok)
        return false;
    for (int x : codigos)
        if (x == c)
            return true;
    return false;
}
} // namespace

bool DB_Dll::adodate(const QVariant& Qtype) { return enCodigos(Qtype, {7, 64, 133, 134, 135, 137}); }
bool DB_Dll::ADOText(const QVariant& Qtype) { return enCodigos(Qtype, {8, 129, 130, 200, 201, 202, 203}); }
bool DB_Dll::ADONumeric(const QVariant& Qtype)
{
    return enCodigos(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}
bool DB_Dll::ADOCurrency(const QVariant& Qtype) { return enCodigos(Qtype, {6}); }
bool DB_Dll::ADOBoolean(const QVariant& Qtype) { return enCodigos(Qtype, {11}); }
QString DB_Dll::ADOComilla(const QVariant& Qtype)
{
    // E.g. code 200 gives "'" (text class), code 3 gives "" (numeric).
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

void DB_Dll::CierraRecordset(Recordset& LrcsTemp)
{
    bool enEdicion = false;
    Steps pasos(QStringLiteral("CierraRecordset"), [&](const ErrorInfo& e, const QString& rutina) -> int {
        // Closing during a pending edit is flagged without a box; every other error goes to
        // TratamientoErrores.
        if (e.Number == adoerr::CloseDuringEdit) {
            enEdicion = true;
            return platform::vbAbort;
        }
        return TratamientoErrores(e, std::nullopt, rutina);
    });
    pasos.run([&] {
        if (LrcsTemp.State() != platform::adStateClosed)
            LrcsTemp.Close();
    });
    if (!enEdicion)
        return;
    // A recordset left in the middle of an edit: the edit is dropped and the recordset closed, come what may.
    Steps quietos(QStringLiteral("CierraRecordset"), OnError::SkipAll);
    quietos.run([&] { LrcsTemp.CancelUpdate(); });
    quietos.run([&] {
        if (LrcsTemp.State() != platform::adStateClosed)
            LrcsTemp.Close();
    });
}

void DB_Dll::QConsulta(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&)
{
}

void DB_Dll::QGridConsulta(const QString&, const QString&, const QString&, const QString&, const QString&) {}

// ===== Object-name helpers ==================================================================

QString DB_Dll::stSTF(QString& rsName, bool rnPart)
{
    // Two or more dots: StripOwner drops up to the first dot and changes rsName too, e.g.
    // "db.dbo.tabla" gives "dbo.tabla". Otherwise rnPart picks the part after the dot ("dbo.t"
    // gives "t") or the part before it ("dbo"; "" without a dot).
    if (rsName.count(QLatin1Char('.')) >= 2)
        return StripOwner(rsName);
    const qsizetype p = rsName.indexOf(QLatin1Char('.'));
    if (rnPart)
        return p < 0 ? rsName : rsName.mid(p + 1);
    return p < 0 ? QString() : rsName.left(p);
}

QString DB_Dll::AddBrackets(const QString& rObjName)
{
    // E.g. "mi tabla" gives "[mi tabla]"; a name already starting with "[" or without blanks is
    // returned as is.
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + rObjName + QLatin1Char(']');
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName)
{
    const qsizetype p = rsTblName.indexOf(QStringLiteral("->"));
    if (p < 0)
        return rsTblName;
    // The character just before "->" is dropped too: "tabla ->x" gives "tabla". qMax keeps the
    // length at 0 when "->" comes first.
    return rsTblName.left(qMax<qsizetype>(0, p - 1));
}

QString DB_Dll::StripBrackets(const QString& rsObjName)
{
    if (rsObjName.startsWith(QLatin1Char('[')))
        return rsObjName.mid(1, qMax<qsizetype>(0, rsObjName.size() - 2));
    return rsObjName;
}

QString DB_Dll::StripOwner(QString& rsTblName)
{
    const qsizetype p = rsTblName.indexOf(QLatin1Char('.'));
    // Only up to the first dot, and the argument itself is rewritten.
    if (p >= 0)
        rsTblName = rsTblName.mid(p + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName)
{
    // Folders are separated by "\" in the suite's own paths and by "/" on this system.
    const qsizetype p = qMax(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    // E.g. "C:\datos\a.mdb" gives "C:\datos"; a name without any separator gives "".
    if (p < 0)
        return QString();
    return rsFileName.left(p);
}

// ===== Schema tests and value formatting ====================================================

QString DB_Dll::SQLValue(const QVariant& Valor, const QString& Tipo) { return dbtexts::sqlValue(Valor, Tipo); }

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const QVariant& ValorDefault)
{
    QString texto;
    Steps(QStringLiteral("errAddField"), trataErrorPrincipal).runAll(
        {
            [&] { texto = dbtexts::sqlAddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault); },
            [&] {
                long n = 0;
                // The count is discarded; a failure is not thrown but left in gUltimoError, which
                // VerCampoDB reads.
                EjecutaConsultaSQL(texto, &n);
            },
        });
}

namespace {
// Walks a schema listing for a row whose column holds the name (blanks and letter case
// ignored); a failing step goes to the error box under the routine's name.
bool esquemaContiene(const std::function<std::unique_ptr<Recordset>()>& listar, const QString& columna,
                     const QString& nombre)
{
    bool resultado = false;
    std::unique_ptr<Recordset> rs;
    Steps(QStringLiteral("VerificaCampos"), trataErrorPrincipal).runAll(
        {
            [&] { rs = listar(); },
            [&] {
                // A listing that is null or empty leaves the answer false.
                if (!rs || rs->BOF())
                    return;
                rs->MoveFirst();
                while (!rs->EOF()) {
                    if (dbtexts::valorTexto(rs->value(columna)).trimmed().compare(nombre.trimmed(), CI) == 0) {
                        resultado = true;
                        return;
                    }
                    rs->MoveNext();
                }
            },
        });
    return resultado;
}
} // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla)
{
    // Lists every table; the name is compared trimmed and without regard to letter case.
    return esquemaContiene([&] { return gCnn->OpenSchema(platform::adSchemaTables); }, QStringLiteral("TABLE_NAME"),
                           Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    // The engine of the shared instance decides: on Oracle every column is reported present
    // without a look-up.
    if (g_DB_Dll()->gCnn->engine() == platform::Engine::Oracle)
        return true;
    // Restricted to catalog gDBName and table Tabla, schema left open.
    return esquemaContiene([&] { return gCnn->OpenSchema(platform::adSchemaColumns, {gDBName, QString(), Tabla}); },
                           QStringLiteral("COLUMN_NAME"), Campo);
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const QVariant& ValorDefault)
{
    // A missing table, a present column or Agregar false all answer true without adding anything.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar) {
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
        // A column that could not be added is not reported as there.
        return gUltimoError.Number == 0;
    }
    return true;
}

// ===== Error box and log ====================================================================

int DB_Dll::TratamientoErrores(const ErrorInfo& CodErr, std::optional<int> Botones, const QVariant& Rutina)
{
    if (CodErr.Number == 0)
        return 0;
    QString carpeta = platform::programFolder();
    // A separator is added only when the folder does not already end in one.
    if (!carpeta.endsWith(QLatin1Char('/')) && !carpeta.endsWith(QLatin1Char('\\')))
        carpeta += QLatin1Char('/');
    const QString archivo = gLogErr.isEmpty() ? carpeta + QStringLiteral("QVERR.LOG") : gLogErr;

    // The description passes through textoMostrable with this object before it is shown or logged.
    const QString mensaje = dbtexts::mensajeError(CodErr.Number, textoMostrable(CodErr.Description, this));
    const bool conRutina = Rutina.isValid();
    const QString rutina = conRutina ? Rutina.toString() : QString();
    const QString parteRutina = conRutina ? QStringLiteral(" - ") + rutina : QString();
    // E.g. Source "ADO" and Rutina "DatosTabla" give the title "ADO - DatosTabla Aviso al
    // operador!!! - 5 ".
    const QString titulo = CodErr.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 5 ");

    // Without Botones the style is 18.
    const int respuesta = platform::prompt().MsgBox(mensaje, Botones.value_or(18), titulo);
    // A log that cannot be written loses its line; the answer counts all the same.
    dbtexts::agregarLineaLog(archivo, dbtexts::lineaLog(QDateTime::currentDateTime(),
                                                        conRutina ? (rutina.isNull() ? QStringLiteral("") : rutina)
                                                                  : QString(),
                                                        mensaje, respuesta));
    return respuesta;
}

int DB_Dll::TratamientoErrores(const std::exception& CodErr, std::optional<int> Botones, const QVariant& Rutina)
{
    // The exception is turned into an ErrorInfo, so it is shown and logged like any ADO error.
    return TratamientoErrores(platform::errorInfoOf(CodErr), Botones, Rutina);
}
