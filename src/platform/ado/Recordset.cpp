#include "platform/ado/Recordset.h"

#include "platform/ado/AdoInternal.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <optional>

namespace platform {

using namespace detail;

namespace {

// The table of "SELECT ... FROM <table> [alias] [WHERE ...|ORDER BY ...]", empty
// when the text reads more than one table.
QString singleTable(const QString& sql)
{
    static const QRegularExpression fromRe(
        QStringLiteral("^\\s*SELECT\\b.*?\\bFROM\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w.#$@]+)(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = fromRe.match(sql);
    if (!m.hasMatch())
        return {};
    QString rest = m.captured(2).trimmed();
    static const QRegularExpression joinRe(QStringLiteral("\\bJOIN\\b|\\bUNION\\b|\\bGROUP\\s+BY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (rest.startsWith(QLatin1Char(',')) || joinRe.match(rest).hasMatch())
        return {};
    QString name = m.captured(1);
    if ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) ||
        (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))))
        name = name.mid(1, name.size() - 2);
    // owner prefix (dbo.t)
    const int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name;
}

} // namespace

struct Recordset::Impl {
    Recordset* q = nullptr;
    Connection* conn = nullptr;
    bool open = false;
    QString source;
    QString engineSql;
    bool sqlite = false;
    bool staticRows = false;

    QList<Field> fields;
    std::vector<int> declTypes;  // 0 where the column has no declared type
    std::vector<int> declSizes;  // declared length of text columns, 0 when none
    std::vector<QVariantList> rows;
    long pos = -1;  // -1 = BOF, rows.size() with done = EOF
    bool done = false;
    long countCache = -1;

    sqlite3_stmt* stmt = nullptr;
    std::optional<QSqlQuery> query;

    // editing
    bool adding = false;
    long savedPos = -1;
    QString table;
    QStringList keyColumns;
    bool keysResolved = false;

    ~Impl() { release(); }

    void reset()
    {
        release();
        conn = nullptr;
        open = false;
        source.clear();
        engineSql.clear();
        sqlite = false;
        staticRows = false;
        fields.clear();
        declTypes.clear();
        declSizes.clear();
        rows.clear();
        pos = -1;
        done = false;
        countCache = -1;
        adding = false;
        savedPos = -1;
        table.clear();
        keyColumns.clear();
        keysResolved = false;
    }

    void release()
    {
        if (stmt) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
        query.reset();
    }

    [[noreturn]] void raise(const ErrorInfo& e)
    {
        if (conn)
            conn->raise(e);
        throw AdoError(e);
    }
    [[noreturn]] void raiseState(long number)
    {
        // state errors of the recordset do not replace the connection's provider errors
        throw AdoError(stateError(number));
    }

    void checkOpen() const
    {
        if (!open)
            throw AdoError(stateError(adoerr::ObjectClosed));
    }

