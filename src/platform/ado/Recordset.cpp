/*
 * Implements opening, closing, moving and field access for Recordset over a private Impl that
 * holds the connection, the engine's statement or query, the rows read so far, the position pos
 * and the done flag. Open passes the text through the connection's prepareSql into openPrepared.
 * On the embedded engine, openPrepared runs any leading statements that return no rows and keeps
 * the first statement that returns rows prepared. Over other drivers it runs a forward-only query
 * and reads every row at once. openStatic fills rows straight from memory. Each open recordset is
 * attached to its connection, and Close or the destructor detaches it.
 */
#include "platform/ado/RecordsetImpl.h"

namespace platform {

// The table a one-table SELECT reads (declared in RecordsetImpl.h).
QString singleTable(const QString& sql)
{
    // The lazy ".*?" takes the first FROM, and the name may be bracketed, quoted or bare with
    // dots. For example, "SELECT * FROM dbo.Clientes WHERE id = 1" captures "dbo.Clientes" with
    // rest "WHERE id = 1", and this function returns "Clientes".
    static const QRegularExpression fromRe(
        QStringLiteral("^\\s*SELECT\\b.*?\\bFROM\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w.#$@]+)(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = fromRe.match(sql);
    if (!m.hasMatch())
        return {};
    QString rest = m.captured(2).trimmed();
    static const QRegularExpression joinRe(QStringLiteral("\\bJOIN\\b|\\bUNION\\b|\\bGROUP\\s+BY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A comma right after the name (a table list), or a JOIN, UNION or GROUP BY anywhere in the
    // rest, makes the result an empty string.
    if (rest.startsWith(QLatin1Char(',')) || joinRe.match(rest).hasMatch())
        return {};
    QString name = m.captured(1);
    if ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) ||
        (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))))
        name = name.mid(1, name.size() - 2);
    // owner prefix (dbo.t)
    const int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.')));
    // lastIndexOf keeps only the last part, so "db.dbo.t" gives "t".
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name;
}


Recordset::Recordset() : d(std::make_unique<Impl>())
{
    d->q = this;
}

Recordset::~Recordset()
{
    // Only while attached: conn is null on a closed recordset or after connectionClosing.
    if (d->conn)
        d->conn->detachRecordset(this);
}

// options is ignored. source is kept unchanged for Source(), and only its translated text is run.
void Recordset::Open(const QString& source, Connection& activeConnection, int cursorType, int lockType, long /*options*/)
{
    openPrepared(source, activeConnection.prepareSql(source), activeConnection, cursorType, lockType);
}

void Recordset::openPrepared(const QString& source, const QString& engineSqlIn, Connection& conn, int cursorType,
                             int lockType)
{
    // raiseState throws, so nothing below runs on an open recordset.
    if (d->open)
        d->raiseState(adoerr::ObjectOpen);
    // Recorded on the connection too: callers treat 3709 with provider errors as a lost connection.
    if (conn.State() != adStateOpen)
        conn.raise(stateError(adoerr::ConnectionClosed));
    Impl& m = *d;
    m.reset();
    m.conn = &conn;
    m.source = source;
    QString engineSql = engineSqlIn.trimmed();
    // Trailing semicolons are removed because RecordCount nests engineSql inside "SELECT COUNT(*)
    // FROM (...)", where a semicolon would break the query.
    while (engineSql.endsWith(QLatin1Char(';')))
        engineSql.chop(1);
    m.engineSql = engineSql;
    m.sqlite = conn.spec().engine == Engine::Sqlite;
    CursorType = cursorType;
    LockType = lockType;
    CursorLocation = conn.CursorLocation;

    if (m.sqlite) {
        sqlite3* db = conn.sqliteHandle();
        const QByteArray utf8 = engineSql.toUtf8();
        const char* text = utf8.constData();
        const char* end = text + utf8.size();
        int rc = SQLITE_OK;
        bool ranStatement = false;
        // Statements ahead of the one that returns rows ("SET ...; SELECT ...") are run first.
        for (;;) {
            const char* tail = nullptr;
            rc = sqlite3_prepare_v2(db, text, static_cast<int>(end - text), &m.stmt, &tail);
            if (rc != SQLITE_OK)
                break;
            const bool more = tail && QByteArray(tail, static_cast<int>(end - tail)).trimmed().size() > 0;
            if (m.stmt && sqlite3_column_count(m.stmt) > 0)
                break;
            if (m.stmt) {
                while ((rc = sqlite3_step(m.stmt)) == SQLITE_ROW) {
                }
                // A failing earlier statement stops the loop with its rc; statements before it
                // have already run.
                if (rc != SQLITE_DONE)
                    break;
                rc = SQLITE_OK;
                ranStatement = true;
                sqlite3_finalize(m.stmt);
                m.stmt = nullptr;
            }
            if (!more)
                break;
            text = tail;
        }
        // Only commands without rows ran: no error is raised, m.open stays false, and the
        // recordset stays closed.
        if (rc == SQLITE_OK && !m.stmt && ranStatement) {
            // A command without rows was run; the recordset stays closed, as in ADO.
            m.conn = nullptr;
            return;
        }
        // Either the engine failed, or the text held no statement at all. release runs before
        // raise because raise throws.
        if (rc != SQLITE_OK || !m.stmt) {
            ErrorInfo e = rc != SQLITE_OK ? sqliteError(db, rc)
                                          : ErrorInfo{adoerr::CommandError, 0, QStringLiteral("El texto del comando está vacío."),
                                                      QStringLiteral("42000"), QStringLiteral("platform.ado")};
            m.release();
            m.conn = nullptr;
            conn.raise(e);
        }
        m.setupSqliteColumns();
    } else {
        // Forward-only mode keeps the driver from buffering rows for backward moves; fetchAll
        // below keeps them here instead.
        m.query.emplace(conn.database());
        m.query->setForwardOnly(true);
        if (!m.query->exec(engineSql)) {
            ErrorInfo e = conn.driver().describe(m.query->lastError());
            m.release();
            m.conn = nullptr;
            conn.raise(e);
        }
        // A statement with no result set leaves the recordset closed, as on the embedded path.
        if (!m.query->isSelect()) {
            m.release();
            m.conn = nullptr;
            return;
        }
        const QSqlRecord rec = m.query->record();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            m.fields.append(Field(f.name(), adoTypeFromMeta(f.metaType().id()), f.length() > 0 ? f.length() : 0));
        }
    }
    m.open = true;
    // The recordset is attached before reading, because fetchAll and rowAvailable can throw. The
    // catch undoes the attach, the handles and the open state, then rethrows.
    conn.attachRecordset(this);
    try {
        // Over ODBC the rows are read at once, as ADO's client cursor does: a TDS
        // connection cannot run another statement while a result is pending.
        if (!m.sqlite)
            m.fetchAll();
        m.rowAvailable(0);
    } catch (...) {
        conn.detachRecordset(this);
        m.release();
        m.open = false;
        m.conn = nullptr;
        throw;
    }
    m.inferTypes();
    m.pos = 0;  // the first row, or BOF and EOF together when there is none
    m.loadCurrent();
}

