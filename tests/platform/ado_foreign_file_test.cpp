// Opening the embedded engine on a file that is not this system's database:
// a failed open, told as a missing file is, and the file left as it was.

#include "ado_fixture.h"

#include <QCryptographicHash>
#include <QFile>

#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Gives the SHA-256 of the whole file, or an empty array when it cannot be opened, so comparing
// before and after shows whether an open changed any byte.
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
    // Truncate empties an existing file, so empty bytes leave a zero-length file in place.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs sql on the file through the C API, creating the file when it is missing. As in SetUp, the
// error text is copied before it is freed and the handle is closed before the assertion can
// return.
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
    // Splitting on ", " gives ART and NIVEL, the tables Open must find; the expected texts list
    // the missing ones in that order.
    const QString required = QStringLiteral("ART, NIVEL");
    const Case cases[] = {
        {"empty file", [](const QString& p) { writeBytes(p, {}); },
         "no es una base de datos de este sistema: no tiene tablas"},
        {"text file", [](const QString& p) { writeBytes(p, QByteArray("IdArticulo;Minimo\n1;2\n").repeated(200)); },
         "no es una base de datos (file is not a database)"},
        {"database without tables",
         [](const QString& p) {
             QFile::remove(p);
             runSql(p, "PRAGMA user_version = 7");
         },
         "no es una base de datos de este sistema: no tiene tablas"},
        {"database without one table", [](const QString& p) { runSql(p, "DROP TABLE NIVEL"); },
         "no es una base de datos de este sistema: le falta la tabla NIVEL"},
        {"database without both tables",
         [](const QString& p) { runSql(p, "DROP VIEW V_ART; DROP TABLE HIJO; DROP TABLE ART; DROP TABLE NIVEL"); },
         "no es una base de datos de este sistema: le faltan las tablas ART, NIVEL"},
        {"the system's database", [](const QString&) {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed and rebuilt by SetUp, so each case's make spoils a fresh fixture
        // database rather than the previous case's leftovers.
        QFile::remove(file());
        SetUp();  // a fresh copy of the fixture's database
        if (c.make)
            c.make(file());
        // The hash is taken after make and before Open, so any byte the failed open wrote would
        // show up.
        const QByteArray before = fileHash(file());

        Connection con;
        con.RequiredTables = required.split(QStringLiteral(", "));
        // adoFailure gives Number 0 when Open does not throw, which the last case relies on to
        // show a successful open.
        const ErrorInfo e = adoFailure([&] { con.Open(connString()); });
        if (!c.reason) {
            EXPECT_EQ(e.Number, 0) << e.Description.toStdString();
            EXPECT_EQ(con.State(), adStateOpen);
            continue;
        }
        EXPECT_EQ(con.State(), adStateClosed);
        EXPECT_EQ(e.Number, adoerr::Generic);
        // Each foreign file fails with SQLITE_CANTOPEN and SQLSTATE 08001, the same as the missing
        // file in the next test.
        EXPECT_EQ(e.NativeError, SQLITE_CANTOPEN);
        EXPECT_EQ(e.SQLState, "08001");
        EXPECT_TRUE(e.Description.contains(file())) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.startsWith("No se puede abrir la base de datos \"TEST\": el archivo "
                                             + file() + " " + QString::fromUtf8(c.reason) + "."))
            << e.Description.toStdString();
        // A failed open leaves exactly one entry in the connection's error list.
        ASSERT_EQ(con.errors().Count(), 1);
        EXPECT_EQ(fileHash(file()), before);
        EXPECT_FALSE(QFile::exists(file() + QStringLiteral("-wal")));
    }
}

TEST_F(AdoFixture, AMissingFileFailsAsAForeignOneDoes)
{
    // Once the file is removed, the failed open must not have created it, as the check below
    // shows.
    QFile::remove(file());
    const ErrorInfo e = adoFailure([&] { cn.Open(connString()); });
    EXPECT_EQ(e.Number, adoerr::Generic);
    EXPECT_EQ(e.NativeError, SQLITE_CANTOPEN);
    EXPECT_EQ(e.SQLState, "08001");
    EXPECT_EQ(e.Description, "No se puede abrir la base de datos \"TEST\": el archivo " + file() + " no existe.");
    EXPECT_FALSE(QFile::exists(file()));

    // once the file is in place the same connection opens
    SetUp();
    // The same Connection that just failed opens once SetUp has rebuilt the file.
    cn.Open(connString());
    EXPECT_EQ(cn.State(), adStateOpen);
}

