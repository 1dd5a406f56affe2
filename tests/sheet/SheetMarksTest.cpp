// The marks of a whole page read in one statement: the same answer, row by
// row, as reading each row's marks on its own.

#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "platform/ui/ScriptedPrompt.h"
#include "sheet/SheetWriteBack.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using sheet::SheetWriteBack;
using Fila = SheetWriteBack::FilaClave;

class SheetMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        o = openMain(db);
        ASSERT_TRUE(o->gOpenFlag);
        escritura = std::make_unique<SheetWriteBack>(*o);
    }
    void TearDown() override
    {
        escritura.reset();
        releaseDB_Dll();
    }

    // Every row's page answer against its own read.
    void expectSameAsRowByRow(const QList<Fila>& filas)
    {
        const auto pagina = escritura->marcasDePagina(filas);
        ASSERT_TRUE(pagina.has_value());
        for (const Fila& f : filas) {
            const std::string caso = (f.deposito + "/" + f.articulo).toStdString();
            const auto sola = escritura->marcas(f.deposito, f.articulo);
            const auto it = pagina->constFind(SheetWriteBack::claveMarcas(f.deposito, f.articulo));
            ASSERT_EQ(it != pagina->cend(), sola.has_value()) << caso;
            if (sola) {
                EXPECT_EQ(it->minimo, sola->minimo) << caso;
                EXPECT_EQ(it->maximo, sola->maximo) << caso;
            }
        }
    }

    // Statements on V_TA_SEFRINO while f runs.
    int statements(const std::function<void()>& f)
    {
        int n = 0;
        sqlite3_trace_v2(
            o->gCnn->sqliteHandle(), SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void*, void* x) {
                if (QByteArray(static_cast<const char*>(x)).contains("V_TA_SEFRINO"))
                    ++*static_cast<int*>(ctx);
                return 0;
            },
            &n);
        f();
        sqlite3_trace_v2(o->gCnn->sqliteHandle(), 0, nullptr, nullptr);
        return n;
    }

    TestDb db{TestDb::Demo};
    platform::ScriptedPrompt prompt;
    DB_Dll* o = nullptr;
    std::unique_ptr<SheetWriteBack> escritura;
};

} // namespace

TEST_F(SheetMarksTest, SmallPageCases)
{
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, minvisto, maxvisto) VALUES "
            "('   1', 'a1', 'si', 'NO'), ('   1', 'A2', NULL, 'SI'), ('   2', 'A1', '', ''), "
            "('   2', 'O''B', 'SI', 'si'), ('   3', 'A1 ', 'SI', 'SI')");
    const QList<Fila> filas = {
        {"   1", "A1"},   // stored as "a1": the table compares without case
        {"   1", "A2"},
        {"   2", "A1"},   // a level row with blank marks
        {"   2", "A2"},   // no level row
        {"   2", "O'B"},  // an apostrophe stays a value
        {"   3", "A1"},   // the stored code has a trailing blank: another article
        {"", "A1"},       // a row that names no warehouse
        {"   1", "A1"},   // the same pair twice
    };
    expectSameAsRowByRow(filas);
    const auto pagina = escritura->marcasDePagina(filas);
    ASSERT_TRUE(pagina);
    EXPECT_EQ(pagina->size(), 4);
    EXPECT_TRUE(pagina->value(SheetWriteBack::claveMarcas("   2", "O'B")).maximo);
    EXPECT_TRUE(pagina->value(SheetWriteBack::claveMarcas("   1", "a1")).minimo);
    EXPECT_TRUE(escritura->marcasDePagina({})->isEmpty());
}

TEST_F(SheetMarksTest, EveryPageOfTheDemoSheetInOneStatementEach)
{
    const auto rows = db.rows("SELECT Deposito, IDARTICULO FROM VT_SEFRINO ORDER BY IDARTICULO, ID");
    ASSERT_GT(rows.size(), 2000);
    const int pageSize = 700;
    for (qsizetype from = 0; from < rows.size(); from += pageSize) {
        QList<Fila> filas;
        for (qsizetype i = from; i < qMin(rows.size(), from + pageSize); ++i)
            filas.append({rows.at(i).at(0).toString(), rows.at(i).at(1).toString()});
        EXPECT_EQ(statements([&] { escritura->marcasDePagina(filas); }), 1) << "page from row " << from;
        expectSameAsRowByRow(filas);
    }
}
