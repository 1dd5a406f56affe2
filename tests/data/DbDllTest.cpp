// The database object against the embedded demo database.

#include "DbDllFixture.h"

#include "data/DbTexts.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::Recordset;

namespace {

// A connection dialog a test answers.
class DialogoGuionado : public data::ConnectionDialog {
public:
    // When aceptar is true, exec copies respuesta over the caller's values and reports acceptance;
    // when it is false, the values are left as they were.
    bool aceptar = true;
    data::ConnectionDialogValues respuesta;
    // Each set of values exec received is recorded before it is replaced, so a test can check what
    // the dialog was prefilled with.
    QList<data::ConnectionDialogValues> vistos;
    int ocultado = 0;

    bool exec(data::ConnectionDialogValues& v) override
    {
        vistos.append(v);
        if (aceptar)
            v = respuesta;
        return aceptar;
    }
    void hide() override { ++ocultado; }
};

// ---- Opening and the administrator test ------------------------------------------------

TEST_F(DbDllTest, OpensAndTestsTheAdministrator)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_TRUE(o->gEsAdmin);
    // The provider text says "SQLOLEDB" even on the embedded engine, and the connection text is
    // the SQL Server form built from the fixture's server, database, user and password.
    EXPECT_EQ(o->gProveedor, "SQLOLEDB");
    EXPECT_EQ(o->gConnString, dbtexts::textoConexionSqlServer(db.server(), db.dbName(), "ADMIN", "clave-secreta", ""));
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
    EXPECT_EQ(o->gCnn->CursorLocation, 3);
    EXPECT_TRUE(prompt.seen.isEmpty());

    // The global object is released before each open under another user, so the admin flag is
    // worked out again.
    releaseDB_Dll();
    EXPECT_FALSE(abrir(QStringLiteral("DEPOSITO"))->gEsAdmin);
    releaseDB_Dll();
    // A user who is not in the users table still opens but is not an administrator.
    DB_Dll* nadie = abrir(QStringLiteral("NADIE"));
    EXPECT_TRUE(nadie->gOpenFlag);
    EXPECT_FALSE(nadie->gEsAdmin);
    // A user name with an apostrophe is only a value.
    releaseDB_Dll();
    // The apostrophes in the user name are treated as data by the admin test, so the name neither
    // matches a row nor breaks the query.
    DB_Dll* raro = abrir(QStringLiteral("X' OR '1'='1"));
    EXPECT_TRUE(raro->gOpenFlag);
    EXPECT_FALSE(raro->gEsAdmin);
    // A password holding ";" stays the password: it cannot name another server.
    releaseDB_Dll();
    DB_Dll* clave = g_DB_Dll();
    preparar(clave, QStringLiteral("ADMIN"), QStringLiteral("a;Server=sqlite:/nonexistent;"));
    clave->OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_TRUE(clave->gOpenFlag);
    // The server and password are kept as separate fields of the connection spec, so the "Server="
    // inside the password changes neither of them.
    EXPECT_EQ(clave->gCnn->spec().server, db.server());
    EXPECT_EQ(clave->gCnn->spec().password, "a;Server=sqlite:/nonexistent;");
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, AdministratorTestVariants)
{
    // No administrator test asked: administrator.
    DB_Dll* o = g_DB_Dll();
    preparar(o, QStringLiteral("DEPOSITO"));
    // A false fourth argument skips the admin test, and gEsAdmin comes out true even for DEPOSITO.
    o->OpenServerADODB(false, 3, QString(), false, true);
    EXPECT_TRUE(o->gEsAdmin);

    // Without the error box the table's presence is enough.
    DB_Dll* aux = g_DB_DllInterno();
    preparar(aux, QStringLiteral("DEPOSITO"));
    // With a false fifth argument, the admin test only checks that the table is present, so
    // DEPOSITO counts as an administrator.
    aux->OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_TRUE(aux->gOpenFlag);
    EXPECT_TRUE(aux->gEsAdmin);
    releaseDB_DllInterno();

    // A given connection text with a blank database name leaves the flag as it was.
    aux = g_DB_DllInterno();
    aux->gLogErr = logFile();
    // A connection text given as the third argument is used as it stands and stored in
    // gConnString. With no database name, gEsAdmin keeps its false starting value.
    aux->OpenServerADODB(false, 3, db.connString(QStringLiteral("ADMIN")), true, true);
    EXPECT_TRUE(aux->gOpenFlag);
    EXPECT_FALSE(aux->gEsAdmin);
    EXPECT_EQ(aux->gConnString, db.connString(QStringLiteral("ADMIN")));
}

