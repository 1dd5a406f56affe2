// The data layer's Oracle paths, on the embedded engine made to speak Oracle:
// scripts run statement by statement inside the transactions they name, and
// reads rewritten into Oracle's dialect.

#include "DbDllFixture.h"

#include "platform/ado/Recordset.h"

using platform::Recordset;

namespace {

TEST_F(DbDllTest, OracleScriptRunsStatementByStatement)
{
    DB_Dll* o = abrirComoOracle();
    ASSERT_TRUE(o->gOpenFlag);
    ASSERT_EQ(o->gCnn->engine(), platform::Engine::Oracle);
    EXPECT_TRUE(o->ExisteCampoDB("TA_USUARIOS", "CUALQUIERA"));  // columns are not looked up on Oracle

    long n = 0;
    QString guion = QStringLiteral("SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\nINSERT INTO TA_MENU (Clave, Nombre) VALUES "
                                   "('Z1', 'uno')\r\nGO\r\nCOMMIT TRANSACTION");
    EXPECT_TRUE(o->EjecutaConsultaSQL(guion, &n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(o->gCnn->inTransaction());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TA_MENU WHERE Clave = 'Z1'"), 1);

    // The first failing statement ends the run; earlier ones stay done.
    n = 0;
    EXPECT_FALSE(o->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_MENU (Clave) VALUES ('Z2') INSERT INTO NO_EXISTE "
                                                      "(A) VALUES (1) INSERT INTO TA_MENU (Clave) VALUES ('Z3')"),
                                       &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TA_MENU WHERE Clave IN ('Z2','Z3')"), 1);
}

TEST_F(DbDllTest, OracleScriptFailingInItsTransactionLeavesNoneOfItsRows)
{
    DB_Dll* o = abrirComoOracle();
    ASSERT_TRUE(o->gOpenFlag);
    // A statement failing in the middle of the script's transaction: the rows before it go too.
    long n = 0;
    EXPECT_FALSE(o->EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION INSERT INTO TA_MENU (Clave) VALUES ('Z4') "
                                                      "INSERT INTO NO_EXISTE (A) VALUES (1) INSERT INTO TA_MENU "
                                                      "(Clave) VALUES ('Z5') COMMIT TRANSACTION"),
                                       &n));
    EXPECT_FALSE(o->gCnn->inTransaction());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TA_MENU WHERE Clave IN ('Z4','Z5')"), 0);

    // A script may leave its transaction to the next one, which ends it.
    EXPECT_TRUE(o->EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION INSERT INTO TA_MENU (Clave) VALUES ('Z6')")));
    EXPECT_TRUE(o->gCnn->inTransaction());
    EXPECT_TRUE(o->EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION")));
    EXPECT_FALSE(o->gCnn->inTransaction());
    EXPECT_TRUE(o->EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION INSERT INTO TA_MENU (Clave) VALUES ('Z7')")));
    EXPECT_TRUE(o->EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION")));
    EXPECT_FALSE(o->gCnn->inTransaction());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TA_MENU WHERE Clave = 'Z6'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TA_MENU WHERE Clave = 'Z7'"), 0);
}

TEST_F(DbDllTest, OracleTranslationOnlyGoesToTheOpen)
{
    DB_Dll* o = abrirComoOracle();
    ASSERT_TRUE(o->gOpenFlag);

    const QString texto = QStringLiteral("SELECT ISNULL(Descripcion, '') AS D FROM V_TA_DEPOSITO WHERE ID = 1");
    QString sql = texto;
    Recordset rs;
    // Not allowed to translate: the engine gets the text as written.
    EXPECT_TRUE(o->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, false));
    EXPECT_EQ(rs.value("D").toString(), "CASA CENTRAL");
    // Allowed: the engine gets NVL (unknown here), the caller keeps the untranslated text.
    prompt.answers.enqueue(platform::vbAbort);
    EXPECT_FALSE(o->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true));
    EXPECT_EQ(sql, texto);
    EXPECT_EQ(prompt.count("msgbox"), 1);
}

} // namespace
