// The forward-only reader stepping its query ahead on a thread of its own:
// the same rows, values, raw cells, types and errors as stepping it in turn,
// and the cases where it must read on the connection itself.

#include "platform/ado/ForwardReader.h"
#include "platform/ado/Recordset.h"

#include "ado_fixture.h"

#include <functional>

using namespace platform;

namespace {

// More rows than the blocks read ahead hold at once, of every kind the engine
// gives: integers, reals, texts (non-ASCII, empty), blobs with a NUL, nulls.
void fillArticles(const QString& file, int rows)
{
    // Uses a raw sqlite handle of its own, not the fixture's Connection, so the rows exist before
    // cn is opened; an ASSERT here only returns from this function.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    // One transaction around the whole loop, so thousands of inserts are committed once rather
    // than once per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // A single prepared statement is reused for every row (bind, step, reset); the results of
    // prepare and step are not checked.
    sqlite3_prepare_v2(db, "INSERT INTO ART (CODIGO, NOMBRE, PRECIO, PESO, GRANDE) VALUES (?, ?, ?, ?, ?)", -1, &st,
                       nullptr);
    for (int i = 0; i < rows; ++i) {
        // Codes are "C" plus the index padded to five digits, e.g. i = 42 gives C00042, so code
        // order follows insertion order.
        const QByteArray codigo = QByteArray("C") + QByteArray::number(i).rightJustified(5, '0');
        sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_TRANSIENT);
        // Every seventh index gets a non-ASCII name, the rest their number as text; it is bound
        // only when none of the branches below picks another kind.
        const QByteArray nombre = i % 7 == 0 ? QStringLiteral("Ñandú %1").arg(i).toUtf8() : QByteArray::number(i);
        // The branches are tried in order: a multiple of 5 is null, else a multiple of 11 is a
        // 3-byte blob starting with NUL, else a multiple of 13 is an empty text. E.g. 55 is null,
        // 22 a blob, 26 empty, 14 a non-ASCII name.
        if (i % 5 == 0)
            sqlite3_bind_null(st, 2);
        else if (i % 11 == 0)
            sqlite3_bind_blob(st, 2, "\0\xff" "A", 3, SQLITE_TRANSIENT);
        else if (i % 13 == 0)
            sqlite3_bind_text(st, 2, "", 0, SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(st, 2, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        // PRECIO is i * 1.25, e.g. i = 3 gives 3.75.
        sqlite3_bind_double(st, 3, i * 1.25);
        // PESO is null on every third index, otherwise i / 3.0, a real with no short exact form (i
        // = 1 gives 0.333...).
        if (i % 3 == 0)
            sqlite3_bind_null(st, 4);
        else
            sqlite3_bind_double(st, 4, i / 3.0);
        // The cast to qint64 comes before the multiply so it is done in 64 bits; i = 3000 gives
        // 3000000021000, beyond 32 bits.
        sqlite3_bind_int64(st, 5, qint64(i) * 1000000007LL);
        // Reset after each step lets the statement run again; every parameter is bound anew on the
        // next pass.
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // Finalized before the handle is closed, so no statement is left open on it.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What one pass of a reader yields, compared whole between a read in turn and a read ahead.
struct Lectura {
    QStringList filas;   // every row's loaded fields, values and raw cells, as text
    QStringList tipos;   // the fields' types and sizes after the read
    // Whether the reader reported reading ahead after open, not whether it was asked to.
    bool adelantada = false;
    // Filled only when an AdoError is caught; the tests take Number 0 to mean no error.
    ErrorInfo error;
};

// Writes the kind and integer of a raw cell and, for text, the hex of its bytes plus the byte at
// c.text[c.bytes], so equal strings need the same bytes and the same byte just past them.
QString crudo(const RawCell& c)
{
    return QStringLiteral("%1:%2:%3").arg(int(c.kind)).arg(c.integer).arg(
        c.kind == RawCell::Text ? QString::fromLatin1(QByteArray(c.text, c.bytes).toHex()) + QLatin1Char('/')
                                      + QString::number(int(c.text[c.bytes]))
                                : QString());
}

// Type name plus value; byte arrays are shown in hex so blobs holding a NUL compare byte by byte
// rather than through toString.
QString valor(const QVariant& v)
{
    return QStringLiteral("%1=%2").arg(QString::fromLatin1(v.typeName()),
                                       v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                           : v.toString());
}

// Reads sql on cn with read ahead on or off, at most hasta rows (negative means all). Each field
// contributes Field::Value, value(i) and the raw cell. Errors are caught, so a failing read still
// returns the rows before the failure, and the field types are gathered afterwards either way.
Lectura leer(Connection& cn, const QString& sql, bool adelantada, int hasta = -1)
{
    Lectura l;
    ForwardReader r;
    r.setReadAhead(adelantada);
    try {
        r.open(sql, cn);
        // Taken right after open, which is where the reader settles whether it reads ahead.
        l.adelantada = r.readsAhead();
        // hasta is checked before next(), so stopping at hasta steps no further row; hasta = 0
        // reads none.
        while ((hasta < 0 || l.filas.size() < hasta) && r.next()) {
            QStringList fila;
            for (int i = 0; i < r.fieldCount(); ++i)
                fila << valor(r.field(i).Value()) << valor(r.value(i)) << crudo(r.rawCell(i));
            l.filas << fila.join(QLatin1Char('|'));
        }
    } catch (const AdoError& e) {
        l.error = e.info();
    }
    // Taken after the loop or the error, so types are compared as they stand after the read.
    for (const Field& f : r.fields())
        l.tipos << QStringLiteral("%1 %2 %3").arg(f.Name()).arg(f.Type()).arg(f.DefinedSize());
    return l;
}

// ORDER BY ID gives both passes the same order; DOS is an expression with no table column behind
// it.
const QString kTodos = QStringLiteral("SELECT ID, CODIGO, NOMBRE, PRECIO, PESO, GRANDE, ALTA, 1 + 1 AS DOS FROM ART ORDER BY ID");

} // namespace

TEST_F(AdoFixture, ReadAheadGivesTheRowsValuesAndTypesOfAReadInTurn)
{
    // 3000 inserted rows plus the fixture's two make the 3002 expected below.
    fillArticles(file(), 3000);
    cn.Open(connString());
    const Lectura enTurno = leer(cn, kTodos, false);
    // Both passes run on the same connection, one after the other.
    const Lectura adelantada = leer(cn, kTodos, true);
    EXPECT_FALSE(enTurno.adelantada);
    // An assert, because if the reader fell back to reading in turn the comparisons below would
    // prove nothing.
    ASSERT_TRUE(adelantada.adelantada);
    ASSERT_EQ(enTurno.filas.size(), 3002);
    // Whole row strings are compared, so any difference in value, type or raw bytes fails.
    EXPECT_EQ(adelantada.filas, enTurno.filas);
    EXPECT_EQ(adelantada.tipos, enTurno.tipos);
    EXPECT_EQ(adelantada.error.Number, 0);
    // Values left unmade after the first row are made on demand alike.
    ForwardReader r;
    r.setReadAhead(true);
    r.open(kTodos, cn);
    // Value loading is switched off after open; value(i) then has to make the value on demand.
    r.setLoadValues(false);
    int n = 0;
    // Counting from 1, row 2500 is the fixture's two rows followed by index 2497, hence C02497.
    while (r.next())
        if (++n == 2500)
            EXPECT_EQ(r.value(1).toString(), QStringLiteral("C02497"));
    EXPECT_EQ(n, 3002);
}

TEST_F(AdoFixture, ReadAheadReportsTheEnginesFailureAfterTheRowsBeforeIt)
{
    fillArticles(file(), 3000);
    cn.Open(connString());
    // The engine fails on the 2000th row (integer overflow), long after the first blocks.
    const QString sql = QStringLiteral(
        "SELECT CODIGO, CASE WHEN ID = 2000 THEN abs(-9223372036854775807 - 1) ELSE ID END AS X FROM ART ORDER BY ID");
    // At ID 2000, abs of the smallest 64-bit integer overflows, so the read in turn stops with IDs
    // 1 to 1999.
    const Lectura enTurno = leer(cn, sql, false);
    const Lectura adelantada = leer(cn, sql, true);
    ASSERT_TRUE(adelantada.adelantada);
    ASSERT_EQ(enTurno.filas.size(), 1999);
    EXPECT_NE(enTurno.error.Number, 0);
    EXPECT_EQ(adelantada.filas, enTurno.filas);
    // The failure raised on the read-ahead thread has to arrive after the same 1999 rows, with the
    // same number, description and state.
    EXPECT_EQ(adelantada.error.Number, enTurno.error.Number);
    EXPECT_EQ(adelantada.error.Description, enTurno.error.Description);
    EXPECT_EQ(adelantada.error.SQLState, enTurno.error.SQLState);
    // A query the engine refuses is refused by the connection, as before.
    const Lectura mala = leer(cn, QStringLiteral("SELECT NADA FROM ART"), true);
    // A query that fails to prepare is refused by open itself, so the reader never reports reading
    // ahead and the message names the unknown column.
    EXPECT_FALSE(mala.adelantada);
    EXPECT_TRUE(mala.error.Description.contains(QStringLiteral("NADA"))) << mala.error.Description.toStdString();
}

TEST_F(AdoFixture, ReadAheadStopsCleanlyWhenTheReaderLeavesEarly)
{
    fillArticles(file(), 3000);
    cn.Open(connString());
    // Leaves before any row, after the first, part-way through and just short of the 3002 rows.
    for (int hasta : {0, 1, 700, 2999}) {
        // The reader goes out of scope at the end of leer while rows remain, so its ending is what
        // has to stop reading ahead.
        const Lectura l = leer(cn, kTodos, true, hasta);
        EXPECT_TRUE(l.adelantada);
        EXPECT_EQ(l.filas.size(), hasta);
    }
    // The connection is free and current afterwards.
    cn.Execute(QStringLiteral("UPDATE ART SET NOMBRE = 'x' WHERE CODIGO = 'A1'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM ART WHERE CODIGO = 'A1'")), QStringLiteral("x"));
}

TEST_F(AdoFixture, ReadAheadHandsOverTheRowsThereAreAndStopsAQueryUnderWay)
{
    fillArticles(file(), 3000);
    cn.Open(connString());
    // The first row at once, then a search with no end in sight (3002^4 combinations):
    // the reader gets its row without waiting for a block to fill, and leaving stops
    // the engine instead of waiting for it.
    ForwardReader r;
    r.setReadAhead(true);
    // Only the combination where all four IDs are 1 matches, so row one comes at once and the
    // engine then searches the remaining combinations.
    r.open(QStringLiteral("SELECT a.CODIGO FROM ART a, ART b, ART c, ART d WHERE (a.ID = 1 AND b.ID = 1 AND c.ID = 1 "
                          "AND d.ID = 1) OR a.ID + b.ID + c.ID + d.ID < 0"),
           cn);
    ASSERT_TRUE(r.readsAhead());
    // next() has to return as soon as this one row exists, not when a block fills.
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), QStringLiteral("A1"));
    // Closed while the engine is still searching; the test can end only if close stops it.
    r.close();
    EXPECT_FALSE(r.isOpen());
}

