// Every T-SQL text the program sends, with its values filled in, run through
// the database layer against the embedded suite schema: none may fail.

#include "common/TestDb.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Chooses how the test body sends a text: Statement goes to Connection::Execute and reads no rows,
// while Read and Updatable open a Recordset, Updatable with the arguments 2 and 3 and Read with 0
// and 1.
enum class Run { Read, Updatable, Statement };

// One parameter of the suite, taken from kExamples; the label and the text are both printed by
// PrintTo, so a failing instance shows which sender's text failed.
struct Example {
    const char* where;  // who sends it
    Run run;
    // The full text as sent, with its values already filled in; the Run value decides which call
    // carries it.
    const char* tsql;
};

// GoogleTest finds this through argument-dependent lookup, so a failing instance is shown as
// "label: text" instead of the raw bytes of the struct.
void PrintTo(const Example& e, std::ostream* os) { *os << e.where << ": " << e.tsql; }

// A page query the grid builds for the sheet, SQL Server form.
#define SHEET_WHERE " WHERE  ( deposito ='   1' OR  deposito ='   2' OR  deposito  is null ) "
// Both macros are joined to the neighbouring literals by string-literal concatenation, so the grid
// page examples repeat exactly the same filter and order in the outer query, the derived table and
// the NOT IN subquery; "grid page" uses SHEET_ORDER three times and SHEET_WHERE twice.
#define SHEET_ORDER " Order by [IDARTICULO] Asc "

