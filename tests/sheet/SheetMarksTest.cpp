// The marks of a whole page read in one statement: the same answer, row by
// row, as the table gives for each row read on its own.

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
    void expectSameAsRowByRow(const QList<Fila>& filas, const std::string& donde = {})
    {
        const auto pagina = escritura->marcasDePagina(filas);
        ASSERT_TRUE(pagina.has_value()) << donde;
        ASSERT_EQ(pagina->size(), filas.size()) << donde;
        for (qsizetype i = 0; i < filas.size(); ++i) {
            const Fila& f = filas.at(i);
            const std::string caso = donde + " " + (f.deposito + "/" + f.articulo).toStdString();
            const auto sola = marcasDeLaTabla(f);
            const SheetWriteBack::Marcas& m = pagina->at(i);
            ASSERT_EQ(m.conFila, sola.has_value()) << caso;
            EXPECT_EQ(m.minimo, sola && sola->minimo) << caso;
            EXPECT_EQ(m.maximo, sola && sola->maximo) << caso;
        }
    }

    // One pair's marks as the table holds them, read on their own; nothing when it has no level row.
    std::optional<SheetWriteBack::Marcas> marcasDeLaTabla(const Fila& f) const
    {
        auto literal = [](QString t) { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
        const auto r = db.rows(QStringLiteral("SELECT minvisto, maxvisto FROM V_TA_SEFRINO WHERE iddeposito = %1 AND "
                                              "idarticulo = %2")
                                   .arg(literal(f.deposito), literal(f.articulo)));
        if (r.isEmpty())
            return std::nullopt;
        auto esSi = [](const QVariant& v) { return v.toString().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; };
        return SheetWriteBack::Marcas{esSi(r.first().at(0)), esSi(r.first().at(1)), true};
    }

    static int conFilas(const QList<SheetWriteBack::Marcas>& pagina)
    {
        return int(std::count_if(pagina.cbegin(), pagina.cend(), [](const auto& m) { return m.conFila; }));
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
    EXPECT_EQ(conFilas(*pagina), 5);
    EXPECT_TRUE(pagina->at(4).maximo);  // O'B
    EXPECT_TRUE(pagina->at(7).minimo);  // the repeated pair takes its marks
    EXPECT_FALSE(pagina->at(6).conFila);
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

TEST_F(SheetMarksTest, PageShapesGiveTheRowByRowMarks)
{
    // Level rows of two warehouses no other row uses, over codes that the table
    // compares without case: ASCII letters folded, other letters never.
    QStringList codigos;
    for (int i = 0; i < 200; ++i)
        codigos << QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
    codigos << "_X" << "b" << "é1" << "É2" << "z" << QString::fromUtf8("\xF0\x9F\x98\x80") << QString(QChar(0xFF21));
    QStringList valores;
    for (int i = 0; i < codigos.size(); ++i)
        for (const char* dep : {"  91", "  92"})
            if ((i + dep[3]) % 4 != 0)  // some pairs have no level row
                valores << QStringLiteral("('%1', '%2', '%3', '%4')")
                               .arg(dep, codigos.at(i).toLower() == codigos.at(i) ? codigos.at(i).toUpper() : codigos.at(i))
                               .arg(i % 3 == 0 ? "SI" : "NO", i % 5 == 0 ? "si" : "");
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, minvisto, maxvisto) VALUES " + valores.join(','));
    auto filasDe = [](const QStringList& arts) {
        QList<Fila> filas;
        for (const QString& a : arts)
            for (const char* dep : {"  91", "  92"})
                filas.append({dep, a});
        return filas;
    };
    const QStringList densos = codigos.mid(0, 200);
    QStringList invertidos = densos;
    std::reverse(invertidos.begin(), invertidos.end());
    QStringList ralos;
    for (int i = 0; i < 200; i += 10)
        ralos << codigos.at(i);
    struct Caso {
        const char* nombre;
        QStringList articulos;
    };
    const QList<Caso> casos = {
        {"dense, in order", densos},
        {"dense, reversed", invertidos},
        {"spread thin", ralos},
        {"underscore and letters", {"b", "_X"}},
        {"letters beyond ASCII are not folded", {"é1", "é2", "É1", "É2", "z"}},
        {"a code outside the basic plane", {codigos.at(205), codigos.at(206), "K010"}},
    };
    for (const Caso& c : casos) {
        const QList<Fila> filas = filasDe(c.articulos);
        EXPECT_EQ(statements([&] { escritura->marcasDePagina(filas); }), 1) << c.nombre;
        expectSameAsRowByRow(filas, c.nombre);
    }
}

TEST_F(SheetMarksTest, KeysMatchAsTheTableComparesThem)
{
    // Codes padded on the left by 0 to 9 blanks (runs that do and do not fill
    // whole groups of four units), stored in another case than the page shows
    // them, beside codes that differ from them by one blank or one letter; more
    // warehouses than a page usually names, one of them shown in another case;
    // and level rows under blank codes, which a row without a warehouse or
    // article never takes.
    QStringList valores;
    QStringList articulos;
    for (int blancos = 0; blancos <= 9; ++blancos) {
        const QString base = QString(blancos, QLatin1Char(' ')) + QStringLiteral("aBc%1").arg(blancos);
        articulos << base.toUpper() << (QLatin1Char(' ') + base.toUpper()) << base.toUpper().replace('C', 'D');
        for (int d = 0; d < 20; ++d) {
            const QString dep = QStringLiteral("x%1").arg(d, 3, 10, QLatin1Char('0'));
            if ((d + blancos) % 3 != 0)
                valores << QStringLiteral("('%1', '%2', '%3', '%4')")
                               .arg(dep, base, (d + blancos) % 2 ? "SI" : "NO", d % 4 ? "si" : "");
        }
    }
    valores << "('    ', '  aBc2', 'SI', 'SI')"
            << "('x001', '   ', 'SI', 'SI')"
            << "('x001', '', 'SI', 'SI')";
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, minvisto, maxvisto) VALUES " + valores.join(','));
    QList<Fila> filas;
    for (const QString& a : articulos)
        for (int d = 0; d < 20; ++d)
            filas.append({(d == 7 ? QStringLiteral("X%1") : QStringLiteral("x%1")).arg(d, 3, 10, QLatin1Char('0')), a});
    filas.append(Fila{"x001", "  ABC2 "});
    expectSameAsRowByRow(filas);
    filas.append(Fila{"    ", "  ABC2"});
    filas.append(Fila{"x001", "   "});
    filas.append(Fila{"x001", ""});
    EXPECT_EQ(statements([&] { escritura->marcasDePagina(filas); }), 1);
    const auto pagina = escritura->marcasDePagina(filas);
    ASSERT_TRUE(pagina);
    // Every stored pair of a shown article, whatever case and warehouse it is shown in.
    EXPECT_EQ(conFilas(*pagina), 133);
    for (qsizetype i = filas.size() - 3; i < filas.size(); ++i)
        EXPECT_FALSE(pagina->at(i).conFila) << i;
}
