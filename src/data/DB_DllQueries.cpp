// DB_Dll: running statements and opening recordsets with the error policy, and the SQL rewriting of scripts.
#include "data/DB_Dll.h"
#include "data/DB_DllInternal.h"


#include "data/ConnectionDialog.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "data/Settings.h"

#include "platform/ado/Transaction.h"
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

using platform::Steps;

using platform::ErrorInfo;
using platform::Recordset;
namespace adoerr = platform::adoerr;
using dbdll::CI;
using dbdll::nombrePrograma;
using dbdll::numeroDeConsulta;

// ===== Queries and statements ===============================================================

bool DB_Dll::ejecutaConsulta(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs,
                             bool muestraErrores)
{
    // Reset so that after a success gUltimoError holds no stale failure for callers to read.
    gUltimoError = ErrorInfo{};
    // The error list then tells about this statement only, not about an earlier failure.
    gCnn->errors().Clear();
    try {
        // The checks look for substrings, so a column such as CREATED counts as CREATE. A
        // statement with both DROP and CREATE, no DELETE and no @ADMIN_ marker is renamed for the
        // user by SS_TSinonimos. Every other statement only loses its @Admin_ markers, matched
        // without regard to case. The caller's string receives the result.
        const bool drop = SentenciaSQL.contains(QStringLiteral("DROP"), CI);
        const bool create = SentenciaSQL.contains(QStringLiteral("CREATE"), CI);
        const bool del = SentenciaSQL.contains(QStringLiteral("DELETE"), CI);
        const bool marca = SentenciaSQL.contains(QStringLiteral("@ADMIN_"), CI);
        if (drop && create && !del && !marca)
            SentenciaSQL = SS_TSinonimos(SentenciaSQL);
        else
            SentenciaSQL.remove(QStringLiteral("@Admin_"), CI);

        // Oracle takes the script apart statement by statement; Lrcs is never set on this path.
        if (gCnn->engine() == platform::Engine::Oracle) {
            long local = 0;
            // cuenta refers to the caller's count when one is given, otherwise to a local
            // variable.
            long& cuenta = RecordsAffected ? *RecordsAffected : local;
            // EjecutaScriptOracle consumes its argument, so it gets a copy and SentenciaSQL keeps
            // the rewritten text.
            QString guion = SentenciaSQL;
            EjecutaScriptOracle(guion, cuenta);
        } else {
            std::unique_ptr<Recordset> rs = gCnn->Execute(SentenciaSQL, RecordsAffected, -1);
            // Without Lrcs the recordset is destroyed as soon as rs goes out of scope.
            if (Lrcs)
                *Lrcs = std::move(rs);
        }
        // A truncation warning is left in the error list: the statement did not run whole.
        return true;
    } catch (const std::exception& ex) {
        // The failure is always recorded in gUltimoError, and false is returned whether or not a
        // box is shown.
        gUltimoError = platform::errorInfoOf(ex);
        if (muestraErrores) {
            const platform::Errors& errores = g_DB_Dll()->gCnn->errors();
            // A statement containing TRANS, such as BEGIN TRANSACTION, never shows a box.
            const bool trans = SentenciaSQL.contains(QStringLiteral("TRANS"), CI);
            const bool truncado = errores.Count() >= 1 && !trans
                                  && errores.Item(0).NativeError == adoerr::NativeTruncation;
            const long n = gUltimoError.Number;
            // A box appears only when the failure is none of these cases; callers learn about the
            // others through gUltimoError.
            if (!truncado && !trans && n != adoerr::Generic && n != adoerr::Constraint && n != adoerr::MissingObject
                && n != adoerr::CommandError)
                platform::prompt().MsgBox(textoMostrable(gUltimoError.Description, this), 16,
                                          QStringLiteral("Aviso al operador!!!"));
        }
        return false;
    }
}

// Quiet variant: failures are only recorded, and the caller's string receives the rewritten text.
bool DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs)
{
    return ejecutaConsulta(SentenciaSQL, RecordsAffected, Lrcs, false);
}

// Rewrites a copy, so the caller's text stays as it was.
bool DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs)
{
    QString copia = SentenciaSQL;
    return ejecutaConsulta(copia, RecordsAffected, Lrcs, false);
}

// Same as EjecutaConsultaSQL, but unexpected failures are shown to the operator.
bool DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs)
{
    return ejecutaConsulta(SentenciaSQL, RecordsAffected, Lrcs, true);
}

bool DB_Dll::EjecutaConsultaRSQL(const QString& SentenciaSQL, long* RecordsAffected,
                                 std::unique_ptr<Recordset>* Lrcs)
{
    QString copia = SentenciaSQL;
    return ejecutaConsulta(copia, RecordsAffected, Lrcs, true);
}

