#pragma once
// Folder src/platform/ado: Connection (this header), Recordset, Field, errors, the engine drivers
// (EngineDriver.h) and the T-SQL -> SQLite translation (Tsql.h).
//
// A database connection with the members the program uses of an ADO
// connection. The connection text keeps the OLE DB form the program builds
// ("PROVIDER=SQLOLEDB;Server=...;Database =...;UId=...;Pwd=...;"); Open()
// parses it and picks the engine:
//   Server=sqlite:<folder>      the embedded engine, file <folder>/<Database>.sqlite
//   other SQLOLEDB servers      SQL Server through QODBC + FreeTDS
//   OraOLEDB.Oracle.1           Oracle through QODBC
//   Microsoft.Jet.OLEDB.*       the named file with the embedded engine
// On the embedded engine every statement passes through tsqlToSqlite().

#include "platform/ado/AdoError.h"
#include "platform/ado/TextMatrix.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class EngineDriver;
class Recordset;

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum CursorTypeEnum { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
constexpr long adXactReadUncommitted = 256;

enum class Engine { None, Sqlite, SqlServer, Oracle };

// What Open() reads out of a connection text. Values may hold ";" when
// written inside double quotes or braces.
struct ConnectionSpec {
    Engine engine = Engine::None;
    QString provider;
    QString server;      // as written (host, host\instance, host:port, sqlite:<folder>)
    QString host;        // SQL Server host without instance / port
    QString instance;
    int port = 0;
    QString database;
    QString user;
    QString password;
    QString filePath;    // embedded engine: the database file
    QString odbcDriver;  // ODBC driver name for SQL Server / Oracle
};

// Parses a connection text; throws AdoError (Generic) on a text it cannot use.
ConnectionSpec parseConnectionString(const QString& text);
// The connection text with every password value replaced by "****".
QString redactConnectionString(const QString& text);
// The text with every occurrence of a password replaced by "****": the one rule for a
// password a driver or the engine may have repeated in its message. A password shorter than
// minimumMaskedSecret is left alone: blanking every "x" of a message would spell it out.
constexpr qsizetype minimumMaskedSecret = 3;
QString maskSecret(const QString& text, const QString& secret);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // ADO properties. Set before Open unless said otherwise.
    QString ConnectionString;
    long CommandTimeout = 30;     // seconds; the embedded engine's busy time-out
    long ConnectionTimeout = 15;  // login time-out in seconds, always passed to ODBC
    int CursorLocation = adUseServer;
    long IsolationLevel = 4096;   // adXactReadCommitted
    QString Provider;
    // Embedded engine: tables the file must hold to be taken as this system's
    // database. A file without them (or without any table, or not a database
    // at all) fails to open as a missing file does, and is not changed.
    QStringList RequiredTables;

    QString DefaultDatabase() const;
    // SQL Server: USE <name>. The embedded engine only records the name: its
    // file was chosen by Open and stays the same.
    void setDefaultDatabase(const QString& name);

    // Throws AdoError: ObjectOpen (3705) when open, Generic when the engine refuses.
    // The error text never holds the password. Also fills Errors().
    void Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {});
    // Throws ObjectClosed (3704) when already closed.
    void Close();
    int State() const;

    // Runs one statement or a batch (several statements, split quote-aware and run in
    // order; a batch that opens a transaction runs inside it). Returns a recordset
    // when the statement returns rows, else nullptr. A failure throws AdoError naming
    // the failing statement and leaves it in Errors(); on a closed connection 3709.
    std::unique_ptr<Recordset> Execute(const QString& commandText, long* recordsAffected = nullptr,
                                       long options = -1);
    // Embedded engine: runs one statement kept prepared on this connection, its values
    // bound to ?1..?n in order (never written into the text). The text is translated
    // and prepared on first use; the last kPreparedKept texts stay prepared, and all
    // are dropped when the connection closes or runs a statement that changes the
    // schema. Returns the rows the statement changed; when it returns rows, *firstRow
    // (if given) receives the first one (emptied when there is none). Failures throw
    // AdoError as Execute does; on another engine ErrNotSupported (3251).
    long executePrepared(const QString& tsql, const QVariantList& values, QVariantList* firstRow = nullptr);
    static constexpr int kPreparedKept = 16;
    // The declared length of each column the kept statement returns ("VARCHAR(4)"
    // gives 4), 0 where its type is not a text of a given length. Same errors.
    QList<int> preparedTextLengths(const QString& tsql);
    // How many texts are prepared now (for tests).
    int preparedCount() const { return static_cast<int>(m_prepared.size()); }

    long BeginTrans();   // returns the nesting level
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // The id the engine gave the row last inserted on this connection; 0 when it tells
    // none (Oracle) or the connection is closed.
    qint64 lastInsertedId();
    // The connection text names Oracle: the data object then writes Oracle's SQL.
    bool namesOracle() const;

    // adSchemaTables: rows TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
    // adSchemaColumns: rows TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE, ...
    // criteria follow ADO's order (catalog, schema, table[, column/type]); empty = any.
    std::unique_ptr<Recordset> OpenSchema(int schema, const QStringList& criteria = {});

    // Which dialect the paging and counting texts take on this connection: a
    // provider name holding "ORACLE" is Oracle, the embedded engine SQLite,
    // anything else SQL Server.
    SqlDialect dialect() const;
    // Runs one query and reads its whole result as texts (integers in decimal,
    // reals as QVariant prints them, NULL empty), straight from the engine where
    // it allows it. False when the engine has no such read or refuses the text
    // (more than one statement, a syntax error): the caller then opens a
    // recordset, which reports the error. reserveRows is a hint only. params
    // are bound to the text's ?1, ?2, ... as stored; of the columns named in
    // keptColumns (without regard to case) the first and last rows' stored
    // values are kept (`TextMatrix::firstKept`), a Null one for a name the
    // result does not hold.
    bool readTextMatrix(const QString& tsql, TextMatrix& out, long reserveRows = 0,
                        const QList<StoredValue>& params = {}, const QStringList& keptColumns = {}) const;

    Errors& errors() { return m_errors; }
    const Errors& errors() const { return m_errors; }

    // For the layer's own use and for benchmarks.
    Engine engine() const { return m_spec.engine; }
    bool isSqlite() const { return m_spec.engine == Engine::Sqlite; }
    const ConnectionSpec& spec() const { return m_spec; }
    QSqlDatabase database() const;
    sqlite3* sqliteHandle() const;  // nullptr unless the embedded engine is open
    // Text as it goes to the engine (translated on the embedded engine).
    QString prepareSql(const QString& tsql) const;
    // The statement that opens a write transaction on the embedded engine. It
    // takes the write lock at once: a transaction that began as a reader could
    // not wait for another writer when it came to write, and would fail at once.
    static QString sqliteWriterBegin() { return QStringLiteral("BEGIN IMMEDIATE"); }
    // Ends the wait cursor shown while this connection waited for a busy database.
    void endBusyWait();
    // Records the error in Errors() and throws it.
    [[noreturn]] void raise(const ErrorInfo& e);
    // Open recordsets on this connection; Close() closes them first.
    void attachRecordset(Recordset* rs);
    void detachRecordset(Recordset* rs);