void Recordset::openStatic(const QList<Field>& columns, const QList<QVariantList>& rows, Connection& conn)
{
    if (d->open)
        d->raiseState(adoerr::ObjectOpen);
    Impl& m = *d;
    m.reset();
    m.conn = &conn;
    m.staticRows = true;
    m.fields = columns;
    m.rows.assign(rows.begin(), rows.end());
    // The rows are complete, so done makes EOF, BOF and RecordCount rely on rows alone.
    m.done = true;
    m.open = true;
    CursorType = adOpenStatic;
    LockType = adLockReadOnly;
    CursorLocation = adUseClient;
    conn.attachRecordset(this);
    m.pos = 0;
    m.loadCurrent();
}

void Recordset::connectionClosing()
{
    // Unlike Close, this neither detaches (the connection is the one closing) nor clears the rows.
    d->release();
    d->open = false;
    d->adding = false;
    d->conn = nullptr;
}

void Recordset::Close()
{
    if (!d->open)
        d->raiseState(adoerr::ObjectClosed);
    // A pending AddNew or edit blocks Close with CloseDuringEdit.
    if (d->editPending())
        d->raiseState(adoerr::CloseDuringEdit);
    d->release();
    d->open = false;
    d->rows.clear();
    // shrink_to_fit also frees the vector's capacity, not just its elements.
    d->rows.shrink_to_fit();
    if (d->conn)
        d->conn->detachRecordset(this);
    d->conn = nullptr;
}

int Recordset::State() const
{
    return d->open ? adStateOpen : adStateClosed;
}

