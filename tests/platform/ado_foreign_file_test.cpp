// Opening the embedded engine on a file that is not this system's database:
// a failed open, told as a missing file is, and the file left as it was.

#include "ado_fixture.h"

#include <QCryptographicHash>
#include <QFile>

#include <functional>

using namespace platform;

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void runSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

} // namespace

TEST_F(AdoFixture, AFileThatIsNotTheSystemsDatabaseFailsToOpenAndStaysUnchanged)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* reason;  // in the error text; nullptr: opens
    };
    const QString required = QStringLiteral("ART, NIVEL");
    const Case cases[] = {
        {"empty file", [](const QString& p) { writeBytes(p, {}); }, "holds no tables"},
        {"text file", [](const QString& p) { writeBytes(p, QByteArray("IdArticulo;Minimo\n1;2\n").repeated(200)); },
         "is not a database"},
        {"database without tables",
         [](const QString& p) {
             QFile::remove(p);
             runSql(p, "PRAGMA user_version = 7");
         },
         "holds no tables"},
        {"database without one table", [](const QString& p) { runSql(p, "DROP TABLE NIVEL"); }, "has no table NIVEL"},
        {"database without both tables",
         [](const QString& p) { runSql(p, "DROP VIEW V_ART; DROP TABLE HIJO; DROP TABLE ART; DROP TABLE NIVEL"); },
         "has no table ART, NIVEL"},
        {"the system's database", [](const QString&) {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        SetUp();  // a fresh copy of the fixture's database
        if (c.make)
            c.make(file());
        const QByteArray before = fileHash(file());

        Connection con;
        con.RequiredTables = required.split(QStringLiteral(", "));
        const ErrorInfo e = adoFailure([&] { con.Open(connString()); });
        if (!c.reason) {
            EXPECT_EQ(e.Number, 0) << e.Description.toStdString();
            EXPECT_EQ(con.State(), adStateOpen);
            continue;
        }
        EXPECT_EQ(con.State(), adStateClosed);
        EXPECT_EQ(e.Number, adoerr::Generic);
        EXPECT_EQ(e.NativeError, SQLITE_CANTOPEN);
        EXPECT_EQ(e.SQLState, "08001");
        EXPECT_TRUE(e.Description.contains(file())) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.contains(QLatin1String(c.reason))) << e.Description.toStdString();
        ASSERT_EQ(con.errors().Count(), 1);
        EXPECT_EQ(fileHash(file()), before);
        EXPECT_FALSE(QFile::exists(file() + QStringLiteral("-wal")));
    }
}

TEST_F(AdoFixture, AMissingFileFailsAsAForeignOneDoes)
{
    QFile::remove(file());
    const ErrorInfo e = adoFailure([&] { cn.Open(connString()); });
    EXPECT_EQ(e.Number, adoerr::Generic);
    EXPECT_EQ(e.NativeError, SQLITE_CANTOPEN);
    EXPECT_EQ(e.SQLState, "08001");
    EXPECT_TRUE(e.Description.contains(QLatin1String("does not exist"))) << e.Description.toStdString();
    EXPECT_FALSE(QFile::exists(file()));

    // once the file is in place the same connection opens
    SetUp();
    cn.Open(connString());
    EXPECT_EQ(cn.State(), adStateOpen);
}