TEST_F(DbDllTest, SecondOpenWithoutBoxReopensOnce)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    ASSERT_TRUE(o->gOpenFlag);
    // Opening again without the box, on a connection that is already open, leaves it open and asks
    // nothing.
    o->OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, FailedOpenAsksAndRetriesThroughTheDialog)
{
    DialogoGuionado dialogo;
    data::setConnectionDialog(&dialogo);
    DB_Dll* o = g_DB_Dll();
    preparar(o, QStringLiteral("ADMIN"));
    o->gDBName = QStringLiteral("NO_EXISTE");

    // Without the box: closed, nothing asked; the provider is named all the same.
    o->OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_FALSE(o->gOpenFlag);
    EXPECT_EQ(o->gProveedor, "SQLOLEDB");
    EXPECT_TRUE(prompt.seen.isEmpty());

    // With the box: No leaves it closed.
    prompt.answers.enqueue(platform::vbNo);
    o->OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(o->gOpenFlag);
    ASSERT_EQ(prompt.seen.size(), 1);
    const auto& caja = prompt.seen.first();
    EXPECT_EQ(caja.style, 20);
    EXPECT_EQ(caja.title, " Error de Conexion a Base de Datos");
    EXPECT_TRUE(caja.text.startsWith(" Estado de Sql: "));
    // The embedded engine's server is a folder: no instance to add to it.
    EXPECT_TRUE(caja.text.contains("\r\n2. Verifique la carpeta de la base de datos: el servidor " + db.server()
                                   + " busca el archivo NO_EXISTE.sqlite en esa carpeta\r\n"))
        << caja.text.toStdString();
    EXPECT_TRUE(caja.text.contains("3. Verifique si el inicio de sesion para el usuario ADMIN existe"));
    EXPECT_TRUE(caja.text.endsWith(" - Desea Intentarlo Nuevamente??? "));
    EXPECT_FALSE(caja.text.contains("clave-secreta"));

    // Yes: the dialog, prefilled, gives the right database and the open succeeds.
    prompt.seen.clear();
    prompt.answers.enqueue(platform::vbYes);
    // The dialog values are the database, server, user, password and a last field; at 0 the
    // provider stays as before, while a 1 picks the Oracle provider in the dialog test below.
    dialogo.respuesta = {db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("otra"), 0};
    o->OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_TRUE(o->gEsAdmin);
    // The dialog was shown once, prefilled with the failing database and the current password; it
    // was then hidden once, and the password it gave was kept in gUserPassWord.
    ASSERT_EQ(dialogo.vistos.size(), 1);
    EXPECT_EQ(dialogo.vistos.first().dbName, "NO_EXISTE");
    EXPECT_EQ(dialogo.vistos.first().userPassword, "clave-secreta");
    EXPECT_EQ(dialogo.ocultado, 1);
    EXPECT_EQ(o->gUserPassWord, "otra");
    // Only the first box appeared: the open after the dialog succeeded, so no second question was
    // asked.
    EXPECT_EQ(prompt.count("msgbox"), 1);
}

