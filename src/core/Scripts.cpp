/*
 * Runs a statement script on the shared connection and records its failures.
 * ModGlobal_GActualizarDatoScript joins the non-blank statements into the batch text and runs them
 * one by one under a transaction guard. It takes the error from the connection's error list, from
 * a failed statement, or from a begin or commit exception. It then rolls back and hands the
 * failure to ModGlobal_GrabarErrorAux, which writes an AUX_ERR row stamped by marcaFechaHora. The
 * connection's error list is cleared before the run and again after a failure has been read.
 */
#include "core/Scripts.h"

#include "core/CoreSettings.h"
#include "platform/Steps.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Transaction.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"

#include <QDateTime>

#include <optional>

QString ModGlobal_FormatoFechaHora() { return QStringLiteral("dd/MM/yy HH:mm"); }
QString ModGlobal_FormatoFecha() { return QStringLiteral("dd/MM/yy"); }
QString ModGlobal_FormatoHora() { return QStringLiteral("HH:mm"); }

namespace core {
QString marcaFechaHora()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Built from the separate date and time formats, so the stamp matches
    // ModGlobal_FormatoFechaHora.
    return now.toString(ModGlobal_FormatoFecha()) + QStringLiteral(" ") + now.toString(ModGlobal_FormatoHora());
}
} // namespace core

void ModGlobal_GActualizarDatoScript(QStringList& sentencias, bool& hayError, std::int32_t& errorNativo,
                                     bool silenciarDuplicado, bool silenciarRestriccion, QString& textoEjecutado,
                                     QString& mensaje, bool mostrarMensaje)
{
    // Only hayError is reset up front; errorNativo, mensaje and textoEjecutado keep their old
    // values when the script is blank.
    hayError = false;
    const QChar CR(13);
    QStringList statements;
    QString joined;
    for (const QString& s : sentencias) {
        if (s.trimmed().isEmpty())
            continue;
        statements << s;
        // Each kept statement is preceded by a carriage return: {"A", " ", "B"} gives joined
        // "\rA\rB".
        joined += CR + s;
    }
    if (joined.isEmpty())
        return;
    const QString batch = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + joined + CR;
    textoEjecutado = batch;

    DB_Dll* db = g_DB_Dll();
    platform::Connection& cnn = *db->gCnn;
    // Cleared first so that entries left by earlier work are not read as this script's errors.
    cnn.errors().Clear();

    // The statements run one after another inside one transaction; the first
    // failure stops the script, and leaving the guard unconfirmed rolls back every
    // row the script had written.
    std::optional<platform::Transaction> tx;
    platform::ErrorInfo beginError;
    try {
        tx.emplace(cnn);
    } catch (const platform::AdoError& e) {
        beginError = e.info();  // treated below with the statements' errors
    }
    const bool begun = tx.has_value();
    // A statement that fails without leaving an entry in the errors list (a text the
    // layer refused before sending it) still fails the script.
    bool statementFailed = false;
    platform::ErrorInfo statementError;
    if (begun) {
        for (const QString& s : statements) {
            if (!db->EjecutaConsultaSQL(s)) {
                statementFailed = true;
                statementError = db->gUltimoError;
                break;
            }
            // A statement reported as run that still leaves an entry in the errors list also stops
            // the script; that entry is read below.
            if (cnn.errors().Count() > 0)
                break;
        }
    }

    std::int32_t numero = 0;
    QString message;
    const int count = cnn.errors().Count();
    if (count > 0 || !begun || statementFailed) {
        hayError = true;
        if (count > 0) {
            numero = static_cast<std::int32_t>(cnn.errors().Item(0).NativeError);
            if (numero == 0)
                numero = static_cast<std::int32_t>(cnn.errors().Item(0).Number);
            // With one entry, that entry is listed; with three entries, the first two are listed.
            const int listed = count == 1 ? 1 : count - 1;
            for (int i = 0; i < listed; ++i) {
                const platform::ErrorInfo& e = cnn.errors().Item(i);
                message += QString::number(e.NativeError ? e.NativeError : e.Number) + QStringLiteral(" : ") +
                           e.Description + QStringLiteral("\r\n");
            }
            mensaje = message;
            const QString first = cnn.errors().Item(0).Description;
            // A silenced error keeps only the first description in mensaje. message is emptied, so
            // no message box is shown and the AUX_ERR row gets an empty description.
            if ((silenciarDuplicado && numero == 2627) || (silenciarRestriccion && numero == 547)) {
                mensaje = first;
                message.clear();
            }
        } else {
            // With no list entries, the error comes from the failed statement, or from the begin
            // exception when the transaction never started.
            const platform::ErrorInfo& e = begun ? statementError : beginError;
            numero = static_cast<std::int32_t>(e.NativeError ? e.NativeError : e.Number);
            message = QString::number(numero) + QStringLiteral(" : ") + e.Description + QStringLiteral("\r\n");
            mensaje = message;
        }
        cnn.errors().Clear();
    }

    if (hayError) {
        // Rolled back before the error row is written: that row stays, outside the transaction.
        tx.reset();
        QString proceso = core::executableName();
        ModGlobal_GrabarErrorAux(batch, proceso, numero, message);
        if (!message.trimmed().isEmpty() && mostrarMensaje)
            platform::prompt().MsgBox(message, platform::msgstyle::Critical + platform::msgstyle::OKOnly,
                                      QStringLiteral("Aviso al Operador!"));
    } else {
        try {
            tx->commit();
        } catch (const platform::AdoError& e) {
            // A commit the engine refuses leaves nothing applied: report it as a failure.
            tx.reset();
            hayError = true;
            numero = static_cast<std::int32_t>(e.NativeError() ? e.NativeError() : e.Number());
            mensaje = QString::number(numero) + QStringLiteral(" : ") + e.Description() + QStringLiteral("\r\n");
            QString proceso = core::executableName();
            ModGlobal_GrabarErrorAux(batch, proceso, numero, mensaje);
            if (mostrarMensaje)
                platform::prompt().MsgBox(mensaje, platform::msgstyle::Critical, QStringLiteral("Aviso al Operador!"));
            cnn.errors().Clear();
        }
    }
    // This is 0 after a success, since numero is only set on a failure.
    errorNativo = numero;
}

