// DB_Dll: opening the server and local connections, the connection dialog and the retries after a failed open.
#include "data/DB_Dll.h"
#include "data/DB_DllInternal.h"


#include "data/ConnectionDialog.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "data/SavedConnections.h"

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
namespace adoerr = platform::adoerr;
using dbdll::nombrePrograma;

// ===== Connection ===========================================================================

void DB_Dll::pasoTextoConexion()
{
    // Builds the text from the current globals: a server holding '#' gets the Oracle form and any
    // other the SQL Server form, through dbtexts::textoConexion.
    gConnString = dbtexts::textoConexion(gServidor, gDBName, gUsuario, gUserPassWord, gExtended);
}

// Preloads the dialog with the current globals. On acceptance it copies the edited values back and
// picks the provider. On cancel the globals keep their old values. It returns gOpenFlag, so the
// same flag tells both the caller and OpenServerADODB whether an open may go on.
bool DB_Dll::pasoDialogo()
{
    data::ConnectionDialogValues v;
    v.dbName = gDBName;
    v.servidor = gServidor;
    v.userId = gUsuario;
    v.userPassword = gUserPassWord;
    // Starts at 0, the choice that keeps the SQL OLE DB provider; any value above 0 returned by
    // the dialog selects the Oracle provider below.
    v.plataforma = 0;
    if (data::connectionDialog().exec(v)) {
        gOpenFlag = true;
        gDBName = v.dbName;
        gServidor = v.servidor;
        gUsuario = v.userId;
        gUserPassWord = v.userPassword;
        if (v.plataforma > 0) {
            gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
            // textoConexion chooses the Oracle form by this '#', so it is appended once and only
            // when missing: server "ORCL" becomes "ORCL#", and "ORCL#" stays as it is.
            if (!gServidor.contains(QLatin1Char('#')))
                gServidor += QLatin1Char('#');
        } else {
            gProveedor = g_DB_Dll()->pSQLOLEDB();
        }
    } else {
        // A cancelled dialog marks the open as not wanted; callers stop on this false.
        gOpenFlag = false;
    }
    return gOpenFlag;
}

// Picks a connection text, either the given one or one built from the globals, and lets the
// operator edit the parameters when asked. It then runs the open as Steps whose failures go to
// respuestaAbrir. When ValidaAdmin is false the flag fin makes the later steps do nothing. The
// result is left in gOpenFlag and gEsAdmin rather than returned.
void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    // Kept outside the steps so that the close-and-reopen in respuestaAbrir happens once per call,
    // not once per failure.
    int contador = 0;
    // Starts true. Only a cancelled dialog or respuestaAbrir sets it false, so callers read it
    // after the call.
    gOpenFlag = true;
    if (gProveedor.isEmpty())
        gProveedor = pSQLOLEDB();
    // A text of blanks only counts as empty and is replaced by one built from the globals.
    if (ConnString.trimmed().isEmpty())
        pasoTextoConexion();
    else
        gConnString = ConnString;
    // The dialog's values win even over a given ConnString, because the text is rebuilt from them
    // right after.
    if (PideParametrosSQL) {
        // Cancelled: nothing is opened and gOpenFlag is already false.
        if (!pasoDialogo())
            return;
        pasoTextoConexion();
    }

    bool fin = false;
    // The handler captures contador and MuestraError by reference, so the count survives from one
    // failed step to the next.
    Steps pasos(QStringLiteral("OpenServerADODB"), [&](const ErrorInfo& e, const QString&) -> int {
        return respuestaAbrir(e, contador, MuestraError);
    });
    pasos.runAll({
        [&] { gCnn->CursorLocation = static_cast<int>(lCursor); },
        [&] { gCnn->Open(gConnString, QString(), QString()); },
        [&] {
            // Without admin validation the user counts as admin, and fin turns the
            // default-database and user-table steps into no-ops.
            if (!ValidaAdmin) {
                gEsAdmin = true;
                fin = true;
            }
        },
        [&] {
            // A blank database name leaves the server's default database in place.
            if (!fin && !gDBName.trimmed().isEmpty())
                gCnn->setDefaultDatabase(gDBName);
        },
        [&] {
            // gEsAdmin stays as it was when there is no database name or no TA_USUARIOS table. In
            // silent mode the user counts as admin. Otherwise the user's Administrador column
            // decides.
            if (fin || gDBName.trimmed().isEmpty())
                return;
            if (!g_DB_Dll()->ExisteTablaDB(QStringLiteral("TA_USUARIOS")))
                return;
            if (!MuestraError) {
                gEsAdmin = true;
                return;
            }
            const QVariant admin = DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                                              QStringLiteral("nombre"), 8, QString(), true, false);
            // Admin only when the value reads as exactly 1: "1" gives 1.0 and true, while "0" or
            // "2" give false.
            gEsAdmin = platform::LibUtilidades::ValorNumerico(dbtexts::valorTexto(admin)) == 1.0;
        },
    });
}

