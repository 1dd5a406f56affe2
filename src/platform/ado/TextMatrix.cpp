// The connection's engine-specific reads for the layers above it.

#include "platform/ado/Connection.h"

#include <QLocale>

#include <cmath>

#include <vector>

#include <sqlite3.h>

namespace platform {

namespace {

// An integer's decimal digits (a minus sign first when below zero) at the end of `s`.
void escribirEntero(QString& s, int v)
{
    char16_t digitos[12];
    int n = 0;
    unsigned u = v < 0 ? 0u - unsigned(v) : unsigned(v);
    do {
        digitos[n++] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        s.append(QLatin1Char('-'));
    while (n > 0)
        s.append(QChar(digitos[--n]));
}

} // namespace

SqlDialect Connection::dialect() const
{
    const QString provider = m_spec.provider.isEmpty() ? Provider : m_spec.provider;
    if (provider.contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive))
        return SqlDialect::Oracle;
    if (m_spec.engine == Engine::Sqlite)
        return SqlDialect::Sqlite;
    return SqlDialect::SqlServer;
}

bool Connection::readTextMatrix(const QString& tsql, TextMatrix& out, long reserveRows) const
{
    sqlite3* h = sqliteHandle();
    if (!h || m_spec.engine != Engine::Sqlite)
        return false;
    QByteArray sql;
    try {
        sql = prepareSql(tsql).toUtf8();
    } catch (const std::exception&) {
        return false;  // the recordset path runs the same translation and reports its error
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return false;
    }
    const QByteArray rest = QByteArray(tail ? tail : "").trimmed();
    if (!rest.isEmpty() && rest != ";") {
        sqlite3_finalize(st);
        return false;
    }
    const int n = sqlite3_column_count(st);
    out.cols = n + 1;
    out.rows = 1;
    out.cells.clear();
    out.bloque.clear();
    const size_t celdas = size_t(qBound(1L, reserveRows + 1, 100001L)) * size_t(out.cols);
    out.cells.reserve(celdas);
    out.cells.emplace_back();
    for (int i = 0; i < n; ++i)
        out.cells.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
    // Where each value's characters lie in the block; the cells refer into it
    // once the block has stopped growing.
    struct Tramo {
        size_t celda;
        qsizetype desde;
        qsizetype largo;
    };
    std::vector<Tramo> tramos;
    tramos.reserve(celdas);
    QString& bloque = out.bloque;
    auto agregar = [&](const char* p, int bytes) {
        const qsizetype desde = bloque.size();
        bool ascii = true;
        for (int k = 0; k < bytes && ascii; ++k)
            ascii = (static_cast<unsigned char>(p[k]) & 0x80) == 0;
        if (ascii) {
            bloque.resize(desde + bytes);
            char16_t* d = reinterpret_cast<char16_t*>(bloque.data()) + desde;
            for (int k = 0; k < bytes; ++k)
                d[k] = char16_t(static_cast<unsigned char>(p[k]));
        } else {
            bloque.append(QString::fromUtf8(p, bytes));
        }
        tramos.push_back({out.cells.size(), desde, bloque.size() - desde});
        out.cells.emplace_back();
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        out.cells.emplace_back();
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                out.cells.emplace_back();
                break;
            case SQLITE_FLOAT: {
                // As QVariant writes a double: the shortest text that reads back the same.
                // A whole number under 100000 in size is that in plain digits (a stock
                // level, mostly), written here without the general conversion.
                const double d = sqlite3_column_double(st, i);
                const qsizetype desde = bloque.size();
                if (std::fabs(d) < 100000.0 && d == std::trunc(d))
                    escribirEntero(bloque, int(d));
                else
                    bloque.append(QString::number(d, 'g', QLocale::FloatingPointShortest));
                tramos.push_back({out.cells.size(), desde, bloque.size() - desde});
                out.cells.emplace_back();
                break;
            }
            default: {
                // An integer's text is the engine's decimal form, as QString::number writes it.
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                const int bytes = sqlite3_column_bytes(st, i);
                if (bytes == 0)
                    out.cells.push_back(QString::fromUtf8(p, 0));
                else
                    agregar(p, bytes);
                break;
            }
            }
        }
        ++out.rows;
        // The block's size for the whole page, guessed from its first row; a long
        // text there must not make the guess huge, so it stops at 4M characters
        // (8 MB) and the block grows past that as it fills.
        if (out.rows == 2 && reserveRows > 1)
            bloque.reserve(qMin<qsizetype>(bloque.size() * qMin(reserveRows, 100000L) * 5 / 4, 4 * 1024 * 1024));
    }
    if (bloque.capacity() > 2 * bloque.size())
        bloque.squeeze();
    for (const Tramo& t : tramos)
        out.cells[t.celda] = QString::fromRawData(bloque.constData() + t.desde, t.largo);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

} // namespace platform
