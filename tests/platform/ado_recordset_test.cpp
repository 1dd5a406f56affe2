/*
 * Tests Recordset against the fixture's database in three areas: counting and moving through a
 * forward-only recordset, field types, sizes and nulls taken from declared columns and
 * expressions, and updatable recordsets that add, update, cancel and refuse writes. Each test
 * opens cn on connString() and checks results through Recordset accessors or through the fixture's
 * scalar() and adoFailure() helpers. Expectations rest on the fixture's seed rows: A1 (Martillo)
 * and A2 in ART, 'uno' and 'dos' in LOGROW, and no NIVEL row for deposit 0003.
 */
#include "ado_fixture.h"

#include "platform/ado/Recordset.h"

using namespace platform;

namespace {
// n inserts in one transaction; codes are X plus the index padded to five digits, e.g. 7 gives
// X00007, so ordering by CODIGO keeps index order.
void fillArticles(Connection& cn, int n)
{
    cn.BeginTrans();
    for (int i = 0; i < n; ++i)
        cn.Execute(QStringLiteral("INSERT INTO ART (CODIGO, NOMBRE) VALUES ('X%1', 'n%1')").arg(i, 5, 10, QLatin1Char('0')));
    cn.CommitTrans();
}
} // namespace

TEST_F(AdoFixture, RecordCountIsExactOnPartlyReadRecordset)
{
    cn.Open(connString());
    fillArticles(cn, 1000);
    Recordset rs;
    // Opened forward-only and read-only; the test still moves back later with MoveFirst and
    // MovePrevious.
    rs.Open(QStringLiteral("SELECT CODIGO FROM ART WHERE CODIGO LIKE 'X%' ORDER BY CODIGO"), cn, adOpenForwardOnly,
            adLockReadOnly);
    EXPECT_FALSE(rs.BOF());
    rs.MoveNext();
    rs.MoveNext();
    // AbsolutePosition counts from 1: after two MoveNext calls the cursor is on row 3.
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    // Exact although only three rows have been read; LIKE 'X%' leaves out the fixture's rows, so
    // the count is the 1000 inserted.
    EXPECT_EQ(rs.RecordCount(), 1000);
    // Counting does not move the cursor; reading goes on and can go back.
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    // Row 3 holds index 2, X00002.
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("X00002"));
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("X00003"));
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("X00000"));
    // MovePrevious from the first row lands on BOF.
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 1000);
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("X00999"));
    EXPECT_EQ(rs.RecordCount(), 1000);
    // One step past the last row gives EOF, and AbsolutePosition then reports 0.
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF());
    EXPECT_EQ(rs.AbsolutePosition(), 0);

    Recordset none;
    // An empty result is at BOF and EOF together, and a named field reads as null rather than
    // failing.
    none.Open(QStringLiteral("SELECT * FROM ART WHERE 1 = 0"), cn);
    EXPECT_TRUE(none.BOF());
    EXPECT_TRUE(none.EOF());
    EXPECT_EQ(none.RecordCount(), 0);
    EXPECT_TRUE(none.Fields(QStringLiteral("CODIGO")).isNull());
}

