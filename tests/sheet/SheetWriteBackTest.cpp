// The checking and writing of a confirmed cell, on a database object alone:
// no window, no grid.

#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "platform/ui/ScriptedPrompt.h"
#include "sheet/SheetWriteBack.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using sheet::CeldaConfirmada;
using sheet::SheetWriteBack;
using Resultado = SheetWriteBack::Resultado;

// A prompt that lets the test act at the moment a box is shown (before the answer).
class PromptConAccion : public platform::ScriptedPrompt {
public:
    // Runs on each box before the scripted answer is taken, so a test can change the database
    // between a failure box and the retry it answers; left empty, the box behaves as the plain
    // scripted prompt.
    std::function<void()> alPreguntar;
    // Calls the hook first and then the base prompt, so the box is still recorded in seen and
    // still takes its answer from the queue.
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        if (alPreguntar)
            alPreguntar();
        return ScriptedPrompt::MsgBox(text, style, title);
    }
};

// Each test gets a fresh database, log folder and prompt, and a writer built on the main database
// object opened on that database.
class SheetWriteBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default locale of C makes a point the decimal separator unless a case sets another
        // locale.
        QLocale::setDefault(QLocale::c());
        DB_Dll* o = openMain(db);
        // If the main object did not open, SetUp stops here and the writer is never built on a
        // closed object.
        ASSERT_TRUE(o->gOpenFlag);
        // Errors logged by failed writes go into this test's own temporary folder.
        o->gLogErr = QDir(logDir.path()).filePath(QStringLiteral("QVERR.LOG"));
        // The writer is built only after openMain has succeeded, because it takes the opened
        // object.
        escritura = std::make_unique<SheetWriteBack>(*o);
        // Boxes shown while opening are dropped, so prompt counts cover only the test body.
        prompt.seen.clear();
    }
    void TearDown() override
    {
        // The writer is destroyed first, while the database object it was built on still exists.
        escritura.reset();
        releaseDB_Dll();
        // The default locale is process-wide, so it is put back; otherwise it would leak into
        // later tests.
        QLocale::setDefault(QLocale::system());
    }

    // Builds a confirmed cell in field order: column, warehouse, article, text, mark column,
    // colour. The key is always warehouse "   1" (three blanks, then 1) and article A1, which is
    // the row that fila reads back.
    static CeldaConfirmada celda(const QString& columna, const QString& texto, const QString& marca = {},
                                 long color = sheet::ColorSinMarca)
    {
        return {columna, QStringLiteral("   1"), QStringLiteral("A1"), texto, marca, color};
    }
    // With the default list, index 0 is MINIMO, 1 MAXIMO, 2 DDMM_DESDE, 3 minvisto and 4 maxvisto.
    // An empty list means no row exists for the key, which tests keep apart from a row of nulls.
    QVariantList fila(const QString& columnas = QStringLiteral("MINIMO, MAXIMO, DDMM_DESDE, minvisto, maxvisto"))
    {
        const auto r = db.rows(QStringLiteral("SELECT %1 FROM V_TA_SEFRINO WHERE IDDEPOSITO = '   1' AND "
                                              "IDARTICULO = 'A1'")
                                   .arg(columnas));
        // Only the first row is returned; the key is expected to name at most one row.
        return r.isEmpty() ? QVariantList{} : r.first();
    }
    // Installs a failure that is switched by the contents of the table falla. While falla holds a
    // row, any UPDATE that sets MINIMO aborts with the engine message 'disco lleno'. Tests toggle
    // the failure by filling or emptying falla, without touching the trigger.
    void falla() const
    {
        db.exec("CREATE TABLE falla (x)");
        db.exec("INSERT INTO falla VALUES (1)");
        db.exec("CREATE TRIGGER no_escribir BEFORE UPDATE OF MINIMO ON V_TA_SEFRINO WHEN EXISTS (SELECT 1 FROM falla) "
                "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    }

    TestDb db;
    QTemporaryDir logDir;
    PromptConAccion prompt;
    std::unique_ptr<SheetWriteBack> escritura;
};

} // namespace

