/*
 * Checks what the shared lookup service reads when it is made: with an open connection it takes
 * its stock and search settings from TA_CONFIGURACION, and made before any connection it reads
 * nothing. Releasing it lets the next access build and read again.
 */
#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "core/Globals.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ui/ScriptedPrompt.h"

#include <gtest/gtest.h>

class LookupServiceTest : public ::testing::Test {
protected:
    // Both shared objects are released after each test, so every test starts with a fresh service.
    void TearDown() override
    {
        releaseLib_ClsCons3();
        releaseDB_Dll();
    }
    void open() { ASSERT_TRUE(openMain(db)->gOpenFlag); }
    TestDb db;
    platform::ScriptedPrompt prompt;
};

TEST_F(LookupServiceTest, CreationReadsItsConfigurationKeys)
{
    open();
    settings().g_TablaConfiguracion.clear();
    db.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MostrarStockenConsultas','SI'),"
            "('Stk_Nivel1','255'),('Stk_Nivel2',''),('Stk_Nivel3',NULL),('UsaConsultaLike','si')");
    Lib_ClsCons3* s = g_Lib_ClsCons3();
    EXPECT_EQ(s, g_Lib_ClsCons3());  // one shared instance
    EXPECT_EQ(s->MuestraStock, "SI");
    EXPECT_EQ(s->StkNivel1, QVariant(QStringLiteral("255")));
    EXPECT_EQ(s->StkNivel2, QVariant(static_cast<qint32>(0)));  // empty text: the number 0
    EXPECT_EQ(s->StkNivel3, QVariant(static_cast<qint32>(0)));  // Null reads as empty
    EXPECT_EQ(s->StkNivel4, QVariant(QStringLiteral(" ")));     // missing key: one blank
    EXPECT_TRUE(s->usaConsultaLike());
    ASSERT_TRUE(s->CmpsDevueltos && s->Valores);
    EXPECT_TRUE(s->CmpsDevueltos->isEmpty());
    EXPECT_FALSE(s->Cantidades);
    EXPECT_FALSE(s->gUsarMascarasConsultas);
    EXPECT_TRUE(s->CampoDevuelto.isEmpty());

    // Releasing drops the instance, so the changed UsaConsultaLike value is seen only by the new
    // one made below.
    releaseLib_ClsCons3();
    EXPECT_FALSE(hasLib_ClsCons3());
    db.exec("UPDATE TA_CONFIGURACION SET VALOR='NO' WHERE CLAVE='UsaConsultaLike'");
    EXPECT_FALSE(g_Lib_ClsCons3()->usaConsultaLike());  // a new instance reads again
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(LookupServiceTest, CreatedBeforeTheConnectionReadsNothing)
{
    // No open() here, so the service is made without a connection.
    Lib_ClsCons3* s = g_Lib_ClsCons3();
    EXPECT_EQ(s->MuestraStock, "");
    EXPECT_EQ(s->StkNivel1, QVariant(static_cast<qint32>(0)));
    EXPECT_FALSE(s->usaConsultaLike());
}