TEST_F(AdoFixture, FieldsCarryAdoTypesAndNulls)
{
    cn.Open(connString());
    Recordset rs;
    // Declared columns mixed with expressions: DOBLE, MITAD and TXT have no declared type and are
    // expected as Integer, Double and VarWChar.
    rs.Open(QStringLiteral("SELECT ID, CODIGO, NOMBRE, PRECIO, ALTA, ACTIVO, STOCK, PESO, UNIDAD, CANT, GRANDE, DESDE, TASA,"
                           " ID * 2 AS DOBLE, PRECIO / 2 AS MITAD, CODIGO || '-' AS TXT FROM ART WHERE CODIGO = 'A1'"),
            cn);
    const std::pair<const char*, int> expected[] = {
        {"ID", adtype::Integer},        {"CODIGO", adtype::VarChar},  {"NOMBRE", adtype::VarWChar},
        {"PRECIO", adtype::Currency},   {"ALTA", adtype::DBTimeStamp}, {"ACTIVO", adtype::Boolean},
        {"STOCK", adtype::Numeric},     {"PESO", adtype::Double},      {"UNIDAD", adtype::Char},
        {"CANT", adtype::SmallInt},     {"GRANDE", adtype::BigInt},    {"DESDE", adtype::Date},
        {"TASA", adtype::Single},       {"DOBLE", adtype::Integer},    {"MITAD", adtype::Double},
        {"TXT", adtype::VarWChar},
    };
    // Sixteen fields, one per entry of the expected list.
    ASSERT_EQ(rs.fieldCount(), static_cast<int>(std::size(expected)));
    for (const auto& [name, type] : expected)
        EXPECT_EQ(rs.Fields(QString::fromLatin1(name)).Type(), type) << name;
    // CODIGO has a declared length of 25, which the overlong write further down exceeds by one; ID
    // takes 4, the size of an Integer.
    EXPECT_EQ(rs.Fields(QStringLiteral("CODIGO")).DefinedSize(), 25);
    EXPECT_EQ(rs.Fields(QStringLiteral("ID")).DefinedSize(), 4);
    EXPECT_EQ(rs.Fields(QStringLiteral("TXT")).DefinedSize(), 255);  // an expression: no declared length
    // A1 has no ALTA.
    EXPECT_TRUE(rs.Fields(QStringLiteral("ALTA")).isNull());
    EXPECT_FALSE(rs.Fields(QStringLiteral("NOMBRE")).isNull());
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("PRECIO")).Value().toDouble(), 10.5);
    // An unknown name through Fields throws error 3265, while value() with the same name returns a
    // null variant.
    EXPECT_EQ(adoFailure([&] { rs.Fields(QStringLiteral("NO_HAY")); }).Number, 3265);
    EXPECT_TRUE(rs.value(QStringLiteral("NO_HAY")).isNull());
}

TEST_F(AdoFixture, UpdatableRecordsetInsertsAndUpdatesWithBoundValues)
{
    cn.Open(connString());
    // Quotes, a semicolon and comment marks: stored verbatim only if values are bound rather than
    // spliced into SQL text.
    const QString odd = QStringLiteral("O'Brien; DROP TABLE ART; --\"x\"");
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM NIVEL WHERE IdDeposito = '0003' AND IdArticulo = 'A1'"), cn, adOpenKeyset,
            adLockOptimistic);
    // No NIVEL row for deposit 0003 yet, so the recordset opens at EOF.
    ASSERT_TRUE(rs.EOF());
    // AddNew leaves EOF for the new row and enters add mode.
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    EXPECT_FALSE(rs.EOF());
    rs.Fields(QStringLiteral("IdDeposito")).setValue(QStringLiteral("0003"));
    rs.Fields(QStringLiteral("IdArticulo")).setValue(QStringLiteral("A1"));
    rs.Fields(QStringLiteral("MINIMO")).setValue(4);
    rs.Fields(QStringLiteral("minvisto")).setValue(QStringLiteral("SI"));
    // Close is refused while the add is pending, and the edit survives for the Update that
    // follows.
    EXPECT_EQ(adoFailure([&] { rs.Close(); }).Number, adoerr::CloseDuringEdit);
    rs.Update();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_FALSE(rs.EOF());
    EXPECT_EQ(rs.Fields(QStringLiteral("MINIMO")).Value().toInt(), 4);
    // The added row is counted in a recordset that opened empty.
    EXPECT_EQ(rs.RecordCount(), 1);
    // MAXIMO was never set, so it is stored as null, shown as 'null' by IFNULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MINIMO || '/' || IFNULL(MAXIMO, 'null') || '/' || minvisto FROM NIVEL "
                                    "WHERE IdDeposito = '0003'")),
              QStringLiteral("4/null/SI"));

    // Update of the row just added, then of an existing row found by its key.
    rs.Fields(QStringLiteral("MAXIMO")).setValue(9);
    // Setting a field on a saved row starts an edit by itself, with no separate Edit call.
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    rs.Update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAXIMO FROM NIVEL WHERE IdDeposito = '0003'")), QStringLiteral("9"));
    rs.Close();

    Recordset art;
    // A pessimistic lock goes through the same update and add path.
    art.Open(QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A2'"), cn, adOpenKeyset, adLockPessimistic);
    art.Fields(QStringLiteral("NOMBRE")).setValue(odd);
    art.Update();
    art.AddNew();
    // A code with a quote; the query below finds it by doubling the quote in SQL.
    art.Fields(QStringLiteral("CODIGO")).setValue(QStringLiteral("B'1"));
    art.Fields(QStringLiteral("NOMBRE")).setValue(odd);
    art.Update();
    art.Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM ART WHERE CODIGO = 'A2'")), odd);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM ART WHERE CODIGO = 'B''1'")), odd);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM ART WHERE CODIGO = 'A1'")), QStringLiteral("Martillo"));
    // Three rows: the fixture's two plus B'1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ART")), QStringLiteral("3"));

    // A table without a key: the row is found by its old values, the other row is kept.
    Recordset log;
    // LOGROW has no key, so the update finds its row by the old value 'dos'; only that row
    // changes, giving "it's,uno".
    log.Open(QStringLiteral("SELECT * FROM LOGROW WHERE texto = 'dos'"), cn, adOpenKeyset, adLockOptimistic);
    log.Fields(QStringLiteral("texto")).setValue(QStringLiteral("it's"));
    log.Update();
    log.Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(texto, ',') FROM (SELECT texto FROM LOGROW ORDER BY texto)")),
              QStringLiteral("it's,uno"));
}

