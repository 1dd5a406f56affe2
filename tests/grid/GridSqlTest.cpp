// The grid's SQL texts against their worked examples, byte for byte.

#include "grid/GridSql.h"
#include "grid/QStringPrint.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// A query with no " as " gives a table holding only the closing empty pair, so equiCampo and
// expandirAlias hand names back unchanged.
AliasTable noAliases() { return cargarEquivalencias(QStringLiteral("SELECT A, B FROM T ")); }

} // namespace

// cargarEquivalencias makes one bracketed pair per " as " in the text, a table alias after FROM
// included. Parentheses are dropped from an expression, so SUM(x) becomes [SUMx]. The table always
// ends with an empty pair, which is why the sizes below are compared as pairs plus one.
TEST(GridSqlAlias, TableFromRenames)
{
    struct Case {
        QString sql;
        QList<AliasPair> pairs;  // without the closing empty pair
    };
    const QList<Case> cases = {
        {"SELECT A, B FROM T ", {}},
        {"SELECT IDARTICULO as Codigo, Descripcion FROM T ", {{"[IDARTICULO]", "[Codigo]"}}},
        {"SELECT SUM(x) as Total FROM T ", {{"[SUMx]", "[Total]"}}},
        {"SELECT [Nombre Largo] as [NL] FROM T ", {{"[Nombre Largo]", "[NL]"}}},
        {"SELECT a AS x, b as y FROM T as q ", {{"[a]", "[x]"}, {"[b]", "[y]"}, {"[T]", "[q]"}}},
        // extra blanks around " as ": still ends
        {"SELECT a as  b FROM T ", {{"[a]", "[b]"}}},
    };
    for (const Case& c : cases) {
        const AliasTable t = cargarEquivalencias(c.sql);
        // The size is asserted first, so a missing pair stops the case before t[i] is read past
        // its end.
        ASSERT_EQ(t.size(), c.pairs.size() + 1) << c.sql.toStdString();
        for (int i = 0; i < c.pairs.size(); ++i) {
            EXPECT_EQ(t[i].expresion, c.pairs[i].expresion) << c.sql.toStdString();
            EXPECT_EQ(t[i].alias, c.pairs[i].alias) << c.sql.toStdString();
        }
        EXPECT_TRUE(t.last().expresion.isEmpty() && t.last().alias.isEmpty());
    }
}

// With false, equiCampo turns an alias into its expression; with true, it turns an expression into
// its alias. Blanks inside the brackets are ignored when matching. Unknown or empty names come
// back as given.
TEST(GridSqlAlias, EquiCampoAndExpand)
{
    const AliasTable t = cargarEquivalencias(QStringLiteral("SELECT IDARTICULO as Codigo, Descripcion FROM T "));
    EXPECT_EQ(equiCampo(t, "[Codigo]", false), "[IDARTICULO]");
    EXPECT_EQ(equiCampo(t, "[IDARTICULO]", true), "[Codigo]");
    EXPECT_EQ(equiCampo(t, "[ Codigo ]", false), "[IDARTICULO]");
    EXPECT_EQ(equiCampo(t, "[Otro]", false), "[Otro]");
    EXPECT_EQ(equiCampo(t, "", false), "");
    EXPECT_EQ(equiCampo(noAliases(), "[A]", false), "[A]");

    const AliasTable nl = cargarEquivalencias(QStringLiteral("SELECT [Nombre Largo] as [NL] FROM T "));
    // expandirAlias replaces an alias in a "|"-separated list with "expression as alias". A list
    // that names no alias is returned unchanged.
    EXPECT_EQ(expandirAlias(nl, "[NL]|[B]"), "[Nombre Largo] as [NL]|[B]");
    EXPECT_EQ(expandirAlias(nl, "[A], [B]"), "[A], [B]");
}

