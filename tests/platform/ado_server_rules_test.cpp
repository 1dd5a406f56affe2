// Where the embedded engine would accept what the server refuses, or compare
// otherwise than the server does, the layer makes it behave as the server.

#include "ado_fixture.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Recordset.h"

using namespace platform;

TEST_F(AdoFixture, ANumberWithMoreWholeDigitsThanItsDecimalColumnIsRefused)
{
    cn.Open(connString());
    // STOCK is DECIMAL(10,2): eight whole digits at most
    struct Case {
        const char* value;
        bool fits;
    };
    // 99999999.99 has eight whole digits and fits; 100000000 has nine; 99999999.999 becomes nine
    // whole digits once rounded to two decimals.
    const Case cases[] = {
        {"99999999.99", true},          {"-99999999.99", true},  {"12.5", true}, {"NULL", true},
        {"100000000", false},           {"-100000000", false},   {"1e308", false},
        {"99999999999999999999", false}, {"99999999.999", false},  // rounds to 100000000.00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // STOCK is reset to 7 before each case, so a refused update can be seen to leave 7.
        cn.Execute(QStringLiteral("UPDATE ART SET STOCK = 7 WHERE CODIGO = 'A1'"));
        // The same value goes through UPDATE and INSERT; when nothing is thrown the error's Number
        // is 0.
        const ErrorInfo update = adoFailure(
            [&] { cn.Execute(QStringLiteral("UPDATE ART SET STOCK = %1 WHERE CODIGO = 'A1'").arg(QLatin1String(c.value))); });
        const ErrorInfo insert = adoFailure([&] {
            cn.Execute(QStringLiteral("INSERT INTO ART (CODIGO, STOCK) VALUES ('N1', %1)").arg(QLatin1String(c.value)));
        });
        if (c.fits) {
            EXPECT_EQ(update.Number, 0) << update.Description.toStdString();
            EXPECT_EQ(insert.Number, 0) << insert.Description.toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ART WHERE CODIGO = 'N1'")), "1");
        } else {
            for (const ErrorInfo& e : {update, insert}) {
                // A refused value gives the server's overflow error in every part: number, native
                // error, state 22003 and message.
                EXPECT_EQ(e.Number, detail::ErrTruncation);
                EXPECT_EQ(e.NativeError, adoerr::NativeOverflow);
                EXPECT_EQ(e.SQLState, "22003");
                EXPECT_EQ(e.Description, "Arithmetic overflow error converting numeric to data type numeric.");
            }
            EXPECT_EQ(scalar(QStringLiteral("SELECT STOCK FROM ART WHERE CODIGO = 'A1'")), "7");
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ART WHERE CODIGO = 'N1'")), "0");
        }
        // Removes N1 so the next case's insert does not fail on a duplicate key.
        cn.Execute(QStringLiteral("DELETE FROM ART WHERE CODIGO = 'N1'"));
    }
}

TEST_F(AdoFixture, ARefusedNumberUndoesOnlyItsStatementAndTheRecordsetPathIsCheckedToo)
{
    cn.Open(connString());
    cn.BeginTrans();
    cn.Execute(QStringLiteral("UPDATE ART SET NOMBRE = 'antes' WHERE CODIGO = 'A2'"));
    // Inside a transaction the refused statement is undone whole, NOMBRE included, while the
    // earlier update is kept and the transaction stays open.
    EXPECT_NE(adoFailure([&] { cn.Execute(QStringLiteral("UPDATE ART SET STOCK = 1e20, NOMBRE = 'no' WHERE CODIGO = 'A1'")); }).Number,
              0);
    EXPECT_TRUE(cn.inTransaction());
    cn.CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM ART WHERE CODIGO = 'A2'")), "antes");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM ART WHERE CODIGO = 'A1'")), "Martillo");

    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1'"), cn, adOpenDynamic, adLockOptimistic);
    // The same digit rule applies to values written through an updatable recordset.
    rs.Fields(QStringLiteral("STOCK")).setValue(1e12);
    EXPECT_EQ(adoFailure([&] { rs.Update(); }).NativeError, adoerr::NativeOverflow);
    rs.CancelUpdate();
    rs.Close();
    // A1's STOCK is still null, shown by scalar as <null>.
    EXPECT_EQ(scalar(QStringLiteral("SELECT STOCK FROM ART WHERE CODIGO = 'A1'")), "<null>");
}

TEST_F(AdoFixture, ATextComparedWithAnExpressionComparesWithoutCase)
{
    cn.Open(connString());
    // LOGROW.usuario holds 'ana' and is declared without a collation
    struct Case {
        const char* where;
        const char* count;
    };
    // Where either side of the comparison is an expression, text compares without case; a bare
    // column keeps its own collation and a written COLLATE is kept.
    const Case cases[] = {
        {"LTRIM(RTRIM(usuario)) ='ANA'", "2"},
        {"'ANA' = LTRIM(usuario)", "2"},
        {"UPPER(usuario) <> 'ana'", "0"},
        {"(usuario) = 'ANA'", "2"},
        {"LTRIM(usuario) = 'ANA' COLLATE BINARY", "0"},  // a collation written out stays
        {"usuario = 'ANA'", "0"},                        // a column compares by its own collation
        {"LTRIM(usuario) = 'ana'", "2"},
        {"LTRIM(usuario) = 'beto'", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto rs = cn.Execute(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE ") + QLatin1String(c.where));
        EXPECT_EQ(rs->Fields(0).Value().toString().toStdString(), c.count);
    }
    // an assignment or a value written is never changed
    cn.Execute(QStringLiteral("UPDATE LOGROW SET texto = 'MiXto' WHERE LTRIM(texto) = 'UNO'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT texto FROM LOGROW WHERE usuario = 'ana' AND texto LIKE 'm%'")), "MiXto");
}