namespace {

// Runs step in a child process (its mounts and user ids are its own) and gives
// back the text it returns.
QByteArray inChild(const std::function<QByteArray()>& step)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    // The child runs step and leaves with _exit, which skips exit handlers; its namespaces and ids
    // never touch the test process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray out = step();
        (void)!::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray out;
    char buf[512];
    // The parent closed its write end above, so read returns 0 once the child exits and the loop
    // ends with whatever the child wrote.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    ::close(fds[0]);
    // waitpid reaps the child before the text is returned.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

// The folder, seen read-only from this process on (a mount of its own); false
// when the system allows no such mount here.
bool readOnlyDisk(const QString& folder)
{
    const QByteArray f = QFile::encodeName(folder);
    // Without root, a new user namespace maps this user to root inside it, which is what allows a
    // mount namespace of its own.
    if (::geteuid() != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        auto put = [](const char* file, const QByteArray& text) {
            QFile m(QString::fromLatin1(file));
            return m.open(QIODevice::WriteOnly) && m.write(text) == text.size();
        };
        // setgroups is denied first, since an unprivileged process may not write gid_map
        // otherwise.
        put("/proc/self/setgroups", "deny");
        // Each map has the form "0 <id> 1": id 0 inside the namespace is the calling user or
        // group, and only that one id is mapped.
        if (!put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Mounts are made private first so nothing spreads outside this namespace. The folder is then
    // bind-mounted on itself and that bind remounted read-only, since a first bind ignores
    // MS_RDONLY.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount(f.constData(), f.constData(), nullptr, MS_BIND, nullptr) == 0
           && ::mount(nullptr, f.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// The file writable by whoever opens it, in a folder that is not (root writes anything:
// the open then runs as nobody).
bool readOnlyFolder(const QString& folder, const QString& file)
{
    // With the file at 0666 anyone may write it, but the folder at 0555 lets nobody create files
    // beside it.
    if (::chmod(QFile::encodeName(file).constData(), 0666) != 0
        || ::chmod(QFile::encodeName(folder).constData(), 0555) != 0)
        return false;
    // Root ignores permissions, so the child drops to id 65534, group first, because once euid is
    // not root setegid would fail. Being in the child, it never turns back.
    return ::geteuid() != 0 || (::setegid(65534) == 0 && ::seteuid(65534) == 0);
}

// The file without write permission for whoever opens it (root writes anything:
// the open then runs as nobody).
bool readOnlyFile(const QString& folder, const QString& file)
{
    // 0444 takes write permission from everyone.
    if (::chmod(QFile::encodeName(file).constData(), 0444) != 0)
        return false;
    if (::geteuid() != 0)
        return true;
    // As root, the folder is opened up to 0755 so only the file stays read-only, then the ids drop
    // to 65534, group before user.
    return ::chmod(QFile::encodeName(folder).constData(), 0755) == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0;
}

} // namespace

TEST_F(AdoFixture, ADatabaseThatCannotBeWrittenIsToldAsReadOnlyNotAsForeign)
{
    enum Where { Disk, File, Folder };
    struct Case {
        const char* name;
        bool wal;
        Where where;           // a read-only disk, a file or a folder without write permission
        const char* reason;    // in the error text
    };
    const Case cases[] = {
        {"on a read-only disk", false, Disk, "está en un disco de solo lectura"},
        {"on a read-only disk, in WAL mode", true, Disk, "está en un disco de solo lectura"},
        {"a file without write permission", false, File, "es de solo lectura"},
        {"a file without write permission, in WAL mode", true, File, "es de solo lectura"},
        {"in a folder without write permission, in WAL mode", true, Folder,
         "está en una carpeta en la que no se puede escribir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        SetUp();
        // WAL mode is set before the hash, so the mode change itself is not counted as a write by
        // the open.
        if (c.wal)
            runSql(file(), "PRAGMA journal_mode=WAL");
        const QByteArray before = fileHash(file());
        // The read-only setup and the open both run in the child, so mounts and lowered ids never
        // reach this process. The result comes back as Number|NativeError|State|Description.
        const QByteArray out = inChild([&]() -> QByteArray {
            const bool made = c.where == Disk   ? readOnlyDisk(m_dir.path())
                              : c.where == File ? readOnlyFile(m_dir.path(), file())
                                                : readOnlyFolder(m_dir.path(), file());
            if (!made)
                return "no read-only folder here";
            Connection con;
            con.RequiredTables = {QStringLiteral("ART")};
            const ErrorInfo e = adoFailure([&] { con.Open(connString()); });
            return QByteArray::number(qint64(e.Number)) + '|' + QByteArray::number(qint64(e.NativeError)) + '|'
                   + QByteArray::number(con.State()) + '|' + e.Description.toUtf8();
        });
        // If the child could not make anything read-only, the whole test is skipped rather than
        // failed.
        if (out == "no read-only folder here")
            GTEST_SKIP() << "this system gives a test no read-only folder";
        const QList<QByteArray> parts = out.split('|');
        ASSERT_EQ(parts.size(), 4) << out.constData();
        EXPECT_EQ(parts[0].toLong(), adoerr::Generic);
        // Every case reports SQLITE_READONLY, and the text must not be the "not a database"
        // wording used for foreign files.
        EXPECT_EQ(parts[1].toLong(), SQLITE_READONLY);
        EXPECT_EQ(parts[2].toInt(), adStateClosed);
        const QString text = QString::fromUtf8(parts[3]);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_TRUE(text.contains(file())) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("not a database"))) << text.toStdString();
        EXPECT_EQ(fileHash(file()), before);
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(file()).constData(), 0644);
    }
    // Written as usual once it can be: the same file opens.
    Connection con;
    // After the loop the folder is back at 0755 and the file at 0644, so a new connection opens
    // the last case's file as usual.
    con.Open(connString());
    EXPECT_EQ(con.State(), adStateOpen);
}
