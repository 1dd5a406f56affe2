// The export's direct reading of the embedded engine's values against the
// general reading: the same cell for every value it decides, and the same
// workbook bytes for a table of every shape.

#include "grid/ExcelCeldas.h"
#include "grid/ModExportarExcel.h"

#include "XlsxLectura.h"
#include "common/ScopedEnv.h"
#include "common/TestDb.h"
#include "core/Dll_Display.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/QStringPrint.h"
#include "platform/ado/Field.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using grid::excel::Celda;
using grid::excel::CeldaCruda;
namespace adtype = platform::adtype;

namespace {

// Builds a text engine value whose byte count comes from qstrlen, so "" gives 0 and "Ñandú" counts
// its UTF-8 bytes rather than its characters.
platform::RawCell texto(const char* t)
{
    platform::RawCell c;
    c.kind = platform::RawCell::Text;
    c.text = t;
    c.bytes = static_cast<int>(qstrlen(t));
    return c;
}

// Builds an integer engine value, leaving every other member as a default RawCell has it.
platform::RawCell entero(qint64 v)
{
    platform::RawCell c;
    c.kind = platform::RawCell::Integer;
    c.integer = v;
    return c;
}

// The value the general reading gets for the same engine value.
QVariant comoValor(const platform::RawCell& c)
{
    // Only integers and texts get a real value here; the null and the real cases fall to an empty
    // QVariant, and the real case never arrives because its direct reading is expected to decline.
    switch (c.kind) {
    case platform::RawCell::Integer:
        return QVariant(static_cast<qlonglong>(c.integer));
    case platform::RawCell::Text:
        return QVariant(QString::fromUtf8(c.text, c.bytes));
    default:
        return QVariant();
    }
}

} // namespace

// Where clasificarCrudo takes a value from its raw bytes, its cell must match what clasificar
// makes of the same value as a QVariant; where it declines, only the refusal is checked.
TEST(ExcelLecturaDirecta, DecidesOnlyWhatItCanAndThenAsTheGeneralReading)
{
    struct Case {
        const char* why;
        platform::RawCell valor;
        int tipo;
        // False marks shapes such as dates, decimals, times and non-ASCII text that are left to
        // the general reading.
        bool directa;  // decided from the bytes
    };
    // A default-constructed RawCell stands for the null case.
    platform::RawCell nulo;
    platform::RawCell real;
    real.kind = platform::RawCell::Real;
    const QList<Case> cases{
        {"null", nulo, adtype::VarWChar, true},
        {"integer in an integer field", entero(7), adtype::Integer, true},
        {"negative integer in a decimal field", entero(-1234567), adtype::Numeric, true},
        {"integer in a money field", entero(5), adtype::Currency, true},
        {"integer in a text field: its digits as text", entero(-42), adtype::VarWChar, true},
        {"integer 0: plain text", entero(0), adtype::Integer, true},
        {"integer beyond a double's digits", entero(9007199254740993LL), adtype::VarWChar, true},
        {"zeros kept as text", texto("00123"), adtype::VarWChar, true},
        {"padded code keeps its blanks", texto("   1"), adtype::VarWChar, true},
        {"blanks around a signed number", texto(" -42 "), adtype::VarChar, true},
        {"a number text in a decimal field", texto("15"), adtype::Numeric, true},
        {"text 0", texto("0"), adtype::VarWChar, true},
        {"text 0 padded", texto("   0"), adtype::VarWChar, true},
        {"plain text trimmed", texto("  caja  "), adtype::VarWChar, true},
        {"tabs and line ends are blanks", texto("\tcaja\r\n"), adtype::VarWChar, true},
        {"apostrophe", texto("O'Brien"), adtype::VarWChar, true},
        {"markup characters", texto("<a & b>"), adtype::VarWChar, true},
        {"empty text", texto(""), adtype::VarWChar, true},
        {"only blanks", texto("   "), adtype::VarWChar, true},
        {"digits then a letter", texto("12a"), adtype::VarWChar, false},
        {"a decimal number text", texto("12,5"), adtype::Currency, false},
        {"digits then letters", texto("12 cajas"), adtype::VarWChar, false},
        {"a date text", texto("2024-05-12"), adtype::DBTimeStamp, false},
        {"a date-time text", texto("12/05/2024 14:30:00"), adtype::DBTimeStamp, false},
        {"four digits", texto("0000"), adtype::VarWChar, false},
        {"a time", texto("14:30"), adtype::VarWChar, false},
        {"letters beyond ASCII", texto("Ñandú"), adtype::VarWChar, false},
        {"a real", real, adtype::Double, false},
    };
    for (const Case& c : cases) {
        CeldaCruda x;
        // x is only compared when the direct reading claims the value.
        const bool directa = grid::excel::clasificarCrudo(c.valor, c.tipo, x);
        EXPECT_EQ(directa, c.directa) << c.why;
        if (!directa)
            continue;
        // The column name passed to the general reading is arbitrary.
        const Celda g = grid::excel::clasificar(comoValor(c.valor), c.tipo, QStringLiteral("C"));
        EXPECT_EQ(x.tipo, g.tipo) << c.why;
        EXPECT_EQ(x.formato, g.formato) << c.why;
        if (g.tipo == Celda::Numero)
            EXPECT_EQ(x.numero, g.numero) << c.why;
        if (g.tipo == Celda::Texto) {
            // The direct text is a byte span; for "  caja  " both readings give "caja".
            EXPECT_EQ(QByteArray(x.texto, x.largo), g.texto.toUtf8()) << c.why;
            // Every decided text is ASCII, so its byte length also equals the visible character
            // count.
            EXPECT_EQ(x.largo, grid::excel::caracteresVisibles(g)) << c.why;
            // When the span reaches the end of the raw text, the byte just past it must be the
            // terminator.
            if (x.hastaFin)
                EXPECT_EQ(x.texto[x.largo], '\0') << c.why;
        }
    }
}