// armarWhere takes the query's own WHERE up to any ORDER BY and appends the search with " AND ".
// With no WHERE of its own, the search gets " where ". With neither, the result is empty. Trailing
// blanks are kept, which explains the doubled spaces in the expected texts.
TEST(GridSqlWhere, Cases)
{
    EXPECT_EQ(armarWhere("SELECT A FROM T ", ""), "");
    EXPECT_EQ(armarWhere("SELECT A FROM T ", "A LIKE '%x%'"), " where A LIKE '%x%'");
    EXPECT_EQ(armarWhere("SELECT A FROM T WHERE B = 2 ORDER BY A ", "A LIKE '%x%'"), "WHERE B = 2  AND A LIKE '%x%'");
    EXPECT_EQ(armarWhere("SELECT A FROM T WHERE B = 2 ORDER BY A ", ""), "WHERE B = 2 ");
    EXPECT_EQ(armarWhere("SELECT A FROM T WHERE X = 1  ", ""), "WHERE X = 1  ");
}

// ordenSent 0 keeps the query's own ORDER BY as it stands.
TEST(GridSqlOrden, NaturalSingleAndMultiple)
{
    const AliasTable t = noAliases();
    OrdenInput in;
    in.sql = "SELECT A, B FROM T Order by B ";
    in.ordenSent = 0;
    EXPECT_EQ(armarOrden(t, in), " Order by B ");
    in.sql = "SELECT A, B FROM T ";
    in.orderBy = "IDARTICULO";
    // With no host order and ordenSent 0, a bare orderBy is not used, so the result is empty.
    EXPECT_EQ(armarOrden(t, in), "");
    // A query without an order of its own takes the host's.
    in.hostOrderBy = "IDARTICULO";
    // A bare host column is wrapped as " Order by X ", while a host text that already holds Order
    // by passes through unchanged.
    EXPECT_EQ(armarOrden(t, in), " Order by IDARTICULO ");
    in.hostOrderBy = " Order by [A] Desc ";
    EXPECT_EQ(armarOrden(t, in), " Order by [A] Desc ");
    in.ordenSent = 3;
    // ordenSent 3 returns the current orderBy untouched, here the bare "IDARTICULO", not the
    // host's text.
    EXPECT_EQ(armarOrden(t, in), "IDARTICULO");

    // several columns: A asc, B desc, A desc
    in.order = 2;
    in.orderBy = "";
    in.ordenSent = 1;
    in.headerText = "A";
    // Each result is fed back as orderBy so that the next header adds to it: ordenSent 1 gives Asc
    // and 2 gives Desc.
    in.orderBy = armarOrden(t, in);
    EXPECT_EQ(in.orderBy, " Order by [A] Asc ");
    in.ordenSent = 2;
    in.headerText = "B";
    in.orderBy = armarOrden(t, in);
    EXPECT_EQ(in.orderBy, " Order by [A] Asc , [B] Desc ");
    // Sorting A again takes out its earlier term and appends it at the end with the current
    // direction. Removing the term leaves the double blank after "Order by".
    in.headerText = "A";
    in.orderBy = armarOrden(t, in);
    EXPECT_EQ(in.orderBy, " Order by  [B] Desc , [A] Desc ");

    // single column mode replaces; an alias header sorts by its expression
    const AliasTable a = cargarEquivalencias("SELECT IDARTICULO as Codigo FROM T ");
    // Order 1 replaces the whole clause. The header Codigo is looked up in the alias table, so the
    // sort falls on [IDARTICULO].
    in.order = 1;
    in.ordenSent = 1;
    in.headerText = "Codigo";
    EXPECT_EQ(armarOrden(a, in), " Order by [IDARTICULO] Asc ");
}