private:
    friend class EngineDriver;

    QString m_name;  // QSqlDatabase connection name, unique per instance
    ConnectionSpec m_spec;
    Errors m_errors;
    QString m_defaultDatabase;
    int m_transLevel = 0;
    bool m_open = false;
    sqlite3* m_sqlite = nullptr;
    long m_appliedBusyTimeout = -1;
    qint64 m_busySince = 0;  // ms since epoch when the current wait began
    bool m_busyShown = false;
    std::vector<Recordset*> m_recordsets;
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        quint64 used = 0;  // m_preparedClock at its last use
    };
    QHash<QString, Prepared> m_prepared;  // by the caller's text; the least recently used is dropped first
    quint64 m_preparedClock = 0;
    std::unique_ptr<EngineDriver> m_driver;  // the open engine's own ways

    void applyBusyTimeout();
    static int busyHandler(void* self, int count);
    void openSqlite();
    void openOdbc();
    ErrorInfo fileOpenFailure(const QString& reason) const;
    // writeRefused: the engine could not even read the schema without writing (a folder
    // it cannot write its side files into): the read-only case, not a foreign file.
    QString foreignFileReason(bool& writeRefused) const;
    // Empty when the file can be written, unless writeRefused says the engine found otherwise.
    QString readOnlyReason(bool writeRefused = false) const;
    std::unique_ptr<Recordset> executeSqlite(const QString& commandText, long* recordsAffected);
    std::unique_ptr<Recordset> executeOdbc(const QString& commandText, long* recordsAffected);
    void execSqliteSimple(const QString& sql);
    sqlite3_stmt* preparedStatement(const QString& tsql);
    void dropPrepared();
    // Drops the kept statements when engineSql may change the schema; true when it did.
    bool noteSchemaChange(const char* engineSql);
};

} // namespace platform
