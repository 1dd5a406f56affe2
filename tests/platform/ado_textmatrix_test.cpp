// The connection's engine members: the dialect of the paging and counting
// texts, and a result read straight into texts.

#include "ado_fixture.h"

#include "platform/ado/Connection.h"

using platform::SqlDialect;

TEST(ConnectionDialect, ChosenByProviderNameThenEngine)
{
    struct Case {
        const char* provider;
        SqlDialect dialect;
    };
    const Case cases[] = {
        {"OraOLEDB.Oracle.1", SqlDialect::Oracle},
        {"MSDAORA.oracle", SqlDialect::Oracle},
        {"SQLOLEDB", SqlDialect::SqlServer},
        {"", SqlDialect::SqlServer},
    };
    for (const Case& c : cases) {
        platform::Connection cnn;
        cnn.Provider = QString::fromLatin1(c.provider);
        EXPECT_EQ(cnn.dialect(), c.dialect) << c.provider;
    }
}

TEST_F(AdoFixture, EmbeddedEngineReadsTextsAndRefusesWhatItCannotRun)
{
    platform::Connection cnn;
    cnn.Open(connString());
    EXPECT_EQ(cnn.dialect(), SqlDialect::Sqlite);

    platform::TextMatrix m;
    // T-SQL as the program writes it: TOP and ISNULL are translated.
    ASSERT_TRUE(cnn.readTextMatrix(
        QStringLiteral("SELECT TOP 5 CODIGO, ISNULL(NOMBRE, 'x') AS N, ID, PRECIO, ALTA FROM ART ORDER BY ID"), m));
    ASSERT_EQ(m.rows, 3);
    ASSERT_EQ(m.cols, 6);
    EXPECT_EQ(m.at(0, 0), QString());
    EXPECT_EQ(m.at(0, 1), QStringLiteral("CODIGO"));
    EXPECT_EQ(m.at(0, 2), QStringLiteral("N"));
    EXPECT_EQ(m.at(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(m.at(1, 3), QStringLiteral("1"));
    EXPECT_EQ(m.at(1, 4), QStringLiteral("10.5"));
    EXPECT_EQ(m.at(2, 4), QStringLiteral("7"));
    EXPECT_TRUE(m.at(1, 5).isEmpty());  // NULL
    EXPECT_TRUE(m.at(2, 0).isEmpty());

    // No rows: the field names only.
    ASSERT_TRUE(cnn.readTextMatrix(QStringLiteral("SELECT CODIGO FROM ART WHERE 1 = 0"), m));
    EXPECT_EQ(m.rows, 1);
    EXPECT_EQ(m.at(0, 1), QStringLiteral("CODIGO"));

    // What the engine cannot run here is left to the recordset path, which reports it.
    EXPECT_FALSE(cnn.readTextMatrix(QStringLiteral("SELECT NADA FROM ART"), m));
    EXPECT_FALSE(cnn.readTextMatrix(QStringLiteral("SELECT 1; SELECT 2"), m));
    cnn.Close();
    EXPECT_FALSE(cnn.readTextMatrix(QStringLiteral("SELECT 1"), m));
}