// clang-format off
const Example kExamples[] = {
    // look-ups of the database object
    {"ExisteEnTabla text", Run::Read, "SELECT TOP 1  * FROM TA_USUARIOS with(nolock)  WHERE LTRIM(RTRIM(Nombre)) ='admin'"},
    {"ExisteEnTabla date", Run::Read, "SELECT TOP 1 * FROM Control_Acceso with(nolock)  WHERE Ingreso = '05/03/24 14:07' "},
    {"ExisteEnTabla number", Run::Read, "SELECT TOP 1 * FROM V_TA_SEFRINO with(nolock)  WHERE MINIMO = 12.5"},
    {"ExisteEnTabla condition", Run::Read, "SELECT TOP 1 * FROM V_TA_FAMILIAS with(nolock)  WHERE IdFamilia = '01'"},
    {"ExisteEnTabla tree", Run::Read, "SELECT TOP 1  * FROM V_TA_FAMILIAS with(nolock)  WHERE LTRIM(RTRIM(IdFamilia)) ='0101'"},
    {"ExisteEnTablaST", Run::Read, "SELECT * FROM TA_USUARIOS with(nolock)   WHERE Nombre ='admin'"},
    {"ExisteEnTablaST condition", Run::Read, "SELECT * FROM TA_USUARIOS with(nolock)   WHERE Administrador = 1"},
    {"DatosTabla", Run::Read, "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='admin'  AND Administrador = 1"},
    {"DatosTabla untrimmed", Run::Read, "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE nombre ='admin' "},
    {"DatosTabla date", Run::Read, "SELECT TOP 1 * FROM Control_Acceso with(nolock)  WHERE Ingreso = #05/03/2024# "},
    {"DatosTabla number", Run::Read, "SELECT TOP 1 * FROM V_TA_SEFRINO with(nolock)  WHERE MAXIMO = 3"},
    {"BuscaMaximo", Run::Read, "SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS"},
    {"BuscaMaximo again", Run::Read, "SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS WHERE substring(ltrim(idarticulo),1,1)<>'0'"},
    {"BuscaMinimo", Run::Read, "SELECT MIN(MINIMO) AS MENOR FROM V_TA_SEFRINO  with(nolock)  WHERE IDDEPOSITO = '   1'"},
    {"BuscaUltimoCodigo", Run::Read, "SELECT MAX(IDARTICULO) AS MAYOR FROM MA_ARTICULOS WHERE SUSPENDIDO = 0"},
    {"rewrite worked example", Run::Read, "SELECT TOP 10 IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = '' ORDER BY IDARTICULO"},
    {"restricted user", Run::Read, "SELECT TOP 1000 DESCRIPCION,CODIGO FROM SS_MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION"},
    {"AddField", Run::Statement, "ALTER TABLE dbo.TA_USUARIOS ADD CANTIDAD numeric(18,2) Not Null CONSTRAINT DF_TA_USUARIOS_CANTIDAD DEFAULT (0)"},
    {"AddField nullable", Run::Statement, "ALTER TABLE dbo.TA_USUARIOS ADD OBS nvarchar(50) Null "},
    // configuration, access log, server date, scripts, layouts
    {"Cfg", Run::Read, "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'"},
    {"Cfg bracket key", Run::Read, "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA HASTA]'"},
    {"GrabaCfgQV", Run::Updatable, "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'"},
    {"LeerConfiguracion", Run::Read, "Select * from ta_usuarios  with(nolock)  where Nombre = 'admin'"},
    {"task lookup", Run::Read, "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'admin ') AND (TA_MENU.Proceso LIKE '%STOCKMINMAX%')"},
    {"access entry", Run::Statement, "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES ('PC1','ADMIN','STOCKMINMAX','','05/03/24 14:07','admin')\r"},
    {"script commit", Run::Statement, "COMMIT TRANSACTION"},
    {"access exit", Run::Statement, "UPDATE CONTROL_ACCESO  SET EGRESO = '05/03/24 15:30' WHERE EGRESO IS NULL AND  ID = 1"},
    {"server date", Run::Read, "select  getDate() as fecha"},
    {"script of two", Run::Statement, "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')\r\rUPDATE Control_Acceso SET Maquina = 'PC2',Usuario = 'x'  WHERE ID = 2\r"},
    {"script rollback", Run::Statement, "ROLLBACK TRANSACTION"},
    {"error row", Run::Updatable, "select  top 1 * from AUX_ERR  with(nolock) "},
    {"AdaptarSQL", Run::Read, "Select TOP 1 * from Control_Acceso  with(nolock) "},
    {"AdaptarSQL plain", Run::Read, "SELECT TOP 5 * FROM TA_USUARIOS"},
    {"layout delete control", Run::Statement, "DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'frmStockMinMax' AND USUARIO= 'admin' and Nombre = 'QvDbGrid1'"},
    {"layout delete", Run::Statement, "DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'frmStockMinMax' AND USUARIO= 'admin'"},
    {"layout row", Run::Statement, "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES ('frmStockMinMax','admin','TEXTBOX','txtfields','Text','CodigoDesde','10')"},
    {"layout read", Run::Read, "SELECT * FROM TA_CONFIG_FORM  with(nolock)  WHERE FORMULARIO = 'frmStockMinMax' AND USUARIO = 'admin' AND TIPOOBJETO = 'TEXTBOX' AND NOMBRE='txtfields' AND DATAFIELD='CodigoDesde' AND PROPIEDAD='Text' order by id"},
    // the sheet
    {"sheet", Run::Read, "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO FROM VT_SEFRINO  WHERE  IDFamilia >= 'A' AND  IDFamilia <= 'C' AND ( deposito ='   1' OR  deposito ='   2' OR  deposito  is null )"},
    {"sheet with stock", Run::Read, "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito, Stock,MINIMO, MAXIMO FROM VT_SEFRINO_STOCK  WHERE  IDARTICULO LIKE '%10%' AND  DESCRIPCION LIKE '%CAJA%' AND ( deposito ='   1' OR  deposito  is null )"},
    {"sheet below minimum", Run::Read, "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,Stock,  MINIMO, MAXIMO FROM VT_SEFRINO_stock WHERE  ( deposito ='   1' OR  deposito  is null ) AND  (STOCK < MINIMO )"},
    {"level row", Run::Updatable, "select * from V_TA_SEFRINO WHERE iddeposito = '   1' and idarticulo = '                       10'"},
    {"level probe", Run::Read, "SELECT * FROM V_TA_SEFRINO WHERE iddeposito = '   1' and idarticulo = '                       10'"},
    {"level insert", Run::Statement, "INSERT INTO V_TA_SEFRINO  (IDDEPOSITO, IDARTICULO)  Values('   2', '                       10')"},
    {"level update", Run::Statement, "UPDATE V_TA_SEFRINO SET MINIMO = 12.5 WHERE iddeposito = '   1' and idarticulo = '                       10'"},
    {"day-month update", Run::Statement, "UPDATE V_TA_SEFRINO SET DDMM_DESDE = '15/03' WHERE iddeposito = '   1' and idarticulo = '                       10'"},
    {"day-month clear", Run::Statement, "UPDATE V_TA_SEFRINO SET DDMM_HASTA = NULL WHERE iddeposito = '   1' and idarticulo = '                       10'"},
    {"marks", Run::Read, "SELECT MinVISTO,MAXVISTO FROM V_TA_SEFRINO WHERE iddeposito = '   1' and idarticulo = '                       10'"},
    // the grid
    {"grid probe", Run::Read, "SELECT TOP 1 IDARTICULO, DESCRIPCION FROM VT_SEFRINO WHERE IDRUBRO = '   1' "},
    {"grid probe with sub-select", Run::Read, "SELECT TOP 1 IDARTICULO FROM VT_SEFRINO WHERE IDARTICULO IN (SELECT TOP 1 IDARTICULO FROM MA_ARTICULOS) "},
    {"grid column probe", Run::Read, "SELECT TOP 1 [DESCRIPCION], [IDARTICULO] FROM VT_SEFRINO"},
    {"grid column probe all", Run::Read, "SELECT TOP 1 * FROM VT_SEFRINO"},
    {"grid count", Run::Read, "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO FROM VT_SEFRINO " SHEET_WHERE " "},
    {"grid count with search", Run::Read, "SELECT IDARTICULO, DESCRIPCION FROM VT_SEFRINO " SHEET_WHERE " and  CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%caja%' and  CONVERT(NVARCHAR,[IDARTICULO]) LIKE '%10%'"},
    {"grid search all columns", Run::Read, "SELECT IDARTICULO, DESCRIPCION FROM VT_SEFRINO where  ( CONVERT(NVARCHAR,[IDARTICULO]) LIKE '%caja%' or  CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%caja%') "},
    {"grid search date", Run::Read, "SELECT Ingreso, ID FROM Control_Acceso where  ( [Ingreso] = '05/03/24 14:07' or  CONVERT(NVARCHAR,[Maquina]) LIKE '%05/03/24 14:07%') "},
    {"grid page", Run::Read, "SELECT   [IDARTICULO], [DESCRIPCION], [Marca], [Presentacion], [idunidad], [Deposito],  CONVERT(decimal(10,2),[MINIMO]) AS [MINIMO], CONVERT(Decimal(10,2),[MAXIMO]) AS [MAXIMO], ID  FROM (SELECT TOP 50 *  FROM VT_SEFRINO WHERE ID NOT IN (SELECT TOP 100 ID FROM VT_SEFRINO " SHEET_WHERE " " SHEET_ORDER ")  and  ( deposito ='   1' OR  deposito ='   2' OR  deposito  is null )  " SHEET_ORDER ") AS Paginacion " SHEET_WHERE " " SHEET_ORDER},
    {"grid page 1 with search", Run::Read, "SELECT  [IDARTICULO],[DESCRIPCION]  FROM (SELECT TOP 10 *  FROM VT_SEFRINO WHERE ID NOT IN (SELECT TOP 0 ID FROM VT_SEFRINO WHERE IDRUBRO = '   1'   AND DESCRIPCION LIKE '%x%' )  and DESCRIPCION LIKE '%x%' and IDRUBRO = '   1'   ) AS Paginacion WHERE IDRUBRO = '   1'   AND DESCRIPCION LIKE '%x%' "},
    {"grid page with dates", Run::Read, "SELECT   CONVERT(NVARCHAR,[Ingreso],103) AS [Ingreso], [Maquina], ID  FROM (SELECT TOP 50 *  FROM Control_Acceso WHERE ID NOT IN (SELECT TOP 0 ID FROM Control_Acceso   )    ) AS Paginacion  "},
    {"grid chosen columns", Run::Read, "SELECT  convert(nvarchar,[Ingreso],103) as [Ingreso],[Maquina],ID  FROM (SELECT TOP 50 *  FROM Control_Acceso WHERE ID NOT IN (SELECT TOP 50 ID FROM Control_Acceso    Order by [Maquina] Asc , [Ingreso] Desc )    Order by [Maquina] Asc , [Ingreso] Desc ) AS Paginacion    Order by [Maquina] Asc , [Ingreso] Desc "},
    {"grid alias", Run::Read, "SELECT  IDARTICULO as Codigo, Descripcion  FROM (SELECT TOP 50 *  FROM MA_ARTICULOS WHERE ID NOT IN (SELECT TOP 0 ID FROM MA_ARTICULOS   )    ) AS Paginacion  "},
    {"grid join unpaged", Run::Read, "SELECT a.IDARTICULO, s.Stock FROM MA_ARTICULOS a  join MV_STOCK s ON s.IdArticulo = a.IDARTICULO "},
    {"column choice read", Run::Read, "SELECT * FROM TA_CONFIG_FORM WHERE FORMULARIO = 'STOCKMINMAX' AND USUARIO= 'admin' and Nombre = '@QVDBGRID'"},
    {"column choice delete", Run::Statement, "DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'STOCKMINMAX' AND USUARIO= 'admin' and Nombre = '@QVDBGRID'"},
    {"column choice write", Run::Statement, "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES ('STOCKMINMAX','admin','@QvDbGrid','@QVDBGRID','CamposSel','@QvDbGrid','CONVERT(NVARCHAR|[FECHA]|103)AS[FECHA]')"},
    // the lookups
    {"articles", Run::Read, "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION"},
    {"suppliers", Run::Read, "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL"},
    {"customers", Run::Read, "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL"},
    {"warehouses", Run::Read, "SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion"},
    {"warehouses restricted", Run::Read, "SELECT TOP 1000 Descripcion,IdDeposito FROM SS_V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion"},
    {"accounts", Run::Read, "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION"},
    {"definition without order", Run::Read, "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS with(nolock)  WHERE  (SUSPENDIDO = 0) "},
    {"table discovery", Run::Read, "select top 1 * from v_ta_rubros"},
    {"table branch", Run::Read, "SELECT TOP 1000 Descripcion,IdRubro FROM v_ta_rubros  ORDER BY Descripcion"},
    {"table branch where", Run::Read, "SELECT TOP 1000 Descripcion,IdRubro FROM v_ta_rubros WHERE   (IdRubro='   1')  ORDER BY Descripcion"},
    {"families", Run::Read, "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA"},
    {"F5 like", Run::Read, "SELECT TOP 1000 IdArticulo,Descripcion FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0  and Descripcion like '%tor%8%' ORDER BY Descripcion "},
    {"F5 prefix", Run::Read, "SELECT TOP 1000 Descripcion,IdRubro FROM v_ta_rubros  where IdRubro like 'A%B%' "},
    {"F5 empty", Run::Read, "SELECT TOP 1000 Descripcion,IdRubro FROM v_ta_rubros  where IdRubro like '%%' "},
    {"missing article", Run::Statement, "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('05/03/2024 14:07:09','                       10','Tornillo','admin')"},
    {"family tree", Run::Read, "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"},
    {"family tree F5", Run::Read, "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>''  and Descripcion like '%pint%' ORDER BY IdFamilia"},
};
// clang-format on

