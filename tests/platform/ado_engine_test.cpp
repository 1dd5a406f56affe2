/*
 * Checks, against the fixture's database, that lastInsertedId gives the key of the row this
 * connection inserted, is left alone by another connection's insert and is 0 while closed. It also
 * checks that the engine a connection string picks follows its provider and server entries, never
 * words inside its names, even when the open then fails.
 */
#include "ado_fixture.h"

#include "platform/ado/Recordset.h"

using namespace platform;

TEST_F(AdoFixture, LastInsertedIdIsTheNewRowsKeyOnThisConnection)
{
    Connection c;
    EXPECT_EQ(c.lastInsertedId(), 0);  // closed
    c.Open(connString());
    c.Execute(QStringLiteral("INSERT INTO ART (CODIGO, NOMBRE) VALUES ('A9', 'Lima')"));
    // The expected key is read straight from the file with scalar, so the check does not lean on
    // the layer under test.
    EXPECT_EQ(c.lastInsertedId(), scalar(QStringLiteral("SELECT ID FROM ART WHERE CODIGO = 'A9'")).toLongLong());

    // Another connection's insert does not change what this one reports.
    const qint64 mine = c.lastInsertedId();
    Connection other;
    other.Open(connString());
    other.Execute(QStringLiteral("INSERT INTO ART (CODIGO, NOMBRE) VALUES ('B1', 'Sierra')"));
    // mine is still the key of A9, while other reports the key of B1, a different row, so the two
    // must differ.
    EXPECT_EQ(c.lastInsertedId(), mine);
    EXPECT_NE(other.lastInsertedId(), mine);
    c.Close();
    EXPECT_EQ(c.lastInsertedId(), 0);
}

TEST(AdoConnectionText, TheEngineComesFromTheProviderNeverFromTheNames)
{
    const struct {
        const char* text;
        Engine engine;
    } cases[] = {
        {"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;", Engine::Oracle},
        {"Provider=MSDAORA.1;Data Source=ORCL;User Id=u;Password=p;", Engine::Oracle},
        // "oracle" in every name the operator gives: still SQL Server, and still the embedded engine.
        {"PROVIDER=SQLOLEDB;Server=oracle-replica;Database =ORACLE_MIG;UId=oracle1;Pwd=myoracle1;Application Name=ORACLE;",
         Engine::SqlServer},
        {"PROVIDER=SQLOLEDB;Server=sqlite:/datos/oracle;Database =ORACLE_MIG;UId=oracle1;Pwd=myoracle1;", Engine::Sqlite},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=oracle.mdb;", Engine::Sqlite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseConnectionString(QString::fromLatin1(c.text)).engine, c.engine) << c.text;
}

TEST(AdoConnectionText, OpenDecidesTheEngineEvenWhenTheServerRefuses)
{
    Connection cnn;
    EXPECT_EQ(cnn.engine(), Engine::None);
    // Open is expected to throw here. The engine read from the provider must still be kept on the
    // connection and on its driver afterwards.
    EXPECT_THROW(cnn.Open(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=NO_HAY;User Id=u;Password=p;")),
                 AdoError);
    EXPECT_EQ(cnn.engine(), Engine::Oracle);
    EXPECT_EQ(cnn.driver().engine(), Engine::Oracle);
}
