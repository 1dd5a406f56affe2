// A connection through Oracle's provider speaks Oracle: the data layer's
// rewrite and the grid's page and count texts are Oracle's, decided by the
// provider when the connection opens (no Oracle server needed: the engine is
// known once the text is read).

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/GridQuery.h"
#include "grid/QStringPrint.h"
#include "platform/ui/ScriptedPrompt.h"

#include <gtest/gtest.h>

TEST(OracleProvider, TheConnectionsTextsAreOracles)
{
    platform::ScriptedPrompt prompt;
    DB_Dll* o = g_DB_Dll();
    o->gServidor = QStringLiteral("#");  // the dialog's and the argument text's mark of Oracle
    o->gDBName = QStringLiteral("ORCL");
    o->gUsuario = QStringLiteral("u");
    o->gUserPassWord = QStringLiteral("p");
    o->OpenServerADODB(false, 3, QString(), false, false);
    EXPECT_TRUE(o->gConnString.startsWith(QStringLiteral("Provider=OraOLEDB.Oracle.1;"))) << o->gConnString.toStdString();
    EXPECT_FALSE(o->gOpenFlag);  // no server here
    ASSERT_EQ(o->gCnn->engine(), platform::Engine::Oracle);

    EXPECT_EQ(o->ORACLE_Dicc(QStringLiteral("SELECT TOP 10 IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = '' "
                                            "ORDER BY IDARTICULO")),
              "SELECT  IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO  IS NULL     AND ROWNUM <= 10  ORDER BY IDARTICULO");

    grid::GridQuery q;
    q.sql = QStringLiteral("SELECT A, B FROM T WHERE X = 1  ");
    q.pageSize = 50;
    q.campos = QStringLiteral("[A]|[B]");
    q.orderBy = QStringLiteral(" Order by [A] Asc ");
    q.ordenSent = 3;
    q.dialect = o->gCnn->engine();
    q.cargarEquivalencias();
    q.armarWhere();
    EXPECT_EQ(q.buildQuery(3),
              "SELECT  [A],[B]  FROM (SELECT * FROM (SELECT *  FROM T WHERE ID NOT IN (SELECT ID FROM (SELECT ID FROM T "
              "WHERE X = 1    Order by [A] Asc , ID) WHERE ROWNUM<=100)  and X = 1    Order by [A] Asc , ID) WHERE "
              "ROWNUM<=50)  Paginacion WHERE X = 1    Order by [A] Asc , ID");
    EXPECT_EQ(q.buildCountQuery(), "SELECT COUNT(*) AS Cantidad FROM (SELECT 1 AS Uno FROM T WHERE X = 1  ) Conteo");
    EXPECT_FALSE(q.keysetQuery().has_value());  // pages are counted off on Oracle
    releaseDB_Dll();
}