class TsqlExamples : public ::testing::TestWithParam<Example> {};

// Each instance builds its own schema-only database, seeds the few rows the examples refer to, and
// passes when no AdoError escapes the chosen call; results are never compared, only read to the
// end.
TEST_P(TsqlExamples, RunWithoutError)
{
    // Built inside the test body, so every example gets its own instance, and the ALTER, DELETE
    // and INSERT examples act only on that instance.
    TestDb db(TestDb::SchemaOnly);
    // Warehouse codes are padded to four characters, the same form as the '   1' and '   2' that
    // the sheet and level examples compare with.
    db.exec("INSERT INTO V_TA_DEPOSITO (ID, IdDeposito, Descripcion) VALUES (1, '   1', 'Central'), (2, '   2', 'Norte')");
    // Article codes are padded with leading spaces to the form used in the level examples'
    // literal; article 10 is in family 'B', inside the sheet's 'A' to 'C' range.
    db.exec("INSERT INTO MA_ARTICULOS (ID, IDARTICULO, DESCRIPCION, IdRubro, IdFamilia) VALUES "
            "(1, '                       10', 'CAJA TORNILLO 8', '   1', 'B'), (2, '                       20', 'PINTURA', '   1', '01')");
    // The level row keyed by warehouse '   1' and article 10, the pair named by the level row,
    // probe, update, day-month and marks examples; "level insert" uses warehouse '   2', a pair
    // not seeded here.
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO, MAXIMO) VALUES ('   1', '                       10', 5, 9)");
    // One access row, so the access log and grid examples over Control_Acceso have a row to read.
    db.exec("INSERT INTO Control_Acceso (Maquina, Ingreso) VALUES ('PC1', '05/03/24 14:07')");
    // Family '01' and its child '0101', so the family tree examples have both a root and a row
    // that has a shorter code before it.
    db.exec("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01', 'Pinturas'), ('0101', 'Pinturas latex')");

    const Example& e = GetParam();
    platform::Connection cnn;
    // Open sits outside the try, so an AdoError raised while opening is not turned into the
    // message below; it leaves the test as an uncaught exception.
    cnn.Open(db.connString());
    try {
        if (e.run == Run::Statement) {
            // Only COMMIT TRANSACTION and ROLLBACK TRANSACTION match this test. Each runs on a
            // fresh connection with no transaction open, so a BEGIN TRANSACTION is sent first for
            // them to end. contains and startsWith are case-sensitive here, which works because
            // every example writes TRANSACTION in upper case.
            if (QString::fromUtf8(e.tsql).contains(QLatin1String("TRANSACTION")) && !QString::fromUtf8(e.tsql).startsWith(QLatin1String("BEGIN")))
                cnn.Execute(QStringLiteral("BEGIN TRANSACTION"));  // the script's second batch follows its first
            // Execute reads no rows back; the DDL of the AddField examples also goes through this
            // call.
            cnn.Execute(QString::fromUtf8(e.tsql));
        } else {
            platform::Recordset rs;
            // The cursor and lock arguments depend only on Run: Updatable passes 2 and 3, and the
            // other two kinds pass 0 and 1.
            rs.Open(QString::fromUtf8(e.tsql), cnn, e.run == Run::Updatable ? 2 : 0, e.run == Run::Updatable ? 3 : 1);
            (void)rs.RecordCount();
            // RecordCount and the walk over every row follow the open, so an error raised while
            // counting or fetching reaches the handler, as well as one raised by Open.
            while (!rs.EOF())
                rs.MoveNext();
            rs.Close();
        }
    } catch (const platform::AdoError& err) {
        // ADD_FAILURE records the failure and lets the test end normally. Next to the error it
        // prints the text as prepareSql turns it, so a fault in that preparation can be told apart
        // from a fault in the example itself.
        ADD_FAILURE() << err.Description().toStdString() << "\n" << cnn.prepareSql(QString::fromUtf8(e.tsql)).toStdString();
    }
}