// What a read does after a failed step: a lost connection is re-established (Retry runs the
// step again), otherwise the error box answers.
int DB_Dll::respuestaConsulta(const ErrorInfo& e, const QString& rutina, int& contador, bool& terminado)
{
    // A closed connection is lost whether or not the provider left an error behind.
    const bool perdida = ((e.Number == adoerr::Generic || e.Number == adoerr::ConnectionClosed)
                          && gCnn->errors().Count() >= 1)
                         || (e.Number == adoerr::ConnectionClosed && gCnn->State() == platform::adStateClosed);
    // Only a lost connection is reconnected here. Every other failure goes straight to
    // TratamientoErrores.
    if (perdida) {
        // Two attempts on their own; every further one waits for the operator's answer.
        for (int intento = 1;; ++intento) {
            // Each successful reconnect adds to contador, which lives across failures of one read.
            // AbrirRecordset starts it at 1: the first loss gives 2 and a retry, and a second loss
            // gives 3 and goes to TratamientoErrores.
            ReintentaConectar();
            if (gOpenFlag) {
                ++contador;
                if (contador < 3)
                    return platform::vbRetry;
                break;
            }
            // The first failed reconnect is followed by a second attempt without asking. From the
            // second failure on, the box decides.
            if (intento == 1)
                continue;
            DB_Dll* principal = g_DB_Dll();
            const QString texto =
                QStringLiteral("\r\n\r\n\r\nSe perdio la conexion con la base de datos ") + principal->gDBName
                + QStringLiteral("\r\n Servidor ") + principal->gServidor
                + QStringLiteral("\r\n\r\nElija SI para reintentar conectarse\r\nElija NO para cerrar la "
                                 "aplicacion\r\n\r\n\r\n");
            // Any answer but Yes ends the program. terminado then makes AbrirRecordset clear
            // gOpenFlag. Yes loops to another reconnect.
            if (platform::prompt().MsgBox(texto, 20, QStringLiteral("AVISO AL OPERADOR")) != platform::vbYes) {
                endProgramNow();
                terminado = true;
                return platform::vbAbort;
            }
        }
    }
    // Reached for any other error, or once contador has reached 3.
    return TratamientoErrores(e, std::nullopt, rutina);
}