namespace {

// The connection box's hint about the server (the main object's, as named to the operator).
// The embedded engine has no instance to add: its "server" is the folder that holds the
// database file the failing open looked for.
QString pistaServidor(const QString& principal, const QString& servidor, const QString& base)
{
    // Example: base "ventas" gives a hint to look for ventas.sqlite in the server's folder.
    if (data::bases::esMotorIncrustado(servidor))
        return QStringLiteral("2. Verifique la carpeta de la base de datos: el servidor ") + servidor
               + QStringLiteral(" busca el archivo ") + base + QStringLiteral(".sqlite en esa carpeta");
    // Any other server gets the instance hint, built on the name passed as principal.
    return QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                          "instancia, por ejemplo : ")
           + principal + QStringLiteral("\\KALVORA");
}

} // namespace

// What the open does after a failed step: Retry repeats it, anything else leaves.
int DB_Dll::respuestaAbrir(const ErrorInfo& e, int& contador, bool MuestraError)
{
    // Opening an instance that is already open: close it and open again, once.
    if (e.Number == adoerr::ObjectOpen && contador == 0) {
        // Setting it to 1 makes this branch run only on the first such error of the open.
        contador = 1;
        // Closing may fail as the open did; the retry tells.
        platform::skipOnError([&] { gCnn->Close(); });
        // Retry runs the failed step again, normally the Open that found the instance already
        // open.
        return platform::vbRetry;
    }
    // Silent mode: no box is shown, the open ends and gOpenFlag reports the failure.
    if (!MuestraError) {
        gOpenFlag = false;
        return platform::vbAbort;
    }
    // With a provider error, the box is built from the first entry of the connection's error list.
    if (gCnn->errors().Count() >= 1) {
        const ErrorInfo& p = gCnn->errors().Item(0);
        const QString cr = QStringLiteral("\r");
        const QString crlf = QStringLiteral("\r\n");
        // "\r" ends each detail line and "\r\n" separates the hint lines that follow.
        const QString texto =
            QStringLiteral(" Estado de Sql: ") + p.SQLState + cr + QStringLiteral("Numero de Error: ")
            + QString::number(p.Number) + cr + QStringLiteral("Descripcion: ") + textoMostrable(p.Description, this)
            + cr + QStringLiteral("Codigo Nativo: ") + QString::number(p.NativeError) + cr + crlf
            + QStringLiteral("Nombre de Proceso: ") + nombrePrograma() + cr + crlf + crlf
            + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf
            + textoMostrable(pistaServidor(g_DB_Dll()->gServidor, gServidor, gDBName), this) + crlf
            + QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + g_DB_Dll()->gUsuario
            + QStringLiteral(" existe") + crlf + crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
        // Yes sends the operator back to the connection dialog; any other answer ends the open.
        const int r = platform::prompt().MsgBox(texto, 20, QStringLiteral(" Error de Conexion a Base de Datos"));
        if (r == platform::vbYes) {
            // Clearing the list means the next failure shows only its own errors. The dialog is
            // hidden before pasoDialogo shows it again.
            gCnn->errors().Clear();
            data::connectionDialog().hide();
            // Cancelling the dialog ends the open, with gOpenFlag already cleared by pasoDialogo.
            if (!pasoDialogo())
                return platform::vbAbort;
            // The text is rebuilt from the new values before Retry runs the failed step again.
            pasoTextoConexion();
            return platform::vbRetry;
        }
        gOpenFlag = false;
        return platform::vbAbort;
    }
    // Without a provider error only the exception's description is shown, and no retry is offered.
    platform::prompt().MsgBox(textoMostrable(e.Description, this), 0, QString());
    // Usable only if the connection did open (the failure may have come after it).
    gOpenFlag = gOpenFlag && gCnn->State() == platform::adStateOpen;
    return platform::vbAbort;
}