    // Reads one more row; false when there are none.
    bool fetch()
    {
        if (done)
            return false;
        if (stmt) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const int n = static_cast<int>(fields.size());
                QVariantList row;
                row.reserve(n);
                for (int i = 0; i < n; ++i)
                    row.append(columnValue(stmt, i));
                rows.push_back(std::move(row));
                return true;
            }
            done = true;
            if (rc != SQLITE_DONE) {
                ErrorInfo e = sqliteError(conn->sqliteHandle(), rc);
                release();
                raise(e);
            }
            release();
            return false;
        }
        if (query) {
            if (query->next()) {
                const int n = static_cast<int>(fields.size());
                QVariantList row;
                row.reserve(n);
                for (int i = 0; i < n; ++i) {
                    QVariant v = query->value(i);
                    if (v.isNull())
                        v = QVariant();
                    row.append(v);
                }
                rows.push_back(std::move(row));
                return true;
            }
            done = true;
            const QSqlError err = query->lastError();
            release();
            if (err.isValid())
                raise(odbcError(err));
            return false;
        }
        done = true;
        return false;
    }

    void fetchAll()
    {
        while (fetch()) {
        }
    }

    bool rowAvailable(long index)
    {
        while (index >= static_cast<long>(rows.size()) && !done) {
            if (!fetch())
                break;
        }
        return index >= 0 && index < static_cast<long>(rows.size());
    }

    void loadCurrent()
    {
        if (pos >= 0 && pos < static_cast<long>(rows.size())) {
            const QVariantList& row = rows[static_cast<size_t>(pos)];
            for (int i = 0; i < fields.size(); ++i)
                fields[i].load(row.at(i));
        } else {
            for (Field& f : fields)
                f.load(QVariant());
        }
    }

    void moveTo(long index)
    {
        if (index < 0) {
            pos = -1;
        } else if (rowAvailable(index)) {
            pos = index;
        } else {
            pos = static_cast<long>(rows.size());
        }
        loadCurrent();
    }

    // The field of that name, without regard to case; nullptr when absent.
    Field* findField(const QString& name)
    {
        for (Field& f : fields) {
            if (f.Name().compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        }
        return nullptr;
    }

    bool editPending() const
    {
        if (adding)
            return true;
        for (const Field& f : fields) {
            if (f.changed())
                return true;
        }
        return false;
    }

    bool updatable() const
    {
        return !staticRows && (q->LockType == adLockPessimistic || q->LockType == adLockOptimistic);
    }

    // Moving away from an edited row saves it, as ADO does; on a read-only
    // recordset the assignments are only local and are dropped.
    void finishEditBeforeMove()
    {
        if (editPending() && updatable())
            q->Update();
    }

    void setupSqliteColumns()
    {
        const int n = sqlite3_column_count(stmt);
        fields.clear();
        declTypes.assign(static_cast<size_t>(n), 0);
        declSizes.assign(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            const char* decl = sqlite3_column_decltype(stmt, i);
            const QString d = decl ? QString::fromUtf8(decl) : QString();
            const int type = adoTypeFromDecl(d);
            declTypes[static_cast<size_t>(i)] = type;
            const int size = sizeFromDecl(d);
            if (isTextType(type))
                declSizes[static_cast<size_t>(i)] = size;
            fields.append(Field(QString::fromUtf8(sqlite3_column_name(stmt, i)), type,
                                size > 0 && type != adtype::Numeric && type != adtype::Decimal ? size
                                                                                              : defaultSize(type)));
        }
    }

    // Columns without a declared type take the type of their first value.
    void inferTypes()
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (declTypes.empty() || declTypes[static_cast<size_t>(i)] != 0)
                continue;
            int type = adtype::VarWChar;
            if (!rows.empty() && !rows.front().at(i).isNull())
                type = adoTypeFromValue(rows.front().at(i));
            fields[i] = Field(fields[i].Name(), type, defaultSize(type));
        }
    }

    void resolveKeys()
    {
        if (keysResolved)
            return;
        keysResolved = true;
        table = singleTable(engineSql);
        if (table.isEmpty() || !sqlite)
            return;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = ("PRAGMA table_info(" + quoteName(table, true) + ")").toUtf8();
        if (sqlite3_prepare_v2(conn->sqliteHandle(), sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            QList<QPair<int, QString>> pk;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int pkIndex = sqlite3_column_int(st, 5);
                const QString name = columnValue(st, 1).toString();
                if (pkIndex > 0)
                    pk.append({pkIndex, name});
                // declared size of the base column, for the length check
                const int size = sizeFromDecl(columnValue(st, 2).toString());
                for (int i = 0; i < fields.size() && i < static_cast<int>(declSizes.size()); ++i) {
                    if (fields[i].Name().compare(name, Qt::CaseInsensitive) == 0 && isTextType(fields[i].Type()) && size > 0)
                        declSizes[static_cast<size_t>(i)] = size;
                }
            }
            std::sort(pk.begin(), pk.end());
            for (const auto& k : pk)
                keyColumns << k.second;
        }
        sqlite3_finalize(st);
        // the key only helps when the recordset holds every key column
        for (const QString& k : keyColumns) {
            if (!findField(k)) {
                keyColumns.clear();
                break;
            }
        }
    }

    // Runs one statement with bound values; returns the rows changed.
    long execBound(const QString& sql, const QVariantList& values)
    {
        if (sqlite) {
            const BusyWaitScope wait(*conn);
            sqlite3* db = conn->sqliteHandle();
            const QByteArray utf8 = sql.toUtf8();
            sqlite3_stmt* st = nullptr;
            int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr);
            if (rc == SQLITE_OK) {
                for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i)
                    rc = bindValue(st, i + 1, values.at(i));
            }
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(st);
                if (rc == SQLITE_DONE)
                    rc = SQLITE_OK;
            }
            if (rc != SQLITE_OK) {
                ErrorInfo e = sqliteError(db, rc);
                sqlite3_finalize(st);
                raise(e);
            }
            sqlite3_finalize(st);
            return sqlite3_changes(db);
        }
        QSqlQuery qq(conn->database());
        if (!qq.prepare(sql))
            raise(odbcError(qq.lastError()));
        for (const QVariant& v : values)
            qq.addBindValue(v);
        if (!qq.exec())
            raise(odbcError(qq.lastError()));
        return qq.numRowsAffected();
    }
};