TEST_F(SheetWriteBackTest, ValidatesByColumn)
{
    struct Caso {
        const char* columna;
        const char* texto;
        int anio;
        bool aceptado;
        const char* mostrado;
        const char* mensaje;  // "" when no box
    };
    // In each row, anio is the current year given to the check. "2902" is accepted in 2028 and
    // refused in 2026. A refused date is still shown with its slash ("3115" becomes "31/15"). A
    // column with no checking passes its text through unchanged.
    const Caso casos[] = {
        {"MINIMO", "12", 2026, true, "12", ""},
        {"maximo_ddmm", "1.5", 2026, true, "1.5", ""},
        {"MINIMO", "", 2026, true, "", ""},
        {"MAXIMO", "abc", 2026, false, "abc", "Debe ingresar un valor numérico."},
        {"DDMM_DESDE", "1503", 2026, true, "15/03", ""},
        {"DDMM_HASTA", "3115", 2026, false, "31/15", "Debe ingresar un formato valido DDMM."},
        {"DDMM_HASTA", "2902", 2028, true, "29/02", ""},
        {"DDMM_HASTA", "2902", 2026, false, "29/02", "Debe ingresar un formato valido DDMM."},
        {"DDMM_DESDE", "", 2026, true, "", ""},
        {"Descripcion", "abc", 2026, true, "abc", ""},
    };
    // The prompt record is cleared for each case, so the box count belongs to that case alone.
    for (const Caso& c : casos) {
        prompt.seen.clear();
        escritura->setAnioActual(c.anio);
        const auto v = escritura->validar(QString::fromUtf8(c.columna), QString::fromUtf8(c.texto));
        const QString caso = QStringLiteral("%1 '%2' %3").arg(c.columna, c.texto).arg(c.anio);
        EXPECT_EQ(v.aceptado, c.aceptado) << caso.toStdString();
        EXPECT_EQ(v.texto, QString::fromUtf8(c.mostrado)) << caso.toStdString();
        // A non-empty expected message means exactly one box, with that text, the operator-notice
        // title and style 16.
        if (*c.mensaje) {
            ASSERT_EQ(prompt.count("msgbox"), 1) << caso.toStdString();
            EXPECT_EQ(prompt.seen.first().text, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(prompt.seen.first().title, "Aviso al operador...");
            EXPECT_EQ(prompt.seen.first().style, 16);
        } else {
            EXPECT_EQ(prompt.count("msgbox"), 0) << caso.toStdString();
        }
    }
}

// No row exists at first, so the first write creates one. The value " 12 " is stored as 12 despite
// its blanks, the cell comes back marked with minvisto "SI", and maxvisto stays null.
TEST_F(SheetWriteBackTest, NewRowIsCreatedMarkedThenTheMarkSwitchesByTheCellsColour)
{
    auto e = escritura->escribir(celda("MINIMO", " 12 ", "minvisto"));
    EXPECT_EQ(e.resultado, Resultado::Escrito);
    EXPECT_EQ(e.color, sheet::ColorMarcado);
    QVariantList v = fila();
    ASSERT_FALSE(v.isEmpty());
    EXPECT_EQ(v.at(0).toDouble(), 12.0);
    EXPECT_EQ(v.at(3).toString(), "SI");
    EXPECT_TRUE(v.at(4).isNull());

    // The cell is still yellow when the next value is confirmed: the mark goes off.
    e = escritura->escribir(celda("MINIMO", "13", "minvisto", sheet::ColorMarcado));
    EXPECT_EQ(e.resultado, Resultado::Escrito);
    EXPECT_EQ(e.color, sheet::ColorSinMarca);
    v = fila();
    EXPECT_EQ(v.at(0).toDouble(), 13.0);
    EXPECT_EQ(v.at(3).toString(), "NO");

    // Any other colour marks it again; the maximum's mark is its own.
    e = escritura->escribir(celda("MAXIMO", "", "maxvisto", 0xFFFFFF00));
    EXPECT_EQ(e.color, sheet::ColorMarcado);
    v = fila();
    EXPECT_EQ(v.at(1).toDouble(), 0.0);
    EXPECT_FALSE(v.at(1).isNull());
    EXPECT_EQ(v.at(3).toString(), "NO");
    EXPECT_EQ(v.at(4).toString(), "SI");
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

// The cell built here has an empty mark column.
TEST_F(SheetWriteBackTest, DayMonthAndUnmarkedLevelsCarryNoMark)
{
    // A day/month is stored as the text given ("15/03"), and the colour returned is 0, not a mark
    // colour.
    auto e = escritura->escribir(celda("DDMM_DESDE", "15/03"));
    EXPECT_EQ(e.resultado, Resultado::Escrito);
    EXPECT_EQ(e.color, 0);
    EXPECT_EQ(fila().value(2).toString(), "15/03");
    EXPECT_TRUE(fila().value(3).isNull());
    // Clearing the day/month stores NULL but leaves the row in place.
    escritura->escribir(celda("DDMM_DESDE", ""));
    EXPECT_TRUE(fila().value(2).isNull());
    EXPECT_FALSE(fila().isEmpty());
    // A level column that has no mark column is written, but no mark is set and no mark colour is
    // returned.
    e = escritura->escribir(celda("MINIMO_DDMM", "4"));
    EXPECT_EQ(e.color, 0);
    EXPECT_EQ(fila("MINIMO_DDMM, minvisto").value(0).toDouble(), 4.0);
    EXPECT_TRUE(fila("MINIMO_DDMM, minvisto").value(1).isNull());
}

// An unknown column gives SinDestino with a box naming the column. An empty warehouse gives
// Fallido, and so does an article made only of blanks, while the blanks inside "   1" are a valid
// warehouse.
TEST_F(SheetWriteBackTest, NothingIsWrittenWhereThereIsNoPlaceForIt)
{
    struct Caso {
        CeldaConfirmada celda;
        Resultado resultado;
        const char* mensaje;
    };
    const Caso casos[] = {
        {celda("Descripcion", "x"), Resultado::SinDestino, "No se puede Actualizar el campo Descripcion"},
        {{"MINIMO", "", "A1", "5", "minvisto", 0}, Resultado::Fallido,
         "No se puede actualizar.\r\nLa fila no indica Depósito y Artículo: el valor no se grabó."},
        {{"MINIMO", "   1", "  ", "5", "minvisto", 0}, Resultado::Fallido,
         "No se puede actualizar.\r\nLa fila no indica Depósito y Artículo: el valor no se grabó."},
    };
    for (const Caso& c : casos) {
        prompt.seen.clear();
        const auto e = escritura->escribir(c.celda);
        EXPECT_EQ(e.resultado, c.resultado) << c.mensaje;
        ASSERT_EQ(prompt.count("msgbox"), 1) << c.mensaje;
        EXPECT_EQ(prompt.seen.first().text, QString::fromUtf8(c.mensaje));
    }
    // None of the refused cells created a row.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM V_TA_SEFRINO").toInt(), 0);
}

// The article carries quotes and text shaped like a condition, and it must be stored literally as
// the key of a single row.
TEST_F(SheetWriteBackTest, KeysWithApostrophesStayValues)
{
    CeldaConfirmada c = celda("MINIMO", "3", "minvisto");
    c.articulo = QStringLiteral("O'HARA' OR '1'='1");
    EXPECT_EQ(escritura->escribir(c).resultado, Resultado::Escrito);
    // The quotes are doubled here only so this check query can match the stored text.
    EXPECT_EQ(db.scalar("SELECT MINIMO FROM V_TA_SEFRINO WHERE IDARTICULO = 'O''HARA'' OR ''1''=''1'"), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM V_TA_SEFRINO").toInt(), 1);
}

// The failure stays installed for every answer. Abort and Ignore are reported as given, while
// Cancel is reported as Abort.
TEST_F(SheetWriteBackTest, AFailedWriteLeavesTheOldStateAndReportsTheAnswer)
{
    falla();
    struct Caso {
        int respuesta;
        int informada;
    };
    for (const Caso c : {Caso{platform::vbAbort, platform::vbAbort}, Caso{platform::vbIgnore, platform::vbIgnore},
                         Caso{platform::vbCancel, platform::vbAbort}}) {
        prompt.seen.clear();
        prompt.answers.enqueue(c.respuesta);
        // The row does not exist, yet after the failure neither the new row nor its minvisto mark
        // is left, so the whole write is undone together.
        const auto e = escritura->escribir(celda("MINIMO", "12", "minvisto"));
        EXPECT_EQ(e.resultado, Resultado::Fallido) << c.respuesta;
        EXPECT_EQ(e.respuesta, c.informada) << c.respuesta;
        EXPECT_EQ(e.color, 0);
        EXPECT_EQ(prompt.count("msgbox"), 1) << c.respuesta;
        EXPECT_TRUE(prompt.messages().value(0).contains("disco lleno")) << prompt.messages().join("|").toStdString();
        // The row must still be absent after each failed write.
        EXPECT_TRUE(fila().isEmpty()) << "neither the row nor its mark may stay";
    }
}

// The hook empties falla while the failure box is showing, so the retry answered to that box
// succeeds. The cell is then written and marked after exactly one box.
TEST_F(SheetWriteBackTest, RetryWritesTheSameCellOnceTheCauseIsGone)
{
    falla();
    prompt.answers.enqueue(platform::vbRetry);
    prompt.alPreguntar = [this] { db.exec("DELETE FROM falla"); };
    const auto e = escritura->escribir(celda("MINIMO", "12", "minvisto"));
    EXPECT_EQ(e.resultado, Resultado::Escrito);
    EXPECT_EQ(e.color, sheet::ColorMarcado);
    EXPECT_EQ(prompt.count("msgbox"), 1);
    EXPECT_EQ(fila().value(0).toDouble(), 12.0);
    EXPECT_EQ(fila().value(3).toString(), "SI");
}

// For each case, the test counts calls to hacerActual and, through the hook, records how many
// calls had been made when each box appeared. It expects one call per box about the cell, each
// made before its box.
TEST_F(SheetWriteBackTest, TheCellIsMadeCurrentBeforeEachBoxAboutItAndNoEventsRun)
{
    falla();
    struct Caso {
        const char* que;
        CeldaConfirmada celda;
        bool falla;     // the table refuses the level
        int respuesta;  // the answer to the failure box
        int cajas;      // boxes about the cell
    };
    const Caso casos[] = {
        {"stored", celda("MINIMO", "3", "minvisto"), false, 0, 0},
        {"a column that is not stored", celda("Descripcion", "x"), false, 0, 1},
        {"a row without warehouse", {"MINIMO", "", "A1", "5", "minvisto", 0, {}}, false, 0, 1},
        {"a failed write", celda("MINIMO", "4", "minvisto"), true, platform::vbIgnore, 1},
        {"a failed write retried", celda("MINIMO", "6", "minvisto"), true, platform::vbRetry, 1},
    };
    for (const Caso& c : casos) {
        // Only the failing cases fill falla. The hook empties it again, so the write retried after
        // the box succeeds.
        db.exec(c.falla ? "INSERT INTO falla VALUES (1)" : "DELETE FROM falla");
        prompt.seen.clear();
        // An answer is queued only for the failure box; a zero answer means no failure box is
        // expected.
        if (c.respuesta != 0)
            prompt.answers.enqueue(c.respuesta);
        int hechaActual = 0;
        QList<int> actualAlPreguntar;
        prompt.alPreguntar = [&] {
            actualAlPreguntar << hechaActual;
            db.exec("DELETE FROM falla");  // a retry finds the cause gone
        };
        CeldaConfirmada celdaCaso = c.celda;
        celdaCaso.hacerActual = [&] { ++hechaActual; };
        // An event posted before the write is still pending after it.
        bool corrio = false;
        // An event is queued before the write. It must still be pending afterwards, which shows
        // the write and its boxes pump no events; it then runs once events are processed.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { corrio = true; }, Qt::QueuedConnection);
        escritura->escribir(celdaCaso);
        EXPECT_FALSE(corrio) << c.que;
        QCoreApplication::processEvents();
        ASSERT_TRUE(corrio) << c.que;
        EXPECT_EQ(prompt.count("msgbox"), c.cajas) << c.que << prompt.messages().join("|").toStdString();
        EXPECT_EQ(hechaActual, c.cajas) << c.que;
        // Made current before each box, never after it.
        for (qsizetype k = 0; k < actualAlPreguntar.size(); ++k)
            EXPECT_EQ(actualAlPreguntar.at(k), k + 1) << c.que;
        // The hook captures this iteration's locals by reference, so it is cleared before they go
        // out of scope.
        prompt.alPreguntar = {};
    }
    // The ignored failure left nothing, so the last value stored is the 6 from the retried write,
    // which replaced the earlier 3.
    EXPECT_EQ(fila().value(0).toDouble(), 6.0);
    // A cell that is current already needs nothing done.
    EXPECT_EQ(escritura->escribir(celda("Descripcion", "x")).resultado, Resultado::SinDestino);
}

// One Marcas is returned for each key, in the order the keys were given. conFila tells whether the
// row exists. A mark counts as set for the text "si" in any case of letters; NULL, "" and "NO"
// count as unset, and a missing row has no marks.
TEST_F(SheetWriteBackTest, MarksOfARow)
{
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, minvisto, maxvisto) VALUES "
            "('   1', 'A1', 'si', 'NO'), ('   1', 'A2', NULL, 'SI'), ('   2', 'A1', '', '')");
    struct Caso {
        const char* deposito;
        const char* articulo;
        bool hay;
        bool minimo;
        bool maximo;
    };
    const Caso casos[] = {
        {"   1", "A1", true, true, false},
        {"   1", "A2", true, false, true},
        {"   2", "A1", true, false, false},
        {"   2", "A2", false, false, false},
    };
    QList<SheetWriteBack::FilaClave> filas;
    for (const Caso& c : casos)
        filas.append({QString::fromUtf8(c.deposito), QString::fromUtf8(c.articulo)});
    const auto pagina = escritura->marcasDePagina(filas);
    ASSERT_TRUE(pagina.has_value());
    // The result has one entry per key, including the key whose row is missing.
    ASSERT_EQ(pagina->size(), filas.size());
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const Caso& c = casos[i];
        const std::string caso = std::string(c.deposito) + "/" + c.articulo;
        const SheetWriteBack::Marcas& m = pagina->at(i);
        EXPECT_EQ(m.conFila, c.hay) << caso;
        EXPECT_EQ(m.minimo, c.minimo) << caso;
        EXPECT_EQ(m.maximo, c.maximo) << caso;
    }
}