TEST_F(AdoFixture, ReadAheadReadsOnTheConnectionWhereAnotherHandleWouldNotReadTheSame)
{
    cn.Open(connString());
    // Gives LOGROW a further row so the reads of the UPDATE ... RETURNING case have rows to
    // return.
    cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('ana', 'tres')"));
    const QString codigos = QStringLiteral("SELECT CODIGO FROM ART ORDER BY CODIGO");
    // Declared outside the cases so its statement can stay open from a case's setup until its
    // teardown.
    ForwardReader pendiente;
    struct Caso {
        const char* nombre;
        QString sql;
        std::function<void()> antes, despues;
        bool adelantada;
    };
    const auto nada = [] {};
    // Each case gives a setup, the query, a teardown and whether read ahead is expected; only the
    // plain query expects it, the others touch state held by this connection.
    const std::vector<Caso> casos = {
        {"a plain query", codigos, nada, nada, true},
        {"an open transaction with a row of its own", codigos,
         [&] {
             cn.BeginTrans();
             cn.Execute(QStringLiteral("INSERT INTO ART (CODIGO) VALUES ('B1')"));
         },
         [&] { cn.RollbackTrans(); }, false},
        {"a statement part-way through, and a row added since by another handle", codigos,
         [&] {
             // Leaves a statement on cn stepped once, then writes B2 through a separate handle, so
             // the state seen by cn and by a freshly opened handle can differ.
             pendiente.open(QStringLiteral("SELECT CODIGO FROM ART"), cn);
             pendiente.next();
             sqlite3* otro = nullptr;
             sqlite3_open(file().toUtf8().constData(), &otro);
             sqlite3_exec(otro, "INSERT INTO ART (CODIGO) VALUES ('B2')", nullptr, nullptr, nullptr);
             sqlite3_close(otro);
         },
         [&] { pendiente.close(); }, false},
        {"a temporary table", codigos, [&] { cn.Execute(QStringLiteral("CREATE TEMP TABLE TMP1 (X INT)")); },
         [&] { cn.Execute(QStringLiteral("DROP TABLE TMP1")); }, false},
        {"an attached database", codigos,
         [&] { cn.Execute(QStringLiteral("ATTACH DATABASE '%1' AS OTRA").arg(m_dir.filePath(QStringLiteral("o.sqlite")))); },
         [&] { cn.Execute(QStringLiteral("DETACH DATABASE OTRA")); }, false},
        {"a file out of WAL mode", codigos,
         [&] { sqlite3_exec(cn.sqliteHandle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr); },
         [&] { sqlite3_exec(cn.sqliteHandle(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); }, false},
        {"the connection's last row id", QStringLiteral("SELECT last_insert_rowid() AS X, changes() AS Y"), nada, nada,
         false},
        {"the connection's changes", QStringLiteral("SELECT total_changes() AS X"), nada, nada, false},
        {"a pragma of the connection", QStringLiteral("SELECT * FROM pragma_foreign_keys"), nada, nada, false},
        {"the connection's temporary schema", QStringLiteral("SELECT name FROM temp.sqlite_master ORDER BY name"), nada,
         nada, false},
        {"a statement that writes", QStringLiteral("UPDATE LOGROW SET texto = texto RETURNING texto"), nada, nada, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Setup before both reads and teardown after both, so each pass sees the same state.
        c.antes();
        const Lectura enTurno = leer(cn, c.sql, false);
        const Lectura adelantada = leer(cn, c.sql, true);
        c.despues();
        EXPECT_EQ(adelantada.adelantada, c.adelantada);
        EXPECT_EQ(enTurno.error.Number, 0) << enTurno.error.Description.toStdString();
        // A case must yield rows, or two empty results would compare equal without showing
        // anything.
        EXPECT_FALSE(enTurno.filas.isEmpty());
        EXPECT_EQ(adelantada.filas, enTurno.filas);
        EXPECT_EQ(adelantada.error.Number, 0) << adelantada.error.Description.toStdString();
    }
}
