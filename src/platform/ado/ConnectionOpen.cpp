// Connection opening and closing: the embedded engine file (with its checks) and ODBC servers.
#include "platform/ado/Connection.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/EngineDriver.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Tsql.h"
#include "platform/ui/Prompt.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace platform {

using namespace detail;

// Wraps the value in braces and doubles every closing brace, so a value holding ";" or "}" stays a
// single ODBC attribute value: "a}b" becomes "{a}}b}".
QString detail::odbcQuote(const QString& v)
{
    QString s = v;
    s.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + s + QLatin1Char('}');
}

namespace {

// The driver as unixODBC knows it; when FreeTDS is installed but not registered
// in odbcinst.ini, its library is named directly.
QString odbcDriverFor(const QString& name)
{
    // Only the name FreeTDS gets a lookup; any other driver name goes to unixODBC unchanged.
    if (name.compare(QLatin1String("FreeTDS"), Qt::CaseInsensitive) != 0)
        return name;
    QStringList iniFiles;
    const QByteArray sysIni = qgetenv("ODBCSYSINI");
    // The files searched are odbcinst.ini in the folder ODBCSYSINI names (or /etc when it is
    // unset), then the file ODBCINSTINI names when it is set. A case-insensitive "[FreeTDS]"
    // anywhere in either file counts as registered.
    iniFiles << (sysIni.isEmpty() ? QStringLiteral("/etc") : QString::fromLocal8Bit(sysIni)) + QStringLiteral("/odbcinst.ini");
    const QByteArray instIni = qgetenv("ODBCINSTINI");
    if (!instIni.isEmpty())
        iniFiles << QString::fromLocal8Bit(instIni);
    for (const QString& ini : iniFiles) {
        QFile f(ini);
        if (f.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(f.readAll()).contains(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive))
            return name;
    }
    // When FreeTDS is not registered, the library paths are tried in this order and the first one
    // that exists is used as the driver.
    for (const char* lib : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
                            "/usr/lib/odbc/libtdsodbc.so", "/usr/local/lib/libtdsodbc.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(lib)))
            return QString::fromLatin1(lib);
    }
    // Nothing found: the name is passed on as given, and the ODBC open reports why it fails.
    return name;
}

} // namespace

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password)
{
    // A second Open on an open connection throws 3705 before anything is parsed or changed.
    if (m_open)
        raise(stateError(adoerr::ObjectOpen));
    if (!connectionString.isEmpty())
        ConnectionString = connectionString;
    // A parse error is rethrown through raise() so that it is also recorded in Errors().
    try {
        m_spec = parseConnectionString(ConnectionString);
    } catch (const AdoError& e) {
        raise(e.info());
    }
    // The user and password arguments replace the values from the text only when they are
    // non-empty.
    if (!userId.isEmpty())
        m_spec.user = userId;
    if (!password.isEmpty())
        m_spec.password = password;
    // The nesting level and the default database are reset, so a connection opened again after
    // Close starts with no transaction and no USE.
    m_transLevel = 0;
    m_defaultDatabase.clear();
    // The driver is created before the engine opens because openOdbc asks it for the server keys
    // and calls its opened() hook.
    m_driver = EngineDriver::create(m_spec.engine, *this);
    // A Provider the caller already set is kept; otherwise it takes the text's provider, or
    // SQLOLEDB when the text names none.
    if (Provider.isEmpty())
        Provider = m_spec.provider.isEmpty() ? QStringLiteral("SQLOLEDB") : m_spec.provider;
    if (m_spec.engine == Engine::Sqlite)
        openSqlite();
    else
        openOdbc();
}

void Connection::execSqliteSimple(const QString& sql)
{
    const BusyWaitScope wait(*this);
    const QByteArray utf8 = sql.toUtf8();
    // The kept statements are dropped before the text runs, so none of them outlives a schema
    // change that the text makes.
    noteSchemaChange(utf8.constData());
    char* msg = nullptr;
    const int rc = sqlite3_exec(m_sqlite, utf8.constData(), nullptr, nullptr, &msg);
    // The engine's own message is freed unread; the error is built from the handle and the result
    // code.
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        raise(sqliteError(m_sqlite, rc));
}