TEST_F(AdoFixture, UpdatableRecordsetCancelsAndRefusesBadWrites)
{
    cn.Open(connString());
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1'"), cn, adOpenKeyset, adLockOptimistic);
    rs.Fields(QStringLiteral("NOMBRE")).setValue(QStringLiteral("otro"));
    // Cancel puts back the value read, Martillo.
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMBRE")).Value().toString(), QStringLiteral("Martillo"));
    rs.AddNew();
    // Cancelling an add returns to the row the recordset was on, A1, with no edit pending.
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields(QStringLiteral("CODIGO")).Value().toString(), QStringLiteral("A1"));
    EXPECT_EQ(rs.EditMode(), adEditNone);

    // Text longer than the column is refused as the server refuses it, and nothing is written.
    rs.Fields(QStringLiteral("CODIGO")).setValue(QString(26, QLatin1Char('Z')));
    // 26 characters, one over the declared 25: Update fails with the truncation native error, and
    // CancelUpdate drops the edit.
    const ErrorInfo tooLong = adoFailure([&] { rs.Update(); });
    EXPECT_EQ(tooLong.NativeError, adoerr::NativeTruncation);
    rs.CancelUpdate();

    // A duplicate key from Update carries the engine's error.
    rs.AddNew();
    // A2 already exists, so Update fails as a constraint error with the duplicate-key native
    // error.
    rs.Fields(QStringLiteral("CODIGO")).setValue(QStringLiteral("A2"));
    const ErrorInfo dup = adoFailure([&] { rs.Update(); });
    EXPECT_EQ(dup.Number, adoerr::Constraint);
    EXPECT_EQ(dup.NativeError, adoerr::NativeDuplicateKey);
    rs.CancelUpdate();
    rs.Close();
    // Still the fixture's two rows: no cancelled or refused write reached the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ART")), QStringLiteral("2"));

    // A read-only recordset does not write.
    Recordset ro;
    // Opened with default options, which give a read-only recordset, so AddNew fails.
    ro.Open(QStringLiteral("SELECT * FROM ART"), cn);
    EXPECT_NE(adoFailure([&] { ro.AddNew(); }).Number, 0);
}
