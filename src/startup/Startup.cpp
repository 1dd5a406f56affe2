/*
 * Runs the program's start-up and shutdown. ModGlobal_InicializarSistema goes through a chain of
 * platform::Steps, each setting run-wide settings or the shared database objects. When a step
 * fails and Steps does not skip it, start-up stops there but still reports true; only a main
 * connection left closed ends the process, through the terminate hook.
 * ModGlobal_ConectarBaseAuxiliar opens a second connection on the main server and reads the
 * command time-out from it. ModGlobal_FinalizarSistema logs the exit and releases the objects in a
 * fixed order, and releaseSharedObjects runs that same order after the lookup service and the
 * other database objects.
 */
#include "startup/Startup.h"

#include "core/Dll_Display.h"
#include "core/AccessLog.h"
#include "core/ArgumentText.h"
#include "core/Config.h"
#include "core/CoreSettings.h"
#include "core/Globals.h"
#include "core/Layout.h"
#include "core/LookupFile.h"
#include "core/Numbers.h"
#include "platform/ProcessStart.h"
#include "platform/Steps.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/ModExportarExcel.h"
#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ado/AdoError.h"
#include "platform/Shared.h"
#include "platform/utillib/Globals.h"

#include <QStringList>

#include <cstdlib>

namespace {

startup::TerminateHook& terminateHook()
{
    // A function-local static that stays empty until setTerminateHook fills it; being built on
    // first use, it exists whenever terminateProcess asks for it.
    static startup::TerminateHook hook;
    return hook;
}

// With a hook installed only the hook runs and this returns, so the caller must stop by itself;
// without one, every shared object is released while the application still exists and std::exit
// then ends the process with the code.
void terminateProcess(int code)
{
    if (terminateHook()) {
        terminateHook()(code);
        return;
    }
    startup::releaseSharedObjects();
    std::exit(code);
}

// The order of the shutdown: the utility objects, the banner, the main connection.
void releaseInShutdownOrder()
{
    platform::releaseLibIni();
    platform::releaseLibUtilidades();
    g_Dll_DisplayRelease();
    platform::releaseLibControles();
    releaseDB_Dll();
    platform::releaseLibSistema();
    platform::releaseLibReportes();
}

} // namespace

namespace startup {

// An empty function, such as one made from nullptr, clears the hook, so terminateProcess goes back
// to releasing and exiting.
void setTerminateHook(TerminateHook hook) { terminateHook() = std::move(hook); }

void releaseSharedObjects()
{
    // The lookup service reads through the database objects: it goes before them.
    releaseLib_ClsCons3();
    releaseDB_DllConsulta();
    releaseDB_DllInterno();
    releaseDB_Auxiliar();
    releaseInShutdownOrder();
    // Anything else still alive, the most recently created first.
    platform::releaseAllShared();
}

QString processArgumentText() { return platform::argumentText(); }

// Example: computer "pc01" and login "ana" give "PC01|ANA"; start-up appends "BaseDeDatos" to this
// for the credentials section and cuts it to 50 characters for g_SeccionIni.
QString stationSection()
{
    return platform::g_LibSistema().NombreEquipo().toUpper() + QStringLiteral("|") +
           platform::g_LibSistema().NombreUsuarioSistema().toUpper();
}

} // namespace startup

bool ModGlobal_InicializarSistema()
{
    QString cadena;
    // The connection text is a local that is dropped after the call, so a text built from a '#'
    // server does not reach the caller.
    return ModGlobal_InicializarSistema(false, QString(), cadena, 3);
}

