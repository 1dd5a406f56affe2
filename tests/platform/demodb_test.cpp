// The embedded suite database: schema, demo data, synthetic sets, and the
// per-test fixture built on them.
#include "DemoDb.h"
#include "common/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the first column of the first row as a 64-bit integer, from the suite's main file unless
// file names another one. A query with no rows gives an invalid value, which converts to 0.
qlonglong count(const TestDb& db, const QString& sql, const QString& file = {})
{
    return db.scalar(sql, file).toLongLong();
}

// A TestDb built without arguments must hold every table and view under its exact name. Its levels
// table is empty, unlike the demo data checked further on.
TEST(DemoDbSchema, CreatesEveryTableAndView)
{
    TestDb db;
    const QStringList tables{
        "TA_CONFIGURACION", "TA_USUARIOS", "TA_TAREAS", "TA_MENU", "Control_Acceso", "AUX_ERR", "TA_CONFIG_FORM",
        "V_TA_SEFRINO", "V_TA_DEPOSITO", "V_TA_RUBROS", "V_TA_TIPOARTICULO", "V_TA_FAMILIAS", "V_TA_UNIDAD",
        "V_TA_PERCEPCION", "TA_MONEDAS", "VT_PROVEEDORES", "VT_CLIENTES", "MA_CONTACTOS", "V_TA_VENDEDORES",
        "V_TA_TECNICOS", "V_MA_MANTENIMIENTOS", "V_TA_Tareas", "V_TA_UnidadNegocio", "MA_CUENTAS", "TA_CCOSTO",
        "MA_POSICIONES", "V_TA_CAJAS", "MV_ASIENTOS", "AC_CUENTASDIARIO", "AC_CUENTASDIARIO_CCOSTO", "MA_ARTICULOS",
        "MV_STOCK", "V_MV_FALTANTES"};
    const QStringList views{"V_MA_ARTICULOS", "VT_MA_ARTICULOS", "STK_MA_ARTICULOS", "VT_SEFRINO",
                            "VT_SEFRINO_STOCK", "SS_V_TA_DEPOSITO", "SS_V_TA_FAMILIAS", "SS_MA_CUENTAS",
                            "SS_V_TA_CAJAS", "SS_MV_ASIENTOS", "SS_AC_CUENTASDIARIO", "SS_AC_CUENTAS_DIARIO_CCOSTO"};
    // The type is part of the lookup, so a view that carries a listed table's name would count as
    // missing.
    for (const QString& t : tables)
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='" + t + "'"), 1) << qPrintable(t);
    for (const QString& v : views) {
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='view' AND name='" + v + "'"), 1) << qPrintable(v);
        // Selecting from a view makes SQLite compile its body, so a reference to a missing table
        // or column shows up here as a throw; LIMIT 1 keeps the query cheap.
        EXPECT_NO_THROW(db.rows("SELECT * FROM " + v + " LIMIT 1")) << qPrintable(v);
    }
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM V_TA_SEFRINO"), 0);
    // The auxiliary database sits beside the main one with its own settings.
    EXPECT_TRUE(QFile::exists(db.auxFile()));
    // The auxiliary file has its own TA_CONFIGURACION; passing auxFile() as the second argument
    // reads from that file and not from the main one.
    EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'", db.auxFile()).toString(), "30");
    // WAL journaling is stored in the database file, so this checks how the file was created, not
    // only a setting of this connection.
    EXPECT_EQ(db.scalar("PRAGMA journal_mode").toString(), "wal");
}