// The password is taken out of the connection's error text only when it is long enough:
// a password "o" turned every "o" of the message into "****" ("N**** se puede c****nectar"),
// which spells it out.
TEST_F(DbDllTest, TheConnectionBoxMasksThePasswordOnlyWhereItCannotSpellItOut)
{
    // A loopback port with nothing listening: the server refuses at once.
    int puerto = 0;
    {
        // Binding to port 0 on loopback makes the system pick a free port, and getsockname reads
        // it back; closing the socket then leaves that port with nothing listening.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) == 0)
            puerto = ntohs(a.sin_port);
        ::close(s);
    }
    ASSERT_GT(puerto, 0);
    struct Caso {
        const char* clave;
        const char* muestra;  // what the description shows
        int mascaras;         // "****" in the whole box
    };
    // %1 in each expected description is filled with the port chosen above.
    const Caso casos[] = {
        {"o", "No se puede conectar al servidor 127.0.0.1:%1 (base de datos VENTAS, usuario sa)", 0},
        // The password repeated in the message (here it is the database name) is masked.
        {"VENTAS", "No se puede conectar al servidor 127.0.0.1:%1 (base de datos ****, usuario sa)", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        // Each case starts from a fresh object and an empty prompt log, so the box and mask counts
        // belong to that case alone.
        releaseDB_Dll();
        prompt.seen.clear();
        DB_Dll* o = g_DB_Dll();
        o->gServidor = QStringLiteral("127.0.0.1:%1").arg(puerto);
        o->gDBName = QStringLiteral("VENTAS");
        o->gUsuario = QStringLiteral("sa");
        o->gUserPassWord = QString::fromLatin1(c.clave);
        prompt.answers.enqueue(platform::vbNo);
        o->OpenServerADODB(false, 3, QString(), true, true);
        EXPECT_FALSE(o->gOpenFlag);
        ASSERT_EQ(prompt.seen.size(), 1);
        const QString& texto = prompt.seen[0].text;
        EXPECT_TRUE(texto.contains("\rDescripcion: " + QString::fromLatin1(c.muestra).arg(puerto)))
            << texto.toStdString();
        // The masks are counted over the whole box text, not only the description, so a mask
        // anywhere else would also be caught.
        EXPECT_EQ(texto.count(QStringLiteral("****")), c.mascaras) << texto.toStdString();
    }
}

TEST_F(DbDllTest, DialogStepChoosesOracleAndCancelOpensNothing)
{
    DialogoGuionado dialogo;
    data::setConnectionDialog(&dialogo);
    DB_Dll* o = g_DB_DllInterno();
    o->gServidor = QStringLiteral("orasrv#");
    dialogo.respuesta = {QStringLiteral("ORCL"), QStringLiteral("orasrv#"), QStringLiteral("U"), QStringLiteral("P"), 1};
    // With the dialog step on, the connection text given as the third argument is dropped; the
    // provider, the connection text and the server all come from the dialog's answer.
    o->OpenServerADODB(true, 3, QStringLiteral("lost text"), true, false);
    EXPECT_EQ(o->gServidor, "orasrv#");  // no second "#"
    EXPECT_EQ(o->gProveedor, "OraOLEDB.Oracle.1");
    EXPECT_EQ(o->gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=U;Password=P;");

    // A server returned by the dialog gets a "#" appended unless it already ends in one.
    dialogo.respuesta.servidor = QStringLiteral("srv");
    o->OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(o->gServidor, "srv#");

    // A declined dialog leaves the connection closed and gOpenFlag false, whatever gConnString
    // held.
    dialogo.aceptar = false;
    o->gConnString = QStringLiteral("antes");
    o->OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_FALSE(o->gOpenFlag);
    EXPECT_EQ(o->gCnn->State(), platform::adStateClosed);

    // Without an installed dialog the answer is "cancelled".
    data::setConnectionDialog(nullptr);
    o->OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_FALSE(o->gOpenFlag);
}

// ---- Look-ups --------------------------------------------------------------------------

TEST_F(DbDllTest, ExisteEnTablaDatosTablaBuscaMaximo)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    // The value " 1 " is trimmed before the search, so it finds the row whose IdDeposito is 1.
    EXPECT_TRUE(o->ExisteEnTabla("V_TA_DEPOSITO", " 1 ", "IdDeposito", nullptr, 8));
    EXPECT_FALSE(o->ExisteEnTabla("V_TA_DEPOSITO", "999", "IdDeposito", nullptr, 8));
    EXPECT_TRUE(o->ExisteEnTabla("V_TA_DEPOSITO", "2", "ID", nullptr, 3));
    // An empty value and field with a condition in the sixth argument searches by that condition
    // alone.
    EXPECT_TRUE(o->ExisteEnTabla("V_TA_DEPOSITO", "", "", nullptr, 8, "ID = 4"));
    // Typed text with apostrophes is a value, not SQL.
    EXPECT_FALSE(o->ExisteEnTabla("V_TA_DEPOSITO", "1' OR '1'='1", "IdDeposito", nullptr, 8));

    Recordset rs;
    // With a recordset and a true last argument, the recordset is left open on the found row; the
    // next search closes and reopens it.
    ASSERT_TRUE(o->ExisteEnTabla("V_TA_DEPOSITO", "4", "IdDeposito", &rs, 8, QString(), true));
    EXPECT_EQ(rs.State(), platform::adStateOpen);
    EXPECT_EQ(rs.value("Descripcion").toString(), "DEPOSITO RUTA 8");
    // Reopened on the next search.
    EXPECT_TRUE(o->ExisteEnTabla("V_TA_DEPOSITO", "2", "IdDeposito", &rs, 8, QString(), true));
    EXPECT_EQ(rs.value("Descripcion").toString(), "SUCURSAL NORTE");

    // DatosTabla gives the field as text, and an empty text when no row matches, never a null
    // value.
    EXPECT_EQ(o->DatosTabla("ta_usuarios", "ADMIN", "Administrador", "nombre", 8, "", true), QVariant("1"));
    EXPECT_EQ(o->DatosTabla("ta_usuarios", "NADIE", "Administrador", "nombre", 8, "", true), QVariant(""));
    EXPECT_EQ(o->DatosTabla("V_TA_DEPOSITO", "10", "Descripcion", "ID", 3), QVariant("DEPOSITO FISCAL"));

    // Numeric maxima come back as doubles, and a condition narrows the search: only
    // non-confidential rows gives 4.0. On a text column the maximum is the text itself.
    EXPECT_EQ(o->BuscaMaximo("V_TA_DEPOSITO", "ID"), QVariant(10.0));
    EXPECT_EQ(o->BuscaMaximo("V_TA_DEPOSITO", "ID", QVariant(), nullptr), QVariant(10.0));
    QString cond = QStringLiteral(" Confidencial = 0 ");
    EXPECT_EQ(o->BuscaMaximo("V_TA_DEPOSITO", "ID", QVariant(), &cond), QVariant(4.0));
    EXPECT_EQ(o->BuscaMaximo("V_TA_DEPOSITO", "Descripcion", 7), QVariant("SUCURSAL SUR"));
    EXPECT_EQ(o->BuscaMinimo("V_TA_DEPOSITO", "ID"), QVariant(1.0));
    // A stored value with an apostrophe is found by the typed text (the open recordset
    // would keep the engine's older snapshot).
    rs.Close();
    db.exec("UPDATE V_TA_DEPOSITO SET Descripcion = 'D''ARCO' WHERE ID = 3");
    // The stored apostrophe must be matched by the typed one, so the look-up passes the value as
    // data instead of cutting the statement at the quote.
    EXPECT_TRUE(o->ExisteEnTabla("V_TA_DEPOSITO", "D'ARCO", "Descripcion", nullptr, 8));
    EXPECT_EQ(o->DatosTabla("V_TA_DEPOSITO", "D'ARCO", "ID", "Descripcion", 8), QVariant("3"));
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, MaximumArticleSkipsCodesBeginningWithZero)
{
    // The demo articles run from 10001 to 120111, stored right-aligned to 25.
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    QString cond;
    // The condition pointer is an output. It stays empty when the first maximum does not begin
    // with "0", and no second query is run.
    EXPECT_EQ(o->BuscaMaximo("V_MA_ARTICULOS", "idarticulo", QVariant(), &cond), QVariant(120111.0));
    EXPECT_EQ(cond, "");  // nothing began with "0": no second question

    // Codes beginning with "0" (after blanks or not) sort above every right-aligned code.
    db.exec("UPDATE MA_ARTICULOS SET IDARTICULO = '0999' WHERE trim(IDARTICULO) = '10001'");
    db.exec("UPDATE MA_ARTICULOS SET IDARTICULO = ' 0500000' WHERE trim(IDARTICULO) = '10002'");
    EXPECT_EQ(o->BuscaMaximo("V_MA_ARTICULOS", "idarticulo", QVariant(), &cond), QVariant(120111.0));
    // When the first maximum begins with "0" after its leading blanks, the condition is set to
    // exclude those codes and the maximum is read again, which gives 120111.
    EXPECT_EQ(cond, " substring(ltrim(idarticulo),1,1)<>'0'");
}

TEST_F(DbDllTest, EmptyTablesGiveZero)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    ASSERT_TRUE(o->EjecutaConsultaSQL(QStringLiteral("CREATE TABLE T_VACIA (N INTEGER, C VARCHAR(10))")));
    // On an empty table the minimum, maximum and last code all come back as 0.0, not as null.
    EXPECT_EQ(o->BuscaMinimo("T_VACIA", "N"), QVariant(0.0));
    EXPECT_EQ(o->BuscaMaximo("T_VACIA", "N"), QVariant(0.0));
    EXPECT_EQ(o->BuscaUltimoCodigo("T_VACIA", "N", QVariant(), ""), QVariant(0.0));
    o->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_VACIA (N, C) VALUES (12, '12abc')"));
    // The last code of a text column is read as its leading number, so "12abc" gives 12.0.
    EXPECT_EQ(o->BuscaUltimoCodigo("T_VACIA", "C", QVariant(), " N > 0"), QVariant(12.0));
}