bool ModGlobal_InicializarSistema(bool usarIniSinParametros, const QString& lineaComandos, QString& cadenaConexion,
                                  long ubicacionCursor)
{
    QString carpeta;
    QString texto;
    DB_Dll* db = g_DB_Dll();
    // A step that fails with error 5 is skipped; any other failure ends the start-up, silently.
    platform::Steps pasos(QStringLiteral("InicializarSistema"), platform::OnError::SkipError5);

    // Each step's lambda captures the locals by reference, so values set in one step, such as
    // carpeta or texto, are seen by the later ones.
    if (!pasos.run([&] {
            carpeta = core::programFolder();
            settings().g_CarpetaPrograma = carpeta;
        }))
        return true;
    if (!pasos.run([&] { settings().g_ArchivoAyuda = carpeta + QStringLiteral("htmlhelp/darodidazid.chm"); }))
        return true;
    // A preview workbook that a killed program left half written would stay in the
    // temporary folder until the next export.
    grid::excel::borrarVistasHuerfanas();
    settings().g_ColorLetra = 0;
    settings().g_ColorFondo = 0xFFFFFF;
    // A non-empty lineaComandos always wins; only an empty one falls back to the process's own
    // argument text.
    texto = lineaComandos.isEmpty() ? startup::processArgumentText() : lineaComandos;

    // The INI is read only when the caller asks for it and the argument text is blank; any
    // non-blank text, even a partial one, is used as it stands.
    if (usarIniSinParametros && texto.trimmed().isEmpty()) {
        if (!pasos.run([&] {
                const QString ini = QStringLiteral("Crelvat.INI");
                const QString section = startup::stationSection() + QStringLiteral("BaseDeDatos");
                auto& lib = platform::g_LibIni();
                auto& util = platform::g_LibUtilidades();
                // A missing user or password stands for the suite's defaults; a stored one is enciphered.
                const QString absent = QStringLiteral("\x01");
                // The marker handed to LeerValor as its default comes back only when the key is
                // absent, which tells an absent key apart from an empty stored value; an empty
                // stored value still goes through Desencriptar.
                auto credential = [&](const char* key, const QString& fallback) {
                    const QString stored = lib.LeerValor(ini, section, QString::fromLatin1(key), absent);
                    return stored == absent ? fallback : util.Desencriptar(stored);
                };
                auto clean = [](QString v) { return v.remove(QLatin1Char('|')); };
                const QString servidor = clean(lib.LeerValor(ini, section, QStringLiteral("Servidor"), QString()));
                const QString base = clean(lib.LeerValor(ini, section, QStringLiteral("DbName"), QString()));
                const QString usuario = clean(credential("Usuario", core::iniDefaultUser()));
                const QString password = clean(credential("UserPassWord", core::iniDefaultPassword()));
                texto = ModGlobal_TextoArgumentosIni(servidor, base, usuario, password);
            }))
            return true;
    }

    if (!pasos.run([&] {
            settings().g_SeccionIni = startup::stationSection();
            // Example: a 60-character section keeps its first 50 characters; a section of 50
            // characters or fewer is kept whole.
            if (settings().g_SeccionIni.trimmed().size() > 50)
                settings().g_SeccionIni = settings().g_SeccionIni.left(50);
        }))
        return true;
    if (!pasos.run([&] {
            // A missing key yields "1" as the text to convert.
            settings().g_BarrasPlanas = core::leadingNumber(platform::g_LibIni().LeerValor(
                QStringLiteral("Crelvat.INI"), settings().g_SeccionIni, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
        }))
        return true;

    // When the main connection is already open, the argument text is not parsed and the open
    // connection is reused; g_Caja then keeps whatever value it had before.
    if (!db->gOpenFlag) {
        QString servidor, base, usuario, password;
        if (!pasos.run([&] {
                servidor = ModGlobal_LeerClave(texto, QStringLiteral("@Server"));
                base = ModGlobal_LeerClave(texto, QStringLiteral("@DbName"));
                usuario = ModGlobal_LeerClave(texto, QStringLiteral("@Usuario"));
                password = ModGlobal_LeerClave(texto, QStringLiteral("@Password"));
                // When the argument text has no "@Caja", the station number is "1".
                settings().g_Caja = ModGlobal_LeerClave(texto, QStringLiteral("@Caja"), QStringLiteral("1"));
            }))
            return true;
        // A leading '#' is removed from the server name, and a connection text is built from the
        // database, user and password only when the caller did not supply one.
        if (servidor.startsWith(QLatin1Char('#'))) {
            servidor.remove(0, 1);
            if (cadenaConexion.isEmpty())
                cadenaConexion = ModGlobal_CadenaConexionOracle(base, usuario, password);
        }
        db->gUsuario = usuario;
        db->gDBName = base;
        db->gUserPassWord = password;
        db->gServidor = ModGlobal_ExtraerServidor(servidor);
        // What the start-up reads and writes at once: a file without these
        // tables is not this system's database, and fails to open untouched.
        db->gCnn->RequiredTables = {QStringLiteral("TA_CONFIGURACION"), QStringLiteral("TA_CONFIG_FORM"),
                                    QStringLiteral("Control_Acceso")};
        // A blank server or user asks the open for its dialog. The step's result is kept apart
        // from gOpenFlag: the flag decides whether the process ends, and the step result only
        // decides whether start-up goes on.
        const bool opened = pasos.run([&] {
            db->OpenServerADODB(servidor.trimmed().isEmpty() || usuario.trimmed().isEmpty(), ubicacionCursor,
                                cadenaConexion, true, true);
        });
        if (!db->gOpenFlag) {
            // No connection, no program: nothing more runs, no window and no shutdown.
            terminateProcess(startup::kSalidaSinConexion);
            return false;
        }
        if (!opened)
            return true;
        // The auxiliary connection sets g_TiempoEspera, so the command time-out can only be
        // applied after it.
        if (!pasos.run([&] { ModGlobal_ConectarBaseAuxiliar(); }))
            return true;
        settings().g_UsuarioLogeado = db->gUsuario;
        if (!pasos.run([&] { db->gCnn->CommandTimeout = settings().g_TiempoEspera; }))
            return true;
        if (!pasos.run([&] { db->gCnn->IsolationLevel = platform::adXactReadUncommitted; }))
            return true;
    }

    // An empty database name skips the reports path, the default database, the lookup service, its
    // file and the configuration; the access-log step still runs.
    if (!db->gDBName.isEmpty()) {
        if (!pasos.run([&] { platform::g_LibReportes().RutaAplicacion = carpeta; }))
            return true;
        if (!pasos.run([&] { db->gCnn->setDefaultDatabase(db->gDBName); }))
            return true;
        if (!pasos.run([&] {
                Lib_ClsCons3* consultas = g_Lib_ClsCons3();
                consultas->gConnString = db->gConnString;
                consultas->gUsarMascarasConsultas = true;
                consultas->gRutaMascaraConsultas = carpeta + QStringLiteral("consultas.zrk");
            }))
            return true;
        // A program folder that cannot be written (an installed program) must
        // not cost the run its configuration and its access-log row: the
        // lookups then go without the definition file.
        platform::skipOnError([&] {
            const QString ruta = g_Lib_ClsCons3()->gRutaMascaraConsultas;
            if (!ModGlobal_ExisteArchivo(ruta))
                ModGlobal_EscribirMascarasConsultas(ruta);
        });
        if (!pasos.run([&] { ModGlobal_LeerConfiguracion(carpeta); }))
            return true;
    }
    // The step's result is ignored, so true comes back whether or not the access-log row was
    // written.
    pasos.run([&] { ModGlobal_RegistrarAcceso(QString()); });
    return true;
}

void ModGlobal_ConectarBaseAuxiliar()
{
    // Set first, so any failure before TimeOut is read leaves the run with 360.
    settings().g_TiempoEspera = 360;
    DB_Dll* main = g_DB_Dll();
    DB_Dll* aux = g_DB_Auxiliar();
    // Every step ignores its own failure and the next one runs.
    platform::Steps pasos(QStringLiteral("ConectarBaseAuxiliar"), platform::OnError::SkipAll);
    pasos.run([&] {
        // An auxiliary connection that is already open is closed first, so a second call
        // reconnects it with the current main server.
        if (aux->gOpenFlag)
            aux->gCnn->Close();
    });
    pasos.run([&] {
        aux->gProveedor = DB_Dll::pSQLOLEDB();
        aux->gServidor = main->gServidor;
        aux->gDBName = core::auxDatabaseName();
        aux->gUsuario = core::auxDatabaseUser();
        aux->gUserPassWord = core::auxDatabasePassword();
    });
    aux->gCnn->RequiredTables = {QStringLiteral("TA_CONFIGURACION")};
    // No dialog, cursor location 3, no connection text; a failure only leaves gOpenFlag false, and
    // the default database and TimeOut steps are then skipped.
    pasos.run([&] { aux->OpenServerADODB(false, 3, QString(), true, false); });
    if (aux->gOpenFlag) {
        pasos.run([&] { aux->gCnn->setDefaultDatabase(core::auxDatabaseName()); });
        pasos.run([&] {
            // A value beyond the 16-bit range does not convert: the run keeps 360.
            const auto timeOut = core::toInt16(core::leadingNumber(ModGlobal_CfgQV(QStringLiteral("TimeOut"))));
            if (!timeOut)
                return;
            settings().g_TiempoEspera = *timeOut;
            if (settings().g_TiempoEspera == 0)
                ModGlobal_GrabaCfgQV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
        });
    }
    // A zero time-out never survives: whatever path set it, the run ends up with 360.
    if (settings().g_TiempoEspera == 0)
        settings().g_TiempoEspera = 360;
}

void ModGlobal_FinalizarSistema()
{
    // Only the exit-time write is guarded, so its failure does not stop the release that follows;
    // it runs first, while the connections are still open.
    platform::skipOnError([] { ModGlobal_RegistrarEgreso(); });
    releaseInShutdownOrder();
}
