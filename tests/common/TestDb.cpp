/*
 * Gives each test its own database pair in a fresh temporary folder. templateFor builds a template
 * main file and auxiliary file once per process for each content kind, under a mutex, and each
 * TestDb constructor copies both into its own folder, so no two tests share a file. exec, scalar
 * and rows open a new sqlite handle through Handle on the file that resolve picks and run the SQL.
 * The handle closes when it goes out of scope, and every error becomes a std::runtime_error
 * carrying the message and the SQL.
 */
#include "TestDb.h"

#include "DemoDb.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Building the demo takes a moment; each process builds each kind once and
// every test gets a fresh copy of the files.
struct Template {
    // The folder owns the template files and also marks the slot as built; it is stored only after
    // both files exist, so a build that throws leaves the slot empty and the next call tries
    // again.
    std::unique_ptr<QTemporaryDir> dir;
    QString main;
    QString aux;
};

const Template& templateFor(TestDb::Content content)
{
    static QMutex mutex;
    static Template cache[2];
    // The lock is held through the whole build, so two threads never build the same template at
    // once.
    QMutexLocker lock(&mutex);
    // Slot 1 holds Demo, slot 0 holds SchemaOnly.
    Template& t = cache[content == TestDb::Demo ? 1 : 0];
    if (t.dir)
        return t;
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        throw std::runtime_error("TestDb: cannot create a temporary folder");
    QString error;
    const QString name = QStringLiteral("TEMPLATE");
    const QString main = QDir(dir->path()).filePath(name + QStringLiteral(".sqlite"));
    const QString aux = QDir(dir->path()).filePath(demodb::auxiliaryDatabaseName() + QStringLiteral(".sqlite"));
    // createDemo writes both files itself under the given name; for the schema only, the auxiliary
    // schema is created only when the main one succeeded.
    const bool ok = content == TestDb::Demo
                        ? demodb::createDemo(dir->path(), name, &error)
                        : demodb::createSchema(main, &error) && demodb::createAuxiliarySchema(aux, &error);
    if (!ok)
        throw std::runtime_error(("TestDb: " + error).toStdString());
    t.main = main;
    t.aux = aux;
    t.dir = std::move(dir);
    return t;
}

class Handle {
public:
    explicit Handle(const QString& file)
    {
        if (!QFile::exists(file))
            throw std::runtime_error(("TestDb: no database " + file).toStdString());
        // Read-write without create: a missing file would fail here, so its absence is reported
        // first with the path.
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle that carries the message, which is then
            // closed; a null handle means sqlite could not allocate one.
            const std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw std::runtime_error("TestDb: " + msg);
        }
        // A lock held by another connection is waited on for up to five seconds before a statement
        // fails as busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    sqlite3* get() const { return m_db; }
    // Reads the handle's last message, so it must be called before any other call on the handle
    // replaces that message.
    [[noreturn]] void fail(const QString& sql) const
    {
        throw std::runtime_error(QStringLiteral("TestDb: %1 in: %2")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql)
                                     .toStdString());
    }

private:
    sqlite3* m_db = nullptr;
};

QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        // The byte count is passed, so text holding zero bytes is kept whole; SQL NULL falls to
        // the default branch and becomes an invalid QVariant.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant();
    }
}

} // namespace

TestDb::TestDb(Content content, const QString& dbName)
    : m_dir(std::make_unique<QTemporaryDir>()), m_dbName(dbName)
{
    if (!m_dir->isValid())
        throw std::runtime_error("TestDb: cannot create a temporary folder");
    const Template& t = templateFor(content);
    if (!QFile::copy(t.main, file()) || !QFile::copy(t.aux, auxFile()))
        throw std::runtime_error("TestDb: cannot copy the template database");
    // A copy carries the template's permissions; setting owner read and write keeps each test's
    // files writable.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(auxFile(), QFile::ReadOwner | QFile::WriteOwner);
}

TestDb::~TestDb() = default;

QString TestDb::folder() const { return m_dir->path(); }
QString TestDb::server() const { return QStringLiteral("sqlite:") + folder(); }
QString TestDb::dbName() const { return m_dbName; }
QString TestDb::file() const { return QDir(folder()).filePath(m_dbName + QStringLiteral(".sqlite")); }
QString TestDb::auxFile() const
{
    return QDir(folder()).filePath(demodb::auxiliaryDatabaseName() + QStringLiteral(".sqlite"));
}

QString TestDb::connString(const QString& user, const QString& pwd) const
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%3;Pwd=%4;")
        .arg(server(), m_dbName, user, pwd);
}

// An empty name is the main database; a bare name is "<folder>/<name>.sqlite";
// a path is taken as it stands.
static QString resolve(const TestDb& db, const QString& f)
{
    // Examples: "" gives file(); "a/b.db" is used as is; "X.sqlite" gives "<folder>/X.sqlite"; "X"
    // gives "<folder>/X.sqlite".
    if (f.isEmpty())
        return db.file();
    if (f.contains(QLatin1Char('/')))
        return f;
    if (f.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive))
        return QDir(db.folder()).filePath(f);
    return QDir(db.folder()).filePath(f + QStringLiteral(".sqlite"));
}

void TestDb::exec(const QString& sql, const QString& f) const
{
    Handle h(resolve(*this, f));
    char* err = nullptr;
    if (sqlite3_exec(h.get(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        // The message belongs to sqlite and is freed only after it has been copied into msg.
        sqlite3_free(err);
        throw std::runtime_error(QStringLiteral("TestDb: %1 in: %2").arg(msg, sql).toStdString());
    }
}

QVariant TestDb::scalar(const QString& sql, const QString& f) const
{
    const QList<QVariantList> r = rows(sql, f);
    // No row or no column gives an invalid QVariant, as does a NULL in the first cell.
    if (r.isEmpty() || r.first().isEmpty())
        return QVariant();
    return r.first().first();
}

QList<QVariantList> TestDb::rows(const QString& sql, const QString& f) const
{
    return rows(sql, f, {});
}

QList<QVariantList> TestDb::rows(const QString& sql, const QString& f,
                                 const std::function<void(sqlite3_stmt*)>& bind) const
{
    Handle h(resolve(*this, f));
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in sql is compiled; any text after it is ignored, so scripts go
    // through exec.
    if (sqlite3_prepare_v2(h.get(), utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        h.fail(sql);
    if (bind)
        bind(st);
    QList<QVariantList> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        const int n = sqlite3_column_count(st);
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(columnValue(st, i));
        out.append(row);
    }
    // The statement is finalized before rc is checked, so it is released even when a step failed.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        h.fail(sql);
    return out;
}
