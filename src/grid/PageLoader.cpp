#include "grid/PageLoader.h"

#include "data/DB_Dll.h"
#include "platform/ado/ForwardReader.h"
#include "platform/ado/Recordset.h"
#include "platform/utillib/Globals.h"

namespace grid {

namespace {

// Text of a field value as the grid shows it.
QString textoCelda(const QVariant& v)
{
    if (v.isNull())
        return QString();
    return platform::LibUtilidades::ValorTexto(v);
}

// A key value as the engine's page read writes it (a seek literal is made from
// it); nothing for a type written otherwise there (dates, flags).
std::optional<QString> textoDeClave(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return std::nullopt;
    }
}

QStringList namesOf(const platform::Recordset& rs)
{
    QStringList names;
    if (rs.State() == platform::adStateOpen)
        for (const platform::Field& f : rs.fields())
            names << f.Name();
    return names;
}

} // namespace

bool PageLoader::open(QString& sql, platform::Recordset& rs) const
{
    return m_db->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true) &&
           rs.State() == platform::adStateOpen;
}

void PageLoader::close(platform::Recordset& rs) const
{
    try {
        m_db->CierraRecordset(rs);
    } catch (const std::exception&) {
        // Closing a read-only recordset that is already gone loses nothing.
    }
}

long PageLoader::count(const GridQuery& q, bool& opened) const
{
    platform::Recordset rs;
    QString texto = q.buildCountQuery();
    long cantidad = 0;
    opened = open(texto, rs);
    if (opened) {
        if (q.countsRows())
            cantidad = rs.RecordCount();
        else if (!rs.EOF())
            cantidad = rs.Fields(0).Value().toLongLong();
    }
    close(rs);
    return cantidad;
}

QStringList PageLoader::fieldNames(QString& sql) const
{
    platform::Recordset rs;
    open(sql, rs);
    const QStringList names = namesOf(rs);
    close(rs);
    return names;
}

std::optional<PageBoundaries> PageLoader::limites(const KeysetQuery& q) const
{
    if (!m_db->gOpenFlag || !m_db->gCnn || m_db->gCnn->dialect() != platform::SqlDialect::Sqlite)
        return std::nullopt;
    PageBoundaries limites(q.pageSize);
    try {
        platform::ForwardReader r;
        r.open(m_db->SS_TSinonimos(clavesEnOrden(q)), *m_db->gCnn);
        const int n = r.fieldCount();
        long long fila = 0;
        KeyValues clave;
        while (r.next()) {
            // Only a page's first row is kept: the others are not even turned into texts.
            if (q.pageSize > 0 && fila % q.pageSize == 0) {
                clave.clear();
                for (int i = 0; i < n; ++i) {
                    const std::optional<QString> t = textoDeClave(r.field(i).Value());
                    if (!t)
                        return std::nullopt;
                    clave << *t;
                }
                limites.ofrecer(fila, clave);
            }
            ++fila;
        }
    } catch (const std::exception&) {
        // The pass only speeds jumps up: without it the page is read by LIMIT/OFFSET,
        // which reports what is wrong with the query.
        if (m_db->gCnn)
            m_db->gCnn->errors().Clear();
        return std::nullopt;
    }
    return limites;
}

Page PageLoader::load(const QString& pageQuery, const QString& unpagedSql, long reserveRows) const
{
    Page page;
    if (m_db->gOpenFlag && m_db->gCnn->dialect() == platform::SqlDialect::Sqlite) {
        QString texto;
        try {
            texto = m_db->SS_TSinonimos(pageQuery);
        } catch (const std::exception&) {
            texto.clear();  // the recordset path below rewrites it again and reports
        }
        if (!texto.isEmpty() && m_db->gCnn->readTextMatrix(texto, page.matrix, reserveRows)) {
            if (page.matrix.rows > 1) {
                page.opened = page.hasRows = true;
                return page;
            }
            // No rows: the statement that ran gave its fields as well, so it is not run again.
            if (page.matrix.rows == 1) {
                page.opened = true;
                for (int c = 1; c < page.matrix.cols; ++c)
                    page.fieldNames << platform::TextMatrix::propio(page.matrix.cells[size_t(c)]);
                page.matrix = {};
                return page;
            }
        }
        page.matrix = {};
    }

    platform::Recordset rs;
    QString q = pageQuery;
    try {
        page.opened = open(q, rs);
    } catch (const std::exception&) {
        page.opened = false;  // shown as an empty page, as a query that did not open
    }
    platform::Connection& cnn = *m_db->gCnn;
    if (cnn.errors().Count() > 0 && cnn.errors().Item(0).NativeError == 207) {
        // A column the page query cannot resolve: show the query unpaged.
        q = unpagedSql;
        page.unpaged = true;
        cnn.errors().Clear();
        try {
            page.opened = open(q, rs);
        } catch (const std::exception&) {
            page.opened = false;  // as above
        }
    }
    bool vacio = true;
    try {
        vacio = !page.opened || (rs.BOF() && rs.EOF());
    } catch (const std::exception&) {
        vacio = true;  // a recordset that cannot say where it stands has nothing to show
    }
    if (vacio) {
        page.fieldNames = namesOf(rs);
        close(rs);
        return page;
    }
    try {
        const QStringList headers = namesOf(rs);
        const int n = int(headers.size());
        platform::TextMatrix& m = page.matrix;
        m.cols = n + 1;
        m.rows = 1;
        m.cells.reserve(size_t(qBound(1L, reserveRows + 1, 100001L)) * size_t(m.cols));
        m.cells.emplace_back();
        for (const QString& h : headers)
            m.cells.push_back(h);
        while (!rs.EOF()) {
            m.cells.emplace_back();
            for (int i = 0; i < n; ++i)
                m.cells.push_back(textoCelda(rs.Fields(i).Value()));
            ++m.rows;
            rs.MoveNext();
        }
        page.hasRows = true;
    } catch (const std::exception&) {
        // The grid keeps what it showed before; the database object has reported the failure.
        page.readFailed = true;
        page.hasRows = false;
    }
    close(rs);
    return page;
}

} // namespace grid