// Each statement is run in the program's exact text, with padded codes, double blanks and mixed
// case. The streamed message names the statement that failed.
TEST(DemoDbSchema, ColumnsTheProgramAddressesByName)
{
    TestDb db;
    // Statements the program sends, in the form it sends them (after its own
    // rewriting of T-SQL): each must find its table and columns.
    const QStringList statements{
        "INSERT INTO V_TA_SEFRINO  (IDDEPOSITO, IDARTICULO)  Values('   1', '                      100')",
        "UPDATE V_TA_SEFRINO SET MINIMO = 5, MAXIMO = 9, MINIMO_DDMM = 1, MAXIMO_DDMM = 2, DDMM_DESDE = '01/11', "
        "DDMM_HASTA = '28/02', minvisto = 'SI', maxvisto = 'NO' WHERE iddeposito = '   1' and idarticulo = "
        "'                      100'",
        "INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) "
        "VALUES ('PC','ADMIN','STOCKMINMAX','','05/03/26 09:07','admin')",
        "UPDATE CONTROL_ACCESO  SET EGRESO = '05/03/26 10:00' WHERE EGRESO IS NULL AND  ID = 1",
        "INSERT INTO AUX_ERR (Proceso,Fecha,Error,Descripcion,SQL,pc,Usuario) VALUES ('p','05/03/26 09:07',2627,'d','s','pc','u')",
        "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
        "VALUES ('Frm_V_TA_Sefrino','ADMIN','QVDBGRID','QvDbGrid1','PageSize','','100')",
        "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio, ValorAux) VALUES ('g','K','v',0,'a')",
        "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('05/03/2026 09:07:00','x','d','u')",
        "INSERT INTO TA_USUARIOS (Nombre, Administrador, UNegocio, verproforma) VALUES ('x', 0, '   1', 0)",
        "INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('K', 'N', 'stockminmax')",
        "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('x', 'K')"};
    for (const QString& s : statements)
        EXPECT_NO_THROW(db.exec(s)) << qPrintable(s);
    // This count shows the UPDATE really changed a row and did not just run. It holds only if the
    // INSERT above got Id 1 and left EGRESO NULL.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO = '05/03/26 10:00' AND Id = 1"), 1);
    // Keys compare without regard to case, as on the server.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'k'"), 1);
    // The user was inserted as 'x' and is found as 'X'. The join below also matches 'X' and finds
    // the 'stockminmax' menu entry through an upper-case LIKE pattern.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM TA_USUARIOS WHERE Nombre = 'X'"), 1);
    // Matches the user's task keys to menu entries whose Proceso contains the form's name, and
    // must find exactly the one pair inserted above.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                        "WHERE TA_TAREAS.USUARIO = 'X' AND TA_MENU.Proceso LIKE '%STOCKMINMAX%'"), 1);
    // The levels row of a pair is unique.
    EXPECT_THROW(db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO) VALUES ('   1', '                      100')"),
                 std::runtime_error);
}

// In the demo data, both sheet views must be the cross product of articles and warehouses. For
// example, 2000 articles in 4 warehouses give 8000 rows, each with its own non-null ID and a
// distinct warehouse and article pair.
TEST(DemoDbData, SheetViewsListEveryArticleInEveryWarehouseWithUniqueId)
{
    TestDb db(TestDb::Demo);
    const qlonglong articles = count(db, "SELECT COUNT(*) FROM MA_ARTICULOS");
    const qlonglong warehouses = count(db, "SELECT COUNT(*) FROM V_TA_DEPOSITO");
    EXPECT_GE(articles, 2000);
    EXPECT_GE(warehouses, 4);
    for (const QString& view : {QStringLiteral("VT_SEFRINO"), QStringLiteral("VT_SEFRINO_STOCK")}) {
        // One query returns four counts: all rows, distinct IDs, non-null IDs (COUNT skips NULL)
        // and distinct pairs. The '|' between the codes keeps two different pairs from joining
        // into the same text.
        const QVariantList r = db.rows("SELECT COUNT(*), COUNT(DISTINCT ID), COUNT(ID), "
                                       "COUNT(DISTINCT Deposito || '|' || IDARTICULO) FROM " + view).first();
        EXPECT_EQ(r[0].toLongLong(), articles * warehouses) << qPrintable(view);
        EXPECT_EQ(r[1].toLongLong(), articles * warehouses) << qPrintable(view);
        EXPECT_EQ(r[2].toLongLong(), articles * warehouses) << qPrintable(view);
        EXPECT_EQ(r[3].toLongLong(), articles * warehouses) << qPrintable(view);
    }
    // A pair's ID does not move when its levels row is created.
    const QVariantList pair = db.rows("SELECT ID, Deposito, IDARTICULO FROM VT_SEFRINO WHERE MINIMO IS NULL LIMIT 1").first();
    // Creating the levels row for a pair that had none must not move the pair's ID. The ID read
    // before the insert must still find the pair, now with MINIMO 7.
    db.exec(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO) VALUES ('%1', '%2', 7)")
                .arg(pair[1].toString(), pair[2].toString()));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MINIMO FROM VT_SEFRINO WHERE ID = %1").arg(pair[0].toLongLong())).toInt(), 7);

    // The sheet's three queries, with their irregular blanks, run as written.
    const QString where = " WHERE  IDRUBRO >= '   1' AND  IDRUBRO <= '   1' AND ( deposito ='   1' OR  deposito ='   2' "
                          "OR  deposito  is null )";
    // The filter keeps rubro '   1' in warehouses '   1' and '   2', or rows with no warehouse.
    // That gives two rows for each article of that rubro, which the next check counts.
    const auto plain = db.rows("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO"
                               " FROM VT_SEFRINO " + where);
    EXPECT_EQ(plain.size(), 2 * count(db, "SELECT COUNT(*) FROM MA_ARTICULOS WHERE IdRubro = '   1'"));
    // Eight columns are named and eight come back, so the select list's missing blanks and mixed
    // case do not change the result.
    EXPECT_EQ(plain.first().size(), 8);
    EXPECT_FALSE(db.rows("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito, Stock,MINIMO, MAXIMO"
                         " FROM VT_SEFRINO_STOCK " + where).isEmpty());
    // Counts the articles under their minimum in warehouse '   1'. There must be some, but fewer
    // than half that warehouse's levels rows, so in the demo data the filter really narrows the
    // list.
    const qlonglong below = count(db, "SELECT COUNT(*) FROM (SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, "
                                      "Deposito,Stock,  MINIMO, MAXIMO FROM VT_SEFRINO_stock WHERE  ( deposito ='   1' OR  "
                                      "deposito  is null ) AND  (STOCK < MINIMO ))");
    EXPECT_GT(below, 0);
    EXPECT_LT(below, count(db, "SELECT COUNT(*) FROM V_TA_SEFRINO WHERE IDDEPOSITO = '   1'") / 2);
    // Filters on every column the sheet's WHERE names.
    EXPECT_NO_THROW(db.rows("SELECT ID FROM VT_SEFRINO_STOCK WHERE IDARTICULO LIKE '%10%' AND DESCRIPCION LIKE '%LATEX%'"
                            " AND ProveedorCodigo >= '0001' AND IDTIPO <= '   4' AND IDFamilia LIKE '%01' AND PuntoPedido >= 0"));
}