Recordset::Recordset() : d(std::make_unique<Impl>())
{
    d->q = this;
}

Recordset::~Recordset()
{
    if (d->conn)
        d->conn->detachRecordset(this);
}

void Recordset::Open(const QString& source, Connection& activeConnection, int cursorType, int lockType, long /*options*/)
{
    openPrepared(source, activeConnection.prepareSql(source), activeConnection, cursorType, lockType);
}

void Recordset::openPrepared(const QString& source, const QString& engineSqlIn, Connection& conn, int cursorType,
                             int lockType)
{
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
    while (engineSql.endsWith(QLatin1Char(';')))
        engineSql.chop(1);
    m.engineSql = engineSql;
    m.sqlite = conn.isSqlite();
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
        if (rc == SQLITE_OK && !m.stmt && ranStatement) {
            // A command without rows was run; the recordset stays closed, as in ADO.
            m.conn = nullptr;
            return;
        }
        if (rc != SQLITE_OK || !m.stmt) {
            ErrorInfo e = rc != SQLITE_OK ? sqliteError(db, rc)
                                          : ErrorInfo{adoerr::CommandError, 0, QStringLiteral("The command text is empty."),
                                                      QStringLiteral("42000"), QStringLiteral("platform.ado")};
            m.release();
            m.conn = nullptr;
            conn.raise(e);
        }
        m.setupSqliteColumns();
    } else {
        m.query.emplace(conn.database());
        m.query->setForwardOnly(true);
        if (!m.query->exec(engineSql)) {
            ErrorInfo e = odbcError(m.query->lastError());
            m.release();
            m.conn = nullptr;
            conn.raise(e);
        }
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
    d->release();
    d->open = false;
    d->adding = false;
    d->conn = nullptr;
}

void Recordset::Close()
{
    if (!d->open)
        d->raiseState(adoerr::ObjectClosed);
    if (d->editPending())
        d->raiseState(adoerr::CloseDuringEdit);
    d->release();
    d->open = false;
    d->rows.clear();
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
    if (d->adding)
        return false;
    return d->pos < 0 || (d->rows.empty() && d->done);
}

bool Recordset::EOF() const
{
    d->checkOpen();
    if (d->adding)
        return false;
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
    d->fetchAll();
    d->moveTo(d->rows.empty() ? 0 : static_cast<long>(d->rows.size()) - 1);
}

long Recordset::RecordCount()
{
    d->checkOpen();
    Impl& m = *d;
    if (m.done)
        return static_cast<long>(m.rows.size());
    if (m.countCache >= 0)
        return m.countCache;
    // Count over the query rather than reading every row.
    if (m.sqlite) {
        sqlite3* db = m.conn->sqliteHandle();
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
        m.raise(e);
    }
    QSqlQuery cq(m.conn->database());
    cq.setForwardOnly(true);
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
    return f ? f->Value() : QVariant();
}

const QList<Field>& Recordset::fields() const
{
    return d->fields;
}

void Recordset::AddNew()
{
    d->checkOpen();
    if (!d->updatable())
        throw AdoError(stateError(ErrNotSupported));
    d->finishEditBeforeMove();
    d->adding = true;
    d->savedPos = d->pos;
    for (Field& f : d->fields)
        f.load(QVariant());
}

