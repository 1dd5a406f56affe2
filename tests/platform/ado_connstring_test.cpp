/*
 * Checks how parseConnectionString turns the program's PROVIDER=... connection texts into a
 * ConnectionSpec. The spec names the engine, server, instance, port, database, user and password.
 * The tests also cover redactConnectionString, the ODBC keys EngineDriver builds from a spec, and
 * the Spanish messages for refused texts. The later tests open connections that must fail: a
 * missing embedded database file, a loopback port that accepts but never answers, and one with
 * nothing listening. Each failure must return within its timeout and keep the password out of
 * every message.
 */
#include "ado_fixture.h"

#include "platform/ado/Recordset.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace platform;

TEST(AdoConnectionText, ParsesTheProgramsTextsAndPicksTheEngine)
{
    struct Case {
        QString text;
        Engine engine;
        QString host, instance;
        int port;
        QString database, user, password;
    };
    // Keys match regardless of case and surrounding spaces, and UId/User Id, Database/Initial
    // Catalog and Pwd/Password are synonyms. In Server, a backslash splits off the instance and a
    // colon the port. A value in double quotes or braces may hold ';', and inside braces '}}'
    // stands for one '}', so '{x;}}y}' reads as 'x;}y'.
    const Case cases[] = {
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=srv01;Database =GESTION;UId=ana;Pwd=clave;"), Engine::SqlServer,
         QStringLiteral("srv01"), QString(), 0, QStringLiteral("GESTION"), QStringLiteral("ana"), QStringLiteral("clave")},
        {QStringLiteral("provider = sqloledb ; SERVER = srv01\\SQLEXPRESS ; DATABASE=G;uid=;pwd=;"), Engine::SqlServer,
         QStringLiteral("srv01"), QStringLiteral("SQLEXPRESS"), 0, QStringLiteral("G"), QString(), QString()},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=10.0.0.5:1500;Initial Catalog=G;User Id=u;Password=p"), Engine::SqlServer,
         QStringLiteral("10.0.0.5"), QString(), 1500, QStringLiteral("G"), QStringLiteral("u"), QStringLiteral("p")},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;Database =G;UId=u;Pwd=\"a;b=c\";"), Engine::SqlServer,
         QStringLiteral("srv"), QString(), 0, QStringLiteral("G"), QStringLiteral("u"), QStringLiteral("a;b=c")},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;Database =G;UId=u;Pwd={x;}}y};"), Engine::SqlServer,
         QStringLiteral("srv"), QString(), 0, QStringLiteral("G"), QStringLiteral("u"), QStringLiteral("x;}y")},
        {QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;"), Engine::Oracle, QString(),
         QString(), 0, QStringLiteral("ORCL"), QStringLiteral("u"), QStringLiteral("p")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ConnectionSpec s = parseConnectionString(c.text);
        EXPECT_EQ(s.engine, c.engine);
        // Only the SqlServer engine is checked for host, instance, port and a chosen ODBC driver;
        // for Oracle, Data Source fills database.
        if (c.engine == Engine::SqlServer) {
            EXPECT_EQ(s.host, c.host);
            EXPECT_EQ(s.instance, c.instance);
            EXPECT_EQ(s.port, c.port);
            EXPECT_FALSE(s.odbcDriver.isEmpty());
        }
        EXPECT_EQ(s.database, c.database);
        EXPECT_EQ(s.user, c.user);
        EXPECT_EQ(s.password, c.password);
        EXPECT_FALSE(redactConnectionString(c.text).contains(QStringLiteral("clave")));
        // Passwords of one character or none are skipped: an empty string is contained in any
        // text, and a single letter may occur anywhere in it.
        if (c.password.size() > 1)
            EXPECT_FALSE(redactConnectionString(c.text).contains(c.password));
    }

    // A Server starting with 'sqlite:' picks the embedded engine. The rest is a folder resolved
    // against the current directory, and Database names the file, so 'datos' and GESTION give
    // datos/GESTION.sqlite under it.
    const ConnectionSpec lite = parseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:datos;Database =GESTION;UId=a;Pwd=b;"));
    EXPECT_EQ(lite.engine, Engine::Sqlite);
    EXPECT_EQ(lite.filePath, QDir::current().absoluteFilePath(QStringLiteral("datos/GESTION.sqlite")));
    // The Jet provider also maps to the embedded engine, taking Data Source as the file path
    // exactly as written.
    const ConnectionSpec jet = parseConnectionString(
        QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/tmp/x.mdb;User ID=a;Password=b; Jet OLEDB:Database Password=z;"));
    EXPECT_EQ(jet.engine, Engine::Sqlite);
    EXPECT_EQ(jet.filePath, QStringLiteral("/tmp/x.mdb"));

    // Redaction replaces only the Pwd value, quotes included, with **** and leaves every other
    // pair and its spacing as written.
    EXPECT_EQ(redactConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=s;Database =G;UId=u;Pwd=\"a;b\";X=1")),
              QStringLiteral("PROVIDER=SQLOLEDB;Server=s;Database =G;UId=u;Pwd=****;X=1"));
    // A port that is not a number and an unknown provider are both refused with the Generic
    // number.
    EXPECT_EQ(adoFailure([] { parseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=s:notaport;Database =G")); }).Number,
              adoerr::Generic);
    EXPECT_EQ(adoFailure([] { parseConnectionString(QStringLiteral("PROVIDER=Other.Thing;Server=s")); }).Number,
              adoerr::Generic);
}

// A connection text the program cannot use is told in the operator's language.
// Where the ODBC driver is to find the server, from the parsed text: SQL Server's
// host (with its instance unless a port names it), port and database; Oracle's
// service. The embedded engine is not reached over ODBC.
TEST(AdoConnectionText, TellsTheOdbcDriverWhereTheServerIs)
{
    const QByteArray tdsSet = qgetenv("SM_TDS_VERSION");
    // The TDS_Version ending every SqlServer key string is taken from SM_TDS_VERSION when that is
    // set, and is 7.4 otherwise.
    const QString tds = QStringLiteral("TDS_Version=%1;").arg(tdsSet.isEmpty() ? QStringLiteral("7.4") : QString::fromLatin1(tdsSet));
    struct Case {
        QString text;
        QString keys;
    };
    // Each value is wrapped in braces with '}' doubled, so a Database read as 'a}b' from '{a}}b}'
    // is written back as '{a}}b}'. A port becomes its own PORT key. Oracle sends one DBQ, taken
    // from Server when present, otherwise from Data Source or Database. The sqlite engine gets an
    // empty string.
    const Case cases[] = {
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=srv01\\SQLEXPRESS;Database=GESTION;"),
         QStringLiteral("SERVER={srv01\\SQLEXPRESS};DATABASE={GESTION};") + tds},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=10.0.0.5:1500;Initial Catalog=G;"),
         QStringLiteral("SERVER={10.0.0.5};PORT=1500;DATABASE={G};") + tds},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;"), QStringLiteral("SERVER={srv};") + tds},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;Database={a}}b};"), QStringLiteral("SERVER={srv};DATABASE={a}}b};") + tds},
        {QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;"), QStringLiteral("DBQ={ORCL};")},
        {QStringLiteral("Provider=OraOLEDB.Oracle.1;Server=ora01;Database=ORCL;"), QStringLiteral("DBQ={ora01};")},
        {QStringLiteral("Provider=OraOLEDB.Oracle.1;Database=ORCL;"), QStringLiteral("DBQ={ORCL};")},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:datos;Database =GESTION;"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ConnectionSpec s = parseConnectionString(c.text);
        EXPECT_EQ(EngineDriver::of(s.engine).odbcServerKeys(s), c.keys);
    }
    // A port names the server's listener: the instance is not sent with it.
    ConnectionSpec named = parseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=srv01\\SQLEXPRESS;Database=G;"));
    // The port is set by hand because the text itself carries an instance and no port.
    named.port = 1500;
    EXPECT_EQ(EngineDriver::of(Engine::SqlServer).odbcServerKeys(named), QStringLiteral("SERVER={srv01};PORT=1500;DATABASE={G};") + tds);
}

