/*
 * Writes the embedded engine's keyset page texts, each a SELECT with an optional row-value bound
 * on the order's columns, ORDER BY and LIMIT, and decides in KeysetPager which of them loads a
 * requested page. The pager keeps two pieces of state, each keyed by a signature of the query: the
 * first and last keys of the page last shown, set by recordar, and a page-boundary table, set by
 * guardarLimites. consulta reads both; a different signature stops them serving. invertirFilas and
 * separarAnexas reshape a page the caller has already read.
 */
#include "grid/KeysetPaging.h"

#include "core/SqlWords.h"

#include <QRegularExpression>

#include <algorithm>

namespace grid {

namespace {

// Strips one leading WHERE keyword in any letter case and trims, so "where A = 1" and "A = 1" give
// the same condition and "" stays empty.
QString condicion(const QString& where)
{
    static const QRegularExpression keyword(QStringLiteral("^\\s*where\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return QString(where).remove(keyword).trimmed();
}

// A backward read turns every column DESC, so it walks the same index from the other end.
QString orden(const QStringList& columnas, bool descendente)
{
    QStringList terms;
    for (const QString& c : columnas)
        terms << (descendente ? c + QStringLiteral(" DESC") : c);
    return terms.join(QStringLiteral(", "));
}

// SELECT list FROM t WHERE (cond) AND extra ORDER BY ... LIMIT n [OFFSET k]
QString seleccion(const KeysetQuery& q, const QString& extra, bool descendente, long limite, long long saltar = 0)
{
    QStringList partes;
    // The query's own condition goes in parentheses so that an OR inside it cannot swallow the
    // seek bound joined by AND.
    const QString c = condicion(q.where);
    if (!c.isEmpty())
        partes << QLatin1Char('(') + c + QLatin1Char(')');
    if (!extra.isEmpty())
        partes << extra;
    QString s = QStringLiteral("SELECT ") + q.lista + QStringLiteral(" FROM ") + q.from;
    if (!partes.isEmpty())
        s += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    // Every caller passes the order's columns, so ORDER BY always has terms; LIMIT always follows,
    // and only paginaPorGrupo passes an OFFSET.
    s += QStringLiteral(" ORDER BY ") + orden(q.orden, descendente) + QStringLiteral(" LIMIT ") +
         QString::number(limite);
    if (saltar > 0)
        s += QStringLiteral(" OFFSET ") + QString::number(saltar);
    return s;
}

// A name without the one pair of brackets around it, if any.
QString nombreSinCorchetes(QString s)
{
    // Only the outermost pair goes: " [Codigo] " gives "Codigo".
    s = s.trimmed();
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
        s = s.mid(1, s.size() - 2).trimmed();
    return s;
}

// "?n", the statement's n-th parameter (1-based).
QString parametro(qsizetype n)
{
    return QLatin1Char('?') + QString::number(n);
}

// "(?1, ?2, ...)" for n values.
QString parametros(qsizetype n)
{
    QStringList p;
    for (qsizetype i = 1; i <= n; ++i)
        p << parametro(i);
    // parametros(2) gives "(?1, ?2)", bound in the order's order.
    return QLatin1Char('(') + p.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool nombreSimple(const QString& s)
{
    // Brackets are optional, and a dot, blank or parenthesis fails the match, so "t.C", "C DESC"
    // and expressions are not simple names.
    static const QRegularExpression nombre(QStringLiteral("^\\[?[A-Za-z_][A-Za-z0-9_]*\\]?$"));
    return nombre.match(s.trimmed()).hasMatch();
}

} // namespace

QString filaDeValores(const QStringList& items)
{
    // With one item this is "(A)", which compares as the plain value.
    return QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString primeraPagina(const KeysetQuery& q)
{
    return seleccion(q, QString(), false, q.pageSize);
}

QString paginaSiguiente(const KeysetQuery& q)
{
    // For order [A, ID] this is "(A, ID) > (?1, ?2)", bound to the last key shown; with the key
    // last the order is total, so no tied row is skipped or repeated.
    return seleccion(q, filaDeValores(q.orden) + QStringLiteral(" > ") + parametros(q.orden.size()), false, q.pageSize);
}

QString paginaAnterior(const KeysetQuery& q)
{
    // Rows before the key: the row value below it, or a NULL among the key's
    // ties, where the row value gives no answer. The bound on the first column
    // keeps the read on its index; the rows NULL in it come first of all, and
    // are left to the caller (the page comes short).
    QStringList antes{filaDeValores(q.orden) + QStringLiteral(" < ") + parametros(q.orden.size())};
    QStringList empates;
    // For [A, B, ID] this adds "(A = ?1 AND B IS NULL)" and "(A = ?1 AND B = ?2 AND ID IS NULL)",
    // each reusing the equalities built before it.
    for (qsizetype i = 1; i < q.orden.size(); ++i) {
        empates << q.orden.at(i - 1) + QStringLiteral(" = ") + parametro(i);
        antes << QLatin1Char('(') + empates.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + q.orden.at(i)
                     + QStringLiteral(" IS NULL)");
    }
    const QString cota = q.orden.value(0) + QStringLiteral(" <= ") + parametro(1);
    // Read descending, so the rows nearest the key come first; consulta marks this text alReves.
    return seleccion(q, cota + QStringLiteral(" AND (") + antes.join(QStringLiteral(" OR ")) + QLatin1Char(')'), true,
                     q.pageSize);
}

QString ultimasFilas(const KeysetQuery& q, long filas)
{
    // consulta passes the rows left for the last page, e.g. 101 rows in pages of 50 give 1.
    return seleccion(q, QString(), true, filas);
}

void invertirFilas(platform::TextMatrix& pagina)
{
    const auto invertir = [&](auto& celdas) {
        // Rows are cols cells wide; row 0, the field names, stays, and rows 1 and rows-1 swap
        // inward: with rows 5, 1<->4 and 2<->3.
        const size_t ancho = size_t(qMax(pagina.cols, 0));
        // A vector shorter than rows*cols, such as empty classes, is left as it is.
        if (celdas.size() < size_t(qMax(pagina.rows, 0)) * ancho)
            return;
        for (int a = 1, b = pagina.rows - 1; a < b; ++a, --b)
            std::swap_ranges(celdas.begin() + ptrdiff_t(size_t(a) * ancho),
                             celdas.begin() + ptrdiff_t(size_t(a + 1) * ancho),
                             celdas.begin() + ptrdiff_t(size_t(b) * ancho));
    };
    invertir(pagina.cells);
    invertir(pagina.classes);
}

namespace {

// The last of a read's n field names (the ordinal column not among them) are
// the host's columns, in order.
bool terminaConAnexas(const QString* campos, qsizetype n, const QStringList& anexas)
{
    const qsizetype k = anexas.size();
    // Compares the last k of the n names, position by position, without regard to case.
    if (k == 0 || n < k)
        return false;
    for (qsizetype c = 0; c < k; ++c)
        if (campos[n - k + c].compare(anexas.at(c), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

platform::TextMatrix separarAnexas(platform::TextMatrix& pagina, const QStringList& nombres)
{
    platform::TextMatrix anexas;
    const int k = int(nombres.size());
    // The names are read from cell 1 of row 0, past the ordinal column; an empty or short page, or
    // other names, leaves the page untouched.
    if (pagina.rows < 1 || pagina.cols < 1 || pagina.cells.size() < size_t(pagina.rows) * size_t(pagina.cols)
        || !terminaConAnexas(pagina.cells.data() + 1, pagina.cols - 1, nombres))
        return anexas;
    // terminaConAnexas guarantees k <= cols - 1, so at least the ordinal column stays: cols 6 and
    // k 2 leave 4, and row r moves from index 6r to 4r.
    const int quedan = pagina.cols - k;
    anexas.rows = pagina.rows;
    anexas.cols = k;
    anexas.cells.resize(size_t(pagina.rows) * size_t(k));
    // Row by row, front to back: a row's kept cells only ever move to places
    // already read.
    for (int r = 0; r < pagina.rows; ++r) {
        QString* de = &pagina.cells[size_t(r) * size_t(pagina.cols)];
        QString* a = &pagina.cells[size_t(r) * size_t(quedan)];
        for (int c = 0; c < k; ++c)
            anexas.cells[size_t(r) * size_t(k) + size_t(c)] = std::move(de[quedan + c]);
        // In row 0 the kept cells are already in place, since both pointers coincide.
        if (r > 0)
            std::move(de, de + quedan, a);
    }
    // Classes are compacted the same way only when there is one per cell; otherwise they are
    // dropped rather than left misaligned.
    if (pagina.classes.size() == pagina.cells.size()) {
        for (int r = 1; r < pagina.rows; ++r) {
            const auto de = pagina.classes.begin() + ptrdiff_t(size_t(r) * size_t(pagina.cols));
            std::move(de, de + quedan, pagina.classes.begin() + ptrdiff_t(size_t(r) * size_t(quedan)));
        }
        pagina.classes.resize(size_t(pagina.rows) * size_t(quedan));
    } else {
        pagina.classes.clear();
    }
    pagina.cols = quedan;
    // Shrinks only after every row has moved, since the moves read past the new size.
    pagina.cells.resize(size_t(pagina.rows) * size_t(quedan));
    return anexas;
}

QString paginaDesde(const KeysetQuery& q)
{
    // ">=" makes the bound row the page's first, for reloading the page shown or jumping from a
    // boundary key.
    return seleccion(q, filaDeValores(q.orden) + QStringLiteral(" >= ") + parametros(q.orden.size()), false, q.pageSize);
}

QString clavesEnOrden(const KeysetQuery& q)
{
    KeysetQuery k = q;
    // The pass reads only the order's columns, the values a boundary key needs.
    k.lista = q.orden.join(QStringLiteral(", "));
    QString s = seleccion(k, QString(), false, 0);
    // The whole order, not a page of it.
    s.chop(QStringLiteral(" LIMIT 0").size());
    return s;
}

QString paginaPorGrupo(const KeysetQuery& q, const AnclaPorGrupo& ancla, long long saltar)
{
    // At least 1, so the division below never divides by zero.
    const long por = qMax(1L, ancla.filasPorGrupo);
    // With 3 rows per group and saltar 50, the page starts at the group at offset 16 and skips 2
    // rows into it.
    const long long grupo = saltar / por;
    const QString desde = q.orden.value(0) + QStringLiteral(" >= (") + ancla.gruposEnOrden +
                          QStringLiteral(" LIMIT 1 OFFSET ") + QString::number(grupo) + QLatin1Char(')');
    return seleccion(q, desde, false, q.pageSize, saltar % por);
}

bool keysetAplicable(const QStringList& orden)
{
    if (orden.isEmpty())
        return false;
    for (const QString& c : orden)
        if (!nombreSimple(c))
            return false;
    return true;
}

std::optional<QStringList> columnasDeOrden(const QString& orderBy)
{
    static const QRegularExpression keyword(QStringLiteral("^\\s*order\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression asc(QStringLiteral("\\s+asc$"), QRegularExpression::CaseInsensitiveOption);
    // " Order by [A], ID Asc " gives ["A", "ID"]; "B Desc" or an empty term between commas fails
    // nombreSimple and gives nothing.
    const QString cuerpo = QString(orderBy).remove(keyword).trimmed();
    if (cuerpo.isEmpty())
        return std::nullopt;
    QStringList columnas;
    for (QString termino : cuerpo.split(QLatin1Char(','))) {
        termino = termino.trimmed().remove(asc);
        if (!nombreSimple(termino))
            return std::nullopt;
        columnas << nombreSinCorchetes(termino);
    }
    return columnas;
}

namespace {

// A plain column's name, its table's name and brackets taken off ("t.[C]" -> "C"); "" for anything else.
QString columnaDe(const QString& expresion)
{
    static const QRegularExpression columna(
        QStringLiteral("^(?:\\[?[A-Za-z_][A-Za-z0-9_]*\\]?\\s*\\.\\s*)?\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?$"));
    // The optional qualifier before the dot is dropped: "t.[C]" gives "C", "C + 1" gives "".
    const QRegularExpressionMatch m = columna.match(expresion.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

bool columnasPropias(const QString& lista, const QStringList& orden)
{
    // Splits an item into its expression and its alias (bracketed or plain); the expression may
    // span lines.
    static const QRegularExpression alias(QStringLiteral("^(.*\\S)\\s+AS\\s+(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    for (const QString& item : core::partesExternas(lista, QLatin1Char(','))) {
        const QRegularExpressionMatch m = alias.match(item);
        // "CONVERT(decimal(10,2), C) AS C" gives name "C" but column "", so an order on C is
        // refused; "t.C AS C" passes, and an unnamed "X + 1" is skipped.
        const QString nombre = m.hasMatch() ? nombreSinCorchetes(m.captured(2)) : columnaDe(item);
        if (nombre.isEmpty())
            continue;  // no name an order could refer to
        const QString columna = m.hasMatch() ? columnaDe(m.captured(1)) : nombre;
        for (const QString& o : orden)
            if (nombreSinCorchetes(o).compare(nombre, Qt::CaseInsensitive) == 0 &&
                columna.compare(nombre, Qt::CaseInsensitive) != 0)
                return false;
    }
    return true;
}

void PageBoundaries::ofrecer(long long fila, const KeyValues& clave)
{
    // Keeps a key only at a multiple of the page size that is the next page expected: with 50,
    // rows 0, 50, 100 start pages 1, 2, 3, and repeated or skipped offers are ignored.
    if (m_pageSize > 0 && fila % m_pageSize == 0 && fila / m_pageSize == m_inicios.size())
        m_inicios << clave;
}

std::optional<KeyValues> PageBoundaries::inicio(int pagina) const
{
    // Pages outside 1..paginas() give nothing.
    if (pagina < 1 || pagina > m_inicios.size())
        return std::nullopt;
    return m_inicios.at(pagina - 1);
}

QString KeysetPager::firma(const KeysetQuery& q)
{
    // Fields joined by character 0x1F so that neighbouring fields cannot run into each other and
    // match another query.
    return q.from + QChar(0x1F) + q.where + QChar(0x1F) + q.lista + QChar(0x1F) + q.orden.join(QLatin1Char(',')) +
           QChar(0x1F) + QString::number(q.pageSize);
}

bool KeysetPager::completa(const KeyValues& k, const KeysetQuery& q)
{
    // An empty or short key, or any Null value, cannot start a seek.
    if (k.size() != q.orden.size())
        return false;
    for (const platform::StoredValue& v : k)
        if (v.cls == platform::ValueClass::Null)
            return false;
    return true;
}

TextoDePagina KeysetPager::consulta(const KeysetQuery& q, int pagina, long total, const AnclaPorGrupo* ancla)
{
    if (!keysetAplicable(q.orden) || q.pageSize <= 0 || pagina < 1)
        return {};
    // Forgets only the last page shown; the boundary table checks its own signature in
    // tieneLimites.
    if (firma(q) != m_firma)
        olvidar();
    // Page count with total 0 taken as one page: total 101 in pages of 50 gives 3.
    const long paginas = total <= 0 ? 1 : (total + q.pageSize - 1) / q.pageSize;
    if (pagina == 1)
        return {primeraPagina(q), {}};
    // Reached only for a last page past the first: total 100 in pages of 50 reads the last 50
    // rows.
    if (pagina == paginas && total > 0)
        return {ultimasFilas(q, total - (paginas - 1) * q.pageSize), {}, true};
    // The neighbours and the page shown are served from the remembered keys, before the host
    // anchor and the boundary table.
    if (m_pagina > 0 && pagina == m_pagina + 1 && completa(m_ultima, q))
        return {paginaSiguiente(q), m_ultima};
    if (m_pagina > 0 && pagina == m_pagina - 1 && completa(m_primera, q))
        return {paginaAnterior(q), m_primera, true};
    if (m_pagina > 0 && pagina == m_pagina && completa(m_primera, q))
        return {paginaDesde(q), m_primera};
    if (ancla && !ancla->gruposEnOrden.isEmpty() && ancla->filasPorGrupo > 0)
        return {paginaPorGrupo(q, *ancla, (long long)(pagina - 1) * q.pageSize), {}};
    if (tieneLimites(q))
        if (const std::optional<KeyValues> inicio = m_limites.inicio(pagina); inicio && completa(*inicio, q))
            return {paginaDesde(q), *inicio};
    // No text: the caller keeps the LIMIT/OFFSET form.
    return {};
}

void KeysetPager::guardarLimites(const KeysetQuery& q, PageBoundaries limites)
{
    m_firmaLimites = firma(q);
    m_limites = std::move(limites);
}

bool KeysetPager::tieneLimites(const KeysetQuery& q) const
{
    // The table serves only the query and page size it was filled for.
    return !m_firmaLimites.isEmpty() && m_firmaLimites == firma(q) && m_limites.pageSize() == q.pageSize;
}

void KeysetPager::olvidarLimites()
{
    m_firmaLimites.clear();
    m_limites = PageBoundaries();
}

void KeysetPager::recordar(const KeysetQuery& q, int pagina, const KeyValues& primera, const KeyValues& ultima)
{
    // The caller calls this after showing a page; consulta relies on it for the next, previous and
    // same page.
    m_firma = firma(q);
    m_pagina = pagina;
    m_primera = primera;
    m_ultima = ultima;
}

void KeysetPager::olvidar()
{
    m_firma.clear();
    m_pagina = 0;
    m_primera.clear();
    m_ultima.clear();
}

} // namespace grid