// Closes Lrcs, rewrites SentenciaSQL in place for the user (the caller sees the new text), decides
// on the Oracle dialect and the connection, then opens. Failures go to respuestaConsulta, which
// may reconnect and retry.
bool DB_Dll::AbrirRecordset(QString& SentenciaSQL, Recordset& Lrcs, platform::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    // Starting at 1 allows a single automatic retry after a reconnect; see respuestaConsulta.
    int contador = 1;
    bool oracle = false;
    platform::Connection* activa = nullptr;
    bool terminado = false;

    Steps pasos(QStringLiteral("AbrirRecordset"), [&](const ErrorInfo& e, const QString& rutina) -> int {
        return respuestaConsulta(e, rutina, contador, terminado);
    });
    pasos.runAll({
        [&] { CierraRecordset(Lrcs); },
        [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
        [&] { oracle = ConvOracle && gCnn->engine() == platform::Engine::Oracle; },
        [&] { activa = Conexionactiva ? Conexionactiva : gCnn.get(); },
        [&] {
            // The dialect translation is applied only to the text opened; SentenciaSQL keeps the
            // untranslated form.
            Lrcs.Open(oracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL, *activa, static_cast<int>(CursorType),
                      static_cast<int>(LockType), Options);
        },
    });
    if (terminado)
        gOpenFlag = false;
    // The result comes from the recordset's state rather than from the steps: an aborted or
    // ignored step leaves it closed and gives false.
    return Lrcs.State() != platform::adStateClosed;
}

bool DB_Dll::AbrirRecordset(const QString& SentenciaSQL, Recordset& Lrcs, platform::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    QString copia = SentenciaSQL;
    return AbrirRecordset(copia, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

// ===== SQL rewriting ========================================================================

QString DB_Dll::ORACLE_Dicc(const QString& Valor) const { return gCnn->driver().dialectText(Valor); }

// Passes the admin flag, the confidentiality setting and the running program's name; see
// dbtexts::ssTSinonimos.
QString DB_Dll::SS_TSinonimos(const QString& SQL) const
{
    return dbtexts::ssTSinonimos(SQL, gEsAdmin, settings().g_SS_Confidencialidad, nombrePrograma());
}

// A statement in one of these forms is emptied whole, so EjecutaScriptOracle runs nothing for it.
void DB_Dll::LimpiaSentenciaOracle(QString& Sentencia) const
{
    if (Sentencia.contains(QStringLiteral("SET NOCOUNT"), CI) || Sentencia.contains(QStringLiteral("IF NOT EXIST"), CI))
        Sentencia.clear();
}

// Normalizes the script, cuts it at statement keywords and runs each piece in order. SET
// TRANSACTION, COMMIT and ROLLBACK are mapped onto Transaction guards; every other piece is
// translated and executed, and the affected rows are added to RecordsAffected.
void DB_Dll::EjecutaScriptOracle(QString& Script, long& RecordsAffected)
{
    static const char* const reemplazos[][2] = {
        {"SET NOCOUNT ON", ""},
        {"SET NOCOUNT OFF", ""},
        {" GO ", " "},
        {"\r\nGO ", " "},
        {"\r\nGO ", " "},
        {"\r\nGO\r\n", " "},
        {"\r\n", " "},
        {"\r", " "},
        {"BEGIN TRANSACTION", "SET TRANSACTION"},
        {"BEGIN TRANS", "SET TRANSACTION"},
        {"COMMIT TRANSACTION", "COMMIT"},
        {"COMMIT TRANS", "COMMIT"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"ROLLBACK TRANS", "ROLLBACK"},
    };
    // The replacements run in array order, without regard to case, and the order matters. "BEGIN
    // TRANSACTION" is replaced before "BEGIN TRANS"; done the other way round it would become "SET
    // TRANSACTIONACTION". The GO forms go before the bare line breaks that would otherwise swallow
    // them.
    for (const auto& r : reemplazos)
        Script.replace(QLatin1String(r[0]), QLatin1String(r[1]), CI);

    // Each statement starts at one of these keywords; any text before the first keyword is
    // dropped.
    static const char* const separadores[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                              "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST", "IF EXIST",
                                              "GRANT "};
    // Returns the earliest position at or after desde where any separator occurs, or -1 when there
    // is none.
    auto proximo = [&](qsizetype desde) -> qsizetype {
        qsizetype menor = -1;
        for (const char* s : separadores) {
            const qsizetype p = Script.indexOf(QLatin1String(s), desde, CI);
            if (p >= 0 && (menor < 0 || p < menor))
                menor = p;
        }
        return menor;
    };

    // The transactions this script begins, innermost last. A statement that fails
    // leaves the loop by its exception, and the guards roll back what the script
    // wrote since it began them: no half of the script stays written. A transaction
    // still open when the script ends is left open for a later script to end.
    std::vector<platform::Transaction> abiertas;
    for (;;) {
        // Script shrinks after each statement, so the next one is always searched for from its
        // start.
        const qsizetype inicio = proximo(0);
        if (inicio < 0)
            break;
        // Searching from inicio + 1 skips the statement's own keyword. For "INSERT INTO T VALUES
        // (1) COMMIT", inicio is 0 and fin is 25, which gives "INSERT INTO T VALUES (1)" and then
        // "COMMIT".
        const qsizetype fin = proximo(inicio + 1);
        QString sentencia = (fin < 0 ? Script.mid(inicio) : Script.mid(inicio, fin - inicio)).trimmed();
        Script = fin < 0 ? QString() : Script.mid(fin);

        // The comparison is exact after trimming, so only a bare COMMIT or ROLLBACK ends a
        // transaction; other text goes to Execute.
        const bool commit = sentencia.compare(QStringLiteral("COMMIT"), CI) == 0;
        if (sentencia.compare(QStringLiteral("SET TRANSACTION"), CI) == 0) {
            // Each SET TRANSACTION opens a guard on gCnn and pushes it as the innermost one.
            abiertas.emplace_back(*gCnn);
        } else if (commit || sentencia.compare(QStringLiteral("ROLLBACK"), CI) == 0) {
            // The innermost transaction: this script's own, else one an earlier script left open.
            platform::Transaction fin = abiertas.empty() ? platform::Transaction::adoptOpen(*gCnn)
                                                         : std::move(abiertas.back());
            if (!abiertas.empty())
                abiertas.pop_back();
            // Ends the chosen transaction with the script's own verb.
            commit ? fin.commit() : fin.rollback();
        } else {
            // Translated for the dialect, then emptied if it is a form Oracle cannot run; an empty
            // result is skipped.
            QString limpia = ORACLE_Dicc(sentencia);
            LimpiaSentenciaOracle(limpia);
            if (!limpia.trimmed().isEmpty()) {
                long n = 0;
                gCnn->Execute(limpia, &n, -1);
                RecordsAffected += n;
            }
        }
    }
    // The guards still held here stay open, as the comment above describes.
    for (platform::Transaction& t : abiertas)
        t.leaveOpen();
    // Only a list holding exactly this one error number is cleared; any other list stays for the
    // caller.
    if (gCnn->errors().Count() == 1 && gCnn->errors().Item(0).Number == 265929)
        gCnn->errors().Clear();
}

// Tipo is ignored. The result is the number starting the MAYOR column, or Empty when the query
// returns no row.
QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& /*Tipo*/,
                                   const QString& Condicion)
{
    return numeroDeConsulta(*gCnn, dbtexts::sqlBuscaUltimoCodigo(QueTabla, QueCampo, Condicion),
                            QStringLiteral("MAYOR"));
}
