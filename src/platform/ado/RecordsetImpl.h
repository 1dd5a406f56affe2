#pragma once
// The state behind a Recordset, shared by the files that define its members; not for use outside them.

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

// The table of "SELECT ... FROM <table> [alias] [WHERE ...|ORDER BY ...]", empty
// when the text reads more than one table.
QString singleTable(const QString& sql);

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

    // An error Qt's driver gave, as the connection's engine reads it (a recordset
    // without its connection reads it as the servers do, whose errors those are).
    ErrorInfo describe(const QSqlError& err) const
    {
        return (conn ? conn->driver() : EngineDriver::of(Engine::None)).describe(err);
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
                raise(describe(err));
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
            if (isTextType(type))
                declSizes[static_cast<size_t>(i)] = sizeFromDecl(d);
            fields.append(declaredField(QString::fromUtf8(sqlite3_column_name(stmt, i)), d));
        }
    }

    // Columns without a declared type take the type of their first value.
    void inferTypes()
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (declTypes.empty() || declTypes[static_cast<size_t>(i)] != 0)
                continue;
            fields[i] = typedByValue(fields[i].Name(), rows.empty() ? QVariant() : rows.front().at(i));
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
            raise(describe(qq.lastError()));
        for (const QVariant& v : values)
            qq.addBindValue(v);
        if (!qq.exec())
            raise(describe(qq.lastError()));
        return qq.numRowsAffected();
    }
};

} // namespace platform
