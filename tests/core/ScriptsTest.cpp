/*
 * Checks ModGlobal_GActualizarDatoScript, which runs a list of SQL statements as one transaction
 * on the global connection. It reports through reference arguments: the error flag, the error
 * number, the text sent and a message. The tests read the fixture's database to confirm that all
 * statements are applied or none, that each failure adds one AUX_ERR row, and whether a message
 * box appears. Most tests call open() first to get a live global connection; the closed-connection
 * test does not.
 */
#include "CoreFixture.h"

#include "common/SpeakAs.h"
#include "core/Scripts.h"

class ScriptsTest : public CoreDbTest {};

TEST_F(ScriptsTest, AllStatementsCommitTogether)
{
    open();
    QStringList script{QString(),
                       QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('M1', 'Uno', 'p1')"),
                       QStringLiteral("  "),
                       QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('M2', 'Dos', 'p2')"),
                       QString()};
    bool hayError = true;
    std::int32_t numero = -1;
    QString texto, mensaje = QStringLiteral("untouched");
    // The flags are passed by position. The tests show that a true first flag hides the box and
    // the number prefix on a duplicate, and a false last argument keeps any failure from showing a
    // box.
    ModGlobal_GActualizarDatoScript(script, hayError, numero, false, false, texto, mensaje, true);
    EXPECT_FALSE(hayError);
    EXPECT_EQ(numero, 0);
    // The recorded text starts with a BEGIN TRANSACTION header and ends each sent statement with a
    // CR. The three CRs before the first statement are part of the expected form.
    EXPECT_EQ(texto, QStringLiteral("BEGIN TRANSACTION \r\r\r") + script[1] + QStringLiteral("\r") + script[3] +
                         QStringLiteral("\r"));
    // On success the message argument is left exactly as it was.
    EXPECT_EQ(mensaje, "untouched");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_MENU WHERE Clave IN ('M1','M2')"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AUX_ERR"), 0);
    // The transaction is closed after a commit, not only after a rollback.
    EXPECT_FALSE(g_DB_Dll()->gCnn->inTransaction());
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(ScriptsTest, FailingMiddleStatementLeavesNothingAppliedAndOneErrorRow)
{
    open();
    db.exec("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('DUP', 'x', 'x')");
    QStringList script{QString(),
                       QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('M1', 'Uno', 'p1')"),
                       QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('DUP', 'Dos', 'p2')"),
                       QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('M3', 'Tres', 'p3')")};
    bool hayError = false;
    std::int32_t numero = 0;
    QString texto, mensaje;
    ModGlobal_GActualizarDatoScript(script, hayError, numero, false, false, texto, mensaje, true);
    EXPECT_TRUE(hayError);
    // The error number is the engine's code for the refused insert, and the message starts with
    // that code followed by a colon.
    EXPECT_EQ(numero, 2627);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("2627 : "))) << mensaje.toStdString();
    // M1 came before the failing statement and is still gone, so the whole script was rolled back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_MENU WHERE Clave IN ('M1','M3')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_MENU"), 1);
    EXPECT_FALSE(g_DB_Dll()->gCnn->inTransaction());

    const auto rows = db.rows("SELECT Proceso, Fecha, Error, Descripcion, SQL, pc, Usuario FROM AUX_ERR");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0][0].toString().isEmpty());
    // The error row's date is two-digit day, month and year with hours and minutes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                    .match(rows[0][1].toString()).hasMatch()) << rows[0][1].toString().toStdString();
    EXPECT_EQ(rows[0][2].toInt(), 2627);
    EXPECT_EQ(rows[0][3].toString(), mensaje);
    // The SQL column stores the full text that was sent, header included.
    EXPECT_EQ(rows[0][4].toString(), texto);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("BEGIN TRANSACTION ")));
    EXPECT_EQ(rows[0][6].toString(), "ADMIN");

    ASSERT_EQ(prompt.seen.size(), 1);
    EXPECT_EQ(prompt.seen[0].title, "Aviso al Operador!");
    EXPECT_EQ(prompt.seen[0].style, 16);
    EXPECT_EQ(prompt.seen[0].text, mensaje);
}

