// The sheet's count from the tables against the rows its query returns, for
// combinations of filter boxes, stock boxes and warehouses, for the
// administrator and for a restricted user, on the demo database and on a
// generated set. Both texts go through the database object as the grid's do.

#include "sheet/SheetCount.h"
#include "sheet/SheetQuery.h"

#include "DemoDb.h"
#include "common/TestDb.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Warehouse codes are stored four wide, so "1" becomes "   1".
QString w4(const char* code) { return QString::fromLatin1(code).rightJustified(4, QLatin1Char(' ')); }

struct Boxes {
    const char* name;
    SheetFilters filtros;
};

// Every filter box in its range and in its LIKE form, alone and together;
// values that match nothing; an apostrophe.
QList<Boxes> filterCases()
{
    const QString a40 = QString(23, QLatin1Char(' ')) + QStringLiteral("40");
    return {
        {"none", {}},
        {"code range", {{"CodigoDesde", "10005"}, {"CodigoHasta", "60000"}}},
        {"code from only", {{"CodigoDesde", a40.trimmed()}}},
        {"code like", {{"CodigoDesde", "1*"}}},
        {"description like", {{"Descripcion", "*BLANCO*"}}},
        {"description exact", {{"Descripcion", "NO EXISTE"}}},
        {"supplier range", {{"ProveedorDesde", " 0003 "}, {"ProveedorHasta", "0010"}}},
        {"supplier like", {{"ProveedorDesde", "000*"}}},
        {"category range", {{"RubroDesde", "2"}, {"RubroHasta", "6"}}},
        {"category like", {{"RubroHasta", "1*"}}},
        {"type range", {{"TipoDesde", "2"}, {"TipoHasta", "3"}}},
        {"type like", {{"TipoDesde", "*1"}}},
        {"family range", {{"FamiliaDesde", "0101"}, {"FamiliaHasta", "0201"}}},
        {"family like", {{"FamiliaHasta", "01*"}}},
        {"apostrophe", {{"Descripcion", "*O'B*"}}},
        {"all together",
         {{"CodigoDesde", "1"}, {"Descripcion", "*A*"}, {"RubroDesde", "1"}, {"TipoHasta", "4"}, {"FamiliaDesde", "0"}}},
    };
}

// Holds the test database and a prompt. The destructor releases the DB_Dll singleton so later
// tests start with a new one.
struct Counter {
    TestDb db;
    platform::ScriptedPrompt prompt;

    explicit Counter(TestDb::Content c) : db(c) {}
    ~Counter() { releaseDB_Dll(); }

    DB_Dll* open(const QString& folder, const QString& name, const QString& user)
    {
        // Releasing first makes g_DB_Dll build a new object that takes this folder, name and user,
        // instead of reusing the earlier connection.
        releaseDB_Dll();
        DB_Dll* o = g_DB_Dll();
        o->gServidor = QStringLiteral("sqlite:") + folder;
        o->gDBName = name;
        o->gUsuario = user;
        o->gUserPassWord = QStringLiteral("x");
        o->OpenServerADODB(false, 3, QString(), true, true);
        return o;
    }
    static long long count(DB_Dll* o, const QString& text)
    {
        platform::Recordset rs;
        QString sql = text;
        // Opens forward-only and read-only. A failure throws, naming the statement, instead of
        // comparing a meaningless count. The result is the first field of the first row.
        if (!o->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
            throw std::runtime_error(("cannot open: " + text).toStdString());
        const long long n = rs.Fields(0).Value().toLongLong();
        o->CierraRecordset(rs);
        return n;
    }
};

void expectCountsMatchRows(DB_Dll* o, const QList<QStringList>& warehouseSets, const char* where)
{
    int compared = 0;
    for (const Boxes& b : filterCases())
        for (const QStringList& deps : warehouseSets)
            for (int stock = 0; stock < 4; ++stock) {
                // stock runs 0 to 3 as two bits, bit 0 for the minimum box and bit 1 for the
                // show-stock box, so all four combinations are covered.
                const bool minimo = stock & 1, muestra = stock & 2;
                const QString texto = textoConteo(b.filtros, deps, minimo, muestra);
                // With the minimum box checked, textoConteo is empty and the grid counts the query
                // itself, so these combinations only check for the empty text.
                if (minimo) {
                    // The stock filter needs the join: the grid counts the query.
                    EXPECT_TRUE(texto.isEmpty());
                    continue;
                }
                const QString sql = armarConsultaPlanilla(b.filtros, deps, minimo, muestra);
                // The rows are counted by wrapping the sheet query as subquery q.
                const long long rows = Counter::count(o, "SELECT COUNT(*) FROM (" + sql + ") AS q");
                EXPECT_EQ(Counter::count(o, texto), rows)
                    << where << ", user " << o->gUsuario.toStdString() << ", filters " << b.name << ", warehouses "
                    << deps.join('|').toStdString() << ", stock box " << muestra;
                ++compared;
            }
    // Only the two combinations without the minimum box are compared, for example 16 filters × 4
    // warehouse sets × 2 = 128 on the demo database. This guards against the loops silently
    // comparing fewer.
    EXPECT_EQ(compared, filterCases().size() * warehouseSets.size() * 2);
}

} // namespace

