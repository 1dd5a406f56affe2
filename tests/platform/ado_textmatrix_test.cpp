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

TEST_F(AdoFixture, EmbeddedEngineTextsLieInOneBlockAndAreCopiedWhenTakenOut)
{
    platform::Connection cnn;
    cnn.Open(connString());
    struct Caso {
        QString valor;     // as SQL
        QString texto;     // what the cell shows
        bool nulo = false;
    };
    const QList<Caso> casos = {
        {"'abc'", "abc"},
        {"'   7'", "   7"},                                       // blanks kept
        {"'ñandú'", QString::fromUtf8("ñandú")},                   // beyond ASCII: decoded
        {"'x" + QString::fromUtf8("\xF0\x9F\x98\x80") + "'", "x" + QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"''", ""},
        {"NULL", QString(), true},
        {"-5", "-5"},
        {"9007199254740993", "9007199254740993"},
        {"1.5", "1.5"},
        {"0.1 + 0.2", QVariant(0.1 + 0.2).toString()},
    };
    QStringList columnas;
    for (int i = 0; i < casos.size(); ++i)
        columnas << casos.at(i).valor + QStringLiteral(" AS C%1").arg(i);
    // Two rows, so that the block holds both and each row's cells find their own place in it.
    const QString fila = "SELECT " + columnas.join(", ");
    platform::TextMatrix m;
    ASSERT_TRUE(cnn.readTextMatrix(fila + " UNION ALL " + fila, m, 2));
    ASSERT_EQ(m.rows, 3);
    for (int r = 1; r <= 2; ++r)
        for (int i = 0; i < casos.size(); ++i) {
            EXPECT_EQ(m.at(r, i + 1), casos.at(i).texto) << r << " " << casos.at(i).valor.toStdString();
            EXPECT_EQ(m.at(r, i + 1).isNull(), casos.at(i).nulo) << r << " " << casos.at(i).valor.toStdString();
        }
    EXPECT_FALSE(m.bloque.isEmpty());

    // A text taken out owns its characters; the cells go with their block.
    const QString fuera = m.at(1, 1);
    const QChar* desde = m.bloque.constData();
    EXPECT_TRUE(fuera.constData() < desde || fuera.constData() >= desde + m.bloque.size());
    platform::TextMatrix movida = std::move(m);
    m = platform::TextMatrix();
    EXPECT_EQ(movida.at(2, 3), QString::fromUtf8("ñandú"));
    EXPECT_EQ(fuera, "abc");
}
