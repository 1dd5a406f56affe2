#include "grid/PageLoader.h"

#include "data/DB_Dll.h"
#include "platform/ado/ForwardReader.h"
#include "platform/ado/Recordset.h"
#include "platform/utillib/Globals.h"

#include <QLocale>

#include <cmath>

namespace grid {

namespace {

// Text of a field value as the grid shows it.
QString textoCelda(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return textoNumero(v.toDouble());
    return platform::LibUtilidades::ValorTexto(v);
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

QString textoNumero(double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    QString t = QString::number(valor, 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t == QLatin1String("-0"))
        return QStringLiteral("0");
    if (const qsizetype punto = t.indexOf(QLatin1Char('.')); punto >= 0)
        t.replace(punto, 1, QLocale().decimalPoint());
    return t;
}

void numerosParaMostrar(platform::TextMatrix& pagina)
{
    if (pagina.classes.size() != pagina.cells.size())
        return;
    const QString separador = QLocale().decimalPoint();
    const bool conPunto = separador == QLatin1String(".");
    for (size_t i = 0; i < pagina.cells.size(); ++i) {
        if (pagina.classes[i] != platform::ValueClass::Real)
            continue;
        // Most are already so (a whole number under 10^16, a short fraction).
        QString& t = pagina.cells[i];
        const qsizetype punto = t.indexOf(QLatin1Char('.'));
        if (t.contains(QLatin1Char('e')) || (punto >= 0 && t.size() - punto - 1 > 4) || t == QLatin1String("-0"))
            t = textoNumero(t.toDouble());
        else if (punto >= 0 && !conPunto)
            t.replace(punto, 1, separador);
    }
}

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
                for (int i = 0; i < n; ++i)
                    clave << keysetLiteral(r.field(i).Value());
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

Page PageLoader::load(const QString& pageQuery, long reserveRows) const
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
                    page.fieldNames << page.matrix.cells[size_t(c)];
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
        page.opened = false;  // the database object has reported it
    }
    if (!page.opened) {
        // Reported while it opened: the grid keeps what it showed, and never
        // widens the page to anything the page query did not ask for.
        page.readFailed = true;
        close(rs);
        return page;
    }
    bool vacio = true;
    try {
        vacio = rs.BOF() && rs.EOF();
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
