// The export of values of every shape, stored in fields of every kind, read
// back from the workbook.

#include "grid/ModExportarExcel.h"

#include "XlsxLectura.h"
#include "common/ScopedEnv.h"
#include "common/TestDb.h"
#include "core/Dll_Display.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/QStringPrint.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ExportValores : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        releaseDB_Dll();
        g_DB_Dll()->OpenServerADODB(false, 3, db.connString(), true, false);
        ASSERT_TRUE(g_DB_Dll()->gOpenFlag);
    }
    void TearDown() override { releaseDB_Dll(); }

    TestDb db{TestDb::SchemaOnly};
    QTemporaryDir tmp;
    ScopedEnv tmpdir{"TMPDIR", tmp.path()};
    platform::ScriptedPrompt prompt;
    Dll_Display cartel;
};

TEST_F(ExportValores, EachValueTakesTheCellItsFieldAndShapeMake)
{
    // Each value goes into fields of every kind, which keep it as their affinity makes it.
    db.exec(QStringLiteral("CREATE TABLE V (K INTEGER PRIMARY KEY, C VARCHAR(40), N INTEGER, D DECIMAL(12,2), "
                           "M MONEY, F DATETIME, R FLOAT)"));
    const QStringList valores{"NULL", "7", "0", "9007199254740993", "'   1'", "'  caja  '", "'Ñandú'",
                              "'2024-05-12 00:00:00'", "'2024-05-12 14:30:00'", "10000000000.0", "0.1"};
    for (int k = 0; k < valores.size(); ++k)
        db.exec(QStringLiteral("INSERT INTO V VALUES (%1, %2, %2, %2, %2, %2, %2)").arg(k + 1).arg(valores.at(k)));
    grid::excel::Opciones o;
    o.sentenciaSQL = QStringLiteral("SELECT C, N, D, M, F, R FROM V ORDER BY K");
    o.cartel = &cartel;
    const grid::excel::Resultado r = grid::excel::exportar(o);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    const LibroLeido libro = leerLibro(r.archivo);
    ASSERT_TRUE(libro.ok);
    // Header on row 1: value k on row k + 2. tipo "" is a number cell.
    struct Caso { const char* ref; QString valor; QString tipo; QString formato; };
    const QList<Caso> casos{
        {"A2", "", "", ""},                                  // null: nothing written (an unshaded row)
        {"A3", "7", "inlineStr", "@"},                       // an integer in a text field: its digits as text
        {"B3", "7", "", ""},                                 // in an integer field: the number
        {"C3", "7", "", "#,##0.00"},                         // in a decimal field: the number shown with two decimals
        {"B4", "0", "inlineStr", ""},                        // 0 goes on to the text rule
        {"A5", "9007199254740993", "inlineStr", "@"},        // every digit of a big integer
        {"A6", "   1", "inlineStr", "@"},                    // a padded code keeps its blanks
        {"A7", "caja", "inlineStr", ""},                     // a plain text is trimmed
        {"A8", "Ñandú", "inlineStr", ""},
        {"E9", "45424", "", "dd/mm/yyyy"},                   // a date field at midnight: the date alone
        {"A9", "45424", "", "dd/mm/yyyy hh:mm:ss"},          // the same text in a text field keeps its time
        {"E10", "45424.604166666664", "", "dd/mm/yyyy hh:mm:ss"},
        {"F11", "10000000000", "inlineStr", "@"},            // a float's text in plain digits
        {"D11", "10000000000", "", "#,##0.00"},
        {"F12", "0.1", "inlineStr", "@"},
    };
    for (const Caso& c : casos) {
        const CeldaLeida celda = libro.celda(QString::fromLatin1(c.ref));
        if (c.formato == QLatin1String("C0C0C0")) {
            EXPECT_TRUE(libro.tiene(QString::fromLatin1(c.ref))) << c.ref;
            EXPECT_EQ(celda.relleno, c.formato) << c.ref;
            continue;
        }
        if (c.valor.isEmpty() && c.tipo.isEmpty() && c.formato.isEmpty()) {
            EXPECT_FALSE(libro.tiene(QString::fromLatin1(c.ref))) << c.ref;
            continue;
        }
        if (c.tipo.isEmpty() && !c.formato.startsWith(u'@'))
            EXPECT_NEAR(celda.valor.toDouble(), c.valor.toDouble(), 1e-6) << c.ref;
        else
            EXPECT_EQ(celda.valor, c.valor) << c.ref;
        EXPECT_EQ(celda.tipo, c.tipo) << c.ref;
        EXPECT_EQ(celda.formato, c.formato) << c.ref;
    }
}

} // namespace
