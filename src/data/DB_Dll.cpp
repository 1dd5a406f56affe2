#include "data/DB_Dll.h"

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

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The running program's file name without extension.
QString nombrePrograma()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return QFileInfo(exe).completeBaseName();
}

// The box of the look-ups: the error's description with Abort, Retry and Ignore.
int cajaAvisoOperador(const ErrorInfo& e, const QString& /*rutina*/)
{
    return platform::prompt().MsgBox(textoMostrable(e.Description), 18, QStringLiteral("Aviso al Operador"));
}

// The error box of the main object, under the routine's name.
int trataErrorPrincipal(const ErrorInfo& e, const QString& rutina)
{
    return g_DB_Dll()->TratamientoErrores(e, std::nullopt, rutina);
}

// The number the first row's column begins with; Empty when the query gives no row.
QVariant numeroDeConsulta(platform::Connection& cnn, const QString& sql, const QString& columna)
{
    Recordset rs;
    rs.Open(sql, cnn, platform::adOpenForwardOnly, platform::adLockReadOnly, -1);
    QVariant resultado;
    if (!rs.BOF()) {
        rs.MoveFirst();
        resultado = dbtexts::numeroInicial(dbtexts::valorTexto(rs.Fields(columna).Value()));
    }
    rs.Close();
    return resultado;
}

} // namespace

DB_Dll::DB_Dll() : gCnn(std::make_unique<platform::Connection>()) {}

DB_Dll::~DB_Dll() = default;

// ===== Look-ups ============================================================================

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                             QString* Condicion)
{
    QString condicion = Condicion ? *Condicion : QString();
    bool sinCeros = false;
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
            condicion = condicion.trimmed().isEmpty() ? QStringLiteral(" ") + filtro
                                                      : condicion + QStringLiteral(" and ") + filtro;
            if (Condicion)
                *Condicion = condicion;
            sinCeros = true;
            continue;
        }
        if (Tipo.isValid() && !Tipo.isNull() && Tipo.toInt() == 7)
            return mayor;
        return dbtexts::numeroInicial(mayor);
    }
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& /*Tipo*/,
                             const QString& Condicion)
{
    return numeroDeConsulta(*gCnn, dbtexts::sqlBuscaMinimo(QueTabla, QueCampo, Condicion), QStringLiteral("MENOR"));
}

// ===== Connection ===========================================================================

void DB_Dll::pasoTextoConexion()
{
    gConnString = dbtexts::textoConexion(gServidor, gDBName, gUsuario, gUserPassWord, gExtended);
}

bool DB_Dll::pasoDialogo()
{
    data::ConnectionDialogValues v;
    v.dbName = gDBName;
    v.servidor = gServidor;
    v.userId = gUsuario;
    v.userPassword = gUserPassWord;
    v.plataforma = 0;
    if (data::connectionDialog().exec(v)) {
        gOpenFlag = true;
        gDBName = v.dbName;
        gServidor = v.servidor;
        gUsuario = v.userId;
        gUserPassWord = v.userPassword;
        if (v.plataforma > 0) {
            gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
            if (!gServidor.contains(QLatin1Char('#')))
                gServidor += QLatin1Char('#');
        } else {
            gProveedor = g_DB_Dll()->pSQLOLEDB();
        }
    } else {
        gOpenFlag = false;
    }
    return gOpenFlag;
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    int contador = 0;
    gOpenFlag = true;
    if (gProveedor.isEmpty())
        gProveedor = pSQLOLEDB();
    if (ConnString.trimmed().isEmpty())
        pasoTextoConexion();
    else
        gConnString = ConnString;
    if (PideParametrosSQL) {
        if (!pasoDialogo())
            return;
        pasoTextoConexion();
    }

    bool fin = false;
    Steps pasos(QStringLiteral("OpenServerADODB"), [&](const ErrorInfo& e, const QString&) -> int {
        return respuestaAbrir(e, contador, MuestraError);
    });
    pasos.runAll({
        [&] { gCnn->CursorLocation = static_cast<int>(lCursor); },
        [&] { gCnn->Open(gConnString, QString(), QString()); },
        [&] {
            if (!ValidaAdmin) {
                gEsAdmin = true;
                fin = true;
            }
        },
        [&] {
            if (!fin && !gDBName.trimmed().isEmpty())
                gCnn->setDefaultDatabase(gDBName);
        },
        [&] {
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
            gEsAdmin = platform::LibUtilidades::ValorNumerico(dbtexts::valorTexto(admin)) == 1.0;
        },
    });
}