// Page 3 with size 50 skips (3-1)*50 = 100 rows and takes 50. The total order always ends with the
// key ", ID" so that pages do not overlap.
TEST(GridSqlPaging, WorkedExamples)
{
    const QString sql = "SELECT A, B FROM T WHERE X = 1  ";
    PagingInput in;
    in.sql = sql;
    in.primaryKey = "ID";
    in.pageSize = 50;
    in.page = 3;
    in.orderBy = " Order by [A] Asc ";
    in.condicionWhere = armarWhere(sql, "");
    const AliasTable t = cargarEquivalencias(sql);
    // With no dialect set, the TOP form comes out: TOP 50 rows whose ID is NOT IN the first TOP
    // 100 keys. The "|" list becomes a comma list.
    EXPECT_EQ(pageQuery(t, in, "[A]|[B]"),
              "SELECT  [A],[B]  FROM (SELECT TOP 50 *  FROM T WHERE ID NOT IN (SELECT TOP 100 ID FROM T WHERE X = 1    "
              "Order by [A] Asc , ID)  and X = 1    Order by [A] Asc , ID) AS Paginacion WHERE X = 1    Order by [A] Asc , ID");
    in.dialect = Dialect::Oracle;
    // Oracle nests ROWNUM<=100 for the skipped keys and ROWNUM<=50 for the page, and writes no AS
    // before Paginacion.
    EXPECT_EQ(pageQuery(t, in, "[A]|[B]"),
              "SELECT  [A],[B]  FROM (SELECT * FROM (SELECT *  FROM T WHERE ID NOT IN (SELECT ID FROM (SELECT ID FROM T "
              "WHERE X = 1    Order by [A] Asc , ID) WHERE ROWNUM<=100)  and X = 1    Order by [A] Asc , ID) WHERE "
              "ROWNUM<=50)  Paginacion WHERE X = 1    Order by [A] Asc , ID");
    in.dialect = Dialect::Sqlite;
    // Sqlite uses LIMIT 50 OFFSET 100. The outer order gets the Paginacion. prefix because it
    // sorts the derived table's columns.
    EXPECT_EQ(pageQuery(t, in, "[A]|[B]"),
              "SELECT  [A],[B]  FROM (SELECT *  FROM T WHERE X = 1    Order by [A] Asc , ID LIMIT 50 OFFSET 100) AS "
              "Paginacion WHERE X = 1    Order by Paginacion.[A] Asc , Paginacion.ID");

    // page 1 with a search excludes no row
    PagingInput p1;
    p1.sql = "SELECT A FROM T WHERE B = 2  ";
    p1.primaryKey = "ID";
    p1.pageSize = 10;
    p1.page = 1;
    p1.filtroBusqueda = "A LIKE '%x%'";
    // Page 1 gives TOP 0 in the NOT IN subquery, so no row is excluded. With find 2, the search
    // also heads the derived table's own condition.
    p1.find = 2;
    p1.condicionWhere = armarWhere(p1.sql, p1.filtroBusqueda);
    EXPECT_EQ(armarPaginacion(p1), " FROM (SELECT TOP 10 *  FROM T WHERE ID NOT IN (SELECT TOP 0 ID FROM T WHERE B = 2   "
                                   "AND A LIKE '%x%'  Order by ID)  and A LIKE '%x%' and B = 2    Order by ID) AS Paginacion ");
    // Find 1 leaves the search out of the derived table's own condition
    p1.find = 1;
    // With find 1, only the outer condition drops the search; the NOT IN subquery still carries
    // it.
    EXPECT_EQ(armarPaginacion(p1), " FROM (SELECT TOP 10 *  FROM T WHERE ID NOT IN (SELECT TOP 0 ID FROM T WHERE B = 2   "
                                   "AND A LIKE '%x%'  Order by ID)  and B = 2    Order by ID) AS Paginacion ");

    PagingInput ora;
    ora.sql = "SELECT A FROM T  ";
    // The empty key turns into ID in every clause below.
    ora.primaryKey = "";  // empty key is taken as ID
    ora.pageSize = 100;
    ora.page = 2;
    ora.dialect = Dialect::Oracle;
    // Page 2 with size 100: the inner ROWNUM<=100 skips (2-1)*100 keys and the outer ROWNUM<=100
    // takes the page.
    EXPECT_EQ(armarPaginacion(ora),
              " FROM (SELECT * FROM (SELECT *  FROM T WHERE ID NOT IN (SELECT ID FROM (SELECT ID FROM T   Order by ID) "
              "WHERE ROWNUM<=100)   Order by ID) WHERE ROWNUM<=100)  Paginacion ");
    ora.dialect = Dialect::Sqlite;
    EXPECT_EQ(armarPaginacion(ora), " FROM (SELECT *  FROM T   Order by ID LIMIT 100 OFFSET 100) AS Paginacion ");
}