TEST(DemoDbData, CodesAreStoredAtTheirFixedWidth)
{
    TestDb db(TestDb::Demo);
    struct Case { const char* table; const char* column; int width; };
    const Case cases[] = {
        {"MA_ARTICULOS", "IDARTICULO", 25}, {"V_TA_SEFRINO", "IDARTICULO", 25}, {"MV_STOCK", "IdArticulo", 25},
        {"V_TA_DEPOSITO", "IdDeposito", 4}, {"V_TA_SEFRINO", "IDDEPOSITO", 4}, {"MV_STOCK", "IdDeposito", 4},
        {"V_TA_RUBROS", "IdRubro", 4}, {"MA_ARTICULOS", "IdRubro", 4}, {"V_TA_TIPOARTICULO", "IdTipo", 4},
        {"MA_ARTICULOS", "IdTipo", 4}};
    for (const Case& c : cases) {
        // Right-aligned: the code equals its trimmed text padded on the left to the width.
        const QString col = QString::fromLatin1(c.column), w = QString::number(c.width);
        // Counts the rows that have exactly the width and equal their trimmed text padded on the
        // left. A run of blanks is put in front, and substr with a negative start keeps the last
        // width characters. For example, with width 4 and '  10', trim gives '10', and padding and
        // cutting give '  10' again, which matches; a stored '10  ' would not.
        const QString sql = "SELECT COUNT(*), SUM(length(" + col + ") = " + w + " AND " + col +
                            " = substr('                         ' || trim(" + col + "), -" + w + ")) FROM " + c.table;
        // SQLite comparisons give 0 or 1, so SUM counts the matching rows, and both counts come
        // back in one row.
        const QVariantList r = db.rows(sql).first();
        // An empty table would pass the equality with 0 = 0, so each table must have at least one
        // row.
        EXPECT_GT(r[0].toLongLong(), 0) << c.table << "." << c.column;
        EXPECT_EQ(r[0].toLongLong(), r[1].toLongLong()) << c.table << "." << c.column;
    }
    // A short warehouse code exists, so the list's "last four characters" rule is exercised.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM V_TA_DEPOSITO WHERE IdDeposito = '  10'"), 1);
    // Families form a tree by prefix: every code's parent code exists.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM V_TA_FAMILIAS f WHERE length(IdFamilia) > 2 AND NOT EXISTS "
                        "(SELECT 1 FROM V_TA_FAMILIAS p WHERE p.IdFamilia = substr(f.IdFamilia, 1, length(f.IdFamilia) - 2))"), 0);
    // Together with the prefix check above, every article sits on a complete chain of families.
    // For example, a four-character family needs its first two characters to exist as a family
    // too.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MA_ARTICULOS a WHERE NOT EXISTS "
                        "(SELECT 1 FROM V_TA_FAMILIAS f WHERE f.IdFamilia = a.IdFamilia)"), 0);
}