// What the open does after a failed step: Retry repeats it, anything else leaves.
int DB_Dll::respuestaAbrir(const ErrorInfo& e, int& contador, bool MuestraError)
{
    // Opening an instance that is already open: close it and open again, once.
    if (e.Number == adoerr::ObjectOpen && contador == 0) {
        contador = 1;
        // Closing may fail as the open did; the retry tells.
        platform::skipOnError([&] { gCnn->Close(); });
        return platform::vbRetry;
    }
    if (!MuestraError) {
        gOpenFlag = false;
        return platform::vbAbort;
    }
    if (gCnn->errors().Count() >= 1) {
        const ErrorInfo& p = gCnn->errors().Item(0);
        const QString cr = QStringLiteral("\r");
        const QString crlf = QStringLiteral("\r\n");
        const QString texto =
            QStringLiteral(" Estado de Sql: ") + p.SQLState + cr + QStringLiteral("Numero de Error: ")
            + QString::number(p.Number) + cr + QStringLiteral("Descripcion: ") + textoMostrable(p.Description, this)
            + cr + QStringLiteral("Codigo Nativo: ") + QString::number(p.NativeError) + cr + crlf
            + QStringLiteral("Nombre de Proceso: ") + nombrePrograma() + cr + crlf + crlf
            + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf
            + QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                             "instancia, por ejemplo : ")
            + g_DB_Dll()->gServidor + QStringLiteral("\\KALVORA") + crlf
            + QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + g_DB_Dll()->gUsuario
            + QStringLiteral(" existe") + crlf + crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
        const int r = platform::prompt().MsgBox(texto, 20, QStringLiteral(" Error de Conexion a Base de Datos"));
        if (r == platform::vbYes) {
            gCnn->errors().Clear();
            data::connectionDialog().hide();
            if (!pasoDialogo())
                return platform::vbAbort;
            pasoTextoConexion();
            return platform::vbRetry;
        }
        gOpenFlag = false;
        return platform::vbAbort;
    }
    platform::prompt().MsgBox(textoMostrable(e.Description, this), 0, QString());
    // Usable only if the connection did open (the failure may have come after it).
    gOpenFlag = gOpenFlag && gCnn->State() == platform::adStateOpen;
    return platform::vbAbort;
}

