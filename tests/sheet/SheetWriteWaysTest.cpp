// A confirmed cell written the general way (the data object's recordsets and
// texts) and through the statements kept prepared on the embedded engine: the
// same cells, in the same order, leave the same rows, answers and messages.

#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "platform/ui/ScriptedPrompt.h"
#include "sheet/SheetWriteBack.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sheet::CeldaConfirmada;
using sheet::SheetWriteBack;
using Via = SheetWriteBack::Via;

struct Paso {
    const char* columna;
    const char* deposito;
    const char* articulo;
    const char* texto;
    const char* marca;
    long color;
    int respuesta;  // the answer to a failure box, 0 when none is expected
};

// Existing rows (a mark set, an apostrophe, a code stored in small letters, blanks
// that count), rows that must be created (with and without a mark), a code that
// only differs by its blanks (another row), codes and a value too large for their columns.
const Paso kPasos[] = {
    {"MINIMO", "   1", "A1", "7", "minvisto", sheet::ColorSinMarca, 0},
    {"MINIMO", "   1", "A1", "7", "minvisto", sheet::ColorMarcado, 0},
    {"MAXIMO", "   1", "A1", "1.5", "maxvisto", 0xFFFFFF00, 0},
    {"MINIMO_DDMM", "   1", "A1", "", "", sheet::ColorSinMarca, 0},
    {"MAXIMO_DDMM", "   1", "A1", "-2.25", "", sheet::ColorMarcado, 0},
    {"DDMM_DESDE", "   1", "A1", "15/03", "", sheet::ColorSinMarca, 0},
    {"DDMM_HASTA", "   1", "A1", "", "", sheet::ColorSinMarca, 0},
    {"MAXIMO", "   1", "O'B", "3", "maxvisto", sheet::ColorSinMarca, 0},
    {"DDMM_HASTA", "   1", "O'B", "1'5", "", sheet::ColorSinMarca, 0},
    {"MINIMO", "2", "B2", "9", "minvisto", sheet::ColorSinMarca, 0},
    {"MINIMO", "9", "NUEVO", "4", "minvisto", sheet::ColorSinMarca, 0},
    {"MINIMO", "9", "NUEVO", "5", "minvisto", sheet::ColorMarcado, 0},
    {"DDMM_DESDE", "9", "OTRO", "1/12", "", sheet::ColorSinMarca, 0},
    {"MINIMO", "1", "A1", "6", "minvisto", sheet::ColorSinMarca, 0},
    {"MAXIMO_DDMM", "7", "SIN MARCA", "8", "", sheet::ColorSinMarca, 0},
    {"MAXIMO", "8", "MAX", "2", "maxvisto", sheet::ColorMarcado, 0},
    // Codes longer than their columns: the level's row is refused, the day/month's stored.
    {"MINIMO", "12345", "A1", "3", "minvisto", sheet::ColorSinMarca, platform::vbIgnore},
    {"MINIMO", "1", "ARTICULO-DE-MAS-DE-25-LETRAS", "3", "", sheet::ColorSinMarca, platform::vbIgnore},
    {"DDMM_DESDE", "12345", "A1", "1/02", "", sheet::ColorSinMarca, 0},
    {"MINIMO", "   1", "A1", "100000000000000000000", "minvisto", sheet::ColorSinMarca, platform::vbIgnore},
    {"MAXIMO", "   1", "A1", "100000000000000000000", "maxvisto", sheet::ColorMarcado, platform::vbAbort},
};

struct Resultado {
    std::vector<QString> pasos;  // each step's outcome and the table after it
    QStringList mensajes;
    int preparadas = 0;
};

QString tabla(const TestDb& db)
{
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT IDDEPOSITO, IDARTICULO, MINIMO, typeof(MINIMO), MAXIMO, typeof(MAXIMO), "
                                "DDMM_DESDE, DDMM_HASTA, MINIMO_DDMM, typeof(MINIMO_DDMM), MAXIMO_DDMM, minvisto, "
                                "maxvisto FROM V_TA_SEFRINO ORDER BY 1, 2"))) {
        QStringList campos;
        for (const QVariant& v : r)
            campos << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << campos.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

Resultado escribirTodo(Via via)
{
    TestDb db;
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO, minvisto) VALUES ('   1', 'A1', 5, 'SI')");
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, maxvisto) VALUES ('   1', 'O''B', 'NO')");
    db.exec("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO) VALUES ('2', 'b2', 1)");
    QTemporaryDir log;
    platform::ScriptedPrompt prompt;
    DB_Dll* o = openMain(db);
    EXPECT_TRUE(o->gOpenFlag);
    o->gLogErr = QDir(log.path()).filePath(QStringLiteral("QVERR.LOG"));
    Resultado out;
    {
        SheetWriteBack escritura(*o);
        escritura.setVia(via);
        for (const Paso& p : kPasos) {
            if (p.respuesta != 0)
                prompt.answers.enqueue(p.respuesta);
            const CeldaConfirmada celda{QLatin1String(p.columna), QString::fromUtf8(p.deposito),
                                        QString::fromUtf8(p.articulo), QString::fromUtf8(p.texto),
                                        QLatin1String(p.marca), p.color};
            const auto e = escritura.escribir(celda);
            out.pasos.push_back(QStringLiteral("%1 %2 %3 -> %4 color %5 answer %6\n%7")
                                    .arg(p.columna, p.articulo, p.texto)
                                    .arg(int(e.resultado))
                                    .arg(e.color)
                                    .arg(e.respuesta)
                                    .arg(tabla(db)));
        }
        out.preparadas = o->gCnn->preparedCount();
    }
    out.mensajes = prompt.messages();
    EXPECT_TRUE(prompt.answers.isEmpty());
    releaseDB_Dll();
    return out;
}

TEST(SheetWriteWays, KeptStatementsStoreWhatTheGeneralWayStores)
{
    QLocale::setDefault(QLocale::c());
    const Resultado general = escribirTodo(Via::General);
    const Resultado preparada = escribirTodo(Via::Automatica);
    QLocale::setDefault(QLocale::system());

    // The general way keeps only the transaction's statements; the other wrote the
    // existing rows through kept ones.
    EXPECT_EQ(general.preparadas, 2);
    EXPECT_GT(preparada.preparadas, general.preparadas);
    ASSERT_EQ(general.pasos.size(), preparada.pasos.size());
    for (size_t i = 0; i < general.pasos.size(); ++i)
        EXPECT_EQ(preparada.pasos[i].toStdString(), general.pasos[i].toStdString()) << "step " << i;
    EXPECT_EQ(preparada.mensajes, general.mensajes);
    // The two codes and the value too large for their columns were refused, by the same boxes.
    EXPECT_EQ(general.mensajes.size(), 4) << general.mensajes.join("|").toStdString();
}

} // namespace
