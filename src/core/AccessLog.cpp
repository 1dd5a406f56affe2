/*
 * Writes and closes this run's Control_Acceso row. RegistrarAcceso looks up the logged user's menu
 * task whose process matches the program key, and falls back to tareaSinFila when none is found.
 * It then fills the shared g_CamposValores and g_Sentencias buffers, runs the statement and keeps
 * the new row's id in g_IdAcceso. RegistrarEgreso later uses that id to stamp the exit time; while
 * g_IdAcceso is still 0 it does nothing.
 */
#include "core/AccessLog.h"

#include "core/CoreSettings.h"
#include "core/Globals.h"
#include "core/Scripts.h"
#include "platform/Steps.h"
#include "core/SqlText.h"
#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"

#include <QCoreApplication>

using platform::LibUtilidades;

namespace core {
QString tareaSinFila(const QString& ejecutable, const QString& usuario, const QString& baseDatos)
{
    // Compared without regard to case, so "crelvat" also gets "Menu Principal".
    if (ejecutable.compare(QLatin1String("CRELVAT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Menu Principal");
    // The user is compared with the database name and with one fixed account name; either match
    // records the executable as the task.
    if (usuario.compare(baseDatos, Qt::CaseInsensitive) == 0 ||
        usuario.compare(QLatin1String("PMYPBVOSXA OXSWRSR TU"), Qt::CaseInsensitive) == 0)
        return ejecutable;
    return {};
}
} // namespace core

void ModGlobal_RegistrarAcceso(const QString& programa)
{
    DB_Dll* db = g_DB_Dll();
    const QString exe = core::executableName();
    // An empty programa falls back to the executable name, which becomes both the recorded
    // Formulario and the LIKE pattern for TA_MENU.Proceso.
    const QString clave = programa.isEmpty() ? exe : programa;
    settings().g_UsuarioLogeado = db->gUsuario;

    // The suite's other programs map to keys of their own; this program's
    // name is in none of those lists, so its key is its executable name.

    QString tarea;
    bool found = false;
    // Any failure in the lookup is skipped and leaves found false, so the fallback task is used.
    platform::skipOnError([&] {
        const QString sql =
            QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
            QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
            QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + dbtexts::comillas(settings().g_UsuarioLogeado.trimmed()) +
            QStringLiteral("') AND (TA_MENU.Proceso LIKE '%") + dbtexts::comillas(clave) + QStringLiteral("%')");
        platform::Recordset rs;
        if (db->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true)) {
            platform::skipOnError([&] {
                // Only the first row is read; if several tasks match the LIKE, the task is
                // whichever row the query returns first.
                if (!rs.EOF()) {
                    tarea = LibUtilidades::ValorTexto(rs.Fields(QStringLiteral("Nombre")));
                    found = true;
                }
            });
            platform::skipOnError([&] { db->CierraRecordset(rs); });
        }
    });
    // found stays false when the lookup failed, the recordset did not open or no row matched.
    if (!found)
        tarea = core::tareaSinFila(exe, db->gUsuario, db->gDBName);

    // Resets the shared statement list to a single empty entry before the field/value pairs for
    // Control_Acceso are added.
    g_Sentencias() = QStringList{QString()};
    platform::skipOnError([&] {
        ModGlobal_AgregarCampoValor(QStringLiteral("Maquina"), platform::g_LibSistema().NombreEquipo().trimmed().toUpper(),
                                    QStringLiteral("'"), true);
        ModGlobal_AgregarCampoValor(QStringLiteral("Usuario"), settings().g_UsuarioLogeado.trimmed().toUpper(),
                                    QStringLiteral("'"), false);
        ModGlobal_AgregarCampoValor(QStringLiteral("Formulario"), clave.trimmed().toUpper(), QStringLiteral("'"), false);
        ModGlobal_AgregarCampoValor(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), QStringLiteral("'"), false);
        ModGlobal_AgregarCampoValor(QStringLiteral("Ingreso"), core::marcaFechaHora(), QStringLiteral("'"), false);
        ModGlobal_AgregarCampoValor(QStringLiteral("NombreUsuario"), QString(settings().g_UsuarioLogeado), QStringLiteral("'"), false);
        QString condicion;
        ModGlobal_ArmarSentenciaSQL(g_CamposValores(), g_Sentencias(), QStringLiteral("Control_Acceso"), false, condicion,
                                    false);
    });
    bool hayError = false;
    std::int32_t numero = 0;
    QString texto;
    QString mensaje;
    platform::skipOnError([&] {
        ModGlobal_GActualizarDatoScript(g_Sentencias(), hayError, numero, false, false, texto, mensaje, true);
    });
    // The id is read only when the run reported no error and returned text; otherwise g_IdAcceso
    // is left as it was.
    if (!hayError && !texto.isEmpty())
        platform::skipOnError([&] { settings().g_IdAcceso = static_cast<std::int32_t>(db->gCnn->lastInsertedId()); });
}

void ModGlobal_RegistrarEgreso()
{
    // No row of this run to close, or no connection left to close it on (the operator
    // has already been told the connection was lost).
    if (settings().g_IdAcceso == 0 || !hasDB_Dll() || g_DB_Dll()->gCnn->State() != platform::adStateOpen)
        return;
    try {
        // The "EGRESO IS NULL" condition means a second call finds no open row and changes
        // nothing.
        const QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = '") +
                            core::marcaFechaHora() + QStringLiteral("'") + QStringLiteral(" WHERE EGRESO IS NULL AND ") +
                            QStringLiteral(" ID = ") + QString::number(settings().g_IdAcceso);
        DB_Dll* db = g_DB_Dll();
        // The statement runner does not raise: a refused write is raised here, so that it
        // gets the box like any other failure of this routine.
        if (!db->EjecutaConsultaSQL(sql))
            throw platform::AdoError(db->gUltimoError);
    } catch (const std::exception& e) {
        // The failure is shown to the operator and the routine then returns normally.
        platform::prompt().MsgBox(textoMostrable(QString::fromStdString(e.what())), platform::msgstyle::OKOnly,
                                  QCoreApplication::applicationName());
    }
}
