// The connection's engine members: the dialect of the paging and counting
// texts, and a result read straight into texts.

#include "ado_fixture.h"

#include "platform/ado/Connection.h"

#include <climits>
#include <limits>
#include <vector>

#include <sqlite3.h>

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

// A double reads as QVariant writes it, the whole numbers the read writes in
// plain digits (under 100000 in size) and every other value alike.
TEST_F(AdoFixture, EmbeddedEngineWritesDoublesAsAVariantDoes)
{
    platform::Connection cnn;
    cnn.Open(connString());
    // Every whole number from -100001 to 100001, then values beside and beyond them.
    const QList<double> otros = {0.5,  -0.5, 99999.5, -99999.5, 99999.999999, 1e5,          1e6,           -1e6, 1e15,
                                 1e16, 1e300, 5e-324, 0.1 + 0.2, 123456,      2147483648.0, -2147483649.0, 1.0 / 3.0};
    QString sql = QStringLiteral("CREATE TABLE D (X REAL);"
                                 "INSERT INTO D WITH RECURSIVE n(x) AS (SELECT -100001.0 UNION ALL SELECT x + 1.0 FROM n "
                                 "WHERE x < 100001.0) SELECT x FROM n;");
    for (double d : otros)
        sql += QStringLiteral("INSERT INTO D VALUES (%1);").arg(QString::number(d, 'g', 17));
    sql += QStringLiteral("INSERT INTO D VALUES (-0.0);");
    ASSERT_EQ(sqlite3_exec(cnn.sqliteHandle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    platform::TextMatrix m;
    ASSERT_TRUE(cnn.readTextMatrix(QStringLiteral("SELECT X FROM D ORDER BY rowid"), m, 4000));
    ASSERT_EQ(m.rows, 1 + 200003 + int(otros.size()) + 1);
    for (int r = 1; r <= 200003; ++r) {
        const double d = -100001.0 + (r - 1);
        ASSERT_EQ(m.at(r, 1), QVariant(d).toString()) << d;
    }
    for (int k = 0; k < otros.size(); ++k)
        EXPECT_EQ(m.at(200004 + k, 1), QVariant(otros.at(k)).toString()) << otros.at(k);
    EXPECT_EQ(m.at(m.rows - 1, 1), QVariant(-0.0).toString());
}

// Without a guess of the page's size the block grows as it fills: every value
// still reads back, however often it moved.
TEST_F(AdoFixture, EmbeddedEngineBlockGrowsAsItFills)
{
    platform::Connection cnn;
    cnn.Open(connString());
    const QString sql = QStringLiteral(
        "CREATE TABLE G (T TEXT, N INTEGER, R REAL);"
        "INSERT INTO G WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
        "SELECT printf('fila %d %s', x, substr('abcdefghijklmnopqrstuvwxyz', 1 + x % 26)), x * 7, x / 4.0 FROM n;");
    ASSERT_EQ(sqlite3_exec(cnn.sqliteHandle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    platform::TextMatrix m;
    ASSERT_TRUE(cnn.readTextMatrix(QStringLiteral("SELECT T, N, R FROM G ORDER BY N"), m, 1));
    ASSERT_EQ(m.rows, 3001);
    const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (int x = 1; x <= 3000; ++x) {
        ASSERT_EQ(m.at(x, 1), QStringLiteral("fila %1 %2").arg(x).arg(letras.mid(x % 26))) << x;
        ASSERT_EQ(m.at(x, 2), QString::number(x * 7)) << x;
        ASSERT_EQ(m.at(x, 3), QVariant(x / 4.0).toString()) << x;
    }
    EXPECT_EQ(m.cells.size(), size_t(m.rows) * size_t(m.cols));
    // The block holds what was written, no more.
    qsizetype escritos = 0;
    for (int x = 1; x <= 3000; ++x)
        escritos += m.at(x, 1).size() + m.at(x, 2).size() + m.at(x, 3).size();
    EXPECT_EQ(m.bloque.size(), escritos);
}

// Texts of every length up to past four groups of eight bytes, all ASCII or with
// one character beyond it (two, three and four bytes in UTF-8) at each place, the
// bytes at the edges of ASCII, and bytes that are no UTF-8 (a lone continuation
// or lead byte): each reads back as the UTF-8 decoder reads it.
TEST_F(AdoFixture, EmbeddedEngineTextsOfEveryLengthReadAsTheirUtf8)
{
    platform::Connection cnn;
    cnn.Open(connString());
    sqlite3* h = cnn.sqliteHandle();
    ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE U (K INTEGER PRIMARY KEY, T TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT INTO U (T) VALUES (?1)", -1, &ins, nullptr), SQLITE_OK);
    std::vector<QByteArray> textos;
    const QByteArray base = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    const QList<QByteArray> ajenos = {"\xC3\xB1", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", QByteArray("\x7F"),
                                      QByteArray("\x01"), QByteArray(" "), QByteArray("\x80"), QByteArray("\xC3"),
                                      QByteArray("\xFF")};
    for (int largo = 0; largo <= 40; ++largo) {
        textos.push_back(base.left(largo));
        for (const QByteArray& ajeno : ajenos)
            for (int en = 0; en <= largo; ++en)
                textos.push_back(base.left(en) + ajeno + base.mid(en, largo - en));
    }
    ASSERT_EQ(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const QByteArray& t : textos) {
        sqlite3_bind_text(ins, 1, t.constData(), int(t.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    platform::TextMatrix m;
    // Room for twice the rows: the cells no row took are not kept.
    ASSERT_TRUE(cnn.readTextMatrix(QStringLiteral("SELECT T, K FROM U ORDER BY K"), m, qint64(textos.size()) * 2));
    ASSERT_EQ(m.rows, int(textos.size()) + 1);
    EXPECT_EQ(m.cells.size(), size_t(m.rows) * size_t(m.cols));
    for (size_t i = 0; i < textos.size(); ++i)
        ASSERT_EQ(m.at(int(i) + 1, 1), QString::fromUtf8(textos[i])) << textos[i].toHex().toStdString();
}

// An integer reads as the engine writes it as a text: its edges, each power of
// ten and the numbers beside it, both signs.
TEST_F(AdoFixture, EmbeddedEngineIntegersReadAsTheEngineWritesThem)
{
    platform::Connection cnn;
    cnn.Open(connString());
    sqlite3* h = cnn.sqliteHandle();
    ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE I (K INTEGER PRIMARY KEY, V INTEGER); BEGIN", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::vector<qint64> valores = {0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                                   std::numeric_limits<qint64>::min() + 1, qint64(INT_MIN) - 1, qint64(INT_MAX) + 1};
    for (qint64 p = 1; p <= std::numeric_limits<qint64>::max() / 10; p *= 10)
        for (qint64 v : {p - 1, p, p + 1, p * 9 + (p - 1)})
            for (qint64 s : {1, -1})
                valores.push_back(s * v);
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT INTO I (V) VALUES (?1)", -1, &ins, nullptr), SQLITE_OK);
    for (qint64 v : valores) {
        sqlite3_bind_int64(ins, 1, v);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    platform::TextMatrix m;
    ASSERT_TRUE(cnn.readTextMatrix(QStringLiteral("SELECT V, CAST(V AS TEXT) FROM I ORDER BY K"), m, 10));
    ASSERT_EQ(m.rows, int(valores.size()) + 1);
    for (size_t i = 0; i < valores.size(); ++i) {
        EXPECT_EQ(m.at(int(i) + 1, 1), m.at(int(i) + 1, 2)) << valores[i];
        EXPECT_EQ(m.at(int(i) + 1, 1), QString::number(valores[i])) << valores[i];
    }
}