// A join query is not paged: armarPaginacion gives an empty text and pageQuery hands the SQL back,
// except that an exec call has its "|" turned into ",".
TEST(GridSqlPaging, UnpagedShapesAndCounts)
{
    PagingInput j;
    j.sql = "SELECT a.X FROM A a join B b on a.ID = b.ID ";
    j.pageSize = 10;
    j.page = 2;
    EXPECT_EQ(armarPaginacion(j), "");
    EXPECT_EQ(pageQuery(AliasTable{{}}, j, "[X]"), j.sql);
    j.sql = "exec sp_algo 1|2";
    EXPECT_EQ(pageQuery(AliasTable{{}}, j, "[X]"), "exec sp_algo 1,2");

    const AliasTable none = noAliases();
    // countQueryWithSearch rebuilds the select list from the "|" list and adds the search with "
    // and " or " where ".
    EXPECT_EQ(countQueryWithSearch(none, "SELECT A FROM T WHERE B = 2  ", "[A]|ID", "A LIKE '%x%'"),
              "SELECT [A],ID FROM T WHERE B = 2   and A LIKE '%x%'");
    EXPECT_EQ(countQueryWithSearch(none, "SELECT A FROM T  ", "[A]", "A LIKE '%x%'"),
              "SELECT [A] FROM T   where A LIKE '%x%'");
    // When the query has an ORDER BY, the order is dropped and the query's own select list "A"
    // stays instead of the given list.
    EXPECT_EQ(countQueryWithSearch(none, "SELECT A FROM T WHERE B = 2 Order by A ", "[A]", "A = 1"),
              "SELECT A FROM T WHERE B = 2  and A = 1");

    EXPECT_EQ(countWrapper("SELECT A FROM T WHERE B = 2 ORDER BY A "),
              "SELECT COUNT(*) AS Cantidad FROM (SELECT 1 AS Uno FROM T WHERE B = 2 ) AS Conteo");
    // An ORDER BY inside parentheses or inside a literal is not the query's own, so only the list
    // is replaced.
    EXPECT_EQ(countWrapper("SELECT A FROM (SELECT A FROM T ORDER BY A) q WHERE x = 'order by' "),
              "SELECT COUNT(*) AS Cantidad FROM (SELECT 1 AS Uno FROM (SELECT A FROM T ORDER BY A) q WHERE x = 'order by' ) AS Conteo");
}

// tablaConsulta returns the top-level text between FROM and WHERE or ORDER BY, joins included. For
// an exec call it returns the name after "exec ".
TEST(GridSqlPaging, TableNamesAndPageCounts)
{
    const struct {
        const char* sql;
        const char* tabla;
    } tablas[] = {
        {"SELECT a, b FROM T ", "T"},
        {"SELECT a FROM T where x = 1", "T"},
        {"SELECT a FROM T t2 JOIN U ON U.a = t2.a where x = 1", "T t2 JOIN U ON U.a = t2.a"},
        {"SELECT a FROM T ORDER BY a", "T"},
        // a FROM or WHERE of a subquery, a literal or a name is not the query's own
        {"SELECT a, (SELECT MAX(x) FROM U where y = 1) AS m FROM T", "T"},
        {"SELECT 'a from b' AS c FROM T WHERE c = 'where'", "T"},
        {"SELECT [Whereabouts] FROM T", "T"},
        {"SELECT a\nFROM T\nWHERE x = 1", "T"},
        {"exec sp_Lista @a", "sp_Lista"},  // no FROM: the name after "exec "
    };
    for (const auto& t : tablas)
        EXPECT_EQ(tablaConsulta(t.sql), t.tabla) << t.sql;
    EXPECT_EQ(tablaPaginacion("SELECT A, B FROM VT_SEFRINO WHERE X = 1"), "VT_SEFRINO");

    struct C { long rows, size, pages; };
    // pageCount rounds up and never returns less than 1: 10/4 gives 3, 8/4 gives 2, 0 rows give 1,
    // and size 0 gives 1.
    for (const C& c : {C{10, 4, 3}, C{8, 4, 2}, C{0, 4, 1}, C{1, 4000, 1}, C{4001, 4000, 2}, C{5, 0, 1}})
        EXPECT_EQ(pageCount(c.rows, c.size), c.pages) << c.rows << "/" << c.size;

    // separarCampos turns every list comma into "|", the leading one and the one inside CONVERT( ,
    // ) included. The character between 10 and 2 comes out as the comma.
    EXPECT_EQ(separarCampos(", CONVERT(Decimal(10\u00e22),[P]) AS [P], [A]", false),
              "| CONVERT(Decimal(10,2)|[P]) AS [P]| [A]");
    EXPECT_EQ(separarCampos("[A], [B]", false), "[A]| [B]");
    // Running it again on its own output changes nothing.
    EXPECT_EQ(separarCampos(separarCampos("[A], [B]", false), false), "[A]| [B]");
    EXPECT_EQ(separarCampos("[A],[B]", true), "[A]|[B]");
}