void DB_Dll::ReintentaConectar()
{
    gOpenFlag = false;
    Steps pasos(QStringLiteral("AbrirRecordset"), [&](const ErrorInfo& e, const QString& rutina) -> int {
        if (e.Number == adoerr::ObjectClosed)
            return platform::vbIgnore;
        gOpenFlag = false;
        if (e.Number == adoerr::Generic)
            return platform::vbAbort;
        return TratamientoErrores(e, std::nullopt, rutina);
    });
    pasos.runAll({
        [&] { gCnn->CommandTimeout = 5; },
        [&] { gCnn->Close(); },
        [&] {
            const QString texto = gCnn->ConnectionString;
            DB_Dll* principal = g_DB_Dll();
            gCnn->Open(texto, principal->gUsuario, principal->gUserPassWord);
        },
        // Usable only when the open really succeeded (an ignored failure leaves it closed).
        [&] { gOpenFlag = gCnn->State() == platform::adStateOpen; },
    });
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD)
{
    // A rejected password is asked (or given) again at most this many times.
    constexpr int maxClaves = 3;
    int clavesProbadas = 0;
    QString clausulaClave;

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
        if (gDBName.trimmed().isEmpty() && !pasoArchivo())
            return;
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
            if (gCnn->errors().Count() > 0) {
                const QString estado = gCnn->errors().Item(0).SQLState;
                if (estado == QLatin1String("3024") || estado == QLatin1String("3051")
                    || estado == QLatin1String("3044")) {
                    if (!pasoArchivo())
                        return;
                    continue;
                }
                if (estado == QLatin1String("3031") && clavesProbadas < maxClaves) {
                    ++clavesProbadas;
                    if (gIgnoraPassWord.toBool()) {
                        clausulaClave = QStringLiteral("Jet OLEDB:Database Password=") + dbtexts::valorConexion(gUserPassWord)
                                        + QStringLiteral(";");
                        continue;
                    }
                    const QString clave = platform::prompt().InputBox(QStringLiteral("ingrese el password:"),
                                                                      QStringLiteral("Password Access"), QString(), true);
                    if (!clave.isEmpty()) {
                        clausulaClave = QStringLiteral(" Jet OLEDB:Database Password=") + dbtexts::valorConexion(clave)
                                        + QStringLiteral(";");
                        continue;
                    }
                }
            }
            platform::prompt().MsgBox(QString::number(e.Number) + QStringLiteral("  ") + textoMostrable(e.Description, this),
                                      16, QString());
            return;
        }
    }
}

// ===== Existence tests and field look-up ==================================================

