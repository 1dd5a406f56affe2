// The grid's query state, without a widget: from what the host and the
// operator set to the page and count texts the grid runs.

#include "grid/GridQuery.h"
#include "grid/QStringPrint.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// The state as a load leaves it for "SELECT A, B FROM T WHERE X = 1".
GridQuery loaded(Dialect dialect)
{
    GridQuery q;
    q.sql = QStringLiteral("SELECT A, B FROM T WHERE X = 1  ");
    q.pageSize = 50;
    q.campos = QStringLiteral("[A], [B], ID");
    q.dialect = dialect;
    q.cargarEquivalencias();
    return q;
}

} // namespace

TEST(GridQueryState, SortAndSearchReachThePageQuery)
{
    GridQuery q = loaded(Dialect::Sqlite);
    q.ordenSent = 1;
    q.ordenar(QStringLiteral("B"));
    EXPECT_EQ(q.orderBy, " Order by [B] Asc ");
    q.filtroBusqueda = QStringLiteral("A LIKE '%x%'");
    q.armarWhere();
    EXPECT_EQ(q.condicionWhere, "WHERE X = 1   AND A LIKE '%x%'");
    q.separarCampos();
    EXPECT_EQ(q.campos, "[A]| [B]| ID");
    EXPECT_EQ(q.buildQuery(2),
              "SELECT  [A], [B], ID  FROM (SELECT *  FROM T WHERE X = 1   AND A LIKE '%x%'  Order by [B] Asc , ID "
              "LIMIT 50 OFFSET 50) AS Paginacion WHERE X = 1   AND A LIKE '%x%'  Order by Paginacion.[B] Asc , Paginacion.ID");
    // The list's "|" become commas; a searched "|" stays in its literal, as the count keeps it.
    q.filtroBusqueda = QStringLiteral("A LIKE '%x|''|y%'");
    q.armarWhere();
    EXPECT_EQ(q.buildQuery(2),
              "SELECT  [A], [B], ID  FROM (SELECT *  FROM T WHERE X = 1   AND A LIKE '%x|''|y%'  Order by [B] Asc , ID "
              "LIMIT 50 OFFSET 50) AS Paginacion WHERE X = 1   AND A LIKE '%x|''|y%'  Order by Paginacion.[B] Asc , Paginacion.ID");

    // Several columns: a second sort adds to the first; 3 keeps the order as it is.
    q.order = 2;
    q.ordenSent = 2;
    q.ordenar(QStringLiteral("A"));
    EXPECT_EQ(q.orderBy, " Order by [B] Asc , [A] Desc ");
    q.ordenSent = 3;
    q.ordenar(QStringLiteral("B"));
    EXPECT_EQ(q.orderBy, " Order by [B] Asc , [A] Desc ");
}

TEST(GridQueryState, ChosenColumnsAreTheSelectList)
{
    GridQuery q = loaded(Dialect::SqlServer);
    q.camposSel = QStringLiteral("[B],ID");
    q.separarCampos();
    EXPECT_EQ(q.camposSel, "[B]|ID");
    EXPECT_EQ(q.campos, "[A], [B], ID");  // left as it was
    EXPECT_TRUE(q.buildQuery(1).startsWith("SELECT  [B],ID  FROM (SELECT TOP 50 *"));
    q.camposSel.clear();
    q.separarCampos();
    EXPECT_TRUE(q.buildQuery(1).startsWith("SELECT  [A], [B], ID  FROM (SELECT TOP 50 *"));
}

TEST(GridQueryState, CountedTextAndCountQuery)
{
    struct Case {
        QString sql;
        QString filtro;
        QString counted;
        QString countQuery;
        bool countsRows;
    };
    const QList<Case> cases = {
        {"SELECT A, B FROM T  ", "", "SELECT A, B FROM T  ",
         "SELECT COUNT(*) AS Cantidad FROM (SELECT 1 AS Uno FROM T  ) AS Conteo", false},
        {"SELECT A, B FROM T ORDER BY A ", "", "SELECT A, B FROM T ORDER BY A ",
         "SELECT COUNT(*) AS Cantidad FROM (SELECT 1 AS Uno FROM T ) AS Conteo", false},
        {"SELECT A, B FROM T  ", "A LIKE '%x%'", "SELECT [A], [B], ID FROM T   where A LIKE '%x%'",
         "SELECT COUNT(*) AS Cantidad FROM (SELECT 1 AS Uno FROM T   where A LIKE '%x%') AS Conteo", false},
        // a "|" inside a literal is a character of the value, not a list separator
        {"SELECT A, B FROM T WHERE B LIKE 'p|q'  ", "A LIKE '%x|''|y%'",
         "SELECT [A], [B], ID FROM T WHERE B LIKE 'p|q'   and A LIKE '%x|''|y%'",
         "SELECT COUNT(*) AS Cantidad FROM (SELECT 1 AS Uno FROM T WHERE B LIKE 'p|q'   and A LIKE '%x|''|y%') AS Conteo",
         false},
        // a procedure cannot stand in a derived table: its rows are counted
        {"exec sp_lista 1  ", "", "exec sp_lista 1  ", "exec sp_lista 1  ", true},
    };
    for (const Case& c : cases) {
        GridQuery q = loaded(Dialect::SqlServer);
        q.sql = c.sql;
        q.filtroBusqueda = c.filtro;
        EXPECT_EQ(q.countedText(), c.counted) << c.sql.toStdString();
        EXPECT_EQ(q.buildCountQuery(), c.countQuery) << c.sql.toStdString();
        EXPECT_EQ(q.countsRows(), c.countsRows) << c.sql.toStdString();
    }
}
