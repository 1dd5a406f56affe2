// The forward-only reader: rows in order, types from the declared columns,
// T-SQL translated, errors as the recordset reports them.

#include "platform/ado/ForwardReader.h"

#include "ado_fixture.h"

using namespace platform;

TEST_F(AdoFixture, ForwardReaderReadsEveryRowOnceInOrder)
{
    cn.Open(connString());
    ForwardReader r;
    // TOP 5 and with(nolock) are T-SQL that the reader must translate for SQLite. ART holds only
    // A1 and A2, so two rows come back.
    r.open(QStringLiteral("SELECT TOP 5 CODIGO, NOMBRE, PRECIO, ALTA, 1 + 1 AS DOS FROM ART with(nolock) ORDER BY CODIGO"),
           cn);
    ASSERT_EQ(r.fieldCount(), 5);
    EXPECT_EQ(r.field(0).Name(), QStringLiteral("CODIGO"));
    EXPECT_EQ(r.field(0).Type(), adtype::VarChar);
    // The size 25 comes from the declared VARCHAR(25); MONEY gives Currency, and DATETIME gives
    // DBTimeStamp.
    EXPECT_EQ(r.field(0).DefinedSize(), 25);
    EXPECT_EQ(r.field(2).Type(), adtype::Currency);
    EXPECT_EQ(r.field(3).Type(), adtype::DBTimeStamp);
    QStringList codigos;
    while (r.next()) {
        codigos << r.field(0).Value().toString();
        EXPECT_TRUE(r.field(3).isNull());
        EXPECT_EQ(r.field(4).Type(), adtype::Integer);  // no declared type: the first value's
    }
    EXPECT_EQ(codigos, QStringList({"A1", "A2"}));
    // Once next returns false the reader has closed itself, and further calls keep returning
    // false.
    EXPECT_FALSE(r.isOpen());
    EXPECT_FALSE(r.next());
}

TEST_F(AdoFixture, ForwardReaderReportsTheEnginesErrorAndStaysClosed)
{
    cn.Open(connString());
    ForwardReader r;
    const ErrorInfo e = adoFailure([&] { r.open(QStringLiteral("SELECT NADA FROM ART"), cn); });
    EXPECT_NE(e.Number, 0);
    EXPECT_TRUE(e.Description.contains(QStringLiteral("NADA"))) << e.Description.toStdString();
    EXPECT_FALSE(r.isOpen());
    cn.Close();
    // With the connection closed, open fails with ConnectionClosed instead of an engine error.
    EXPECT_EQ(adoFailure([&] { r.open(QStringLiteral("SELECT 1"), cn); }).Number, adoerr::ConnectionClosed);
}
