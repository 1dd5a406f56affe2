/*
 * Starts a suite program from a menu option in a fixed order. The option's parameter is trimmed,
 * the argument text is built from this run's connection and user, the executable path is resolved,
 * and the program is started. Each step runs under platform::Steps, whose error handler passes a
 * failure to ModGlobal_ManejarError, and a step that fails ends the call.
 */
#include "core/Launch.h"

#include "core/ArgumentText.h"
#include "core/CoreSettings.h"
#include "core/ErrorHandler.h"
#include "core/Globals.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"

namespace core {

ProgramaSuite resolverPrograma(const QString& programa, const QString& carpeta, const QString& argumentText)
{
    ProgramaSuite r;
    if (programa.contains(QLatin1Char('\\')) || programa.contains(QLatin1Char('/'))) {
        // The slash test comes first, so a path that also holds "SHELL" loses six characters and
        // gets no folder added.
        r.program = programa.mid(6);
    } else if (programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)) {
        // Dropping six characters removes a leading "SHELL:", e.g. "SHELL:Ventas.exe" in folder
        // "C:/Suite/" gives "C:/Suite/Ventas.exe".
        r.program = carpeta + programa.mid(6);
    } else {
        r.program = carpeta + programa;
    }
    // Backslashes become slashes, so "C:\Suite\X.exe" becomes "C:/Suite/X.exe".
    r.program.replace(QLatin1Char('\\'), QLatin1Char('/'));
    r.arguments = QStringList{argumentText};
    return r;
}

} // namespace core

void ModGlobal_MenuExes(const QString& programa, QString& parametro, qint64& idProceso)
{
    platform::Steps steps(QStringLiteral("MenuExes"), [](const platform::ErrorInfo& e, const QString& r) {
        return ModGlobal_ManejarError(e, std::nullopt, r);
    });
    QString argumentos;
    core::ProgramaSuite target;
    if (!steps.run([&] {
            // e.g. "MENU 12 A" becomes "12 A"; with no blank the parameter stays whole.
            const qsizetype blank = parametro.indexOf(QLatin1Char(' '));
            if (blank >= 0)
                parametro = parametro.mid(blank + 1);
        }))
        return;
    if (!steps.run([&] {
            DB_Dll* db = g_DB_Dll();
            argumentos = ModGlobal_TextoArgumentosPrograma(db->gServidor, db->gDBName, db->gUsuario, db->gUserPassWord,
                                                           parametro, settings().g_UsuarioLogeado, settings().g_Caja);
        }))
        return;
    if (!steps.run([&] { target = core::resolverPrograma(programa, core::programFolder(), argumentos); }))
        return;
    if (!steps.run([&] { idProceso = platform::prompt().StartProgram(target.program, target.arguments, {}); }))
        return;
    // A process id of 0 means nothing was started, and only then is the box shown.
    if (idProceso != 0)
        return;
    platform::prompt().MsgBox(QStringLiteral("Opcion no Implementada!") + QChar(13) +
                                  QStringLiteral("Comuniquese con su proveedor de sistemas"),
                              platform::msgstyle::Critical + platform::msgstyle::OKOnly, QStringLiteral("Atención"));
}
