#include "ado_fixture.h"

#include "platform/ado/Recordset.h"

using namespace platform;

TEST_F(AdoFixture, LastInsertedIdIsTheNewRowsKeyOnThisConnection)
{
    Connection c;
    EXPECT_EQ(c.lastInsertedId(), 0);  // closed
    c.Open(connString());
    c.Execute(QStringLiteral("INSERT INTO ART (CODIGO, NOMBRE) VALUES ('A9', 'Lima')"));
    EXPECT_EQ(c.lastInsertedId(), scalar(QStringLiteral("SELECT ID FROM ART WHERE CODIGO = 'A9'")).toLongLong());

    // Another connection's insert does not change what this one reports.
    const qint64 mine = c.lastInsertedId();
    Connection other;
    other.Open(connString());
    other.Execute(QStringLiteral("INSERT INTO ART (CODIGO, NOMBRE) VALUES ('B1', 'Sierra')"));
    EXPECT_EQ(c.lastInsertedId(), mine);
    EXPECT_NE(other.lastInsertedId(), mine);
    c.Close();
    EXPECT_EQ(c.lastInsertedId(), 0);
}

TEST(AdoConnectionText, NamesOracleAnywhereWithoutRegardToCase)
{
    const struct {
        const char* text;
        bool oracle;
    } cases[] = {
        {"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;", true},
        {"PROVIDER=SQLOLEDB;Server=h;Database =STOCK;UId=u;Pwd=p;Application Name=oracle;", true},
        {"PROVIDER=SQLOLEDB;Server=h;Database =STOCK;UId=u;Pwd=p;", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Connection cnn;
        cnn.ConnectionString = QString::fromLatin1(c.text);
        EXPECT_EQ(cnn.namesOracle(), c.oracle) << c.text;
    }
}