TEST(DemoDbData, UsersSettingsAndRestrictedViews)
{
    TestDb db(TestDb::Demo);
    // The Administrador value itself is read through count(), so 1 means the flag is set. A
    // missing user would also give 0, as 'deposito' does.
    EXPECT_EQ(count(db, "SELECT Administrador FROM TA_USUARIOS WHERE Nombre = 'admin'"), 1);
    EXPECT_EQ(count(db, "SELECT Administrador FROM TA_USUARIOS WHERE Nombre = 'deposito'"), 0);
    // Each of these settings keys must appear exactly once.
    for (const char* key : {"Stk_Nivel1", "Stk_Nivel2", "Stk_Nivel3", "Stk_Nivel4", "CFondo", "CLetra",
                            "SS_CONFIDENCIALIDAD", "MostrarStockenConsultas", "UsaConsultaLike", "TopConsArt"})
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(key)), 1) << key;
    // The key is looked up in lower case and still found, which relies on the case-insensitive key
    // comparison checked in the schema test.
    EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'ss_confidencialidad'").toString(), "SI");
    // Restricted users see fewer warehouses, families' views and accounts, never more.
    EXPECT_LT(count(db, "SELECT COUNT(*) FROM SS_V_TA_DEPOSITO"), count(db, "SELECT COUNT(*) FROM V_TA_DEPOSITO"));
    EXPECT_LT(count(db, "SELECT COUNT(*) FROM SS_MA_CUENTAS"), count(db, "SELECT COUNT(*) FROM MA_CUENTAS"));
    // In the demo data families are not restricted: the restricted view shows all of them, while
    // warehouses and accounts show strictly fewer.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM SS_V_TA_FAMILIAS"), count(db, "SELECT COUNT(*) FROM V_TA_FAMILIAS"));
    // Some levels already reviewed, some seasonal, some articles under their minimum.
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM V_TA_SEFRINO WHERE minvisto = 'si'"), 0);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM V_TA_SEFRINO WHERE maxvisto = 'SI'"), 0);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM V_TA_SEFRINO WHERE DDMM_DESDE IS NOT NULL"), 0);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE SUSPENDIDO = 0 AND Stock > 0"), 0);
    // Exactly one supplier is marked as removed.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM VT_PROVEEDORES WHERE Dada_De_Baja = 1"), 1);
}

TEST(DemoDbData, DemoIsDeterministic)
{
    QTemporaryDir a, b;
    QString error;
    ASSERT_TRUE(demodb::createDemo(a.path(), "GESTION", &error)) << qPrintable(error);
    ASSERT_TRUE(demodb::createDemo(b.path(), "GESTION", &error)) << qPrintable(error);
    // The probe only runs queries against the files it is given; its own database plays no part
    // here.
    TestDb probe;
    // Joins every levels row in key order, with '-' for a NULL minvisto. A NULL MINIMO or MAXIMO
    // makes that row's whole text NULL, and group_concat drops it, so such rows are not compared.
    const QString digest = "SELECT group_concat(IDDEPOSITO || IDARTICULO || MINIMO || MAXIMO || IFNULL(minvisto, '-'), ',') "
                           "FROM (SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO)";
    EXPECT_EQ(probe.scalar(digest, a.path() + "/GESTION.sqlite"), probe.scalar(digest, b.path() + "/GESTION.sqlite"));
}