TEST_F(DbDllTest, ExisteEnTablaSTUsesTheMainConnection)
{
    abrir(QStringLiteral("ADMIN"));
    DB_Dll* otro = g_DB_DllInterno();  // never opened
    // The object was never opened, yet the search runs through the main object's connection. The
    // value is not trimmed, so only the padded "   4" matches the stored code.
    EXPECT_TRUE(otro->ExisteEnTablaST("V_TA_DEPOSITO", "   4", "IdDeposito", nullptr, 8));
    EXPECT_FALSE(otro->ExisteEnTablaST("V_TA_DEPOSITO", "4", "IdDeposito", nullptr, 8));  // not trimmed
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, LookupErrorsAskTheOperator)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    prompt.answers.enqueue(platform::vbAbort);
    // A failing look-up shows its own box and returns false when the answer is Abort.
    EXPECT_FALSE(o->ExisteEnTabla("NO_EXISTE", "1", "C", nullptr, 8));
    ASSERT_EQ(prompt.seen.size(), 1);
    EXPECT_EQ(prompt.seen[0].title, "Aviso al Operador");
    EXPECT_EQ(prompt.seen[0].style, 18);

    // The read reports its own failure; the look-up then has no row to give.
    prompt.seen.clear();
    prompt.answers.enqueue(platform::vbAbort);
    // Here the read shows the box instead, with the AbrirRecordset routine in its title, and the
    // look-up returns an empty text.
    EXPECT_EQ(o->DatosTabla("NO_EXISTE", "1", "C", "C", 8, "", false, true), QVariant(""));
    ASSERT_EQ(prompt.seen.size(), 1);
    EXPECT_TRUE(prompt.seen[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
}

// ---- Restricted users ------------------------------------------------------------------

TEST_F(DbDllTest, RestrictedUserReadsTheViewsAdministratorTheTables)
{
    // The counts go straight to the database through the test helper, bypassing the object's
    // rewriting, so they are the true totals.
    const int todos = contar("SELECT COUNT(*) FROM V_TA_DEPOSITO");
    const int visibles = contar("SELECT COUNT(*) FROM V_TA_DEPOSITO WHERE Confidencial = 0");
    ASSERT_LT(visibles, todos);

    DB_Dll* o = abrir(QStringLiteral("DEPOSITO"));
    ASSERT_FALSE(o->gEsAdmin);
    QString sql = QStringLiteral("SELECT * FROM V_TA_DEPOSITO ORDER BY ID");
    Recordset rs;
    ASSERT_TRUE(o->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true));
    // For a restricted user, with confidentiality switched on in the fixture, V_TA_DEPOSITO is
    // rewritten in the caller's own text to SS_V_TA_DEPOSITO, which shows only the
    // non-confidential rows.
    EXPECT_EQ(sql, "SELECT * FROM SS_V_TA_DEPOSITO ORDER BY ID");
    EXPECT_EQ(rs.RecordCount(), visibles);
    EXPECT_FALSE(o->ExisteEnTabla("V_TA_DEPOSITO", "10", "IdDeposito", nullptr, 8));

    // The marker forces the base table.
    sql = QStringLiteral("SELECT * FROM @Admin_V_TA_DEPOSITO ORDER BY ID");
    ASSERT_TRUE(o->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true));
    EXPECT_EQ(sql, "SELECT * FROM V_TA_DEPOSITO ORDER BY ID");
    EXPECT_EQ(rs.RecordCount(), todos);
    o->CierraRecordset(rs);
    EXPECT_EQ(rs.State(), platform::adStateClosed);
    o->CierraRecordset(rs);  // already closed: nothing

    releaseDB_Dll();
    DB_Dll* admin = abrir(QStringLiteral("ADMIN"));
    sql = QStringLiteral("SELECT * FROM V_TA_DEPOSITO ORDER BY ID");
    Recordset rs2;
    // For an administrator the text is not rewritten, and every row is read.
    ASSERT_TRUE(admin->AbrirRecordset(sql, rs2));
    EXPECT_EQ(sql, "SELECT * FROM V_TA_DEPOSITO ORDER BY ID");
    EXPECT_EQ(rs2.RecordCount(), todos);
    EXPECT_TRUE(admin->ExisteEnTabla("V_TA_DEPOSITO", "10", "IdDeposito", nullptr, 8));
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, StatementsKeepBaseTablesUnlessDropAndCreate)
{
    DB_Dll* o = abrir(QStringLiteral("DEPOSITO"));
    // Statements drop the "@Admin_" marker too, and n receives the number of rows changed.
    QString sql = QStringLiteral("UPDATE @Admin_V_TA_DEPOSITO SET Descripcion = 'X' WHERE ID = 10");
    long n = -1;
    EXPECT_TRUE(o->EjecutaConsultaSQL(sql, &n));
    EXPECT_EQ(sql, "UPDATE V_TA_DEPOSITO SET Descripcion = 'X' WHERE ID = 10");
    EXPECT_EQ(n, 1);
    // In a text that drops and creates a view, the view names inside it are rewritten for a
    // restricted user, as in reads.
    sql = QStringLiteral("DROP VIEW IF EXISTS V_X; CREATE VIEW V_X AS SELECT * FROM V_TA_DEPOSITO WHERE 1=1");
    o->EjecutaConsultaSQL(sql);
    EXPECT_EQ(sql, "DROP VIEW IF EXISTS V_X; CREATE VIEW V_X AS SELECT * FROM SS_V_TA_DEPOSITO WHERE 1=1");
}