bool Recordset::BOF() const
{
    d->checkOpen();
    // During AddNew both BOF and EOF report false.
    if (d->adding)
        return false;
    // An empty result at pos 0 with done set is BOF and EOF together.
    return d->pos < 0 || (d->rows.empty() && d->done);
}

bool Recordset::EOF() const
{
    d->checkOpen();
    if (d->adding)
        return false;
    // While rows remain unread, a position past the kept rows is not EOF, because more rows may
    // still arrive.
    return d->pos >= static_cast<long>(d->rows.size()) && d->done;
}

void Recordset::MoveFirst()
{
    d->checkOpen();
    d->finishEditBeforeMove();
    d->moveTo(0);
}

void Recordset::MoveNext()
{
    d->checkOpen();
    d->finishEditBeforeMove();
    if (EOF())
        throw AdoError(stateError(ErrNoCurrentRecord));
    d->moveTo(d->pos + 1);
}

void Recordset::MovePrevious()
{
    d->checkOpen();
    d->finishEditBeforeMove();
    if (BOF())
        throw AdoError(stateError(ErrNoCurrentRecord));
    d->moveTo(d->pos - 1);
}

void Recordset::MoveLast()
{
    d->checkOpen();
    d->finishEditBeforeMove();
    // MoveLast reads every remaining row first. With no rows it goes to 0, which is BOF and EOF.
    d->fetchAll();
    d->moveTo(d->rows.empty() ? 0 : static_cast<long>(d->rows.size()) - 1);
}

long Recordset::RecordCount()
{
    d->checkOpen();
    Impl& m = *d;
    // Once every row is read, the count is the number of kept rows; countCache serves repeat calls
    // until then.
    if (m.done)
        return static_cast<long>(m.rows.size());
    if (m.countCache >= 0)
        return m.countCache;
    // Count over the query rather than reading every row.
    if (m.sqlite) {
        sqlite3* db = m.conn->sqliteHandle();
        // The newline before ")" keeps a trailing "--" comment in the query from swallowing the
        // closing parenthesis.
        const QByteArray sql = (QStringLiteral("SELECT COUNT(*) FROM (") + m.engineSql + QStringLiteral("\n)")).toUtf8();
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            m.countCache = static_cast<long>(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            return m.countCache;
        }
        ErrorInfo e = sqliteError(db, rc);
        sqlite3_finalize(st);
        // On the embedded engine a failed count raises and does not fall back to reading rows.
        m.raise(e);
    }
    QSqlQuery cq(m.conn->database());
    cq.setForwardOnly(true);
    // The server requires an alias on a derived table, hence "sm_count".
    if (cq.exec(QStringLiteral("SELECT COUNT(*) FROM (") + m.engineSql + QStringLiteral("\n) AS sm_count")) && cq.next()) {
        m.countCache = cq.value(0).toLongLong();
        return m.countCache;
    }
    // A query the server will not nest (ORDER BY without TOP): read it to the end.
    m.fetchAll();
    return static_cast<long>(m.rows.size());
}

long Recordset::AbsolutePosition() const
{
    d->checkOpen();
    // The position is 1-based: pos 0 reports 1, and any position outside the kept rows reports 0.
    if (d->pos < 0 || d->pos >= static_cast<long>(d->rows.size()))
        return 0;
    return d->pos + 1;
}

int Recordset::fieldCount() const
{
    return static_cast<int>(d->fields.size());
}

Field& Recordset::Fields(int index)
{
    d->checkOpen();
    // An index out of range throws ItemNotFound.
    if (index < 0 || index >= d->fields.size())
        throw AdoError(stateError(ErrItemNotFound));
    return d->fields[index];
}

Field& Recordset::Fields(const QString& name)
{
    d->checkOpen();
    if (Field* f = d->findField(name))
        return *f;
    ErrorInfo e = stateError(ErrItemNotFound);
    // The missing name is appended to the description to help find the bad lookup.
    e.Description += QStringLiteral(" (%1)").arg(name);
    throw AdoError(e);
}

bool Recordset::hasField(const QString& name) const
{
    return d->findField(name) != nullptr;
}

QVariant Recordset::value(const QString& name) const
{
    const Field* f = d->findField(name);
    // Unlike Fields(name), this never throws and needs no open check.
    return f ? f->Value() : QVariant();
}

const QList<Field>& Recordset::fields() const
{
    return d->fields;
}

const QString& Recordset::Source() const
{
    return d->source;
}

Connection* Recordset::ActiveConnection() const
{
    return d->conn;
}

} // namespace platform