// ValuesIn makes one instance per array entry, named Program/TsqlExamples.RunWithoutError/<index>,
// so adding an entry to kExamples adds a test with no other change.
INSTANTIATE_TEST_SUITE_P(Program, TsqlExamples, ::testing::ValuesIn(kExamples));

// A few of them again, for what they answer.
TEST(TsqlExamplesAnswer, PageQueriesAndTheFamilyTreeGiveTSqlRows)
{
    // A separate database, so the seeds of the parameterised test play no part in these answers.
    TestDb db(TestDb::SchemaOnly);
    db.exec("INSERT INTO V_TA_DEPOSITO (ID, IdDeposito, Descripcion) VALUES (1, '   1', 'Central')");
    // Seven articles with ID i and code i*10, right-justified to 25 characters; for example, i = 3
    // gives 23 spaces and then "30". Equal widths make text order match numeric order, so Desc
    // runs from 70 down to 10.
    for (int i = 1; i <= 7; ++i)
        db.exec(QStringLiteral("INSERT INTO MA_ARTICULOS (ID, IDARTICULO, DESCRIPCION, IdRubro) VALUES (%1, '%2', 'ART %1', '   1')")
                    .arg(i)
                    .arg(QString::number(i * 10).rightJustified(25, QLatin1Char(' '))));
    // Families '01', '0101' and '02': only '0101' has an earlier code that is also shorter than
    // its own.
    db.exec("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01', 'A'), ('0101', 'B'), ('02', 'C')");
    platform::Connection cnn;
    cnn.Open(db.connString());
    // page 2 of 3 rows, ordered by code descending: codes 40, 30, 20
    platform::Recordset rs;
    // Trace: ordered by code descending, the IDs run 7, 6, 5, 4, 3, 2, 1. The NOT IN subquery
    // takes the first three (7, 6 and 5), and the derived table takes the next three, codes 40, 30
    // and 20. The outer filter and order keep them as they are.
    rs.Open(QStringLiteral("SELECT  [IDARTICULO]  FROM (SELECT TOP 3 *  FROM VT_SEFRINO WHERE ID NOT IN (SELECT TOP 3 ID FROM VT_SEFRINO"
                           "  WHERE IDRUBRO = '   1'  Order by [IDARTICULO] Desc )  and IDRUBRO = '   1'  Order by [IDARTICULO] Desc ) AS Paginacion"
                           "  WHERE IDRUBRO = '   1'  Order by [IDARTICULO] Desc "),
            cnn);
    QStringList codes;
    for (; !rs.EOF(); rs.MoveNext())
        codes << rs.value(QStringLiteral("IDARTICULO")).toString().trimmed();
    EXPECT_EQ(codes, (QStringList{"40", "30", "20"}));
    // Closed before the same Recordset is opened again with the tree query.
    rs.Close();
    // the tree: each family with the nearest shorter code before it
    rs.Open(QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < "
                           "b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] "
                           "FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"),
            cnn);
    QStringList tree;
    for (; !rs.EOF(); rs.MoveNext())
        tree << rs.value(QStringLiteral("IdFamilia")).toString() + QLatin1Char('<') + rs.value(QStringLiteral("relative")).toString();
    // Trace: for '0101' the subquery finds '01', which is earlier and has length 2, below 4. '01'
    // has nothing before it. For '02', the earlier codes '01' and '0101' are not shorter than 2,
    // so the subquery gives NULL.
    EXPECT_EQ(tree, (QStringList{"01<", "0101<01", "02<"}));
}

} // namespace