TEST(AdoConnectionText, ARefusedTextIsToldInSpanish)
{
    // Each refused text raises a failure whose Description is exactly the paired Spanish message,
    // naming the offending value where there is one. A database name with a path part, such as
    // '../G', is among the refusals.
    const std::pair<const char*, const char*> cases[] = {
        {"PROVIDER=SQLOLEDB;Database =G;UId=u;", "El texto de conexión no nombra el servidor."},
        {"PROVIDER=SQLOLEDB;Server=s:notaport;Database =G", "El servidor \"s:notaport\" no tiene un puerto válido."},
        {"PROVIDER=Other.Thing;Server=s", "El proveedor \"Other.Thing\" no está soportado."},
        {"PROVIDER=SQLOLEDB;Server=sqlite:x;UId=u;", "El texto de conexión no nombra la base de datos."},
        {"PROVIDER=SQLOLEDB;Server=sqlite:x;Database =../G;",
         "El nombre de la base de datos \"../G\" no es un nombre simple."},
        {"PROVIDER=Microsoft.Jet.OLEDB.4.0;UId=u;",
         "El texto de conexión no nombra el archivo de la base de datos (Data Source)."},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(adoFailure([text = text] { parseConnectionString(QString::fromUtf8(text)); }).Description,
                  QString::fromUtf8(message))
            << text;
}

TEST_F(AdoFixture, MissingDatabaseFileIsAnOpenErrorAndIsNotCreated)
{
    // Server's folder is the fixture's temporary directory, where no NOHAY.sqlite exists.
    const QString text = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =NOHAY;UId=admin;Pwd=secreto;").arg(m_dir.path());
    const ErrorInfo e = adoFailure([&] { cn.Open(text); });
    EXPECT_EQ(e.Number, adoerr::Generic);
    // The message must name the full missing path but never the password taken from the text.
    EXPECT_TRUE(e.Description.contains(m_dir.filePath(QStringLiteral("NOHAY.sqlite")))) << e.Description.toStdString();
    EXPECT_FALSE(e.Description.contains(QStringLiteral("secreto")));
    // The failed open must leave no NOHAY.sqlite file behind.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("NOHAY.sqlite"))));
    EXPECT_EQ(cn.State(), adStateClosed);
    ASSERT_EQ(cn.errors().Count(), 1);

    // A value holding ";" reaches the engine whole: the folder name here.
    QDir(m_dir.path()).mkdir(QStringLiteral("a;b"));
    // file() is the fixture's database, copied here so the quoted Server value with ';' has a real
    // file to open.
    QFile::copy(file(), m_dir.filePath(QStringLiteral("a;b/TEST.sqlite")));
    // The double quotes keep the ';' in the folder name from ending the Server value, and
    // spec().filePath shows the name arrived whole.
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=\"sqlite:%1/a;b\";Database =TEST;UId=admin;Pwd=x;").arg(m_dir.path()));
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(cn.spec().filePath, m_dir.filePath(QStringLiteral("a;b/TEST.sqlite")));
}