void Connection::openSqlite()
{
    const QString path = m_spec.filePath;
    const QFileInfo fi(path);
    // QSQLITE would create an empty file; a missing database is an open error.
    if (!fi.exists() || !fi.isFile())
        raise(fileOpenFailure(QStringLiteral("no existe")));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // The busy time-out goes to QSQLITE in milliseconds, with a negative CommandTimeout
        // treated as 0: 30 seconds gives 30000.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max<long>(0, CommandTimeout) * 1000));
        if (!db.open()) {
            ErrorInfo e;
            e.Number = adoerr::Generic;
            e.SQLState = QStringLiteral("08001");
            e.Source = QStringLiteral("platform.ado");
            e.Description = QStringLiteral("No se puede abrir el archivo de base de datos %1: %2").arg(path, db.lastError().text());
            // The local copy is emptied before removeDatabase so no handle to the named connection
            // is still held when it is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            raise(e);
        }
        // The raw handle is taken only when the driver reports it as "sqlite3*"; in any other case
        // it is null and the open is refused below.
        const QVariant h = db.driver()->handle();
        m_sqlite = (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) ? *static_cast<sqlite3* const*>(h.constData())
                                                                           : nullptr;
    }
    if (!m_sqlite) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        raise(ErrorInfo{adoerr::Generic, 0, QStringLiteral("El controlador de SQLite no da acceso a la base de datos."),
                        QStringLiteral("08001"), QStringLiteral("platform.ado")});
    }
    // giveUp is for failures after the handle was taken: it forgets the handle, closes and removes
    // the Qt connection, then throws.
    auto giveUp = [&](const ErrorInfo& e) {
        m_sqlite = nullptr;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        raise(e);
    };
    auto refuseReadOnly = [&](const QString& reason) {
        giveUp(ErrorInfo{adoerr::Generic, SQLITE_READONLY, reason, QStringLiteral("08001"), QStringLiteral("platform.ado")});
    };
    // A file the engine could open for reading only (on a read-only disk, without
    // write permission, or in a folder it cannot write into) cannot take a single
    // level: told as what it is, not as a file of another kind, and left as it is.
    const QString readOnly = readOnlyReason();
    // The read-only check comes before the foreign-file check, so an unwritable file is reported
    // as read-only and not as a file of another kind.
    if (!readOnly.isEmpty())
        refuseReadOnly(readOnly);
    // Before anything that writes (the journal mode, the functions' first use):
    // a file that is not a database of this system is left as it is.
    bool writeRefused = false;
    const QString foreign = foreignFileReason(writeRefused);
    // An engine that refused to write even while reading the schema wins over any foreign reason.
    // readOnlyReason(true) then picks its reason even though the engine did not flag the file
    // read-only.
    if (writeRefused)
        refuseReadOnly(readOnlyReason(true));
    if (!foreign.isEmpty())
        giveUp(fileOpenFailure(foreign));
    // m_open is set before the setup statements and cleared again in the catch when any of them
    // fails.
    m_open = true;
    try {
        // The applied time-out is reset to -1 so that applyBusyTimeout treats this handle as not
        // yet set.
        m_appliedBusyTimeout = -1;
        applyBusyTimeout();
        execSqliteSimple(QStringLiteral("PRAGMA journal_mode=WAL"));
        execSqliteSimple(QStringLiteral("PRAGMA foreign_keys=ON"));
        // Dirty reads are switched on only for the isolation level 256 (read uncommitted).
        if (IsolationLevel == adXactReadUncommitted)
            execSqliteSimple(QStringLiteral("PRAGMA read_uncommitted=1"));
        registerTsqlFunctions(m_sqlite);
        installDecimalFitChecks(m_sqlite);
    } catch (const AdoError& e) {
        ErrorInfo info = e.info();
        // A setup failure keeps the engine's error but prefixes it with the file path, then undoes
        // the open.
        info.Description = QStringLiteral("No se puede abrir el archivo de base de datos %1: %2").arg(path, info.Description);
        m_open = false;
        m_sqlite = nullptr;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        raise(info);
    }
}

ErrorInfo Connection::fileOpenFailure(const QString& reason) const
{
    // The same error for a missing file and a foreign one: the caller asks for
    // another connection, or tries again once the right file is in place.
    return ErrorInfo{adoerr::Generic, SQLITE_CANTOPEN,
                     QStringLiteral("No se puede abrir la base de datos \"%1\": el archivo %2 %3.")
                         .arg(m_spec.database, QDir::toNativeSeparators(m_spec.filePath), reason),
                     QStringLiteral("08001"), QStringLiteral("platform.ado")};
}

QString Connection::readOnlyReason(bool writeRefused) const
{
    // With writeRefused false and the engine reporting "main" as writable (0, or -1 for no such
    // database), there is no read-only reason.
    if (!writeRefused && sqlite3_db_readonly(m_sqlite, "main") != 1)
        return {};
    struct statvfs fs {};
    const QByteArray folder = QFile::encodeName(QFileInfo(m_spec.filePath).absolutePath());
    QString reason;
    // The reasons are tried in order: a read-only file system for the folder, then the file not
    // writable for the effective ids, and otherwise the folder.
    if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
        reason = QStringLiteral("está en un disco de solo lectura");
    else if (::faccessat(AT_FDCWD, QFile::encodeName(m_spec.filePath).constData(), W_OK, AT_EACCESS) != 0)
        reason = QStringLiteral("es de solo lectura");
    else
        reason = QStringLiteral("está en una carpeta en la que no se puede escribir");
    return QStringLiteral("No se puede abrir la base de datos \"%1\": el archivo %2 %3, y el programa "
                          "necesita escribir en ella.")
        .arg(m_spec.database, QDir::toNativeSeparators(m_spec.filePath), reason);
}

