// The connection's engine-specific reads for the layers above it.

#include "platform/ado/Connection.h"
#include "platform/ado/Utf8.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vector>

#include <sqlite3.h>

namespace platform {

namespace {

// A page's characters written one value after another into its block, which
// grows by doubling and is cut to what was written at the end.
class Escritura {
public:
    explicit Escritura(QString& bloque) : m_s(bloque) {}
    qsizetype usado() const { return m_usado; }
    // Room for k characters at the end; written by the caller.
    char16_t* espacio(qsizetype k)
    {
        if (m_usado + k > m_s.size())
            crecer(qMax(m_usado + k, m_s.size() * 2 + 256));
        char16_t* r = m_p + m_usado;
        m_usado += k;
        return r;
    }
    void copiar(const QString& t)
    {
        std::copy_n(reinterpret_cast<const char16_t*>(t.constData()), t.size(), espacio(t.size()));
    }
    // An integer's decimal digits, a minus sign first when below zero.
    void entero(qint64 v)
    {
        char16_t digitos[21];
        int n = 0;
        quint64 u = v < 0 ? 0u - quint64(v) : quint64(v);
        do {
            digitos[n++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0)
            digitos[n++] = u'-';
        char16_t* d = espacio(n);
        while (n > 0)
            *d++ = digitos[--n];
    }
    void reservar(qsizetype n)
    {
        if (n > m_s.size())
            crecer(n);
    }
    void cerrar() { m_s.resize(m_usado); }

private:
    void crecer(qsizetype n)
    {
        m_s.resize(n);
        m_p = reinterpret_cast<char16_t*>(m_s.data());
    }
    QString& m_s;
    char16_t* m_p = nullptr;
    qsizetype m_usado = 0;
};

// n bytes below 0x80 written as as many UTF-16 units, eight at a time: each
// group of four bytes is spread into four 16-bit units of a 64-bit word.
void ensanchar(const char* p, int n, char16_t* d)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the units are spread in little-endian order");
    auto separar = [](quint64 x) {
        x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
        return (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
    };
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        quint64 w;
        std::memcpy(&w, p + k, 8);
        const quint64 bajos = separar(w & 0xFFFFFFFFULL);
        const quint64 altos = separar(w >> 32);
        std::memcpy(d + k, &bajos, 8);
        std::memcpy(d + k + 4, &altos, 8);
    }
    for (; k < n; ++k)
        d[k] = char16_t(static_cast<unsigned char>(p[k]));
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
    Escritura escritura(bloque);
    auto agregar = [&](size_t celda, const char* p, int bytes) {
        const qsizetype desde = escritura.usado();
        if (utf8EsAscii(p, bytes)) {
            ensanchar(p, bytes, escritura.espacio(bytes));
        } else {
            escritura.copiar(QString::fromUtf8(p, bytes));
        }
        tramos.push_back({celda, desde, escritura.usado() - desde});
    };
    // The connection's mutex is held for the whole read: each cell is then taken
    // as one value whose type, text and length are read without locking again.
    sqlite3_mutex* mutex = sqlite3_db_mutex(h);
    sqlite3_mutex_enter(mutex);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The row's cells, null until written: column 0 and the NULL values stay so.
        // They are made for all the room reserved at once (for a row at a time past
        // it) and the cells no row took are cut at the end.
        const size_t fila = size_t(out.rows) * size_t(out.cols);
        if (out.cells.size() < fila + size_t(out.cols))
            out.cells.resize(qMax(fila + size_t(out.cols), out.cells.capacity()));
        for (int i = 0; i < n; ++i) {
            const size_t celda = fila + 1 + size_t(i);
            sqlite3_value* v = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                break;
            case SQLITE_FLOAT: {
                // As QVariant writes a double: the shortest text that reads back the same.
                // A whole number under 100000 in size is that in plain digits (a stock
                // level, mostly), written here without the general conversion.
                const double d = sqlite3_value_double(v);
                const qsizetype desde = escritura.usado();
                if (std::fabs(d) < 100000.0 && d == std::trunc(d))
                    escritura.entero(int(d));
                else
                    escritura.copiar(QString::number(d, 'g', QLocale::FloatingPointShortest));
                tramos.push_back({celda, desde, escritura.usado() - desde});
                break;
            }
            case SQLITE_INTEGER: {
                // The engine's decimal form, as QString::number writes it, written here
                // without the engine making (and allocating) its text first.
                const qsizetype desde = escritura.usado();
                escritura.entero(sqlite3_value_int64(v));
                tramos.push_back({celda, desde, escritura.usado() - desde});
                break;
            }
            default: {
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int bytes = sqlite3_value_bytes(v);
                if (bytes == 0)
                    out.cells[celda] = QString::fromUtf8(p, 0);
                else
                    agregar(celda, p, bytes);
                break;
            }
            }
        }
        ++out.rows;
        // The block's size for the whole page, guessed from its first row; a long
        // text there must not make the guess huge, so it stops at 4M characters
        // (8 MB) and the block grows past that as it fills.
        if (out.rows == 2 && reserveRows > 1)
            escritura.reservar(
                qMin<qsizetype>(escritura.usado() * qMin(reserveRows, 100000L) * 5 / 4, 4 * 1024 * 1024));
    }
    sqlite3_mutex_leave(mutex);
    out.cells.resize(size_t(out.rows) * size_t(out.cols));
    escritura.cerrar();
    if (bloque.capacity() > 2 * bloque.size())
        bloque.squeeze();
    for (const Tramo& t : tramos)
        out.cells[t.celda] = QString::fromRawData(bloque.constData() + t.desde, t.largo);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

} // namespace platform