// decimalesEnLista returns the scale of the Decimal CONVERT aliased to the named column, matching
// the name trimmed and in any case. It returns -1 for a plain column, for MINIMO_DDMM and for a
// mere prefix such as MINI. It works on a "|" list and on a raw comma list alike.
TEST(GridSqlSelectList, DecimalsShownOfAColumn)
{
    const QString lista = " CONVERT(decimal(10â2),[MINIMO]) AS [MINIMO], CONVERT(Decimal(10â2),[MAXIMO]) AS "
                          "[MAXIMO], [Stock], [MINIMO_DDMM]";
    struct Case {
        QString lista;
        const char* campo;
        int decimales;
    } cases[] = {
        {separarCampos(lista, false), "MINIMO", 2}, {separarCampos(lista, false), " maximo ", 2},
        {separarCampos(lista, false), "Stock", -1},  {separarCampos(lista, false), "MINIMO_DDMM", -1},
        {separarCampos(lista, false), "MINI", -1},   {"[MINIMO], [MAXIMO]", "MINIMO", -1},
        {"CONVERT(Decimal(10,2),[MINIMO]) AS [MINIMO]", "MINIMO", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimalesEnLista(c.lista, c.campo), c.decimales) << c.lista.toStdString() << " " << c.campo;
}

TEST(GridSqlSelectList, AllColumnsMode)
{
    struct Case {
        const char* what;
        QList<ProbeField> fields;
        QString probe;
        QString pk;
        QString campos, originales, fechas;
        QStringList filtro;
        QStringList exactas = {};
    };
    // The markers count the columns that are left out: in A, Nota, F1, B, C, F2, ID, the dropped
    // Nota and B keep their places, so F1 and F2 give "|2||5|". Fields with 135 get the ",103"
    // NVARCHAR CONVERT; 131 and 6 get the Decimal CONVERT unless the probe text aliases them or
    // exactas names them in any case. The key is appended when no plain ID column is present, and
    // an empty key means ID.
    const QList<Case> cases = {
        {"date and ID", {{"Fecha", 135}, {"ID", 3}}, "SELECT Fecha, ID FROM T ", "ID",
         " CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [ID]", "[Fecha], [ID]", "|0|", {"Todos", "Fecha", "ID"}},
        {"numeric aliased / not", {{"ID", 3}, {"Total", 131}, {"Precio", 6}}, "SELECT ID, SUM(x) AS Total, Precio FROM T ",
         "ID", "[ID], [Total], CONVERT(Decimal(10\u00e22),[Precio]) AS [Precio]", "[ID],[Total],[Precio]", "",
         {"Todos", "ID", "Total", "Precio"}},
        {"numeric first", {{"Precio", 131}, {"ID", 3}}, "SELECT Precio, ID FROM T ", "ID",
         " CONVERT(decimal(10\u00e22),[Precio]) AS [Precio], [ID]", "[Precio], [ID]", "", {"Todos", "Precio", "ID"}},
        {"memo counted in markers", {{"A", 3}, {"Nota", 203}, {"F1", 135}, {"B", 205}, {"C", 3}, {"F2", 135}, {"ID", 3}},
         "SELECT * FROM T ", "ID",
         "[A], CONVERT(NVARCHAR,[F1],103) AS [F1], [C], CONVERT(NVARCHAR,[F2],103) AS [F2], [ID]",
         "[A],[F1], [C],[F2], [ID]", "|2||5|", {"Todos", "A", "F1", "C", "F2", "ID"}},
        {"plain ID first", {{"ID", 3}, {"Codigo", 200}}, "x", "ID", "[ID], [Codigo]", "[ID], [Codigo]", "",
         {"Todos", "ID", "Codigo"}},
        {"no ID: key appended", {{"Codigo", 200}, {"Nombre", 200}}, "x", "IDARTICULO",
         "[Codigo], [Nombre], IDARTICULO", "[Codigo], [Nombre], IDARTICULO", "", {"Todos", "Codigo", "Nombre"}},
        {"date ID last: key appended too", {{"A", 200}, {"ID", 135}}, "x", "",
         "[A], CONVERT(NVARCHAR,[ID],103) AS [ID], ID", "[A],[ID], ID", "|1|", {"Todos", "A", "ID"}},
        // numeric columns the host reads as stored keep their name, first or later,
        // named in any case; the others are still rounded
        {"numeric read as stored", {{"minimo", 131}, {"PuntoPedido", 131}, {"Maximo", 6}, {"ID", 3}},
         "SELECT * FROM T ", "ID", "[minimo], CONVERT(Decimal(10\u00e22),[PuntoPedido]) AS [PuntoPedido], [Maximo], [ID]",
         "[minimo],[PuntoPedido],[Maximo], [ID]", "", {"Todos", "minimo", "PuntoPedido", "Maximo", "ID"},
         {"MINIMO", "MAXIMO"}},
        {"a name read as stored that is no numeric column", {{"Minimo", 200}, {"Total", 131}}, "x", "ID",
         "[Minimo], CONVERT(Decimal(10\u00e22),[Total]) AS [Total], ID", "[Minimo],[Total], ID", "",
         {"Todos", "Minimo", "Total"}, {"MINIMO", "Tot"}},
    };
    for (const Case& c : cases) {
        SelectListInput in;
        in.fields = c.fields;
        in.probeText = c.probe;
        in.primaryKey = c.pk;
        in.exactas = c.exactas;
        const SelectList out = buildSelectList(in);
        EXPECT_EQ(out.campos, c.campos) << c.what;
        EXPECT_EQ(out.camposOriginales, c.originales) << c.what;
        EXPECT_EQ(out.columnasFecha, c.fechas) << c.what;
        EXPECT_EQ(out.filtroCampos, c.filtro) << c.what;
    }
}

// In chosen-columns mode the chosen list is kept as given. Fields outside it, here Fecha2, are
// appended with a lowercase CONVERT that uses formatDate, and the key is appended last.
TEST(GridSqlSelectList, ChosenColumnsModeAndProbe)
{
    SelectListInput in;
    in.chosenColumns = true;
    in.fields = {{"Fecha", 135}, {"Nombre", 200}, {"Total", 131}, {"Fecha2", 135}};
    in.formatDate = 103;
    in.primaryKey = "ID";
    in.camposSelOriginales = "[Fecha], [Nombre], [Total]";
    SelectList out = buildSelectList(in);
    EXPECT_EQ(out.campos, "convert(nvarchar,[Fecha],103) as [Fecha], [Nombre], [Total],convert(nvarchar,[Fecha2],103) as "
                          "[Fecha2], ID");
    EXPECT_EQ(out.camposOriginales, "[Fecha], [Nombre], [Total],[Fecha2], ID");
    EXPECT_EQ(out.columnasFecha, "");
    EXPECT_EQ(out.filtroCampos, QStringList({"Todos", "Fecha", "Nombre"}));
    in.camposSelOriginales = "";
    EXPECT_EQ(buildSelectList(in).filtroCampos, QStringList({"Todos"}));

    // Text that already starts with SELECT and holds no subquery comes back as is, a TOP included.
    // Otherwise each SELECT is uppercased and gets TOP 1, and the ORDER BY is dropped.
    EXPECT_EQ(probeText("SELECT A FROM T "), "SELECT A FROM T ");
    EXPECT_EQ(probeText("SELECT TOP 5 A FROM T Order by A"), "SELECT TOP 5 A FROM T Order by A");
    EXPECT_EQ(probeText("select A FROM T WHERE B IN (SELECT B FROM U) ORDER BY A"),
              "SELECT TOP 1 A FROM T WHERE B IN (SELECT TOP 1 B FROM U) ");
}

// valorDesdeCamposSel turns commas into "|" and removes every blank, even one inside brackets.
// camposSelDesdeValor turns "|" back into commas but cannot restore the removed blanks.
TEST(GridSqlStorage, KeyValueAndStatements)
{
    EXPECT_EQ(valorDesdeCamposSel("[DESCRIPCION], [IDARTICULO], ID"), "[DESCRIPCION]|[IDARTICULO]|ID");
    EXPECT_EQ(camposSelDesdeValor("[DESCRIPCION]|[IDARTICULO]|ID"), "[DESCRIPCION],[IDARTICULO],ID");
    EXPECT_EQ(valorDesdeCamposSel(" CONVERT(NVARCHAR,[FECHA],103) AS [FECHA]"), "CONVERT(NVARCHAR|[FECHA]|103)AS[FECHA]");
    EXPECT_EQ(camposSelDesdeValor("CONVERT(NVARCHAR|[FECHA]|103)AS[FECHA]"), "CONVERT(NVARCHAR,[FECHA],103)AS[FECHA]");
    EXPECT_EQ(valorDesdeCamposSel("[Nombre Largo]"), "[NombreLargo]");

    // the password never reaches the key; other keys still tell invocations apart
    EXPECT_EQ(commandLineSinClave("@Server=x; @Usuario=ana; @Password=secreto; @Caja=1"),
              "@Server=x; @Usuario=ana; @Password; @Caja=1");
    EXPECT_EQ(commandLineSinClave("@PASSWORD=abc"), "@PASSWORD");
    // Keys that differ only in the password get the same formulario. formulario is cut to 100
    // characters and usuario to 50.
    const ConfigFormKey a = configFormKey("stockminmax", "@Usuario=ana;@Password=uno", "o'brien");
    const ConfigFormKey b = configFormKey("stockminmax", "@Usuario=ana;@Password=dos", "o'brien");
    EXPECT_EQ(a.formulario, b.formulario);
    EXPECT_FALSE(a.formulario.contains("uno"));
    EXPECT_EQ(configFormKey(QString(120, 'p'), "", "u").formulario.size(), 100);
    EXPECT_EQ(configFormKey("p", "", QString(60, 'u')).usuario.size(), 50);
    EXPECT_NE(configFormKey("stockminmax", "@Usuario=luis", "x").formulario,
              configFormKey("stockminmax", "@Usuario=ana", "x").formulario);

    // The apostrophe in the user is doubled inside the literal. Each statement is limited to the
    // row with Nombre '@QVDBGRID'.
    const QString sel = leerCamposSql(a);
    EXPECT_TRUE(sel.startsWith("SELECT * FROM TA_CONFIG_FORM WHERE FORMULARIO = 'stockminmax@Usuario=ana;@Password"));
    EXPECT_TRUE(sel.contains("' AND USUARIO= 'o''brien'"));
    EXPECT_TRUE(sel.endsWith("' and Nombre = '@QVDBGRID'"));
    EXPECT_TRUE(borrarCamposSql(a).startsWith("DELETE TA_CONFIG_FORM WHERE FORMULARIO = '"));
    // The list is stored in its "|" value form, with the apostrophe doubled.
    const QString ins = grabarCamposSql(a, "[A], [B's]");
    EXPECT_TRUE(ins.startsWith("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                               "VALUES ('stockminmax"));
    EXPECT_TRUE(ins.endsWith(",'[A]|[B''s]')"));
}

// ordenTotal appends ", ID" unless the last term already names the key, as "[id] Desc" does. An
// empty order gives " Order by ID", and an empty key means ID.
TEST(GridSqlPaging, TotalOrderEndsWithTheKeyOnce)
{
    struct Case {
        QString orderBy;
        QString key;
        QString total;
    };
    const QList<Case> cases = {
        {"", "ID", " Order by ID"},
        {"", "", " Order by ID"},
        {"IDARTICULO", "ID", " Order by IDARTICULO , ID"},
        {" Order by [A] Asc ", "ID", " Order by [A] Asc , ID"},
        {" Order by [A] Asc , [id] Desc ", "ID", " Order by [A] Asc , [id] Desc "},
        {" Order by ID ", "ID", " Order by ID "},
        {" Order by IDX ", "ID", " Order by IDX , ID"},  // a longer name is not the key
    };
    for (const Case& c : cases)
        EXPECT_EQ(ordenTotal(c.orderBy, c.key), c.total) << c.orderBy.toStdString();
}

// The inner text is the same for all three dialects; only Oracle writes no AS before Conteo. The
// select list becomes "1 AS Uno" and a trailing top-level ORDER BY is dropped. DISTINCT and UNION
// queries are kept whole, and a TOP is kept with the list replaced. FROM inside brackets, quotes,
// longer names, variables or subqueries is not taken as the query's own.
TEST(GridSqlPaging, CountQueryPerDialectAndShape)
{
    struct Case {
        QString query;
        QString inner;  // what stands inside the COUNT
    };
    const QList<Case> cases = {
        {"SELECT A, B FROM T ", "SELECT 1 AS Uno FROM T "},
        // unnamed and repeated columns: the list goes
        {"SELECT a.ID, b.ID, SUM(a.X) FROM A a join B b on a.ID = b.ID GROUP BY a.ID, b.ID ORDER BY 1",
         "SELECT 1 AS Uno FROM A a join B b on a.ID = b.ID GROUP BY a.ID, b.ID "},
        {"SELECT TOP 5 A FROM T ORDER BY A", "SELECT TOP 5 1 AS Uno FROM T "},
        {"SELECT TOP (5) A FROM T", "SELECT TOP (5) 1 AS Uno FROM T"},
        // the rows of DISTINCT and UNION depend on their lists
        {"SELECT DISTINCT A FROM T", "SELECT DISTINCT A FROM T"},
        {"SELECT A FROM T UNION SELECT A FROM U", "SELECT A FROM T UNION SELECT A FROM U"},
        // words inside literals, names and subqueries are not the query's own
        {"SELECT [FROM x], 'a FROM b' AS c, (SELECT MAX(Y) FROM U) AS m FROM T WHERE z = 'order by'",
         "SELECT 1 AS Uno FROM T WHERE z = 'order by'"},
        {"SELECT \"FROM x\", MY_FROM, @FROM FROM T", "SELECT 1 AS Uno FROM T"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countWrapper(c.query, Dialect::SqlServer),
                  "SELECT COUNT(*) AS Cantidad FROM (" + c.inner + ") AS Conteo") << c.query.toStdString();
        EXPECT_EQ(countWrapper(c.query, Dialect::Sqlite),
                  "SELECT COUNT(*) AS Cantidad FROM (" + c.inner + ") AS Conteo") << c.query.toStdString();
        EXPECT_EQ(countWrapper(c.query, Dialect::Oracle),
                  "SELECT COUNT(*) AS Cantidad FROM (" + c.inner + ") Conteo") << c.query.toStdString();
    }
}
