/*
 * Checks the lookup's query-building helpers on their own, without a database. The helpers covered
 * are: wrapping a caller's condition, reading the row limit, and turning a definition record, a
 * table's columns or a caller's SELECT into SQL. Others narrow a list or tree query by typed text
 * or look up a view, stock level, default value, maintenance program or definition record. Each
 * test feeds a table of inputs to one helper and compares whole strings, so a moved blank or
 * clause fails it. Only the last test touches disk, in a temporary folder.
 */
#include "core/LookupFile.h"
#include "core/SqlWords.h"
#include "QStringPrint.h"
#include "lookup/LookupQuery.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lookup;

namespace {

// Builds a record with a fixed title and passes it through toBytes and fromBytes, so the helpers
// see fields padded as they are when read from the file; a helper that forgot to trim would fail
// here though the record built in memory is unpadded.
MascaraConsulta registro(const QString& vista, const QString& campos, const QString& condicion = {})
{
    MascaraConsulta m;
    m.Titulo = QStringLiteral("T");
    m.Vista = vista;
    m.ListaCampos = campos;
    m.Condicion = condicion;
    // As read back from the file: every field padded to its width.
    return MascaraConsulta::fromBytes(m.toBytes());
}

} // namespace

// Worked cases: "a=1" gains " (" and ") ", while "(a=1)" and "x" come back as they are. " (a" is
// wrapped again as " ( (a) ", and empty or blank text is returned unchanged.
TEST(LookupQuery, WhereIsWrappedOnce)
{
    const struct {
        const char* in;
        const char* out;
    } casos[] = {
        {"a=1", " (a=1) "}, {"(a=1)", "(a=1)"}, {"x", "x"}, {" (a", " ( (a) "}, {"", ""}, {"  ", "  "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(normalizarWhere(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A blank, zero or non-numeric setting falls back to 1000 rows. Otherwise the leading number is
// read, ignoring blanks before it and text after it ("  75x" gives 75), and rounded half to even:
// "2.5" gives 2, "3.5" gives 4.
TEST(LookupQuery, RowLimitFromTopConsArt)
{
    const struct {
        const char* in;
        int out;
    } casos[] = {{" ", 1000}, {"0", 1000}, {"abc", 1000}, {"", 1000}, {"50", 50}, {"2.5", 2}, {"3.5", 4}, {"  75x", 75}};
    for (const auto& c : casos)
        EXPECT_EQ(limiteFilas(QString::fromUtf8(c.in)), c.out) << c.in;
}

// Each row is a record (view, field list, record condition), the caller's condition, and the SQL
// and search field expected. The list's first field becomes the search field and the ORDER BY.
// V_MA_ARTICULOS is read through VT_MA_ARTICULOS with SUSPENDIDO = 0, and VT_PROVEEDORES gets
// Dada_De_Baja = 0.
TEST(LookupQuery, DefinitionRecordsGiveTheirQuery)
{
    const struct {
        const char* vista;
        const char* campos;
        const char* condicion;
        const char* where;
        const char* sql;
        const char* campo;
    } casos[] = {
        {"V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", "", "",
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION",
         "DESCRIPCION"},
        {"VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", "", "",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL",
         "RAZON_SOCIAL"},
        // The caller's condition replaces the default one; a record's own condition beats both.
        {"VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|", "", " (a=1) ",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE  (a=1)  ORDER BY RAZON_SOCIAL", "RAZON_SOCIAL"},
        {"VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|", "ZONA = 2", " (a=1) ",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE ZONA = 2 ORDER BY RAZON_SOCIAL", "RAZON_SOCIAL"},
        {"V_TA_DEPOSITO", "|Descripcion|IdDeposito|", "", "",
         "SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion", "Descripcion"},
        // A list without the leading "|" loses its trailing comma all the same.
        {"V_TA_RUBROS", "Descripcion|IdRubro|", "", "",
         "SELECT TOP 1000 Descripcion,IdRubro FROM V_TA_RUBROS  with(nolock)  ORDER BY Descripcion", "Descripcion"},
        // A list still beginning with a comma leaves no search field: no ORDER BY, one blank before with.
        {"MA_X", ",,A,B", "", "", "SELECT TOP 1000 ,A,B FROM MA_X with(nolock) ", ""},
    };
    for (const auto& c : casos) {
        // The empty search field makes the builder take it from the list; TOP 1000 in every
        // expected text comes from the last argument, not from a default.
        const ConsultaArmada q = armarDesdeDefinicion(registro(c.vista, c.campos, c.condicion), {}, c.where, 1000);
        EXPECT_FALSE(q.faltaConfigurar) << c.vista;
        EXPECT_EQ(q.sql, QString::fromUtf8(c.sql)) << c.vista;
        EXPECT_EQ(q.campoBusqueda, QString::fromUtf8(c.campo)) << c.vista;
    }
}

// With fewer than two fields and no search field from the caller, no query can be made, so the
// builder flags that the definition needs configuring: "|A|", "" and "A|" all do.
TEST(LookupQuery, DefinitionWithOneFieldAndNoSearchFieldAsksForConfiguration)
{
    EXPECT_TRUE(armarDesdeDefinicion(registro("T", "|A|"), {}, {}, 10).faltaConfigurar);
    EXPECT_TRUE(armarDesdeDefinicion(registro("T", ""), {}, {}, 10).faltaConfigurar);
    EXPECT_TRUE(armarDesdeDefinicion(registro("T", "A|"), {}, {}, 10).faltaConfigurar);
    // A search field from the caller is used as given.
    const ConsultaArmada q = armarDesdeDefinicion(registro("T", ""), QStringLiteral("X"), {}, 10);
    EXPECT_FALSE(q.faltaConfigurar);
    EXPECT_EQ(q.sql, "SELECT TOP 10 * FROM T  with(nolock)  ORDER BY X");
}

// The table path adds no with(nolock) hint and returns columns in reverse order: IdRubro,
// Descripcion gives "Descripcion,IdRubro", ordered by Descripcion.
TEST(LookupQuery, TableColumnsGiveTheQuery)
{
    const QStringList rubros{QStringLiteral("IdRubro"), QStringLiteral("Descripcion")};
    EXPECT_EQ(armarDesdeTabla(QStringLiteral("v_ta_rubros"), rubros, {}, {}, 1000).sql,
              "SELECT TOP 1000 Descripcion,IdRubro FROM v_ta_rubros  ORDER BY Descripcion");
    // ID is dropped from the four columns, leaving ACTIVO,DESCRIPCION,CODIGO ordered by
    // DESCRIPCION. The wrapped condition follows "WHERE " with its own blanks, and TOP 5 comes
    // from the limit.
    const ConsultaArmada q = armarDesdeTabla(QStringLiteral("T"),
                                             {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"),
                                              QStringLiteral("ACTIVO")},
                                             {}, QStringLiteral(" (a=1) "), 5);
    EXPECT_EQ(q.sql, "SELECT TOP 5 ACTIVO,DESCRIPCION,CODIGO FROM T WHERE   (a=1)  ORDER BY DESCRIPCION");
    EXPECT_EQ(q.campoBusqueda, "DESCRIPCION");
    // ID is kept only for the two tables that list it.
    EXPECT_EQ(armarDesdeTabla(QStringLiteral("v_mv_mutuales"), {QStringLiteral("ID"), QStringLiteral("X")}, {}, {}, 5).sql,
              "SELECT TOP 5 X,ID FROM v_mv_mutuales  ORDER BY ID");
    // Only ID columns: "*" and the caller's search field.
    EXPECT_EQ(armarDesdeTabla(QStringLiteral("T"), {QStringLiteral("ID"), QStringLiteral("FECHAHORA_GRABACION")},
                              QStringLiteral("C"), {}, 5).sql,
              "SELECT TOP 5  *  FROM T  ORDER BY C");
    // No search field at all: no ORDER BY left dangling.
    EXPECT_EQ(armarDesdeTabla(QStringLiteral("T"), {}, {}, {}, 5).sql, "SELECT TOP 5  *  FROM T ");
    // The warehouses have a fixed list, in any letter case.
    const ConsultaArmada d = armarDesdeTabla(QStringLiteral("v_ta_deposito"), {}, {}, {}, 9);
    EXPECT_EQ(d.sql, "SELECT TOP 9 Descripcion,IdDeposito,UnidadNegocio FROM v_ta_deposito  ORDER BY IDDEPOSITO");
    // A false here is what lets a caller skip reading the table's columns for the warehouse view;
    // the mixed-case name shows the name is matched without letter case.
    EXPECT_FALSE(necesitaColumnas(QStringLiteral("V_TA_Deposito")));
}

// A caller's SELECT takes the condition before its ORDER BY or GROUP BY, joined by AND to an
// existing WHERE, else after a new WHERE. The returned where is " WHERE " plus the condition, or
// the condition itself when it already begins with where. Only the upper-case view name is
// swapped.
TEST(LookupQuery, SelectBranchPlacesTheCondition)
{
    const struct {
        const char* sql;
        const char* where;
        const char* out;
        const char* whereOut;
    } casos[] = {
        {"SELECT A FROM V_MA_ARTICULOS", "", "SELECT A FROM VT_MA_ARTICULOS", ""},
        // The replacement itself is the utility library's, which matches letter case.
        {"SELECT A FROM v_ma_articulos", "", "SELECT A FROM v_ma_articulos", ""},
        {"SELECT A FROM VT_MA_ARTICULOS", "", "SELECT A FROM VT_MA_ARTICULOS", ""},
        {"SELECT A FROM T", " (a=1) ", "SELECT A FROM T WHERE  (a=1) ", " WHERE  (a=1) "},
        {"SELECT A FROM T ORDER BY A", " (a=1) ", "SELECT A FROM T  WHERE  (a=1) ORDER BY A", " WHERE  (a=1) "},
        {"SELECT A FROM T WHERE b=2 ORDER BY A", " (a=1) ", "SELECT A FROM T WHERE b=2  AND (a=1) ORDER BY A",
         " WHERE  (a=1) "},
        {"SELECT A FROM T WHERE b=2 GROUP BY A ORDER BY A", "where a=1", "SELECT A FROM T WHERE b=2  AND a=1 GROUP BY A ORDER BY A",
         "where a=1"},
        // An ORDER BY inside a literal or a subquery is not the query's own.
        {"SELECT A FROM T WHERE N = 'order by x'", " (a=1) ", "SELECT A FROM T WHERE N = 'order by x' AND (a=1) ",
         " WHERE  (a=1) "},
        {"SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", "",
         "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", ""},
    };
    for (const auto& c : casos) {
        // An empty condition leaves the SQL unchanged and the returned where empty, as the first
        // three rows and the last check.
        const ConsultaArmada q = armarDesdeSelect(QString::fromUtf8(c.sql), QString::fromUtf8(c.where));
        EXPECT_EQ(q.sql, QString::fromUtf8(c.out)) << c.sql;
        EXPECT_EQ(q.where, QString::fromUtf8(c.whereOut)) << c.sql;
    }
}

// Narrowing adds a LIKE on the search field. Blanks and * in the typed text become %, a trailing %
// is added, and the true flag also puts % in front: "tor 8" gives '%tor%8%'. The condition goes
// before ORDER BY or GROUP BY, joined with and when a where exists. The optional last argument
// receives the pattern without its outer %, here "A%B".
TEST(LookupQuery, NarrowingTheList)
{
    const QString articulos =
        QStringLiteral("SELECT TOP 1000 IdArticulo,Descripcion FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY Descripcion ");
    EXPECT_EQ(narrowLista(articulos, QStringLiteral("Descripcion"), QStringLiteral("tor 8"), true),
              "SELECT TOP 1000 IdArticulo,Descripcion FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0  and "
              "Descripcion like '%tor%8%' ORDER BY Descripcion ");
    QString escrito;
    EXPECT_EQ(narrowLista(QStringLiteral("SELECT IdRubro FROM R "), QStringLiteral("IdRubro"), QStringLiteral("A*B"), false,
                          &escrito),
              "SELECT IdRubro FROM R  where IdRubro like 'A%B%' ");
    EXPECT_EQ(escrito, "A%B");
    // A typed apostrophe stays inside the literal.
    EXPECT_EQ(narrowLista(QStringLiteral("SELECT A FROM T "), QStringLiteral("A"), QStringLiteral("o'b"), true),
              "SELECT A FROM T  where A like '%o''b%' ");
    // A column named like a keyword does not make a WHERE.
    EXPECT_EQ(narrowLista(QStringLiteral("SELECT Somewhere FROM T "), QStringLiteral("A"), QStringLiteral("x"), true),
              "SELECT Somewhere FROM T  where A like '%x%' ");
    // Both clauses stay together after the condition; the article view gives its prefix.
    EXPECT_EQ(narrowLista(QStringLiteral("select v_ma_articulos.A from v_ma_articulos group by Rubro order by Rubro"),
                          QStringLiteral("A"), QStringLiteral(""), true),
              "select v_ma_articulos.A from v_ma_articulos  where v_ma_articulos.A like '%%' group by Rubro order by Rubro");
    // Two narrowings leave both conditions in order before the tail.
    const QString dos = narrowLista(narrowLista(articulos, QStringLiteral("Descripcion"), QStringLiteral("a"), true),
                                    QStringLiteral("IdArticulo"), QStringLiteral("b"), true);
    // The second narrowing must find the ORDER BY tail again in text that already holds one added
    // LIKE, and keep both conditions ahead of it.
    EXPECT_LT(dos.indexOf(QLatin1String("'%a%'")), dos.indexOf(QLatin1String("'%b%'")));
    EXPECT_TRUE(dos.endsWith(QLatin1String("ORDER BY Descripcion ")));
    // A text that looks like a keyword is only a literal for the next narrowing.
    const QString trampa = narrowLista(QStringLiteral("SELECT A FROM T "), QStringLiteral("A"), QStringLiteral("x order by"), true);
    // The first narrowing leaves '%x%order%by%' inside quotes. The second must not take that
    // quoted order by as the tail, so its condition is appended at the very end.
    EXPECT_EQ(narrowLista(trampa, QStringLiteral("B"), QStringLiteral("y"), true),
              "SELECT A FROM T  where A like '%x%order%by%'  and B like '%y%' ");
}

// The tree always narrows on Descripcion, with % on both sides and the apostrophe doubled. The
// condition goes before ORDER BY, or after an existing where with and.
TEST(LookupQuery, NarrowingTheTree)
{
    EXPECT_EQ(narrowArbol(QStringLiteral("SELECT C, Descripcion FROM T ORDER BY C"), QStringLiteral("b'c")),
              "SELECT C, Descripcion FROM T  where Descripcion like '%b''c%' ORDER BY C");
    EXPECT_EQ(narrowArbol(QStringLiteral("SELECT C FROM T where x=1"), QStringLiteral("a")),
              "SELECT C FROM T where x=1 and Descripcion like '%a%' ");
}

// The view is the word after FROM in either letter case; text with no FROM gives an empty string.
TEST(LookupQuery, ViewOfTheQuery)
{
    EXPECT_EQ(vistaDeConsulta(QStringLiteral("select a from VIEW where x ")), "VIEW");
    EXPECT_EQ(vistaDeConsulta(QStringLiteral("SELECT TOP 5 A FROM V_TA_RUBROS  ORDER BY A ")), "V_TA_RUBROS");
    EXPECT_EQ(vistaDeConsulta(QStringLiteral("nothing here")), "");
}

// Worked cases with p first and s second: p 0 and s 5 give 1, s above p gives 2, s below p gives
// 3, and s equal to p, both zero, or a negative p give 4.
TEST(LookupQuery, StockLevel)
{
    const struct {
        double p, s;
        int nivel;
    } casos[] = {{0, 5, 1}, {10, 11, 2}, {10, 9, 3}, {10, 10, 4}, {0, 0, 4}, {-1, 5, 4}};
    for (const auto& c : casos)
        EXPECT_EQ(nivelStock(c.p, c.s), c.nivel) << c.p << " " << c.s;
}

// The list is split on |, and a value matches only a whole entry, trimmed and without letter case:
// " 20 " and "cd" match, "1", "0" and "" do not. The list "@10" matches neither "10" nor itself.
TEST(LookupQuery, DefaultValuesAreWholeValues)
{
    const struct {
        const char* lista;
        const char* valor;
        bool si;
    } casos[] = {{"10|20", "10", true}, {"10|20", " 20 ", true}, {"10|20", "1", false}, {"10|20", "0", false},
                 {"10|20", "", false},  {"@10", "10", false},     {"@10", "@10", false}, {"ab|CD", "cd", true}};
    for (const auto& c : casos)
        EXPECT_EQ(valorPorDefecto(QString::fromUtf8(c.lista), QString::fromUtf8(c.valor)), c.si) << c.lista << " " << c.valor;
}

// V_TA_UNIDAD shares the program of an unlisted name and passes its own name. Clients and
// suppliers share one program, told apart by "1" and "0", and the lower-case supplier view still
// matches. Articles get a program of their own with no parameter.
TEST(LookupQuery, MaintenanceProgramOfTheView)
{
    EXPECT_EQ(programaDeAlta(QStringLiteral("V_TA_UNIDAD")).parametro, "V_TA_UNIDAD");
    EXPECT_EQ(programaDeAlta(QStringLiteral("V_TA_UNIDAD")).programa, programaDeAlta(QStringLiteral("OTRA")).programa);
    EXPECT_EQ(programaDeAlta(QStringLiteral("vt_proveedores")).parametro, "0");
    EXPECT_EQ(programaDeAlta(QStringLiteral("VT_CLIENTES")).parametro, "1");
    EXPECT_EQ(programaDeAlta(QStringLiteral("VT_CLIENTES")).programa, programaDeAlta(QStringLiteral("VT_PROVEEDORES")).programa);
    EXPECT_EQ(programaDeAlta(QStringLiteral("VT_MA_ARTICULOS")).parametro, "");
    EXPECT_NE(programaDeAlta(QStringLiteral("VT_MA_ARTICULOS")).programa, programaDeAlta(QStringLiteral("OTRA")).programa);
}

// A missing file gives no record rather than an error. Once the program's own routine has written
// the defaults, a lower-case name with blanks around it is still found. The field list comes back
// padded, hence the trim, and V_TA_RUBROS has no default record.
TEST(LookupQuery, FindsTheDefinitionRecord)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.zrk"));
    EXPECT_FALSE(buscarDefinicion(ruta, QStringLiteral("VT_PROVEEDORES")));
    ModGlobal_EscribirMascarasConsultas(ruta);
    const auto r = buscarDefinicion(ruta, QStringLiteral(" vt_proveedores "));
    ASSERT_TRUE(r);
    EXPECT_EQ(core::trimBlanks(r->ListaCampos), "|RAZON_SOCIAL|CODIGO|");
    EXPECT_TRUE(buscarDefinicion(ruta, QStringLiteral("V_TA_Tareas")));
    EXPECT_FALSE(buscarDefinicion(ruta, QStringLiteral("V_TA_RUBROS")));
}
