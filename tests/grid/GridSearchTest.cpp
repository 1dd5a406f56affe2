// The search condition, the page-size box and the menu marks as tables.

#include "grid/GridSearch.h"

#include "grid/QStringPrint.h"

#include <gtest/gtest.h>

using namespace grid;

// Each case runs condicionBusqueda against one of two alias tables and checks both the condition
// text and the invalid-date flag. The "why" text is streamed into each failure so a broken row
// names itself. The inputs are read in the order the cases fill them: search text, whether every
// column is searched, the header list, the chosen field, its index, the date-column markers and,
// last and optional, the dialect.
TEST(GridSearch, ConditionTable)
{
    // sinAlias holds no renames, so headers pass through as written; conAlias maps Codigo back to
    // IDARTICULO, so a search on the Codigo header becomes a condition on [IDARTICULO].
    const AliasTable sinAlias = cargarEquivalencias(QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM T "));
    const AliasTable conAlias = cargarEquivalencias(QStringLiteral("SELECT IDARTICULO as Codigo, Descripcion FROM T "));
    struct Case {
        const char* why;
        const AliasTable* alias;
        BusquedaInput in;
        QString condicion;
        // Only the date-field case that gets a non-date text sets this; every other row keeps the
        // false default.
        bool fechaInvalida = false;
    };
    // The markers string lists the indexes of the date columns in this header list, so "|1|" with
    // {"A", "F"} marks F, and "|0||1|" with {"F", "G"} marks both.
    const QStringList dos{"IDARTICULO", "DESCRIPCION"};
    const QList<Case> cases{
        {"every column", &sinAlias, {"caja", true, dos, "Todos", -1, ""},
         " ( CONVERT(NVARCHAR,[IDARTICULO]) LIKE '%caja%' or  CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%caja%') "},
        {"one field", &sinAlias, {"caja", false, dos, "DESCRIPCION", 1, ""},
         " CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%caja%'"},
        {"an alias is searched through its expression", &conAlias, {"x", false, {"Codigo", "Descripcion"}, "Codigo", 0, ""},
         " CONVERT(NVARCHAR,[IDARTICULO]) LIKE '%x%'"},
        {"an apostrophe stays inside the literal", &sinAlias, {"o'neil", false, dos, "DESCRIPCION", 1, ""},
         " CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%o''neil%'"},
        {"an attempt to end the literal is a search text", &sinAlias, {"x' OR 1=1 --", false, dos, "DESCRIPCION", 1, ""},
         " CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%x'' OR 1=1 --%'"},
        {"empty text: nothing", &sinAlias, {"  ", true, dos, "Todos", -1, ""}, ""},
        {"every column with a date: = for the date column", &sinAlias,
         {"12/05/2024", true, {"A", "F"}, "Todos", -1, "|1|"},
         " ( CONVERT(NVARCHAR,[A]) LIKE '%12/05/2024%' or  [F] = '12/05/2024') "},
        {"every column with no date: the date column left out", &sinAlias,
         {"caja", true, {"A", "F"}, "Todos", -1, "|1|"}, " ( CONVERT(NVARCHAR,[A]) LIKE '%caja%') "},
        {"only date columns and no date: nothing, not an empty group", &sinAlias,
         {"caja", true, {"F", "G"}, "Todos", -1, "|0||1|"}, ""},
        {"a date field with a date", &sinAlias, {"12/05/2024", false, {"A", "F"}, "F", 1, "|1|"}, " [F] = '12/05/2024'"},
        {"a date field with no date: the message", &sinAlias, {"caja", false, {"A", "F"}, "F", 1, "|1|"}, "", true},
        {"the embedded engine compares the date as it keeps it", &sinAlias,
         {"12/05/2024", false, {"A", "F"}, "F", 1, "|1|", Dialect::Sqlite}, " [F] = '2024-05-12 00:00:00'"},
        {"the spare empty header is no column", &sinAlias, {"x", true, {"A", ""}, "Todos", -1, ""},
         " ( CONVERT(NVARCHAR,[A]) LIKE '%x%') "},
    };
    for (const Case& c : cases) {
        const BusquedaResultado r = condicionBusqueda(*c.alias, c.in);
        EXPECT_EQ(r.condicion, c.condicion) << c.why;
        EXPECT_EQ(r.fechaInvalida, c.fechaInvalida) << c.why;
    }
}

// An empty alias table and an empty header list still give a condition on the named field, because
// the chosen field text is used as it is.
TEST(GridSearch, SearchesAccumulate)
{
    const AliasTable a;
    QString filtro;
    // Starting from an empty filter, the first condition is taken alone; the second is joined with
    // " and ".
    filtro = acumularFiltro(filtro, condicionBusqueda(a, {"caja", false, {}, "DESCRIPCION", 1, ""}).condicion);
    filtro = acumularFiltro(filtro, condicionBusqueda(a, {"10", false, {}, "IDARTICULO", 0, ""}).condicion);
    EXPECT_EQ(filtro, QStringLiteral(" CONVERT(NVARCHAR,[DESCRIPCION]) LIKE '%caja%' and  CONVERT(NVARCHAR,[IDARTICULO]) "
                                     "LIKE '%10%'"));
    // An empty new condition leaves the accumulated filter exactly as it was.
    EXPECT_EQ(acumularFiltro(filtro, QString()), filtro);
}

TEST(GridSearch, PageSizeTable)
{
    struct Case {
        QString texto;
        long esperado;
        QString mensaje;
    };
    const QString menor = QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página.");
    const QString mayor = QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página.");
    // Empty and zero both come back as 1 with the lower message. 2500 and a twenty-digit numeral,
    // too big for a long, both come back as 2000 with the upper message. Values inside 1..2000
    // come back unchanged with an empty message.
    const QList<Case> cases{
        {"", 1, menor}, {"0", 1, menor}, {"2500", 2000, mayor}, {"2000", 2000, ""}, {"1", 1, ""}, {"75", 75, ""},
        {"99999999999999999999", 2000, mayor},
    };
    for (const Case& c : cases) {
        const TamanoPagina t = tamanoPaginaDesdeTexto(c.texto, 50);
        EXPECT_EQ(t.valor, c.esperado) << c.texto.toStdString();
        EXPECT_EQ(t.mensaje, c.mensaje) << c.texto.toStdString();
    }
    // Only digits are accepted as typed characters; letters, minus, backspace, carriage return,
    // space, point and comma are all refused.
    for (QChar ch : QStringLiteral("0123456789"))
        EXPECT_TRUE(caracterTamanoPagina(ch));
    for (QChar ch : QStringLiteral("a-\b\r .,"))
        EXPECT_FALSE(caracterTamanoPagina(ch)) << int(ch.unicode());
}

// Each menu text carries either "» " or two blanks in front. marcarItemMenu moves the mark to the
// chosen item and returns its number, or returns 0 when that item already had the mark.
TEST(GridSearch, MenuMarks)
{
    QString a = QStringLiteral("  Buscar en Página Actual"), b = QStringLiteral("» Buscar en todas las Páginas");
    EXPECT_EQ(marcarItemMenu(a, b, 2), 0);  // already chosen: nothing changes
    EXPECT_EQ(b, QStringLiteral("» Buscar en todas las Páginas"));
    EXPECT_EQ(marcarItemMenu(a, b, 1), 1);
    EXPECT_EQ(a, QStringLiteral("» Buscar en Página Actual"));
    EXPECT_EQ(b, QStringLiteral("  Buscar en todas las Páginas"));
    EXPECT_EQ(marcarItemMenu(a, b, 2), 2);
    EXPECT_EQ(a, QStringLiteral("  Buscar en Página Actual"));
    EXPECT_EQ(b, QStringLiteral("» Buscar en todas las Páginas"));
}