// Closes gCnn and opens it again with its own connection text and the main object's user and
// password, with a command timeout of 5 set first. gOpenFlag then tells whether the connection is
// open.
void DB_Dll::ReintentaConectar()
{
    // Cleared first so that any abort leaves it false; only the last step can set it true.
    gOpenFlag = false;
    Steps pasos(QStringLiteral("AbrirRecordset"), [&](const ErrorInfo& e, const QString& rutina) -> int {
        // Closing a connection that is already closed raises ObjectClosed; ignoring it lets the
        // reopen go on.
        if (e.Number == adoerr::ObjectClosed)
            return platform::vbIgnore;
        gOpenFlag = false;
        // Generic failures abort silently. Any other error is handled by TratamientoErrores with
        // the routine's name, and its answer decides what happens.
        if (e.Number == adoerr::Generic)
            return platform::vbAbort;
        return TratamientoErrores(e, std::nullopt, rutina);
    });
    pasos.runAll({
        [&] { gCnn->CommandTimeout = 5; },
        [&] { gCnn->Close(); },
        [&] {
            const QString texto = gCnn->ConnectionString;
            // The credentials come from the main object, which may not be this one.
            DB_Dll* principal = g_DB_Dll();
            gCnn->Open(texto, principal->gUsuario, principal->gUserPassWord);
        },
        // Usable only when the open really succeeded (an ignored failure leaves it closed).
        [&] { gOpenFlag = gCnn->State() == platform::adStateOpen; },
    });
}

// Loops until the open succeeds or gives up. The three file states ask for the database file
// again. The password state retries with a password clause, at most maxClaves times. Anything else
// is shown in a box. On success the text used, password clause included, becomes gConnString.
void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD)
{
    // A rejected password is asked (or given) again at most this many times.
    constexpr int maxClaves = 3;
    // Counts the password retries across passes: the fourth rejection falls through to the error
    // box.
    int clavesProbadas = 0;
    // Appended to every later text; each new password replaces the clause rather than adding
    // another.
    QString clausulaClave;

    // Creates the file dialog on first use. gDBName takes the dialog's file name before the cancel
    // check; a cancel returns false, which ends the open.
    auto pasoArchivo = [&]() -> bool {
        if (!CmdDlg)
            CmdDlg = std::make_unique<platform::LibDialogo>();
        CmdDlg->TituloDialogo = QStringLiteral("Buscar Base de Datos");
        CmdDlg->FiltroArchivos = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
        CmdDlg->MostrarAbrir();
        gDBName = CmdDlg->NombreArchivo;
        return !CmdDlg->Cancelado;
    };

    for (;;) {
        // A file is asked for first only when no database name is set.
        if (gDBName.trimmed().isEmpty() && !pasoArchivo())
            return;
        // A nonempty ConnString is used as it is, in place of the text built from the globals.
        QString texto = !ConnString.isEmpty()
                            ? ConnString
                            : dbtexts::textoConexionLocal(gProveedor, gDBName, CadenaID, gUsuario, CadenaPWD,
                                                          gUserPassWord, gExtended);
        texto += clausulaClave;
        try {
            gCnn->Open(texto, QString(), QString());
            gConnString = texto;
            return;
        } catch (const std::exception& ex) {
            const ErrorInfo e = platform::errorInfoOf(ex);
            // Only the first provider error's SQLState decides what happens next.
            if (gCnn->errors().Count() > 0) {
                const QString estado = gCnn->errors().Item(0).SQLState;
                // For these three states the operator picks the file again and the loop retries; a
                // cancel ends the open with no message.
                if (estado == QLatin1String("3024") || estado == QLatin1String("3051")
                    || estado == QLatin1String("3044")) {
                    if (!pasoArchivo())
                        return;
                    continue;
                }
                if (estado == QLatin1String("3031") && clavesProbadas < maxClaves) {
                    ++clavesProbadas;
                    // With gIgnoraPassWord set, the stored password is tried without asking, and
                    // the attempt still counts toward maxClaves.
                    if (gIgnoraPassWord.toBool()) {
                        clausulaClave = QStringLiteral("Jet OLEDB:Database Password=") + dbtexts::valorConexion(gUserPassWord)
                                        + QStringLiteral(";");
                        continue;
                    }
                    const QString clave = platform::prompt().InputBox(QStringLiteral("ingrese el password:"),
                                                                      QStringLiteral("Password Access"), QString(), true);
                    // An empty answer falls through to the error box.
                    if (!clave.isEmpty()) {
                        clausulaClave = QStringLiteral(" Jet OLEDB:Database Password=") + dbtexts::valorConexion(clave)
                                        + QStringLiteral(";");
                        continue;
                    }
                }
            }
            // Shows the number and the description, then gives up with the connection not open.
            platform::prompt().MsgBox(QString::number(e.Number) + QStringLiteral("  ") + textoMostrable(e.Description, this),
                                      16, QString());
            return;
        }
    }
}
