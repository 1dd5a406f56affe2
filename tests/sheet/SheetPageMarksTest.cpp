// The marks of each page on the embedded engine: read with the page itself
// when the sheet's view carries them, by their own read when it does not;
// painted the same either way, on every page however it was reached.

#include "SheetFixture.h"

#include "common/QvDbGridTestAccess.h"
#include "grid/QvDbGrid.h"

#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

class SheetPageMarksTest : public SheetTest {
protected:
    // Every stored mark, by warehouse and article as the grid shows them trimmed.
    QHash<QString, QPair<bool, bool>> guardadas() const
    {
        QHash<QString, QPair<bool, bool>> out;
        for (const QVariantList& v :
             db.rows("SELECT trim(IDDEPOSITO), trim(IDARTICULO), upper(ifnull(minvisto, '')) = 'SI', "
                     "upper(ifnull(maxvisto, '')) = 'SI' FROM V_TA_SEFRINO"))
            out.insert(v.at(0).toString() + "|" + v.at(1).toString(), {v.at(2).toBool(), v.at(3).toBool()});
        return out;
    }

    // The page shown is painted as the level rows say; the number of marks painted.
    int revisarPagina(const QHash<QString, QPair<bool, bool>>& marcas, const std::string& donde)
    {
        int pintadas = 0;
        for (int r = 1; r <= filas(); ++r) {
            const QPair<bool, bool> m = marcas.value(dep(r) + "|" + art(r));
            const bool min = grilla()->cellBackColorAt(r, col("MINIMO")) == Frm_V_TA_Sefrino::ColorMarcado;
            const bool max = grilla()->cellBackColorAt(r, col("MAXIMO")) == Frm_V_TA_Sefrino::ColorMarcado;
            EXPECT_EQ(min, m.first) << donde << " row " << r;
            EXPECT_EQ(max, m.second) << donde << " row " << r;
            pintadas += min + max;
        }
        return pintadas;
    }

    // Statements that read the level table itself (not through the sheet's view) while f runs.
    int lecturasDeNiveles(const std::function<void()>& f)
    {
        int n = 0;
        sqlite3* h = g_DB_Dll()->gCnn->sqliteHandle();
        sqlite3_trace_v2(
            h, SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* st, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
                if (sql && QString::fromUtf8(sql).contains(QRegularExpression("FROM\\s+V_TA_SEFRINO\\b",
                                                                              QRegularExpression::CaseInsensitiveOption)))
                    ++*static_cast<int*>(ctx);
                return 0;
            },
            &n);
        f();
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
        return n;
    }

    // The sheet's view as a database made before it carried the marks has it.
    void vistaSinMarcas()
    {
        QString vista = db.scalar("SELECT sql FROM sqlite_master WHERE name = 'VT_SEFRINO'").toString();
        const QString stock = db.scalar("SELECT sql FROM sqlite_master WHERE name = 'VT_SEFRINO_STOCK'").toString();
        vista.remove(QRegularExpression(",\\s*s\\.minvisto\\s+AS\\s+minvisto\\s*,\\s*s\\.maxvisto\\s+AS\\s+maxvisto",
                                        QRegularExpression::CaseInsensitiveOption));
        ASSERT_FALSE(vista.contains("minvisto", Qt::CaseInsensitive));
        db.exec("DROP VIEW VT_SEFRINO_STOCK");
        db.exec("DROP VIEW VT_SEFRINO");
        db.exec(vista);
        db.exec(stock);
    }

    // Every page of the sheet, reached by each of the grid's ways; returns the marks painted.
    int recorrer(bool conLaPagina)
    {
        const auto marcas = guardadas();
        int pintadas = 0;
        auto pagina = [&](const std::function<void()>& ir, const std::string& como) {
            const int lecturas = lecturasDeNiveles([&] {
                ir();
                QCoreApplication::processEvents();
            });
            const std::string donde = como + ", page " + std::to_string(w->QvDbGrid1->PaginaActual());
            EXPECT_EQ(w->QvDbGrid1->anexas().rows == grilla()->Rows(), conLaPagina) << donde;
            EXPECT_EQ(lecturas == 0, conLaPagina) << donde << ": " << lecturas << " reads of the level table";
            pintadas += revisarPagina(marcas, donde);
        };
        pagina([&] { w->CmdCargar->click(); }, "load");
        const int ultima = w->QvDbGrid1->UltimaPagina();
        EXPECT_GT(ultima, 2);
        for (int p = 2; p <= ultima; ++p)
            pagina([&] { QvDbGridTestAccess::click(*w->QvDbGrid1, "cmdSiguiente"); }, "next");
        pagina([&] { QvDbGridTestAccess::click(*w->QvDbGrid1, "cmdAnterior"); }, "previous");
        pagina([&] { QvDbGridTestAccess::click(*w->QvDbGrid1, "cmdPrimero"); }, "first");
        pagina([&] { QvDbGridTestAccess::click(*w->QvDbGrid1, "cmdUltimo"); }, "last");
        pagina([&] { w->QvDbGrid1->CargarPagina(2); }, "jump");
        return pintadas;
    }
};

} // namespace

TEST_F(SheetPageMarksTest, TheMarksComeWithEveryPageAndAreTheStoredOnes)
{
    EXPECT_GT(recorrer(true), 0);
    // The grid's columns are the sheet's own: the marks' columns are not among them.
    EXPECT_EQ(col("minvisto"), -1);
    EXPECT_EQ(col("maxvisto"), -1);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

TEST_F(SheetPageMarksTest, AViewWithoutTheMarksKeepsTheirOwnRead)
{
    ASSERT_NO_FATAL_FAILURE(vistaSinMarcas());
    EXPECT_GT(recorrer(false), 0);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

namespace {
// A prompt that runs the operator's next steps, one with each message while it is up.
struct PromptConPasos : platform::ScriptedPrompt {
    QList<std::function<void()>> pasos;
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        const int r = ScriptedPrompt::MsgBox(text, style, title);
        if (!pasos.isEmpty())
            pasos.takeFirst()();
        return r;
    }
};
} // namespace

TEST_F(SheetPageMarksTest, APageLoadedWhileTheMarksReadFailsIsPaintedWithItsOwn)
{
    // The marks' own read fails (their column is gone for a moment): while its
    // message is up the operator moves on to the next page; by the time the read
    // has given up, the column is back.
    ASSERT_NO_FATAL_FAILURE(vistaSinMarcas());
    const auto marcas = guardadas();
    w->CmdCargar->click();
    QCoreApplication::processEvents();
    ASSERT_GT(revisarPagina(marcas, "page 1"), 0);
    PromptConPasos avisos;
    avisos.pasos = {[&] {
        QvDbGridTestAccess::click(*w->QvDbGrid1, "cmdSiguiente");
        db.exec("ALTER TABLE V_TA_SEFRINO RENAME COLUMN minvisto_ TO minvisto");
    }};
    db.exec("ALTER TABLE V_TA_SEFRINO RENAME COLUMN minvisto TO minvisto_");
    QvDbGridTestAccess::click(*w->QvDbGrid1, "cmdSiguiente");
    QCoreApplication::processEvents();
    ASSERT_TRUE(avisos.pasos.isEmpty()) << avisos.messages().join(" | ").toStdString();
    ASSERT_EQ(w->QvDbGrid1->PaginaActual(), 3);
    EXPECT_GT(revisarPagina(marcas, "page 3, loaded while page 2's marks failed"), 0);
}