namespace {

// Each test closes any earlier global connection and opens a new one on its own schema-only
// database, so no state carries over between tests.
class LecturaDirecta : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        releaseDB_Dll();
        g_DB_Dll()->OpenServerADODB(false, 3, db.connString(), true, false);
        ASSERT_TRUE(g_DB_Dll()->gOpenFlag);
    }
    void TearDown() override { releaseDB_Dll(); }

    // Runs one export with the chosen reading and read-ahead and returns the workbook's path; the
    // result must confirm the read-ahead mode that was asked for.
    QString exportar(const QString& sql, bool directa, bool adelantada)
    {
        grid::excel::Opciones o;
        o.sentenciaSQL = sql;
        o.cartel = &cartel;
        o.lecturaDirecta = directa;
        o.lecturaAdelantada = adelantada;
        o.titulo = QStringLiteral("Prueba");
        // Totals are requested for the N, D and M columns, so any total row is part of the bytes
        // compared.
        o.columnasTotal = QStringLiteral("N,D,M");
        const grid::excel::Resultado r = grid::excel::exportar(o);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.adelantada, adelantada);
        return r.archivo;
    }

    TestDb db{TestDb::SchemaOnly};
    QTemporaryDir tmp;
    // Members are built in order, so tmp exists before TMPDIR is pointed at its path; the exported
    // workbook is therefore written inside it.
    ScopedEnv tmpdir{"TMPDIR", tmp.path()};
    platform::ScriptedPrompt prompt;
    Dll_Display cartel;
};

TEST_F(LecturaDirecta, TheWorkbookIsTheSameByteForByte)
{
    // Each value goes into fields of every kind, which keep it as their affinity makes it.
    db.exec(QStringLiteral("CREATE TABLE V (K INTEGER PRIMARY KEY, C VARCHAR(40), N INTEGER, D DECIMAL(12,2), "
                           "M MONEY, F DATETIME, B BLOB)"));
    // These are 32 literals, each stored into every column, so every field type holds every shape.
    const QStringList valores{
        "NULL",          "7",         "0",          "-5",          "9007199254740993", "12.5",
        "'00123'",       "'   1'",     "' -42 '",    "'0'",         "'   0'",            "'0000'",
        "'  caja  '",    "'caja'",    "'O''Brien'", "'<a & b>'",   "''",               "'   '",
        "'12 cajas'",    "'12,5'",    "'1.234,56'", "'2024-05-12'", "'12/05/2024 14:30:00'",
        "'2024-05-12 00:00:00'",      "'14:30'",    "'31/02/2024'", "'Ñandú'",          "' ñ '",
        "'tab' || char(9)",           "char(9) || '12'",           "'-'",              "'+3'"};
    // k starts at 1 and becomes the key, so value k sorts to data row k.
    int k = 0;
    for (const QString& v : valores) {
        ++k;
        db.exec(QStringLiteral("INSERT INTO V VALUES (%1, %2, %2, %2, %2, %2, %2)").arg(k).arg(v));
    }
    // The same values again 40 times after them: more rows than are read ahead at once.
    db.exec(QStringLiteral("INSERT INTO V SELECT v.K + 100 * r.i, v.C, v.N, v.D, v.M, v.F, v.B FROM V v, (WITH RECURSIVE r(i) AS "
                           "(SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 40) SELECT i FROM r) r"));
    // X is a text expression, so it carries no field type of its own.
    const QString sql = QStringLiteral("SELECT C, N, D, M, F, B, C || '' AS X FROM V ORDER BY K");
    // Against the general reading, stepped in turn: each reading, stepped in turn or ahead.
    const QString general = exportar(sql, false, false);
    ASSERT_FALSE(general.isEmpty());
    QString directa;
    // Three runs are compared: direct ahead, direct in turn, and general ahead. General in turn is
    // skipped because it is the reference.
    for (const bool direct : {true, false})
        for (const bool adelantada : {true, false}) {
            if (!direct && !adelantada)
                continue;
            SCOPED_TRACE(std::string(direct ? "direct" : "general") + (adelantada ? ", ahead" : ", in turn"));
            const QString otro = exportar(sql, direct, adelantada);
            ASSERT_FALSE(otro.isEmpty());
            // The direct read-ahead workbook is kept to read its cells back.
            if (direct && adelantada)
                directa = otro;
            // Only the sheet and styles parts are compared.
            for (const char* parte : {"xl/worksheets/sheet1.xml", "xl/styles.xml"}) {
                const QByteArray a = parteDelLibro(otro, QString::fromLatin1(parte));
                const QByteArray b = parteDelLibro(general, QString::fromLatin1(parte));
                ASSERT_FALSE(a.isEmpty()) << parte;
                EXPECT_EQ(a, b) << parte;
            }
        }
    // What the shared cells hold, read back.
    const LibroLeido libro = leerLibro(directa);
    // Rows 1 to 32 hold the original values, because the copies have keys of 101 and above.
    ASSERT_TRUE(libro.ok);
    // Title on row 1, header on row 2: value k on row k + 2.
    EXPECT_EQ(libro.celda("A10").valor, QStringLiteral("   1"));
    EXPECT_EQ(libro.celda("A10").formato, QStringLiteral("@"));
    // Value 13, "'  caja  '", comes out trimmed.
    EXPECT_EQ(libro.celda("A15").valor, QStringLiteral("caja"));
    // Value 27, "Ñandú", is declined by the direct reading, yet the general reading still writes
    // it correctly in the same workbook.
    EXPECT_EQ(libro.celda("A29").valor, QStringLiteral("Ñandú"));
}

} // namespace
