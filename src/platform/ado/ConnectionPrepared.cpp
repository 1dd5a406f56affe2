// Statements kept prepared on the embedded engine's connection: a statement
// that runs many times (a cell written on row after row) is translated and
// compiled once, and each run only binds its values.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Tsql.h"

#include <QVarLengthArray>

#include <algorithm>

#include <sqlite3.h>

namespace platform {

using namespace detail;

namespace {

// True when the statement may change the schema (the kept statements are then dropped).
bool changesSchema(const char* sql)
{
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n' || *sql == '(')
        ++sql;
    for (const char* word : {"CREATE", "DROP", "ALTER"}) {
        const size_t n = qstrlen(word);
        if (qstrnicmp(sql, word, n) == 0)
            return true;
    }
    return false;
}

// Writes the text into out when it is all ASCII and fits in room characters (its
// UTF-8 is then the same bytes); false, writing nothing that counts, otherwise.
bool copyAscii(const QString& text, char* out, qsizetype room)
{
    const qsizetype n = text.size();
    if (n > room)
        return false;
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= 0x80)
            return false;
        out[i] = static_cast<char>(c);
    }
    return true;
}

} // namespace

bool Connection::noteSchemaChange(const char* engineSql)
{
    if (m_prepared.empty() || !changesSchema(engineSql))
        return false;
    dropPrepared();
    return true;
}

void Connection::dropPrepared()
{
    for (Prepared& p : m_prepared)
        sqlite3_finalize(p.stmt);
    m_prepared.clear();
}

sqlite3_stmt* Connection::preparedStatement(const QString& tsql)
{
    auto use = [this](std::vector<Prepared>::iterator it) {
        it->used = ++m_preparedClock;
        return it->stmt;
    };
    // A caller that keeps its text passes the very characters kept here: those are
    // found without reading them (a text shared with another cannot change under it).
    const QStringView wanted(tsql);
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        if (it->tsql.constData() == wanted.data() && it->tsql.size() == wanted.size())
            return use(it);
    }
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        if (it->tsql == tsql)
            return use(it);
    }
    const QByteArray utf8 = tsqlToSqlite(tsql).trimmed().toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_sqlite, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) {
        ErrorInfo e = sqliteError(m_sqlite, rc);
        sqlite3_finalize(stmt);
        raise(e);
    }
    // One statement only: the rest of a batch would never run.
    const bool rest = tail && QByteArray(tail).trimmed().replace(';', QByteArray()).size() > 0;
    if (!stmt || rest) {
        sqlite3_finalize(stmt);
        raise(ErrorInfo{adoerr::Generic, 0, QStringLiteral("A kept statement must be one statement: %1").arg(tsql),
                        QString(), QStringLiteral("platform.ado")});
    }
    if (changesSchema(utf8.constData())) {
        // A schema change is not kept: it runs once.
        sqlite3_finalize(stmt);
        raise(ErrorInfo{adoerr::Generic, 0, QStringLiteral("A statement that changes the schema is not kept: %1").arg(tsql),
                        QString(), QStringLiteral("platform.ado")});
    }
    if (static_cast<int>(m_prepared.size()) >= kPreparedKept) {
        const auto oldest = std::min_element(m_prepared.begin(), m_prepared.end(),
                                             [](const Prepared& a, const Prepared& b) { return a.used < b.used; });
        sqlite3_finalize(oldest->stmt);
        m_prepared.erase(oldest);
    }
    m_prepared.push_back({tsql, stmt, ++m_preparedClock});
    return stmt;
}

long Connection::executePrepared(const QString& tsql, const QVariantList& values, QVariantList* firstRow)
{
    if (firstRow)
        firstRow->clear();
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    if (m_spec.engine != Engine::Sqlite)
        throw AdoError(stateError(ErrNotSupported));
    const BusyWaitScope wait(*this);
    applyBusyTimeout();
    sqlite3_stmt* stmt = preparedStatement(tsql);
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(values.size()))
        raise(ErrorInfo{adoerr::Generic, 0,
                        QStringLiteral("The statement takes %1 values, %2 given: %3")
                            .arg(sqlite3_bind_parameter_count(stmt))
                            .arg(values.size())
                            .arg(tsql),
                        QString(), QStringLiteral("platform.ado")});
    // Texts are bound from their UTF-8 held here until the statement is reset below,
    // without the engine copying them again; other values as anywhere else. Short
    // texts of ASCII letters (codes, marks) are written into a buffer on the stack.
    QVarLengthArray<QByteArray, 4> textos;
    char cortos[256];
    qsizetype usados = 0;
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
        const QVariant& v = values.at(i);
        if (v.typeId() == QMetaType::QString) {
            const QString& texto = *static_cast<const QString*>(v.constData());
            if (char* ascii = cortos + usados; copyAscii(texto, ascii, qsizetype(sizeof cortos) - usados)) {
                usados += texto.size();
                rc = sqlite3_bind_text(stmt, i + 1, ascii, static_cast<int>(texto.size()), SQLITE_STATIC);
                continue;
            }
            textos.append(texto.toUtf8());
            const QByteArray& t = textos.back();
            rc = sqlite3_bind_text(stmt, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_STATIC);
        } else {
            rc = bindValue(stmt, i + 1, v);
        }
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (firstRow) {
                const int n = sqlite3_column_count(stmt);
                firstRow->reserve(n);
                for (int i = 0; i < n; ++i)
                    firstRow->append(columnValue(stmt, i));
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    const long changed = rc == SQLITE_OK && !sqlite3_stmt_readonly(stmt) ? sqlite3_changes(m_sqlite) : 0;
    ErrorInfo e;
    if (rc != SQLITE_OK)
        e = sqliteError(m_sqlite, rc);
    // Reset at once: a kept statement must not hold the rows it read, nor its values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_OK)
        raise(e);
    return changed;
}

QList<int> Connection::preparedTextLengths(const QString& tsql)
{
    if (!m_open)
        raise(stateError(adoerr::ConnectionClosed));
    if (m_spec.engine != Engine::Sqlite)
        throw AdoError(stateError(ErrNotSupported));
    sqlite3_stmt* stmt = preparedStatement(tsql);
    QList<int> out;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const char* decl = sqlite3_column_decltype(stmt, i);
        const QString d = decl ? QString::fromUtf8(decl) : QString();
        out.append(isTextType(adoTypeFromDecl(d)) ? sizeFromDecl(d) : 0);
    }
    return out;
}

} // namespace platform