TEST(DemoDbSynthetic, RowsAreArticlesTimesWarehouses)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("SYNTH.sqlite");
    QString error;
    // With 500 articles and 3 warehouses, the sheet view must give 500 × 3 = 1500 rows, each with
    // a distinct ID.
    ASSERT_TRUE(demodb::createSynthetic(file, 500, 3, &error)) << qPrintable(error);
    TestDb probe;
    EXPECT_EQ(probe.scalar("SELECT COUNT(*) FROM MA_ARTICULOS", file).toInt(), 500);
    const QVariantList r = probe.rows("SELECT COUNT(*), COUNT(DISTINCT ID) FROM VT_SEFRINO", file).first();
    EXPECT_EQ(r[0].toInt(), 1500);
    EXPECT_EQ(r[1].toInt(), 1500);
    // Only some pairs get a levels row: more than 300 and fewer than all 1500.
    const int levels = probe.scalar("SELECT COUNT(*) FROM V_TA_SEFRINO", file).toInt();
    EXPECT_GT(levels, 300);
    EXPECT_LT(levels, 1500);
    EXPECT_EQ(probe.scalar("PRAGMA journal_mode", file).toString(), "wal");
    // The auxiliary file is created in the same folder as the synthetic one, under the name
    // auxiliaryDatabaseName() gives.
    EXPECT_TRUE(QFile::exists(dir.filePath(demodb::auxiliaryDatabaseName() + ".sqlite")));
    // The longest and shortest lengths are joined as text, so '2525' means both are 25 and every
    // article code is padded to the full width.
    EXPECT_EQ(probe.scalar("SELECT MAX(length(IDARTICULO)) || MIN(length(IDARTICULO)) FROM MA_ARTICULOS", file).toString(), "2525");

    // Building again replaces the file; bad sizes are refused with a reason.
    ASSERT_TRUE(demodb::createSynthetic(file, 10, 1, &error));
    // Building again over the same file replaces it: 10 articles in 1 warehouse give 10 rows, with
    // nothing left of the earlier 1500.
    EXPECT_EQ(probe.scalar("SELECT COUNT(*) FROM VT_SEFRINO", file).toInt(), 10);
    // The error is cleared so that the next check sees only the reason given for this refusal.
    error.clear();
    // Zero warehouses is refused.
    EXPECT_FALSE(demodb::createSynthetic(file, 10, 0, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DemoDbSynthetic, UnwritablePlaceIsAnError)
{
    QString error;
    // A path inside a missing folder under /proc cannot be created, so createSchema must return
    // false and give a reason.
    EXPECT_FALSE(demodb::createSchema("/proc/no-such-place/x.sqlite", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TestDbFixture, EachInstanceIsFreshAndDescribesItsConnection)
{
    TestDb one(TestDb::Demo, "EMPRESA");
    TestDb two(TestDb::Demo, "EMPRESA");
    // Two instances with the same database name still get separate folders, so one can delete its
    // rows while the other keeps them.
    EXPECT_NE(one.folder(), two.folder());
    EXPECT_EQ(one.file(), one.folder() + "/EMPRESA.sqlite");
    EXPECT_EQ(one.auxFile(), one.folder() + "/" + demodb::auxiliaryDatabaseName() + ".sqlite");
    // The connection string names the folder as an 'sqlite:' server and gives the database name,
    // with the user and password passed in and the spacing exactly as shown.
    EXPECT_EQ(one.connString("u", "p"),
              "PROVIDER=SQLOLEDB;Server=sqlite:" + one.folder() + ";Database =EMPRESA;UId=u;Pwd=p;");
    one.exec("DELETE FROM V_TA_SEFRINO");
    EXPECT_EQ(one.scalar("SELECT COUNT(*) FROM V_TA_SEFRINO").toInt(), 0);
    EXPECT_GT(two.scalar("SELECT COUNT(*) FROM V_TA_SEFRINO").toInt(), 0);
    EXPECT_FALSE(one.scalar("SELECT MINIMO FROM V_TA_SEFRINO").isValid());   // no row: Null
    // exec throws std::runtime_error on a statement SQLite rejects.
    EXPECT_THROW(one.exec("SELECT * FROM NO_SUCH_TABLE"), std::runtime_error);
    EXPECT_THROW(one.rows("SELECT 1", "OTRA"), std::runtime_error);           // no such database file
    // The auxiliary name comes from SM_AUX_DB_NAME when that variable is set, and otherwise from
    // the fixed default.
    EXPECT_EQ(demodb::auxiliaryDatabaseName(), qEnvironmentVariableIsSet("SM_AUX_DB_NAME")
                                                   ? qEnvironmentVariable("SM_AUX_DB_NAME")
                                                   : QStringLiteral("RA_REVIZEROVURA"));
}

} // namespace