// ---- Lost connection -------------------------------------------------------------------

TEST_F(DbDllTest, ReintentaConectarAfterTheConnectionWasClosedUnderIt)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    // Closing the connection under the object makes the next read find it closed and reconnect by
    // itself.
    o->gCnn->Close();

    Recordset rs;
    ASSERT_TRUE(o->AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO ORDER BY ID"), rs));
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
    // After the reconnection the command timeout is 5.
    EXPECT_EQ(o->gCnn->CommandTimeout, 5);
    EXPECT_EQ(rs.value("ID").toInt(), 1);
    EXPECT_TRUE(prompt.seen.isEmpty());

    // Directly, on a closed connection: reopened without a box.
    rs.Close();
    o->gCnn->Close();
    o->ReintentaConectar();
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, ReconnectionImpossibleAsksAndNoEndsTheProgram)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    o->gCnn->Close();
    // Renaming the database file makes every reconnection fail until it is put back.
    ASSERT_TRUE(QFile::rename(db.file(), db.file() + ".movido"));

    // Yes retries once more and fails again; No then asks the program to end, which the fixture
    // counts in finesPedidos.
    prompt.answers.enqueue(platform::vbYes);
    prompt.answers.enqueue(platform::vbNo);
    Recordset rs;
    EXPECT_FALSE(o->AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO"), rs));
    EXPECT_EQ(finesPedidos, 1);
    EXPECT_FALSE(o->gOpenFlag);
    ASSERT_EQ(prompt.count("msgbox"), 2);
    for (const auto& b : prompt.seen) {
        EXPECT_EQ(b.title, "AVISO AL OPERADOR");
        EXPECT_EQ(b.style, 20);
        EXPECT_TRUE(b.text.contains("Se perdio la conexion con la base de datos " + db.dbName() + "\r\n Servidor "
                                    + db.server()));
    }

    // Yes after the file is back: reconnected, the read runs.
    prompt.seen.clear();
    ASSERT_TRUE(QFile::rename(db.file() + ".movido", db.file()));
    // With the file back, the next read reconnects without a box, and gOpenFlag is true again.
    EXPECT_TRUE(o->AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO"), rs));
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, RepeatedLossInOneCallEndsInTheErrorBox)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    // The failed statement leaves an error in the main connection's list before the read is tried.
    o->EjecutaConsultaSQL(QStringLiteral("SELECT * FROM NO_EXISTE"));  // leaves a provider error behind
    platform::Connection cerrada;                                     // an active connection that never opens
    prompt.answers.enqueue(platform::vbAbort);
    Recordset rs;
    // The never-opened connection is passed as the one to use, so the object's own connection
    // stays open and no end is asked for.
    EXPECT_FALSE(o->AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO"), rs, &cerrada));
    // The automatic reconnections are bounded: one box, and the routine's name on it.
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_TRUE(prompt.seen[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(finesPedidos, 0);
    EXPECT_TRUE(o->gOpenFlag);
}

// ---- Statements ------------------------------------------------------------------------

TEST_F(DbDllTest, FailingStatementLeavesItsErrorReadable)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    // EjecutaConsultaSQL reports failure without a box and leaves both gUltimoError and the
    // connection's error list to read.
    EXPECT_FALSE(o->EjecutaConsultaSQL(QStringLiteral("INSERT INTO NO_EXISTE (A) VALUES (1)")));
    EXPECT_NE(o->gUltimoError.Number, 0);
    EXPECT_GE(o->gCnn->errors().Count(), 1);
    EXPECT_TRUE(prompt.seen.isEmpty());

    // Duplicate key: a constraint error, no box from either member.
    EXPECT_FALSE(o->EjecutaConsultaRSQL(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre) VALUES ('ADMIN')")));
    EXPECT_EQ(o->gUltimoError.Number, platform::adoerr::Constraint);
    EXPECT_TRUE(prompt.seen.isEmpty());

    // A success clears the last error, and the list tells about that statement only.
    long n = 0;
    EXPECT_TRUE(o->EjecutaConsultaSQL(QStringLiteral("UPDATE TA_USUARIOS SET NombreCompleto = 'A' WHERE Nombre = 'ADMIN'"), &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(o->gUltimoError.Number, 0);
    EXPECT_EQ(o->gCnn->errors().Count(), 0);

    // Errors outside the known set are shown by the showing member, unless the text holds "TRANS".
    o->gCnn->Close();
    EXPECT_FALSE(o->EjecutaConsultaRSQL(QStringLiteral("UPDATE TA_USUARIOS SET NombreCompleto = 'B'")));
    EXPECT_EQ(o->gUltimoError.Number, platform::adoerr::ConnectionClosed);
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_EQ(prompt.seen[0].title, "Aviso al operador!!!");
    EXPECT_EQ(prompt.seen[0].style, 16);
    // The same error on a text containing "TRANS" is not shown, and the box count stays at one.
    EXPECT_FALSE(o->EjecutaConsultaRSQL(QStringLiteral("BEGIN TRANSACTION UPDATE TA_USUARIOS SET NombreCompleto = 'B'")));
    EXPECT_EQ(prompt.count("msgbox"), 1);
}

TEST_F(DbDllTest, StatementReturnsItsRecordsetAndClosingMidEditIsSilent)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    std::unique_ptr<Recordset> devuelto;
    // A SELECT run as a statement hands its rows back through the third argument.
    EXPECT_TRUE(o->EjecutaConsultaSQL(QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_DEPOSITO"), nullptr, &devuelto));
    ASSERT_TRUE(devuelto);
    EXPECT_EQ(devuelto->value("N").toInt(), contar("SELECT COUNT(*) FROM V_TA_DEPOSITO"));

    Recordset rs;
    ASSERT_TRUE(o->AbrirRecordset(QStringLiteral("SELECT * FROM TA_MENU"), rs, nullptr, platform::adOpenDynamic,
                                  platform::adLockOptimistic, -1, true));
    // A new row is left pending, and CierraRecordset closes without saving it and without asking.
    rs.AddNew();
    rs.Fields("Clave").setValue(QStringLiteral("NUEVA"));
    o->CierraRecordset(rs);
    EXPECT_EQ(rs.State(), platform::adStateClosed);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TA_MENU WHERE Clave = 'NUEVA'"), 0);
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(DbDllTest, OpenLocalADODB)
{
    DB_Dll* o = g_DB_DllInterno();
    // With the local provider and an empty file name, the file dialog is opened. Cancelling it,
    // with no text queued, opens nothing and leaves gConnString as it was.
    o->gProveedor = DB_Dll::pJETOLEDB40();
    o->gConnString = QStringLiteral("antes");
    // No file named and the file dialog cancelled: nothing opened.
    o->OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Password"));
    EXPECT_EQ(o->gCnn->State(), platform::adStateClosed);
    EXPECT_EQ(o->gConnString, "antes");
    ASSERT_EQ(prompt.count("open"), 1);
    EXPECT_EQ(prompt.seen[0].title, "Buscar Base de Datos");

    // The file chosen in the dialog is opened.
    prompt.texts.enqueue(db.file());
    o->OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Password"));
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
    EXPECT_EQ(o->gDBName, db.file());
    // The chosen file becomes gDBName. The second and third arguments appear in the connection
    // text as key names, each with an empty value.
    EXPECT_EQ(o->gConnString,
              "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + db.file() + ";User ID=;Password=;");
}

// ---- Schema tests ----------------------------------------------------------------------

TEST_F(DbDllTest, SchemaTestsAndAddField)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    // Table names are trimmed and matched without regard to case, and views count as tables.
    EXPECT_TRUE(o->ExisteTablaDB(" ta_usuarios "));
    EXPECT_TRUE(o->ExisteTablaDB("SS_V_TA_DEPOSITO"));  // views count
    EXPECT_FALSE(o->ExisteTablaDB("NO_EXISTE"));
    EXPECT_TRUE(o->ExisteCampoDB("TA_USUARIOS", " administrador"));
    EXPECT_FALSE(o->ExisteCampoDB("TA_USUARIOS", "NO_EXISTE"));

    // The column is added with the given type, and the existing row takes 0 in it.
    EXPECT_TRUE(o->VerCampoDB("TA_USUARIOS", "CANTIDAD", true, "numeric(18,2)", false, 0));
    EXPECT_TRUE(o->ExisteCampoDB("TA_USUARIOS", "CANTIDAD"));
    EXPECT_EQ(db.scalar("SELECT CANTIDAD FROM TA_USUARIOS WHERE Nombre = 'ADMIN'").toInt(), 0);
    // Asked not to add: nothing added, and true.
    EXPECT_TRUE(o->VerCampoDB("TA_USUARIOS", "OTRA", false, "int", true));
    EXPECT_FALSE(o->ExisteCampoDB("TA_USUARIOS", "OTRA"));
    // A column that cannot be added is not reported as there.
    EXPECT_FALSE(o->VerCampoDB("TA_USUARIOS", "MALA", true, "int", false));
    EXPECT_TRUE(prompt.seen.isEmpty());

    // The connection tells the engine, not the provider text kept beside it.
    o->gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    // Changing the provider text does not make the connection Oracle, so a missing column is still
    // reported as missing.
    EXPECT_FALSE(o->ExisteCampoDB("TA_USUARIOS", "CUALQUIERA"));
}

// ---- Error box and log -----------------------------------------------------------------

TEST_F(DbDllTest, ErrorBoxAndLogLines)
{
    DB_Dll* o = g_DB_Dll();
    o->setArchivoErrores(logFile());
    // The log path reads back as a QVariant holding the path that was set.
    EXPECT_EQ(o->ArchivoErrores().toString(), logFile());

    platform::ErrorInfo e{3709, 0, QStringLiteral(" Conexion cerrada "), QString(), QStringLiteral("ADODB.Recordset")};
    prompt.answers.enqueue(platform::vbRetry);
    // The return is the code of the answer given, so Retry comes back as 4. The title is the error
    // source, " - ", the routine name and a fixed ending, and the text carries the number and the
    // trimmed description.
    EXPECT_EQ(o->TratamientoErrores(e, std::nullopt, QStringLiteral("AbrirRecordset")), 4);
    ASSERT_EQ(prompt.seen.size(), 1);
    EXPECT_EQ(prompt.seen[0].title, "ADODB.Recordset - AbrirRecordset Aviso al operador!!! - 5 ");
    EXPECT_EQ(prompt.seen[0].text, "Ha ocurrido el Siguiente Error (3709) Conexion cerrada");
    EXPECT_EQ(prompt.seen[0].style, 18);

    prompt.answers.enqueue(platform::vbYes);
    EXPECT_EQ(o->TratamientoErrores(e, 36), 6);
    // Without a routine name the title has no " - " between the source and the fixed ending.
    EXPECT_EQ(prompt.seen[1].title, "ADODB.Recordset Aviso al operador!!! - 5 ");
    prompt.answers.enqueue(platform::vbOK);
    // An OK answer is still logged, with an empty answer text at the end of the line.
    o->TratamientoErrores(e, 0, QStringLiteral("X"));

    // Number 0: nothing shown, nothing written.
    EXPECT_EQ(o->TratamientoErrores(platform::ErrorInfo{}, std::nullopt, QStringLiteral("Y")), 0);
    EXPECT_EQ(prompt.seen.size(), 3);

    const QStringList l = lineasLog();
    ASSERT_EQ(l.size(), 3);
    // Every log line starts with the date and time as dd-mm-yyyy hh:mm:ss, and each answer is
    // logged under its Spanish name.
    const QString fecha = QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d");
    EXPECT_TRUE(QRegularExpression(fecha + " Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error \\(3709\\) "
                                           "Conexion cerrada Respondió : Reintentar$")
                    .match(l[0])
                    .hasMatch())
        << l[0].toStdString();
    EXPECT_TRUE(QRegularExpression(fecha + " Rutina:  Mensaje .* Respondió : Sí$").match(l[1]).hasMatch())
        << l[1].toStdString();
    EXPECT_TRUE(l[2].endsWith(" Rutina: - X Mensaje Ha ocurrido el Siguiente Error (3709) Conexion cerrada Respondió : "))
        << l[2].toStdString();

    // A log that cannot be written still gives the answer.
    o->gLogErr = QDir(logDir.path()).filePath("falta/QVERR.LOG");
    prompt.answers.enqueue(platform::vbIgnore);
    EXPECT_EQ(o->TratamientoErrores(e), 5);
}

TEST_F(DbDllTest, EmptyLogPathWritesInTheProgramFolder)
{
    const QByteArray antes = qgetenv("SM_PROGRAM_DIR");
    // The old value is saved first and put back afterwards, so later tests see the environment as
    // it was.
    qputenv("SM_PROGRAM_DIR", (logDir.path() + "/").toUtf8());
    DB_Dll* o = g_DB_DllInterno();
    // With no log path set, the line goes to QVERR.LOG in SM_PROGRAM_DIR. That is the same file
    // the fixture's logFile names, so lineasLog can read it.
    o->gLogErr.clear();
    prompt.answers.enqueue(platform::vbRetry);
    EXPECT_EQ(o->TratamientoErrores(platform::ErrorInfo{5, 0, "x", QString(), "s"}, std::nullopt, QStringLiteral("R")), 4);
    if (antes.isNull())
        qunsetenv("SM_PROGRAM_DIR");
    else
        qputenv("SM_PROGRAM_DIR", antes);
    ASSERT_EQ(lineasLog().size(), 1);
    EXPECT_TRUE(lineasLog()[0].endsWith(" Rutina: - R Mensaje Ha ocurrido el Siguiente Error (5) x Respondió : Reintentar"));
}

TEST_F(DbDllTest, FailedReadIsLoggedWithTheAnswerAndNoPassword)
{
    DB_Dll* o = abrir(QStringLiteral("ADMIN"));
    prompt.answers.enqueue(platform::vbAbort);
    Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM NO_EXISTE");
    // A failed read leaves the recordset closed, after one box for the Abort answer.
    EXPECT_FALSE(o->AbrirRecordset(sql, rs));
    EXPECT_EQ(rs.State(), platform::adStateClosed);
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_TRUE(prompt.seen[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));

    // An error text that carries a connection text never shows or logs its password.
    platform::ErrorInfo e{-2147467259, 0, "No se pudo abrir " + o->gConnString, QString(), QStringLiteral("x")};
    prompt.answers.enqueue(platform::vbIgnore);
    o->TratamientoErrores(e, std::nullopt, QStringLiteral("AbrirRecordset"));
    // ... nor when a driver repeats the password alone.
    e.Description = QStringLiteral("Login failed (clave-secreta)");
    prompt.answers.enqueue(platform::vbIgnore);
    o->TratamientoErrores(e, std::nullopt, QStringLiteral("AbrirRecordset"));

    const QStringList l = lineasLog();
    // The three lines are the read's Abort, followed by the two Ignore answers below it.
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[0].contains(" Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error ("));
    EXPECT_TRUE(l[0].endsWith(" Respondió : Abortar"));
    EXPECT_TRUE(l[1].endsWith(" Respondió : Ignorar"));
    for (const QString& x : l)
        EXPECT_FALSE(x.contains("clave-secreta"));
    for (const auto& b : prompt.seen)
        EXPECT_FALSE(b.text.contains("clave-secreta"));
}

} // namespace