void Recordset::Update()
{
    d->checkOpen();
    Impl& m = *d;
    if (!m.editPending())
        return;
    if (!m.updatable())
        throw AdoError(stateError(ErrNotSupported));
    m.resolveKeys();
    if (m.table.isEmpty()) {
        ErrorInfo e = stateError(ErrNotSupported);
        e.Description = QStringLiteral("The recordset reads more than one table and cannot be updated.");
        throw AdoError(e);
    }
    const bool sqlite = m.sqlite;
    QStringList changedNames;
    QVariantList values;
    for (int i = 0; i < m.fields.size(); ++i) {
        const Field& f = m.fields[i];
        if (!f.changed())
            continue;
        // The server refuses text longer than the column; the embedded engine would keep it.
        const int declared = i < static_cast<int>(m.declSizes.size()) ? m.declSizes[static_cast<size_t>(i)] : 0;
        if (declared > 0 && !f.isNull() && f.Value().toString().size() > declared) {
            m.raise(ErrorInfo{ErrTruncation, adoerr::NativeTruncation,
                              QStringLiteral("String or binary data would be truncated (%1.%2 holds %3 characters).")
                                  .arg(m.table, f.Name())
                                  .arg(declared),
                              QStringLiteral("22001"), QStringLiteral("Microsoft OLE DB Provider for SQL Server")});
        }
        changedNames << quoteName(f.Name(), sqlite);
        values << f.Value();
    }
    const QString table = quoteName(m.table, sqlite);
    if (m.adding) {
        QString sql;
        if (changedNames.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < changedNames.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, changedNames.join(QStringLiteral(", ")),
                                                                      marks.join(QStringLiteral(", ")));
        }
        m.execBound(sql, values);
        QVariantList row;
        for (const Field& f : m.fields)
            row.append(f.Value());
        // The new row follows the rows read so far and becomes the current one.
        const long at = static_cast<long>(m.rows.size());
        m.rows.push_back(row);
        m.adding = false;
        m.pos = at;
        if (m.countCache >= 0)
            ++m.countCache;
        m.loadCurrent();
        return;
    }
    if (m.pos < 0 || m.pos >= static_cast<long>(m.rows.size()))
        throw AdoError(stateError(ErrNoCurrentRecord));
    const QVariantList& original = m.rows[static_cast<size_t>(m.pos)];
    QStringList sets;
    for (const QString& n : changedNames)
        sets << n + QStringLiteral(" = ?");
    QStringList where;
    QVariantList whereValues;
    auto addCondition = [&](int i) {
        const QString col = quoteName(m.fields[i].Name(), sqlite);
        if (original.at(i).isNull()) {
            where << col + QStringLiteral(" IS NULL");
        } else {
            where << col + QStringLiteral(" = ?");
            whereValues << original.at(i);
        }
    };
    if (!m.keyColumns.isEmpty()) {
        for (const QString& k : m.keyColumns) {
            for (int i = 0; i < m.fields.size(); ++i) {
                if (m.fields[i].Name().compare(k, Qt::CaseInsensitive) == 0)
                    addCondition(i);
            }
        }
    } else {
        // No key known: the row is found by every value it had.
        for (int i = 0; i < m.fields.size(); ++i) {
            const int t = m.fields[i].Type();
            if (t == adtype::Binary || t == adtype::VarBinary || t == adtype::LongVarChar || t == adtype::LongVarWChar)
                continue;
            addCondition(i);
        }
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    const long n = m.execBound(sql, values + whereValues);
    if (n == 0) {
        m.raise(ErrorInfo{ErrRowNotFound, 0, QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."),
                          QString(), QStringLiteral("Microsoft Cursor Engine")});
    }
    QVariantList& row = m.rows[static_cast<size_t>(m.pos)];
    for (int i = 0; i < m.fields.size(); ++i)
        row[i] = m.fields[i].Value();
    m.loadCurrent();
}

void Recordset::CancelUpdate()
{
    d->checkOpen();
    if (d->adding) {
        d->adding = false;
        d->pos = d->savedPos;
    }
    d->loadCurrent();
}

int Recordset::EditMode() const
{
    if (d->adding)
        return adEditAdd;
    return d->editPending() ? adEditInProgress : adEditNone;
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