TEST_F(SheetWriteBackTest, LevelsAreStoredAsTheColumnHoldsThemAndOnesThatDoNotFitAreRefused)
{
    // The level columns are DECIMAL(18,4): 14 whole digits, rounded to 4 decimals;
    // a level is read back as a double, which keeps 15 significant digits.
    struct Caso {
        const char* locale;
        const char* texto;
        const char* guardado;  // the stored level as the engine reads it back; nullptr: refused
    };
    const Caso casos[] = {
        {"C", "99999999999999.9", "99999999999999.9"},
        {"es_AR", "-12345678901234,5", "-12345678901234.5"},
        {"C", "99999999999999.9999", nullptr},  // the engine would hold 1e14
        {"C", "-99999999999999.9999", nullptr},
        {"es_AR", "99999999999999,9999", nullptr},
        {"C", "10.00004", "10"},
        {"de_DE", "10,00005", "10.0001"},
        {"C", "100000000000000", nullptr},
        {"es_AR", "-100000000000000", nullptr},
        {"C", "99999999999999.99995", nullptr},
    };
    // Every case runs through both write ways, and they must agree on what is accepted and what is
    // stored.
    for (const SheetWriteBack::Via via : {SheetWriteBack::Via::Automatica, SheetWriteBack::Via::General}) {
        escritura->setVia(via);
        for (const Caso& c : casos) {
            const std::string caso = std::string(c.locale) + " " + c.texto + " via " + std::to_string(int(via));
            // The locale sets the decimal separator: es_AR and de_DE read "12,5" where C reads
            // "12.5".
            QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
            db.exec("DELETE FROM V_TA_SEFRINO WHERE IDDEPOSITO = '   1' AND IDARTICULO = 'A1'");
            // Each case starts from a row holding MINIMO 5, so a refused text can be seen to leave
            // 5 in place.
            db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO) VALUES ('   1', 'A1', 5)");
            prompt.seen.clear();
            const auto v = escritura->validar(QStringLiteral("MINIMO"), QString::fromLatin1(c.texto));
            // The guardado cases show rounding at four decimals: "10.00004" is stored as 10,
            // "10,00005" as 10.0001.
            if (!c.guardado) {
                EXPECT_FALSE(v.aceptado) << caso;
                EXPECT_EQ(prompt.messages(), QStringList{"Debe ingresar un valor numérico."}) << caso;
                EXPECT_EQ(fila("MINIMO").value(0).toString(), "5") << caso;
                continue;
            }
            ASSERT_TRUE(v.aceptado) << caso;
            // The text written is the one the check returned, which is how a confirmed cell
            // reaches the writer.
            const auto escrito = escritura->escribir(celda(QStringLiteral("MINIMO"), v.texto));
            EXPECT_EQ(escrito.resultado, Resultado::Escrito) << caso << prompt.messages().join("|").toStdString();
            EXPECT_EQ(prompt.count("msgbox"), 0) << caso << prompt.messages().join("|").toStdString();
            // The value is cast to TEXT so the comparison uses the engine's own spelling of the
            // stored number.
            EXPECT_EQ(db.rows("SELECT CAST(MINIMO AS TEXT) FROM V_TA_SEFRINO WHERE IDDEPOSITO = '   1' AND "
                              "IDARTICULO = 'A1'")
                          .value(0)
                          .value(0)
                          .toString(),
                      QString::fromLatin1(c.guardado))
                << caso;
        }
        // A text that is no level is not written, even unchecked: the write reads it
        // as the check does and refuses it the same way.
        prompt.seen.clear();
        // The text is written directly, without validar, and still fails with the same numeric
        // box.
        const auto escrito = escritura->escribir(celda(QStringLiteral("MINIMO"), QStringLiteral("\u20135")));
        EXPECT_EQ(escrito.resultado, Resultado::Fallido);
        EXPECT_EQ(prompt.messages(), QStringList{"Debe ingresar un valor numérico."});
        EXPECT_EQ(fila("MINIMO").value(0).toString(), "5");
    }
    // Restores the C locale that SetUp set, after the cases changed it.
    QLocale::setDefault(QLocale::c());
}