TEST_F(ScriptsTest, SilencedDuplicateAndQuietRunsStillRollBackAndRecord)
{
    open();
    db.exec("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('DUP', 'x', 'x')");
    QStringList script{QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('DUP', 'Dos', 'p2')")};
    bool hayError = false;
    std::int32_t numero = 0;
    QString texto, mensaje;
    // A true first flag means no box and a bare description without the code prefix. The error row
    // is still written, but with an empty description.
    ModGlobal_GActualizarDatoScript(script, hayError, numero, true, false, texto, mensaje, true);
    EXPECT_TRUE(hayError);
    EXPECT_FALSE(mensaje.startsWith(QStringLiteral("2627")));  // the bare description
    EXPECT_FALSE(mensaje.isEmpty());
    EXPECT_TRUE(prompt.seen.isEmpty());
    EXPECT_EQ(db.scalar("SELECT Descripcion FROM AUX_ERR").toString(), "");

    QStringList bad{QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")};
    // A statement on a missing table, run with the last argument false, still fails and adds a
    // second error row without any box.
    ModGlobal_GActualizarDatoScript(bad, hayError, numero, false, false, texto, mensaje, false);
    EXPECT_TRUE(hayError);
    EXPECT_NE(numero, 0);
    EXPECT_TRUE(prompt.seen.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM AUX_ERR"), 2);
}

TEST_F(ScriptsTest, BlankScriptSendsNothing)
{
    open();
    QStringList script{QString(), QStringLiteral("   "), QString()};
    bool hayError = true;
    std::int32_t numero = 77;
    QString texto = QStringLiteral("t"), mensaje = QStringLiteral("m");
    // An all-blank script sends nothing and leaves every output argument untouched, including an
    // error flag already set to true.
    ModGlobal_GActualizarDatoScript(script, hayError, numero, false, false, texto, mensaje, true);
    EXPECT_FALSE(hayError);
    EXPECT_EQ(numero, 77);
    EXPECT_EQ(texto, "t");
    EXPECT_EQ(mensaje, "m");
}

TEST(ScriptFormats, DateTimeTexts)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 33));
    // The date and time formats give dd/MM/yy and HH:mm, and the seconds are dropped.
    EXPECT_EQ(t.toString(ModGlobal_FormatoFechaHora()), "05/03/24 14:07");
    EXPECT_EQ(t.toString(ModGlobal_FormatoFecha()) + " " + t.toString(ModGlobal_FormatoHora()), "05/03/24 14:07");
}

TEST_F(ScriptsTest, ClosedConnectionIsAFailureNotASuccess)
{
    // There is no open() call here, so the global connection is closed and the call has to report
    // a failure with a code and a message.
    QStringList script{QStringLiteral("INSERT INTO TA_MENU (Clave) VALUES ('M1')")};
    bool hayError = false;
    std::int32_t numero = 0;
    QString texto, mensaje;
    ModGlobal_GActualizarDatoScript(script, hayError, numero, false, false, texto, mensaje, false);
    EXPECT_TRUE(hayError);
    EXPECT_NE(numero, 0);
    EXPECT_FALSE(mensaje.isEmpty());
}

// A statement the data layer refuses before it reaches the engine leaves no entry in the
// errors list; the script still fails whole.
TEST_F(ScriptsTest, StatementRefusedBeforeTheEngineFailsTheScript)
{
    DB_Dll* o = g_DB_Dll();
    o->gServidor = db.server();
    o->gDBName = db.dbName();
    o->gUsuario = QStringLiteral("ADMIN");
    o->OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(o->gOpenFlag);
    platform::ConnectionTestAccess::speakAs(*o->gCnn, platform::Engine::Oracle);  // statements take the Oracle path
    QStringList script{QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre) VALUES ('M1', 'Uno')"),
                       QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre) VALUES ('M2, 'Dos')")};
    bool hayError = false;
    std::int32_t numero = 0;
    QString texto, mensaje;
    ModGlobal_GActualizarDatoScript(script, hayError, numero, false, false, texto, mensaje, false);
    EXPECT_TRUE(hayError);
    EXPECT_FALSE(mensaje.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TA_MENU WHERE Clave = 'M1'"), 0);
    EXPECT_FALSE(o->gCnn->inTransaction());
}