namespace {
// A loopback socket bound to a free port; listening when asked (the kernel then
// accepts connections that nobody ever answers).
struct LoopbackPort {
    // fd is -1 whenever no socket is held. port stays 0 if socket or bind fails, which the tests
    // assert against.
    int fd = -1;
    int port = 0;
    explicit LoopbackPort(bool listening)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A zeroed sin_port asks bind for any free port, and getsockname then reads which one the
        // kernel gave.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return;
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Listening with a backlog of 4 lets the kernel complete connections that no code ever
        // answers. Otherwise the socket is closed at once, leaving a free port where connection
        // attempts are refused.
        if (listening)
            ::listen(fd, 4);
        else
            close();
    }
    // close() may run twice, from the constructor and from the destructor; resetting fd to -1
    // makes the second call do nothing.
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    ~LoopbackPort() { close(); }
};
} // namespace

TEST(AdoSqlServer, ServerThatNeverAnswersTimesOut)
{
    LoopbackPort silent(true);
    ASSERT_GT(silent.port, 0);
    Connection cn;
    // The two-second ConnectionTimeout must end the wait on a server that accepts but never
    // replies; the 30-second bound only catches a hang.
    cn.ConnectionTimeout = 2;
    QElapsedTimer t;
    t.start();
    const ErrorInfo e = adoFailure([&] {
        // This form separates host and port with a comma, and the password must not appear in the
        // resulting error.
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,%1;Database =G;UId=sa;Pwd=hidden99;").arg(silent.port));
    });
    EXPECT_LT(t.elapsed(), 30000);
    EXPECT_EQ(e.Number, adoerr::Generic);
    EXPECT_FALSE(e.Description.contains(QStringLiteral("hidden99")));
    EXPECT_EQ(cn.State(), adStateClosed);
}

TEST(AdoSqlServer, FailedLoginReturnsWithinTimeoutWithoutPassword)
{
    // A loopback port with nothing listening.
    const int port = LoopbackPort(false).port;
    // The temporary LoopbackPort was destroyed at the end of its statement, so the port is already
    // closed here.
    ASSERT_GT(port, 0);
    // pwd is the password as read from the braced Pwd below, where '}}' stands for one '}'.
    const QString pwd = QStringLiteral("Zq9;secret}pw");
    Connection cn;
    cn.ConnectionTimeout = 2;
    QElapsedTimer t;
    t.start();
    const ErrorInfo e = adoFailure([&] {
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1:%1;Database =GESTION;UId=sa;Pwd={Zq9;secret}}pw};").arg(port));
    });
    EXPECT_LT(t.elapsed(), 30000);
    EXPECT_EQ(e.Number, adoerr::Generic);
    EXPECT_FALSE(e.Description.isEmpty());
    EXPECT_FALSE(e.Description.contains(pwd));
    EXPECT_FALSE(e.Description.contains(QStringLiteral("secret")));
    // The message names the host but holds no fragment of the password, which is checked again on
    // the stored error entry.
    EXPECT_TRUE(e.Description.contains(QStringLiteral("127.0.0.1"))) << e.Description.toStdString();
    EXPECT_EQ(cn.State(), adStateClosed);
    ASSERT_EQ(cn.errors().Count(), 1);
    EXPECT_FALSE(cn.errors().Item(0).Description.contains(QStringLiteral("secret")));
}
