// The connection's engine members: a result read straight into texts.

#include "ado_fixture.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <climits>
#include <limits>
#include <vector>

#include <sqlite3.h>

TEST_F(AdoFixture, EmbeddedEngineReadsTextsAndRefusesWhatItCannotRun)
{
    platform::Connection cnn;
    cnn.Open(connString());
    EXPECT_EQ(cnn.engine(), platform::Engine::Sqlite);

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

// Each value reads as its text, with the class it had: a real number in the
// shortest form that reads back as the same number (the grid writes it for
// the eye later), a NULL as a null text.
TEST_F(AdoFixture, EmbeddedEngineReadsEachValueWithItsClass)
{
    platform::Connection cnn;
    cnn.Open(connString());
    using platform::ValueClass;
    struct Caso {
        QString valor;  // as SQL
        QString texto;  // the cell's text
        ValueClass clase;
    };
    const QList<Caso> casos = {
        {"'abc'", "abc", ValueClass::Text},
        {"'   7'", "   7", ValueClass::Text},
        {"'1e+05'", "1e+05", ValueClass::Text},
        {"'ñandú'", QString::fromUtf8("ñandú"), ValueClass::Text},
        {"''", "", ValueClass::Text},
        {"NULL", QString(), ValueClass::Null},
        {"-5", "-5", ValueClass::Integer},
        {"9007199254740993", "9007199254740993", ValueClass::Integer},
        {"1.5", "1.5", ValueClass::Real},
        {"100000.0", "1e+05", ValueClass::Real},
        {"0.1 + 0.2", "0.30000000000000004", ValueClass::Real},
        {"9e999", "inf", ValueClass::Real},
        {"X'41'", "A", ValueClass::Blob},
    };
    QStringList columnas;
    for (int i = 0; i < casos.size(); ++i)
        columnas << casos.at(i).valor + QStringLiteral(" AS C%1").arg(i);
    const QString fila = "SELECT " + columnas.join(", ");
    platform::TextMatrix m;
    ASSERT_TRUE(cnn.readTextMatrix(fila + " UNION ALL " + fila, m, 2));
    ASSERT_EQ(m.rows, 3);
    ASSERT_EQ(m.classes.size(), m.cells.size());
    for (int r = 1; r <= 2; ++r)
        for (int i = 0; i < casos.size(); ++i) {
            const size_t celda = size_t(r) * size_t(m.cols) + size_t(i + 1);
            EXPECT_EQ(m.at(r, i + 1), casos.at(i).texto) << casos.at(i).valor.toStdString();
            EXPECT_EQ(m.at(r, i + 1).isNull(), casos.at(i).clase == ValueClass::Null) << casos.at(i).valor.toStdString();
            EXPECT_EQ(m.classes[celda], casos.at(i).clase) << casos.at(i).valor.toStdString();
        }
}

// The values of chosen columns in a read's first and last rows are kept as
// stored, and bound back they find exactly the rows that hold them: reals
// whose shortest text the engine reads as another number, texts with a NUL or
// a byte that is not UTF-8, a blob. A column the read does not hold keeps Null.
TEST_F(AdoFixture, EmbeddedEngineKeepsStoredValuesThatBindBackExactly)
{
    platform::Connection cnn;
    cnn.Open(connString());
    using platform::ValueClass;
    struct Caso {
        const char* valor;   // as SQL; each stored twice, beside a near neighbour
        const char* vecino;
        ValueClass clase;
    };
    const Caso casos[] = {
        {"CAST(728872366423596288 AS REAL)", "CAST(728872366423596416 AS REAL)", ValueClass::Real},
        {"6368601061873869.0 / 9007199254740992.0", "6368601061873870.0 / 9007199254740992.0", ValueClass::Real},
        {"'a' || char(0) || 'b'", "'a'", ValueClass::Text},
        {"CAST(X'61FF' AS TEXT)", "CAST(X'61FE' AS TEXT)", ValueClass::Text},
        {"X'00FF'", "X'00'", ValueClass::Blob},
        {"9007199254740993", "9007199254740992", ValueClass::Integer},
    };
    cnn.Execute(QStringLiteral("CREATE TABLE K (ID INTEGER PRIMARY KEY, G INTEGER, V)"));
    for (int g = 0; g < int(std::size(casos)); ++g)
        for (const char* v : {casos[g].valor, casos[g].vecino, casos[g].valor})
            cnn.Execute(QStringLiteral("INSERT INTO K (G, V) VALUES (%1, %2)").arg(g).arg(QString::fromLatin1(v)));
    for (int g = 0; g < int(std::size(casos)); ++g) {
        const std::string caso = casos[g].valor;
        platform::TextMatrix m;
        // Rows: the value, its neighbour, the value again.
        ASSERT_TRUE(cnn.readTextMatrix(QStringLiteral("SELECT ID, V FROM K WHERE G = ?1 ORDER BY ID"), m, 3,
                                       {platform::StoredValue{ValueClass::Integer, g, 0, {}}}, {"v", "NADA"}))
            << caso;
        ASSERT_EQ(m.rows, 4) << caso;
        ASSERT_EQ(m.firstKept.size(), 2) << caso;
        EXPECT_EQ(m.firstKept.at(0).cls, casos[g].clase) << caso;
        EXPECT_EQ(m.firstKept.at(0), m.lastKept.at(0)) << caso;
        EXPECT_EQ(m.firstKept.at(1).cls, ValueClass::Null) << caso;
        platform::TextMatrix hallados;
        ASSERT_TRUE(cnn.readTextMatrix(QStringLiteral("SELECT ID FROM K WHERE V = ?1 ORDER BY ID"), hallados, 2,
                                       {m.firstKept.at(0)}))
            << caso;
        QStringList ids;
        for (int r = 1; r < hallados.rows; ++r)
            ids << hallados.at(r, 1);
        EXPECT_EQ(ids, QStringList({m.at(1, 1), m.at(3, 1)})) << caso;
    }
}