bool DB_Dll::existeEnTablaCon(platform::Connection& cnn, const QString& texto, Recordset* Lrcs, bool SoloLectura,
                              bool traducir)
{
    bool resultado = false;
    if (!Lrcs) {
        std::unique_ptr<Recordset> rs;
        Steps(QStringLiteral("ExisteEnTabla"), cajaAvisoOperador).runAll(
            {
                [&] { rs = std::make_unique<Recordset>(); },
                [&] {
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
                if (Lrcs->State() != platform::adStateClosed)
                    Lrcs->Close();
            },
            [&] {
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
    return existeEnTablaCon(*g_DB_Dll()->gCnn, texto, Lrcs, SoloLectura, false);
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, Recordset* Lrcs,
                           const QVariant& Tipodato, const QString& Condicion, bool SoloLectura)
{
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
                AbrirRecordset(texto, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true);
                conexionPerdida = !gOpenFlag;
            },
            [&] {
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
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

void DB_Dll::CierraRecordset(Recordset& LrcsTemp)
{
    bool enEdicion = false;
    Steps pasos(QStringLiteral("CierraRecordset"), [&](const ErrorInfo& e, const QString& rutina) -> int {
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
    if (rsName.count(QLatin1Char('.')) >= 2)
        return StripOwner(rsName);
    const qsizetype p = rsName.indexOf(QLatin1Char('.'));
    if (rnPart)
        return p < 0 ? rsName : rsName.mid(p + 1);
    return p < 0 ? QString() : rsName.left(p);
}

QString DB_Dll::AddBrackets(const QString& rObjName)
{
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + rObjName + QLatin1Char(']');
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName)
{
    const qsizetype p = rsTblName.indexOf(QStringLiteral("->"));
    if (p < 0)
        return rsTblName;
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
    if (p >= 0)
        rsTblName = rsTblName.mid(p + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName)
{
    // Folders are separated by "\" in the suite's own paths and by "/" on this system.
    const qsizetype p = qMax(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    if (p < 0)
        return QString();
    return rsFileName.left(p);
}

// ===== Queries and statements ===============================================================

bool DB_Dll::ejecutaConsulta(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs,
                             bool muestraErrores)
{
    gUltimoError = ErrorInfo{};
    // The error list then tells about this statement only, not about an earlier failure.
    gCnn->errors().Clear();
    try {
        const bool drop = SentenciaSQL.contains(QStringLiteral("DROP"), CI);
        const bool create = SentenciaSQL.contains(QStringLiteral("CREATE"), CI);
        const bool del = SentenciaSQL.contains(QStringLiteral("DELETE"), CI);
        const bool marca = SentenciaSQL.contains(QStringLiteral("@ADMIN_"), CI);
        if (drop && create && !del && !marca)
            SentenciaSQL = SS_TSinonimos(SentenciaSQL);
        else
            SentenciaSQL.remove(QStringLiteral("@Admin_"), CI);

        if (gCnn->namesOracle()) {
            long local = 0;
            long& cuenta = RecordsAffected ? *RecordsAffected : local;
            QString guion = SentenciaSQL;
            EjecutaScriptOracle(guion, cuenta);
        } else {
            std::unique_ptr<Recordset> rs = gCnn->Execute(SentenciaSQL, RecordsAffected, -1);
            if (Lrcs)
                *Lrcs = std::move(rs);
        }
        // A truncation warning is left in the error list: the statement did not run whole.
        return true;
    } catch (const std::exception& ex) {
        gUltimoError = platform::errorInfoOf(ex);
        if (muestraErrores) {
            const platform::Errors& errores = g_DB_Dll()->gCnn->errors();
            const bool trans = SentenciaSQL.contains(QStringLiteral("TRANS"), CI);
            const bool truncado = errores.Count() >= 1 && !trans
                                  && errores.Item(0).NativeError == adoerr::NativeTruncation;
            const long n = gUltimoError.Number;
            if (!truncado && !trans && n != adoerr::Generic && n != adoerr::Constraint && n != adoerr::MissingObject
                && n != adoerr::CommandError)
                platform::prompt().MsgBox(textoMostrable(gUltimoError.Description, this), 16,
                                          QStringLiteral("Aviso al operador!!!"));
        }
        return false;
    }
}

bool DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs)
{
    return ejecutaConsulta(SentenciaSQL, RecordsAffected, Lrcs, false);
}

bool DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs)
{
    QString copia = SentenciaSQL;
    return ejecutaConsulta(copia, RecordsAffected, Lrcs, false);
}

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
    if (perdida) {
        // Two attempts on their own; every further one waits for the operator's answer.
        for (int intento = 1;; ++intento) {
            ReintentaConectar();
            if (gOpenFlag) {
                ++contador;
                if (contador < 3)
                    return platform::vbRetry;
                break;
            }
            if (intento == 1)
                continue;
            DB_Dll* principal = g_DB_Dll();
            const QString texto =
                QStringLiteral("\r\n\r\n\r\nSe perdio la conexion con la base de datos ") + principal->gDBName
                + QStringLiteral("\r\n Servidor ") + principal->gServidor
                + QStringLiteral("\r\n\r\nElija SI para reintentar conectarse\r\nElija NO para cerrar la "
                                 "aplicacion\r\n\r\n\r\n");
            if (platform::prompt().MsgBox(texto, 20, QStringLiteral("AVISO AL OPERADOR")) != platform::vbYes) {
                endProgramNow();
                terminado = true;
                return platform::vbAbort;
            }
        }
    }
    return TratamientoErrores(e, std::nullopt, rutina);
}

bool DB_Dll::AbrirRecordset(QString& SentenciaSQL, Recordset& Lrcs, platform::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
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
        [&] { oracle = ConvOracle && gCnn->namesOracle(); },
        [&] { activa = Conexionactiva ? Conexionactiva : gCnn.get(); },
        [&] {
            Lrcs.Open(oracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL, *activa, static_cast<int>(CursorType),
                      static_cast<int>(LockType), Options);
        },
    });
    if (terminado)
        gOpenFlag = false;
    return Lrcs.State() != platform::adStateClosed;
}

bool DB_Dll::AbrirRecordset(const QString& SentenciaSQL, Recordset& Lrcs, platform::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    QString copia = SentenciaSQL;
    return AbrirRecordset(copia, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

// ===== SQL rewriting ========================================================================

QString DB_Dll::ORACLE_Dicc(const QString& Valor) const { return dbtexts::oracleDicc(Valor, gConnString); }

QString DB_Dll::SS_TSinonimos(const QString& SQL) const
{
    return dbtexts::ssTSinonimos(SQL, gEsAdmin, g_SS_Confidencialidad, nombrePrograma());
}

void DB_Dll::LimpiaSentenciaOracle(QString& Sentencia) const
{
    if (Sentencia.contains(QStringLiteral("SET NOCOUNT"), CI) || Sentencia.contains(QStringLiteral("IF NOT EXIST"), CI))
        Sentencia.clear();
}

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
    for (const auto& r : reemplazos)
        Script.replace(QLatin1String(r[0]), QLatin1String(r[1]), CI);

    static const char* const separadores[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                              "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST", "IF EXIST",
                                              "GRANT "};
    auto proximo = [&](qsizetype desde) -> qsizetype {
        qsizetype menor = -1;
        for (const char* s : separadores) {
            const qsizetype p = Script.indexOf(QLatin1String(s), desde, CI);
            if (p >= 0 && (menor < 0 || p < menor))
                menor = p;
        }
        return menor;
    };

    for (;;) {
        const qsizetype inicio = proximo(0);
        if (inicio < 0)
            break;
        const qsizetype fin = proximo(inicio + 1);
        QString sentencia = (fin < 0 ? Script.mid(inicio) : Script.mid(inicio, fin - inicio)).trimmed();
        Script = fin < 0 ? QString() : Script.mid(fin);

        if (sentencia.compare(QStringLiteral("SET TRANSACTION"), CI) == 0) {
            gCnn->BeginTrans();
        } else if (sentencia.compare(QStringLiteral("COMMIT"), CI) == 0) {
            gCnn->CommitTrans();
        } else if (sentencia.compare(QStringLiteral("ROLLBACK"), CI) == 0) {
            gCnn->RollbackTrans();
        } else {
            QString limpia = ORACLE_Dicc(sentencia);
            LimpiaSentenciaOracle(limpia);
            if (!limpia.trimmed().isEmpty()) {
                long n = 0;
                gCnn->Execute(limpia, &n, -1);
                RecordsAffected += n;
            }
        }
    }
    if (gCnn->errors().Count() == 1 && gCnn->errors().Item(0).Number == 265929)
        gCnn->errors().Clear();
}

QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& /*Tipo*/,
                                   const QString& Condicion)
{
    return numeroDeConsulta(*gCnn, dbtexts::sqlBuscaUltimoCodigo(QueTabla, QueCampo, Condicion),
                            QStringLiteral("MAYOR"));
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
    return esquemaContiene([&] { return gCnn->OpenSchema(platform::adSchemaTables); }, QStringLiteral("TABLE_NAME"),
                           Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    if (g_DB_Dll()->gProveedor.contains(QStringLiteral("ORACLE"), CI))
        return true;
    return esquemaContiene([&] { return gCnn->OpenSchema(platform::adSchemaColumns, {gDBName, QString(), Tabla}); },
                           QStringLiteral("COLUMN_NAME"), Campo);
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const QVariant& ValorDefault)
{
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
    if (!carpeta.endsWith(QLatin1Char('/')) && !carpeta.endsWith(QLatin1Char('\\')))
        carpeta += QLatin1Char('/');
    const QString archivo = gLogErr.isEmpty() ? carpeta + QStringLiteral("QVERR.LOG") : gLogErr;

    const QString mensaje = dbtexts::mensajeError(CodErr.Number, textoMostrable(CodErr.Description, this));
    const bool conRutina = Rutina.isValid();
    const QString rutina = conRutina ? Rutina.toString() : QString();
    const QString parteRutina = conRutina ? QStringLiteral(" - ") + rutina : QString();
    const QString titulo = CodErr.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 5 ");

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
    return TratamientoErrores(platform::errorInfoOf(CodErr), Botones, Rutina);
}