TEST(SheetCount, DemoDatabaseCountEqualsRowsForEveryUser)
{
    Counter c(TestDb::Demo);
    // One, several, a confidential one, and a code no warehouse has.
    const QList<QStringList> deps = {{w4("1")}, {w4("1"), w4("2"), w4("4")}, {w4("10"), w4("3")}, {w4("99")}};
    for (const QString& user : {QStringLiteral("ADMIN"), QStringLiteral("DEPOSITO")}) {
        DB_Dll* o = c.open(c.db.folder(), c.db.dbName(), user);
        ASSERT_TRUE(o->gOpenFlag);
        // ADMIN opens as administrator and DEPOSITO as a restricted user.
        ASSERT_EQ(o->gEsAdmin, user == QLatin1String("ADMIN"));
        expectCountsMatchRows(o, deps, "demo");
    }
    // The count is not a constant: the rows of a filter that matches nothing count 0.
    DB_Dll* o = c.open(c.db.folder(), c.db.dbName(), QStringLiteral("ADMIN"));
    // A filter that matches nothing must count 0, which shows the count is not a fixed number that
    // happens to agree with the rows.
    EXPECT_EQ(Counter::count(o, textoConteo({{"Descripcion", "NO EXISTE"}}, {w4("1")}, false, false)), 0);
}

TEST(SheetCount, GeneratedSetCountEqualsRowsForEveryUser)
{
    Counter c(TestDb::SchemaOnly);
    QTemporaryDir dir;
    QString error;
    // The generated database is written into the temporary folder and later opened by the name
    // "SET" from that folder.
    ASSERT_TRUE(demodb::createSynthetic(QDir(dir.path()).filePath(QStringLiteral("SET.sqlite")), 600, 6, &error))
        << error.toStdString();
    const QList<QStringList> deps = {{w4("2")}, {w4("1"), w4("3"), w4("6")},
                                     {w4("1"), w4("2"), w4("3"), w4("4"), w4("5"), w4("6")}};
    for (const QString& user : {QStringLiteral("ADMIN"), QStringLiteral("DEPOSITO")}) {
        DB_Dll* o = c.open(dir.path(), QStringLiteral("SET"), user);
        ASSERT_TRUE(o->gOpenFlag);
        expectCountsMatchRows(o, deps, "generated");
    }
}

TEST(SheetCount, ArticlesInOrder)
{
    // Without filters there is no WHERE. A range bound is padded to four like the stored codes, so
    // "2" becomes "   2".
    EXPECT_EQ(articulosEnOrden({}), "SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO");
    EXPECT_EQ(articulosEnOrden({{"RubroDesde", "2"}}),
              "SELECT IDARTICULO FROM MA_ARTICULOS WHERE  IDRUBRO >= '   2' ORDER BY IDARTICULO");
}
