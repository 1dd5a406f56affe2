/*
 * Builds the paged grid's SQL texts as plain strings from the host's SELECT: the alias table of
 * its " as " renames, the WHERE and ORDER BY in use, the page query with its engine-specific
 * paging clause, the count query, the select list read from a probe of the query's fields, and the
 * statements that keep the chosen columns in TA_CONFIG_FORM. Lists travel "|"-separated between
 * these builders, and barrasAComas turns the bars back into commas just before a text is run.
 * Paging pieces are gathered into platform::PageParts and written by the dialect's EngineDriver,
 * which writes every clause that differs between engines.
 */
#include "grid/GridSql.h"

#include "core/SqlWords.h"
#include "data/DbTexts.h"
#include "platform/ado/EngineDriver.h"

#include <QRegularExpression>

namespace grid {

// ---- text helpers ---------------------------------------------------------------------------

int findCi(const QString& haystack, const QString& needle, int from)
{
    // An empty needle counts as not found instead of matching at from.
    if (needle.isEmpty())
        return -1;
    return static_cast<int>(haystack.indexOf(needle, from, Qt::CaseInsensitive));
}

bool containsCi(const QString& haystack, const QString& needle)
{
    return findCi(haystack, needle) >= 0;
}

QString replaceCi(QString s, const QString& before, const QString& after)
{
    if (before.isEmpty())
        return s;
    return s.replace(before, after, Qt::CaseInsensitive);
}

namespace {

const QString kTodos = QStringLiteral("Todos");

// "[x]" unless the text is bracketed already.
QString bracket(const QString& s)
{
    // Any "[" anywhere counts as bracketed, so "CONVERT([A])" stays as it is; otherwise blanks are
    // trimmed and " Nombre " gives "[Nombre]".
    if (s.contains(QLatin1Char('[')))
        return s;
    return QLatin1Char('[') + trimBlanks(s) + QLatin1Char(']');
}

QString withoutChars(QString s, const QString& chars)
{
    for (const QChar c : chars)
        s.remove(c);
    return s;
}

// The items of a list separated by "|" or ", " (an empty list is one empty item).
QStringList barItems(const QString& lista)
{
    // Example: "[A], [B]|[C]" gives "[A]", "[B]", "[C]"; a comma with no blank after it does not
    // split.
    return QString(lista).replace(QStringLiteral(", "), QStringLiteral("|")).split(QLatin1Char('|'));
}

} // namespace

// ---- alias table -----------------------------------------------------------------------------

AliasTable cargarEquivalencias(const QString& sql)
{
    static const QString kAs = QStringLiteral(" as ");
    AliasTable table;
    // Each rename found fills the last pair and appends a new empty one, so the table always ends
    // in an empty pair.
    table.append(AliasPair{});
    QString s = sql;
    // Example: in "SELECT Nombre as [Cliente], ID FROM T" the alias read is "[Cliente]" and the
    // expression "Nombre", stored bracketed as "[Nombre]"; the rename's text is then replaced by a
    // blank and the search starts over from the beginning of the text.
    for (int pos = findCi(s, kAs); pos >= 0; pos = findCi(s, kAs)) {
        // Alias: the word after " as " (a bracketed name whole).
        const QString t = trimBlanks(s.mid(pos + kAs.size()));
        QString rawAlias;
        if (t.startsWith(QLatin1Char('['))) {
            const int close = static_cast<int>(t.indexOf(QLatin1Char(']')));
            rawAlias = close >= 0 ? t.left(close + 1) : t;
        } else {
            const int comma = static_cast<int>(t.indexOf(QLatin1Char(',')));
            const int blank = static_cast<int>(t.indexOf(QLatin1Char(' ')));
            if (comma >= 0 && (blank < 0 || comma < blank))
                rawAlias = t.left(comma);
            else if (blank >= 0)
                rawAlias = t.left(blank);
            else
                rawAlias = t;
        }
        // Expression: the word before " as " (a bracketed name whole).
        const QString u = trimBlanks(s.left(pos));
        QString rawExpr;
        if (u.endsWith(QLatin1Char(']'))) {
            rawExpr = u.mid(u.lastIndexOf(QLatin1Char('[')));
        } else {
            const int comma = static_cast<int>(u.lastIndexOf(QLatin1Char(',')));
            const int blank = static_cast<int>(u.lastIndexOf(QLatin1Char(' ')));
            rawExpr = comma > blank ? u.mid(comma + 1) : u.mid(blank + 1);
        }
        table.last().alias = bracket(withoutChars(rawAlias, QStringLiteral(",")));
        table.last().expresion = bracket(withoutChars(rawExpr, QStringLiteral(",()")));
        table.append(AliasPair{});

        const QString before = s;
        s = replaceCi(s, rawExpr + kAs + rawAlias, QStringLiteral(" "));
        // A rename written with extra blanks around " as " is not removed by the
        // replacement; drop that " as " so the walk always ends.
        if (s == before)
            s.replace(pos, kAs.size(), QStringLiteral(" "));
    }
    return table;
}

QString equiCampo(const AliasTable& table, const QString& campo, bool equivalencia)
{
    // With equivalencia the lookup runs from expression to alias by exact case-insensitive text;
    // without it, from alias to expression with every blank removed, so "[Mi Campo]" matches
    // "[MiCampo]". A name with no pair comes back unchanged.
    if (equivalencia) {
        for (const AliasPair& p : table)
            if (p.expresion.compare(campo, Qt::CaseInsensitive) == 0)
                return p.alias;
        return campo;
    }
    const QString key = trimBlanks(QString(campo).remove(QLatin1Char(' ')));
    for (const AliasPair& p : table)
        if (trimBlanks(QString(p.alias).remove(QLatin1Char(' '))).compare(key, Qt::CaseInsensitive) == 0)
            return p.expresion;
    return campo;
}

QString expandirAlias(const AliasTable& table, const QString& lista)
{
    QString result = lista;
    // Each renamed item is written as "expression as alias": with the pair [Nombre]/[Cliente],
    // "[Cliente]|[ID]" becomes "[Nombre] as [Cliente]|[ID]". Every case-insensitive occurrence of
    // the item in the list is replaced.
    for (const QString& item : barItems(lista)) {
        const QString e = equiCampo(table, item, false);
        if (e.compare(item, Qt::CaseInsensitive) != 0)
            result = replaceCi(result, item, e + QStringLiteral(" as ") + item);
    }
    return result;
}

// ---- WHERE / ORDER BY -----------------------------------------------------------------------

QString armarWhere(const QString& sql, const QString& filtroBusqueda)
{
    // The result keeps the SELECT's WHERE word and stops where ORDER BY starts; without ORDER BY,
    // findCi gives -1 and the rest of the text is taken. Example: "SELECT * FROM T WHERE a=1 ORDER
    // BY b" with filter x gives "WHERE a=1  AND x".
    const int where = findCi(sql, QStringLiteral("WHERE"));
    if (where < 0)
        return filtroBusqueda.isEmpty() ? QString() : QStringLiteral(" where ") + filtroBusqueda;
    const int order = findCi(sql, QStringLiteral("ORDER BY"));
    const QString w = (order >= where) ? sql.mid(where, order - where) : sql.mid(where);
    return filtroBusqueda.isEmpty() ? w : w + QStringLiteral(" AND ") + filtroBusqueda;
}

QString armarOrden(const AliasTable& table, const OrdenInput& in)
{
    // ordenSent 3 keeps the current text and 0 takes the query's own ORDER BY from " Order by" on;
    // 1 and 2 sort on the header's column, looked up through the alias table to its expression.
    if (in.ordenSent == 3)
        return in.orderBy;
    if (in.ordenSent == 0) {
        // Without an order of its own the query takes the host's, so that its
        // pages are slices of one order.
        if (!containsCi(in.sql, QStringLiteral("Order by")))
            return clausulaOrden(in.hostOrderBy);
        int at = findCi(in.sql, QStringLiteral(" Order by"));
        if (at < 0)
            at = findCi(in.sql, QStringLiteral("Order by"));
        return in.sql.mid(at);
    }
    const QString e = equiCampo(table, QLatin1Char('[') + in.headerText + QLatin1Char(']'), false);
    const QString d = in.ordenSent == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
    if (in.order == 1 || trimBlanks(in.orderBy).isEmpty())
        return QStringLiteral(" Order by ") + e + d;

    // Several columns: every spelling of this column with either direction is removed before it is
    // appended at the end. Example: " Order by [A] Asc, [B] Desc" sorted ascending on [B] loses ",
    // [B] Desc" and gives " Order by [A] Asc, [B] Asc "; with [B] alone only " Order by" is left,
    // giving " Order by [B] Asc ".
    QString ob = in.orderBy;
    for (const char* dir : {"Asc", "Desc"}) {
        const QString s = QString::fromLatin1(dir);
        ob = replaceCi(ob, e + QLatin1Char(' ') + s + QStringLiteral(" ,"), QString());
        ob = replaceCi(ob, QStringLiteral(", ") + e + QLatin1Char(' ') + s + QLatin1Char(' '), QString());
        ob = replaceCi(ob, QStringLiteral(", ") + e + QLatin1Char(' ') + s, QString());
        ob = replaceCi(ob, QLatin1Char(' ') + e + QLatin1Char(' ') + s + QLatin1Char(' '), QString());
        ob = replaceCi(ob, QLatin1Char(' ') + e + QLatin1Char(' ') + s, QString());
    }
    const bool soloClausula = trimBlanks(ob).compare(QStringLiteral("Order by"), Qt::CaseInsensitive) == 0;
    return ob + (soloClausula ? QStringLiteral(" ") : QStringLiteral(", ")) + e + d;
}

// ---- paging ---------------------------------------------------------------------------------

QString clausulaOrden(const QString& orderBy)
{
    const QString t = trimBlanks(orderBy);
    // A blank text, or one already opening with "Order by", is returned as given; "Nombre" becomes
    // " Order by Nombre ".
    if (t.isEmpty() || t.startsWith(QStringLiteral("Order by"), Qt::CaseInsensitive))
        return orderBy;
    return QStringLiteral(" Order by ") + t + QLatin1Char(' ');
}

QString ordenTotal(const QString& orderBy, const QString& primaryKey)
{
    const QString k = primaryKey.isEmpty() ? QStringLiteral("ID") : primaryKey;
    const QString orden = clausulaOrden(orderBy);
    if (trimBlanks(orden).isEmpty())
        return QStringLiteral(" Order by ") + k;
    // The key among the order's own columns already ends every tie (and SQL
    // Server refuses a column named twice).
    const auto plain = [](QString s) {
        s = trimBlanks(s.remove(QLatin1Char('[')).remove(QLatin1Char(']')));
        for (const char* dir : {" Asc", " Desc"})
            if (s.endsWith(QLatin1String(dir), Qt::CaseInsensitive))
                s.chop(int(qstrlen(dir)));
        return trimBlanks(s);
    };
    // mid(8) skips the eight characters of "Order by". Example with key ID: " Order by Nombre"
    // gives " Order by Nombre, ID", while " Order by [ID] Desc" is returned as it is, since plain
    // reads that column as ID.
    const QString columnas = trimBlanks(orden).mid(8);
    for (const QString& item : columnas.split(QLatin1Char(',')))
        if (plain(item).compare(plain(k), Qt::CaseInsensitive) == 0)
            return orden;
    return orden + QStringLiteral(", ") + k;
}

bool sinPaginacion(const QString& sql)
{
    // A join or GROUP BY means no paging clause; consultaDirecta adds exec calls, which are run as
    // written.
    return containsCi(sql, QStringLiteral(" join ")) || containsCi(sql, QStringLiteral(" group by "));
}

bool consultaDirecta(const QString& sql)
{
    return containsCi(sql, QStringLiteral("exec ")) || sinPaginacion(sql);
}

QString tablaPaginacion(const QString& sql)
{
    const int from = findCi(sql, QStringLiteral("FROM "));
    // The table is the word after "FROM " up to the next blank: "SELECT * FROM Clientes WHERE a=1"
    // gives "Clientes".
    const int start = (from < 0 ? -1 : from) + 5;
    const int blank = static_cast<int>(sql.indexOf(QLatin1Char(' '), start));
    return trimBlanks(blank < 0 ? sql.mid(start) : sql.mid(start, blank - start));
}

QString armarPaginacion(const PagingInput& in)
{
    if (sinPaginacion(in.sql))
        return QString();
    const QString t = tablaPaginacion(in.sql);
    const QString k = in.primaryKey.isEmpty() ? QStringLiteral("ID") : in.primaryKey;
    // Rows before the page, computed in long long: page 3 of 4000 skips 8000.
    const long long skip = (long long)(in.page - 1) * in.pageSize;
    const QString& cw = in.condicionWhere;
    // Every page is a slice of one total order: the query's, then the key.
    const QString orden = ordenTotal(in.orderBy, in.primaryKey);

    platform::PageParts partes;
    partes.table = t;
    partes.key = k;
    partes.pageSize = in.pageSize;
    partes.skip = skip;
    partes.where = cw;
    partes.order = orden;
    QString& c = partes.derivedCondition;
    // The search joins the derived condition unless it applies to the shown page only (find 1).
    if (in.find != 1 && !in.filtroBusqueda.isEmpty())
        c += QStringLiteral(" and ") + in.filtroBusqueda;
    // The WHERE's own condition is the page WHERE without its "where " word and without the
    // search, so the search is not added twice: "WHERE a=1  AND x" with search x leaves "a=1 ".
    QString b = replaceCi(cw, QStringLiteral("where "), QString());
    if (!trimBlanks(in.filtroBusqueda).isEmpty()) {
        b = replaceCi(b, QStringLiteral(" and ") + in.filtroBusqueda, QString());
        b = replaceCi(b, in.filtroBusqueda, QString());
    }
    if (!trimBlanks(b).isEmpty())
        c += QStringLiteral(" and ") + b;
    return platform::EngineDriver::of(in.dialect).pagingClause(partes);
}

namespace {

// The list separators "|" of a query's text turned into commas. A "|" inside a
// quoted literal is a character of the value (a searched text, a filter) and
// stays: the count and the page of one search then ask for the same rows.
QString barrasAComas(QString texto)
{
    bool enLiteral = false;
    for (QChar& c : texto) {
        if (c == u'\'')
            enLiteral = !enLiteral;  // a doubled apostrophe leaves and enters again
        else if (c == u'|' && !enLiteral)
            c = u',';
    }
    return texto;
}

} // namespace

QString pageQuery(const AliasTable& table, const PagingInput& in, const QString& lista)
{
    QString q;
    // A direct query (exec, join, GROUP BY) is run as written; any other is rebuilt as SELECT, the
    // expanded list, the paging clause, the WHERE and the total order passed through the driver's
    // pageOrder.
    if (consultaDirecta(in.sql)) {
        q = in.sql;
    } else {
        QString orden = sinPaginacion(in.sql) ? in.orderBy : ordenTotal(in.orderBy, in.primaryKey);
        if (!sinPaginacion(in.sql))
            orden = platform::EngineDriver::of(in.dialect).pageOrder(orden);
        q = QStringLiteral("SELECT ") + QLatin1Char(' ') + expandirAlias(table, lista) + QLatin1Char(' ') +
            armarPaginacion(in) + in.condicionWhere + QLatin1Char(' ') + orden;
    }
    return barrasAComas(q);
}

QString countQueryWithSearch(const AliasTable& table, const QString& sql, const QString& lista,
                             const QString& filtroBusqueda)
{
    QString base;
    const int order = findCi(sql, QStringLiteral("Order by"));
    if (order >= 0) {
        // With its own ORDER BY the text before it is kept whole, list included; otherwise the
        // list in use, expanded with its renames, replaces the query's own up to " FROM".
        base = sql.left(order);
    } else {
        const int from = findCi(sql, QStringLiteral(" FROM"));
        base = QStringLiteral("SELECT ") + expandirAlias(table, lista) + (from >= 0 ? sql.mid(from) : QString());
    }
    // Example: "SELECT a FROM T ORDER BY a" with search x gives "SELECT a FROM T  where x"; a text
    // holding "Where" anywhere gets " and x" instead.
    base += (containsCi(sql, QStringLiteral("Where")) ? QStringLiteral(" and ") : QStringLiteral(" where ")) +
            filtroBusqueda;
    return barrasAComas(base);
}

namespace {

// The query with its outer select list replaced by one constant: a derived
// table then has no unnamed or repeated column, and GROUP BY, joins and TOP
// still give the same number of rows. DISTINCT and UNION count their own
// columns, so those queries keep their lists.
QString listaConstante(const QString& query)
{
    const QList<int> selects = core::posicionesPalabra(query, QStringLiteral("SELECT"));
    const QList<int> froms = core::posicionesPalabra(query, QStringLiteral("FROM"));
    if (selects.size() != 1 || froms.isEmpty() || froms.first() < selects.first() ||
        core::posicionPalabra(query, QStringLiteral("DISTINCT")) >= 0 ||
        core::posicionPalabra(query, QStringLiteral("UNION")) >= 0)
        return query;
    // inicio starts past the six letters of SELECT, or past TOP's count: "SELECT TOP 10 a, b FROM
    // T" becomes "SELECT TOP 10 1 AS Uno FROM T", and "SELECT a FROM T" becomes "SELECT 1 AS Uno
    // FROM T".
    int inicio = selects.first() + 6;
    const QList<int> tops = core::posicionesPalabra(query, QStringLiteral("TOP"));
    if (!tops.isEmpty() && tops.first() < froms.first()) {
        // TOP n (or TOP (n)) stays: the count is of the rows the query gives.
        int j = tops.first() + 3;
        while (j < query.size() && query.at(j).isSpace())
            ++j;
        if (j < query.size() && query.at(j) == QLatin1Char('(')) {
            j = int(query.indexOf(QLatin1Char(')'), j));
            j = j < 0 ? int(query.size()) : j + 1;
        } else {
            while (j < query.size() && !query.at(j).isSpace())
                ++j;
        }
        inicio = j;
    }
    return query.left(inicio) + QStringLiteral(" 1 AS Uno ") + query.mid(froms.first());
}

} // namespace

QString countWrapper(const QString& query, Dialect dialect)
{
    // A trailing ORDER BY at the outer level is left out: SQL Server refuses it in a derived table.
    const QList<int> orders = core::posicionesPalabra(query, QStringLiteral("ORDER BY"));
    // The text from the last ORDER BY position on is cut before the constant list goes in; the
    // dialect's driver then writes the counting query around the result.
    const QString inner = listaConstante(orders.isEmpty() ? query : query.left(orders.last()));
    return platform::EngineDriver::of(dialect).countOver(inner);
}

QString tablaConsulta(const QString& sql)
{
    const int from = core::posicionPalabra(sql, QStringLiteral("FROM"));
    // Without a FROM the name is read from the sixth character on (past "exec ").
    const int p = from < 0 ? 5 : from + 4;
    const int where = core::posicionPalabra(sql, QStringLiteral("WHERE"), p);
    // With a WHERE the name is all the trimmed text between FROM and WHERE; otherwise the first
    // word: "exec Proc @a" gives "Proc", "SELECT * FROM T WHERE x" gives "T".
    if (where >= 0)
        return sql.mid(p, where - p).trimmed();
    const QString resto = sql.mid(p).trimmed();
    int fin = 0;
    while (fin < resto.size() && !resto.at(fin).isSpace())
        ++fin;
    return resto.left(fin);
}

long pageCount(long rows, long pageSize)
{
    // No rows, or a page size that is not positive, still give one page; otherwise the count
    // rounds up: 8001 rows of 4000 give 3.
    if (rows <= 0)
        return 1;
    if (pageSize <= 0)
        return 1;
    return (rows + pageSize - 1) / pageSize;
}

QString separarCampos(const QString& lista, bool esCamposSel)
{
    QString s = lista;
    if (esCamposSel)
        return s.replace(QLatin1Char(','), QLatin1Char('|'));
    // In the full list the comma inside Decimal(10,2) is swapped for a placeholder character
    // before the other commas become "|", then restored: "CONVERT(Decimal(10,2),[P]) AS [P], [Q]"
    // gives "CONVERT(Decimal(10,2)|[P]) AS [P]| [Q]". buildSelectList writes its converts with
    // that placeholder already.
    s = replaceCi(s, QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(10\u00e22)"));
    s.replace(QLatin1Char(','), QLatin1Char('|'));
    s.replace(QChar(0x00e2), QLatin1Char(','));
    return s;
}

int decimalesEnLista(const QString& lista, const QString& campo)
{
    // The list as the select runs it, whether or not its items were separated yet.
    const QString b = QLatin1Char('[') + campo.trimmed() + QLatin1Char(']');
    const QString convertida = QStringLiteral("CONVERT(Decimal(10,2),") + b + QStringLiteral(") AS ") + b;
    // Gives 2 when the list, bars read as commas, holds CONVERT(Decimal(10,2),[c]) AS [c] for the
    // field, and -1 otherwise.
    return containsCi(QString(lista).replace(QLatin1Char('|'), QLatin1Char(',')), convertida) ? 2 : -1;
}

// ---- select list ------------------------------------------------------------------------------

QString probeText(const QString& sql)
{
    // Example: "SELECT a FROM T ORDER BY a" becomes "SELECT TOP 1 a FROM T "; a text with no Order
    // by, or already holding SELECT TOP, is returned as given.
    if (!containsCi(sql, QStringLiteral("Order by")) || containsCi(sql, QStringLiteral("SELECT TOP")))
        return sql;
    const QString head = sql.left(findCi(sql, QStringLiteral("Order By")));
    return replaceCi(head, QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"));
}

SelectList buildSelectList(const SelectListInput& in)
{
    SelectList out;
    out.filtroCampos << kTodos;
    const QString d = QString::number(in.formatDate);
    auto add = [](QString& list, const QString& first, const QString& later) {
        list += list.isEmpty() ? first : later;
    };
    const QString key = in.primaryKey.isEmpty() ? QStringLiteral("ID") : in.primaryKey;

    if (!in.chosenColumns) {
        for (int n = 0; n < in.fields.size(); ++n) {
            const ProbeField& f = in.fields.at(n);
            // Fields of type 203 and 205 take no part in either list or in the field filter.
            if (f.type == 203 || f.type == 205)
                continue;
            const QString b = QLatin1Char('[') + f.name + QLatin1Char(']');
            out.filtroCampos << f.name;
            if (f.type == 135) {
                // A date field is recorded by its position n among all probe fields, skipped ones
                // included, and shown through CONVERT to NVARCHAR with style formatDate under its
                // own name.
                out.columnasFecha += QLatin1Char('|') + QString::number(n) + QLatin1Char('|');
                add(out.camposOriginales, b, QLatin1Char(',') + b);
                const QString conv = QStringLiteral("CONVERT(NVARCHAR,") + b + QLatin1Char(',') + d +
                                     QStringLiteral(") AS ") + b;
                add(out.campos, QLatin1Char(' ') + conv, QStringLiteral(", ") + conv);
            } else if (f.type == 131 || f.type == 6) {
                add(out.camposOriginales, b, QLatin1Char(',') + b);
                // A numeric field the probe text renames with " AS ", or one listed in exactas, is
                // taken as stored; any other gets the two-decimal convert written with the
                // placeholder comma.
                const bool aliased = containsCi(in.probeText, QStringLiteral(" AS ") + f.name) ||
                                     containsCi(in.probeText, QStringLiteral(" AS ") + b);
                // A column the host reads as stored keeps every digit it holds: a
                // rounding convert would change what is shown, and overflow on a
                // value larger than the convert's type.
                if (aliased || in.exactas.contains(f.name, Qt::CaseInsensitive))
                    add(out.campos, b, QStringLiteral(", ") + b);
                else
                    add(out.campos, QStringLiteral(" CONVERT(decimal(10\u00e22),") + b + QStringLiteral(") AS ") + b,
                        QStringLiteral(", CONVERT(Decimal(10\u00e22),") + b + QStringLiteral(") AS ") + b);
            } else {
                add(out.camposOriginales, b, QStringLiteral(", ") + b);
                add(out.campos, b, QStringLiteral(", ") + b);
            }
        }
        // The key is added to both lists unless "[ID]," or ", [ID]" already appears in the
        // original list.
        if (!containsCi(out.camposOriginales, QStringLiteral("[ID],")) &&
            !containsCi(out.camposOriginales, QStringLiteral(", [ID]"))) {
            add(out.camposOriginales, key, QStringLiteral(", ") + key);
            add(out.campos, key, QStringLiteral(", ") + key);
        }
        return out;
    }

    // Chosen columns: the same fields build both lists, dates converted but no decimal convert and
    // no date positions; the field filter comes from camposSelOriginales instead.
    for (const ProbeField& f : in.fields) {
        if (f.type == 203 || f.type == 205)
            continue;
        const QString b = QLatin1Char('[') + f.name + QLatin1Char(']');
        if (f.type == 135) {
            add(out.camposOriginales, b, QLatin1Char(',') + b);
            const QString conv = QStringLiteral("convert(nvarchar,") + b + QLatin1Char(',') + d +
                                 QStringLiteral(") as ") + b;
            add(out.campos, conv, QLatin1Char(',') + conv);
        } else {
            add(out.camposOriginales, b, QStringLiteral(", ") + b);
            add(out.campos, b, QStringLiteral(", ") + b);
        }
    }
    if (!containsCi(out.camposOriginales, QStringLiteral("[ID],"))) {
        add(out.campos, key, QStringLiteral(", ") + key);
        add(out.camposOriginales, key, QStringLiteral(", ") + key);
    }
    for (QString item : barItems(in.camposSelOriginales))
        out.filtroCampos << item.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    out.filtroCampos.removeLast();
    return out;
}

// ---- stored column choice -------------------------------------------------------------------

QString commandLineSinClave(const QString& commandLine)
{
    static const QString kKey = QStringLiteral("@Password");
    QString s = commandLine;
    // Each "@Password" keeps its word but loses everything up to the next ";" or the end:
    // "a;@Password=x;b" gives "a;@Password;b". The next search starts past the word, so the loop
    // moves forward every time.
    for (int at = findCi(s, kKey); at >= 0; at = findCi(s, kKey, at + kKey.size())) {
        const int start = at + kKey.size();
        const int end = static_cast<int>(s.indexOf(QLatin1Char(';'), start));
        s.remove(start, (end < 0 ? s.size() : end) - start);
    }
    return s;
}

QString ajustarLargo(const QString& text, int width)
{
    return text.left(width);
}

QString valorDesdeCamposSel(const QString& camposSel)
{
    // Example: "[A], [B]" is stored as "[A]|[B]" and read back by camposSelDesdeValor as
    // "[A],[B]", without its blanks.
    return QString(camposSel).replace(QLatin1Char(','), QLatin1Char('|')).remove(QLatin1Char(' '));
}

QString camposSelDesdeValor(const QString& valor)
{
    return QString(valor).replace(QLatin1Char('|'), QLatin1Char(','));
}

QString sqlTexto(const QString& value)
{
    return dbtexts::comillas(value);
}

ConfigFormKey configFormKey(const QString& programName, const QString& commandLine, const QString& usuario)
{
    // The program name with the command line minus its password, cut to 100 characters, the user
    // cut to 50 and a fixed name; one key selects, deletes and inserts the stored row.
    return ConfigFormKey{ajustarLargo(programName + commandLineSinClave(commandLine), 100), ajustarLargo(usuario, 50),
                         ajustarLargo(QStringLiteral("@QVDBGRID"), 50)};
}

namespace {
QString keyCondition(const ConfigFormKey& key)
{
    return QStringLiteral(" WHERE FORMULARIO = '") + sqlTexto(key.formulario) + QStringLiteral("' AND USUARIO= '") +
           sqlTexto(key.usuario) + QStringLiteral("' and Nombre = '") + sqlTexto(key.nombre) + QLatin1Char('\'');
}
} // namespace

QString leerCamposSql(const ConfigFormKey& key)
{
    return QStringLiteral("SELECT * FROM TA_CONFIG_FORM") + keyCondition(key);
}

QString borrarCamposSql(const ConfigFormKey& key)
{
    return QStringLiteral("DELETE TA_CONFIG_FORM") + keyCondition(key);
}

QString grabarCamposSql(const ConfigFormKey& key, const QString& camposSel)
{
    auto q = [](const QString& v) { return QLatin1Char('\'') + sqlTexto(v) + QLatin1Char('\''); };
    // VALOR holds the chosen list in the bar form of valorDesdeCamposSel; the fixed texts are cut
    // to 50 characters like the key's parts.
    return QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                          "VALUES (") +
           q(key.formulario) + QLatin1Char(',') + q(key.usuario) + QLatin1Char(',') +
           q(ajustarLargo(QStringLiteral("@QvDbGrid"), 50)) + QLatin1Char(',') + q(key.nombre) + QLatin1Char(',') +
           q(ajustarLargo(QStringLiteral("CamposSel"), 50)) + QLatin1Char(',') +
           q(ajustarLargo(QStringLiteral("@QvDbGrid"), 50)) + QLatin1Char(',') + q(valorDesdeCamposSel(camposSel)) +
           QLatin1Char(')');
}

} // namespace grid