void ModGlobal_GrabarErrorAux(const QString& sentencia, QString& proceso, std::int32_t numeroError,
                              const QString& descripcion)
{
    // Each step below swallows its own exception, so a failing field assignment neither stops the
    // remaining steps nor reaches the caller.
    auto step = [](auto&& f) { platform::skipOnError(f); };
    if (proceso.isEmpty())
        proceso = core::executableName();
    DB_Dll* db = g_DB_Dll();
    if (!db->gOpenFlag)
        return;  // no connection to record it on
    platform::Recordset rs;
    bool opened = false;
    step([&] {
        // The one-row select is only there to open an updatable, dynamic recordset on AUX_ERR so
        // that AddNew can append; at most one existing row is fetched.
        opened = db->AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr,
                                    platform::adOpenDynamic, platform::adLockOptimistic, -1, true);
    });
    // Without an open recordset there is nothing to add the row to, so nothing is written.
    if (!opened)
        return;
    step([&] { rs.AddNew(); });
    step([&] { rs.Fields(QStringLiteral("Proceso")).setValue(proceso); });
    step([&] { rs.Fields(QStringLiteral("Fecha")).setValue(core::marcaFechaHora()); });
    step([&] { rs.Fields(QStringLiteral("Error")).setValue(numeroError); });
    step([&] {
        rs.Fields(QStringLiteral("Descripcion")).setValue(platform::LibUtilidades::AjustarLargo(descripcion, 250));
    });
    step([&] { rs.Fields(QStringLiteral("SQL")).setValue(sentencia); });
    step([&] { rs.Fields(QStringLiteral("pc")).setValue(platform::g_LibSistema().NombreEquipo()); });
    step([&] { rs.Fields(QStringLiteral("Usuario")).setValue(db->gUsuario); });
    // Update is attempted even when some of the assignments before it failed.
    step([&] { rs.Update(); });
    step([&] { db->CierraRecordset(rs); });
}