QString Connection::foreignFileReason(bool& writeRefused) const
{
    // Reading the schema writes nothing, even on an empty file or one of another kind.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_sqlite, "SELECT name FROM sqlite_master WHERE type IN ('table','view')", -1, &st,
                                nullptr);
    QStringList names;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            names << columnValue(st, 0).toString();
    }
    sqlite3_finalize(st);
    // Only the low byte, the primary result code, is compared, so any extended read-only code also
    // counts as a refused write.
    writeRefused = (rc & 0xff) == SQLITE_READONLY;
    // Any end other than SQLITE_DONE, whether a failed prepare or a failed step, reports the file
    // as not a database and gives the engine's text for the code.
    if (rc != SQLITE_DONE)
        return QStringLiteral("no es una base de datos (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc)));
    if (names.isEmpty())
        return QStringLiteral("no es una base de datos de este sistema: no tiene tablas");
    QStringList missing;
    // Table names are compared without regard to case; one missing table gets the singular message
    // and several get a comma-separated list.
    for (const QString& t : RequiredTables)
        if (!names.contains(t, Qt::CaseInsensitive))
            missing << t;
    if (missing.size() == 1)
        return QStringLiteral("no es una base de datos de este sistema: le falta la tabla %1").arg(missing.first());
    if (!missing.isEmpty())
        return QStringLiteral("no es una base de datos de este sistema: le faltan las tablas %1")
            .arg(missing.join(QStringLiteral(", ")));
    return {};
}

void Connection::openOdbc()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
        raise(ErrorInfo{adoerr::Generic, 0,
                        QStringLiteral("No se puede conectar al servidor %1: el controlador ODBC de Qt (QODBC) no está instalado.")
                            .arg(m_spec.server),
                        QStringLiteral("IM002"), QStringLiteral("platform.ado")});
    }
    // Every value is brace-quoted: DRIVER first, then the engine driver's server keys, then UID
    // and PWD.
    QString cs = QStringLiteral("DRIVER=") + odbcQuote(odbcDriverFor(m_spec.odbcDriver)) + QLatin1Char(';');
    if (m_driver)
        cs += m_driver->odbcServerKeys(m_spec);
    cs += QStringLiteral("UID=") + odbcQuote(m_spec.user) + QLatin1Char(';');
    cs += QStringLiteral("PWD=") + odbcQuote(m_spec.password) + QLatin1Char(';');

    // Both ODBC time-outs get at least 1 second: a ConnectionTimeout of 0 or less becomes 1.
    const long timeout = std::max<long>(1, ConnectionTimeout);
    ErrorInfo failure;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        db.setDatabaseName(cs);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(timeout));
        ok = db.open();
        if (!ok) {
            failure = driver().describe(db.lastError());
            // Whatever the driver error described, Number is forced to Generic and a missing
            // SQLState becomes 08001.
            failure.Number = adoerr::Generic;
            if (failure.SQLState.isEmpty())
                failure.SQLState = QStringLiteral("08001");
            // The password is masked over the whole message, the driver's own text included,
            // because a driver may repeat it there.
            failure.Description = maskSecret(
                QStringLiteral("No se puede conectar al servidor %1 (base de datos %2, usuario %3): %4")
                    .arg(m_spec.server, m_spec.database, m_spec.user, failure.Description),
                m_spec.password);
        }
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(m_name);
        raise(failure);
    }
    // The connection counts as open only after a successful login; the driver's opened() hook runs
    // after that.
    m_open = true;
    if (m_driver)
        m_driver->opened();
}

void Connection::Close()
{
    if (!m_open)
        raise(stateError(adoerr::ObjectClosed));
    // A copy of the list is walked, so a recordset that detaches itself while being told does not
    // disturb the loop.
    for (Recordset* rs : std::vector<Recordset*>(m_recordsets))
        rs->connectionClosing();
    m_recordsets.clear();
    // The engine's handle closes only when no statement of it is left.
    dropPrepared();
    // An open transaction is rolled back before the handle goes: on the embedded engine through
    // its handle, elsewhere through Qt.
    if (m_transLevel > 0) {
        if (m_sqlite)
            sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
        else
            database().rollback();
    }
    m_transLevel = 0;
    m_sqlite = nullptr;
    m_open = false;
    {
        // The scope releases this copy of the named connection before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace platform
