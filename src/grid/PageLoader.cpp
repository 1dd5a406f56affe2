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
    // The fewest digits that give the double back are the number it was stored
    // as (12345678901234.1, not the 12345678901234.0996 four fixed decimals
    // would show); only a longer fraction is rounded to four decimals.
    QString t = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    if (const qsizetype punto = t.indexOf(QLatin1Char('.')); punto >= 0 && t.size() - punto - 1 > 4)
        t = QString::number(valor, 'f', 4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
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

std::optional<long> PageLoader::count(const GridQuery& q) const
{
    platform::Recordset rs;
    QString texto = q.buildCountQuery();
    std::optional<long> cantidad;
    if (open(texto, rs)) {
        if (q.countsRows())
            cantidad = rs.RecordCount();
        else
            cantidad = rs.EOF() ? 0L : long(rs.Fields(0).Value().toLongLong());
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
    if (!m_db->gOpenFlag || !m_db->gCnn || m_db->gCnn->engine() != platform::Engine::Sqlite)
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
                    clave << r.stored(i);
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

Page PageLoader::load(const QString& texto, long reserveRows, const KeyValues& valores, const QStringList& claves) const
{
    Page page;
    page.text = texto;
    if (m_db->gOpenFlag && m_db->gCnn->engine() == platform::Engine::Sqlite) {
        QString sql;
        try {
            sql = m_db->SS_TSinonimos(texto);
        } catch (const std::exception&) {
            sql.clear();  // the recordset path below rewrites it again and reports
        }
        if (!sql.isEmpty() && m_db->gCnn->readTextMatrix(sql, page.matrix, reserveRows, valores, claves)) {
            if (page.matrix.rows > 1) {
                page.outcome = PageOutcome::Read;
                return page;
            }
            // No rows: the statement that ran gave its fields as well, so it is not run again.
            if (page.matrix.rows == 1) {
                page.outcome = PageOutcome::Empty;
                for (int c = 1; c < page.matrix.cols; ++c)
                    page.fieldNames << page.matrix.cells[size_t(c)];
                page.matrix = {};
                return page;
            }
        }
        page.matrix = {};
        // A text with parameters is only ever read here: the recordset has no
        // values to bind, and the caller reads the page by its position.
        if (!valores.isEmpty())
            return page;
    }

    platform::Recordset rs;
    QString q = texto;
    bool abierto = false;
    try {
        abierto = open(q, rs);
    } catch (const std::exception&) {
        abierto = false;  // the database object has reported it
    }
    if (!abierto) {
        // Reported while it opened: the grid keeps what it showed, and never
        // widens the page to anything the page query did not ask for.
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
        page.outcome = PageOutcome::Empty;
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
        m.cells.reserve(m.cellsToReserve(reserveRows));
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
        page.outcome = PageOutcome::Read;
    } catch (const std::exception&) {
        // The grid keeps what it showed before; the database object has reported the failure.
        page.matrix = {};
        page.outcome = PageOutcome::Failed;
    }
    close(rs);
    return page;
}

Page PageLoader::pagina(const GridQuery& q, KeysetPager& pager, int numero, long total) const
{
    // On the embedded engine a page of the query's own order is sought from a key
    // (the page last shown, its first or last rows, or the host's anchor): any
    // page costs what the first costs. Otherwise the LIMIT/OFFSET form.
    const std::optional<KeysetQuery> porClave = q.keysetQuery();
    const AnclaPorGrupo* ancla = q.filtroBusqueda.isEmpty() ? &q.ancla : nullptr;
    TextoDePagina porTexto;
    if (porClave)
        porTexto = pager.consulta(*porClave, numero, total, ancla);
    // A jump nothing else serves (a search is active, or the host gave no anchor):
    // the first key of every page, found by one pass over the order's columns the
    // first time one is needed.
    if (porClave && porTexto.texto.isEmpty() && numero > 1 && !pager.tieneLimites(*porClave)) {
        if (std::optional<PageBoundaries> limites = this->limites(*porClave)) {
            pager.guardarLimites(*porClave, std::move(*limites));
            porTexto = pager.consulta(*porClave, numero, total, ancla);
        } else {
            // The pass cannot serve this query: an empty table keeps later jumps
            // from trying it again until the rows are counted again.
            pager.guardarLimites(*porClave, PageBoundaries(porClave->pageSize));
        }
    }
    // A page read by its position gives the keys to seek its neighbours from as well.
    const QStringList claves = porClave ? porClave->orden : QStringList();
    Page page;
    if (!porTexto.texto.isEmpty()) {
        page = load(porTexto.texto, q.pageSize, porTexto.valores, claves);
        // A page sought by key that comes short of the rows counted before it
        // reached rows no seek finds (NULL in the order's first column, before
        // all others), or could not be read with its keys bound: the page is
        // read by its position.
        const long esperadas = qMin<long>(q.pageSize, total - long(numero - 1) * q.pageSize);
        const bool corta = page.outcome == PageOutcome::Read ? page.matrix.rows - 1 < esperadas
                                                             : page.outcome == PageOutcome::Empty && esperadas > 0;
        if (corta || (page.outcome == PageOutcome::Failed && !porTexto.valores.isEmpty()))
            porTexto = {};
    }
    if (porTexto.texto.isEmpty())
        page = load(q.buildQuery(numero), q.pageSize, {}, claves);
    if (page.outcome != PageOutcome::Read) {
        if (page.outcome == PageOutcome::Empty)
            pager.olvidar();
        return page;
    }
    platform::TextMatrix& m = page.matrix;
    if (porTexto.alReves) {
        // Read backwards off the index: turned round here rather than sorted again by the engine.
        invertirFilas(m);
        std::swap(m.firstKept, m.lastKept);
    }
    // Only a page sought by key carries the host's columns.
    if (porClave && !porTexto.texto.isEmpty())
        page.hostColumns = separarAnexas(m, q.anexas);
    if (porClave)
        pager.recordar(*porClave, numero, m.firstKept, m.lastKept);
    else
        pager.olvidar();
    numerosParaMostrar(m);
    return page;
}

} // namespace grid
