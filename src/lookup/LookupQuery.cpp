/*
 * Builds the lookup windows' SQL texts: the base query from a full SELECT, from a definition
 * record read out of a fixed-length file, or from a table's column list, plus the LIKE conditions
 * the search boxes add. Most builders rely on separarOrden, which cuts a query at its GROUP BY or
 * ORDER BY so a condition can be placed in the head, before that tail. The functions keep no state
 * between calls. programaDeAlta reads environment variables, and buscarDefinicion reopens and
 * scans the file on every call.
 */
#include "lookup/LookupQuery.h"

#include "core/Numbers.h"
#include "core/SqlWords.h"
#include "data/DbTexts.h"
#include "platform/utillib/LibUtilidades.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

using core::trimBlanks;
using platform::LibUtilidades;

namespace lookup {

namespace {

bool contiene(const QString& s, const QString& que) { return s.contains(que, Qt::CaseInsensitive); }
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Drops the last character; an empty text stays empty, because QString::left returns the whole
// string for a negative count.
QString sinUltimo(const QString& s) { return s.left(s.size() - 1); }

} // namespace

bool contienePalabra(const QString& sql, const QString& palabra) { return core::posicionPalabra(sql, palabra) >= 0; }

QString literalSql(const QString& texto)
{
    return QLatin1Char('\'') + dbtexts::comillas(texto) + QLatin1Char('\'');
}

QString normalizarWhere(const QString& where)
{
    // Examples: "a=1" becomes " (a=1) "; a one-character text, or one that already begins with
    // "(", comes back unchanged.
    if (trimBlanks(where).size() > 1 && !where.startsWith(QLatin1Char('(')))
        return QLatin1String(" (") + where + QLatin1String(") ");
    return where;
}

int limiteFilas(const QString& topConsArt)
{
    // Examples: a leading number of 12.5 rounds to 12 and 13.5 rounds to 14. Zero, a non-finite
    // value, or one outside the int range gives 1000.
    const double n = std::nearbyint(core::leadingNumber(topConsArt));  // the default rounding mode: halves to even
    if (n == 0 || !std::isfinite(n) || std::fabs(n) > 2147483647.0)
        return 1000;
    return static_cast<int>(n);
}

PartesConsulta separarOrden(const QString& sql)
{
    // GROUP BY is looked for first because an ORDER BY comes after it, so the cut lands before
    // both. For "SELECT a FROM t WHERE x=1 ORDER BY a" the head ends after "x=1 " and the tail is
    // "ORDER BY a".
    int p = core::posicionPalabra(sql, QStringLiteral("group by"));
    if (p < 0 || trimBlanks(sql.mid(p)).isEmpty())
        p = core::posicionPalabra(sql, QStringLiteral("order by"));
    if (p < 0)
        return {sql, {}};
    return {sql.left(p), sql.mid(p)};
}

ConsultaArmada armarDesdeSelect(const QString& sql, const QString& where)
{
    ConsultaArmada r;
    r.sql = sql;
    r.where = where;
    if (contiene(r.sql, QStringLiteral("V_MA_ARTICULOS")))
        r.sql = LibUtilidades::ReemplazarTexto(r.sql, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
    if (trimBlanks(r.where).isEmpty())
        return r;
    // A bare condition such as "b=2" gets its own " WHERE " here, so the join below always starts
    // from a text that has one.
    if (!contienePalabra(r.where, QStringLiteral("WHERE")))
        r.where = QLatin1String(" WHERE ") + r.where;
    // The condition goes before GROUP BY / ORDER BY; a WHERE already there is joined with AND.
    const PartesConsulta partes = separarOrden(r.sql);
    QString condicion = r.where;
    if (contienePalabra(partes.cabeza, QStringLiteral("WHERE"))) {
        // The condition's WHERE is dropped only when nothing but blanks comes before it; leading
        // spaces are then skipped and " AND " is put in front. Head "SELECT * FROM t WHERE a=1 "
        // with " WHERE b=2" gives "... WHERE a=1  AND b=2".
        const int w = core::posicionPalabra(condicion, QStringLiteral("WHERE"));
        if (w >= 0 && trimBlanks(condicion.left(w)).isEmpty())
            condicion = condicion.mid(w + 5);
        int i = 0;
        while (i < condicion.size() && condicion.at(i) == QLatin1Char(' '))
            ++i;
        condicion = QLatin1String(" AND ") + condicion.mid(i);
    }
    r.sql = partes.cabeza + condicion;
    if (!partes.orden.isEmpty())
        r.sql += (condicion.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + partes.orden;
    return r;
}

ConsultaArmada armarDesdeDefinicion(const MascaraConsulta& registro, const QString& campoBusqueda,
                                    const QString& where, int top)
{
    // Fields of the fixed-length record can hold characters 0 and 255; they are removed before
    // trimming so that comparisons see only the text.
    const QString fuera0 = QString(QChar(0));
    const QString fuera255 = QString(QChar(255));
    ConsultaArmada r;
    r.where = where;
    r.campoBusqueda = campoBusqueda;
    QString vista = trimBlanks(LibUtilidades::QuitarCaracteres(registro.Vista, fuera0, fuera255));
    // Example: "|CODIGO|DESCRIPCION|" becomes ",CODIGO,DESCRIPCION," and, once both outer commas
    // are cut, "CODIGO,DESCRIPCION".
    QString campos = trimBlanks(LibUtilidades::Reemplazar(registro.ListaCampos, QStringLiteral("|"), QStringLiteral(",")));
    if (campos.startsWith(QLatin1Char(',')))
        campos = campos.mid(1);
    // A list written without the leading "|" ends in a comma as well.
    if (campos.endsWith(QLatin1Char(',')))
        campos = sinUltimo(campos);
    if (trimBlanks(campos).isEmpty())
        campos = QStringLiteral("*");
    // With no search field given, the first listed column becomes the search field
    // ("CODIGO,DESCRIPCION" gives "CODIGO"). A single column or "*" cannot supply one, so
    // faltaConfigurar is set and sql stays empty.
    if (r.campoBusqueda.isEmpty()) {
        if (!campos.contains(QLatin1Char(','))) {
            r.faltaConfigurar = true;
            return r;
        }
        r.campoBusqueda = campos.section(QLatin1Char(','), 0, 0);
    }
    QString condicion = trimBlanks(LibUtilidades::QuitarCaracteres(registro.Condicion, fuera0, fuera255));
    // The definition's own condition takes precedence; the caller's where is used only when the
    // definition has none.
    if (condicion.isEmpty() && !trimBlanks(where).isEmpty())
        condicion = where;
    // When nothing else filters them, customers and suppliers default to rows not marked
    // "Dada_De_Baja", and articles to rows not suspended. The article view is also swapped for
    // VT_MA_ARTICULOS.
    if (igual(vista, QStringLiteral("VT_PROVEEDORES")) || igual(vista, QStringLiteral("VT_CLIENTES"))) {
        if (trimBlanks(condicion).isEmpty())
            condicion = QStringLiteral("Dada_De_Baja = 0");
    } else if (igual(vista, QStringLiteral("V_MA_ARTICULOS"))) {
        vista = QStringLiteral("VT_MA_ARTICULOS");
        if (trimBlanks(condicion).isEmpty())
            condicion = QStringLiteral("SUSPENDIDO = 0");
    }
    const QString w = trimBlanks(condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ");
    // Example: top 1000, fields "CODIGO,DESCRIPCION", view "VT_X" and no condition give "SELECT
    // TOP 1000 CODIGO,DESCRIPCION FROM VT_X  with(nolock)  ORDER BY CODIGO". with(nolock) is a SQL
    // Server table hint.
    const QString inicio = QStringLiteral("SELECT TOP %1 %2 FROM %3").arg(top).arg(campos, vista);
    if (!r.campoBusqueda.isEmpty())
        r.sql = inicio + QLatin1String("  with(nolock) ") + w + condicion + QLatin1String(" ORDER BY ") + r.campoBusqueda;
    else
        r.sql = inicio + QLatin1String(" with(nolock) ") + w + condicion;
    return r;
}

bool necesitaColumnas(const QString& tabla) { return !igual(tabla, QStringLiteral("V_TA_DEPOSITO")); }

ConsultaArmada armarDesdeTabla(const QString& tabla, const QStringList& columnas, const QString& campoBusqueda,
                               const QString& where, int top)
{
    ConsultaArmada r;
    r.where = where;
    r.campoBusqueda = campoBusqueda;
    QString campos;
    // For V_TA_DEPOSITO the field list and search field are fixed; the caller's campoBusqueda is
    // overridden.
    if (!necesitaColumnas(tabla)) {
        campos = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
        r.campoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        const bool conId = igual(tabla, QStringLiteral("v_mv_mutuales")) || igual(tabla, QStringLiteral("V_MV_TROPA_STOCK"));
        // Each column is placed in front of the ones before it, so the list runs opposite to
        // columnas. ID and timestamp columns are kept only for the two tables named above, and
        // there they become the search field. A DESCRIPCION, NOMBRE or DETALLE column, or the
        // first column kept, also sets it, and a later match overwrites an earlier one. Example:
        // ID, CODIGO, DESCRIPCION on another table give "DESCRIPCION,CODIGO", searching
        // DESCRIPCION.
        for (const QString& n : columnas) {
            const bool esId = igual(n, QStringLiteral("ID")) || igual(n, QStringLiteral("FECHAHORA_MODIFICACION"))
                              || igual(n, QStringLiteral("FECHAHORA_GRABACION"));
            const bool esTexto = igual(n, QStringLiteral("DESCRIPCION")) || igual(n, QStringLiteral("NOMBRE"))
                                 || igual(n, QStringLiteral("DETALLE"));
            if (esId) {
                if (!conId)
                    continue;
                r.campoBusqueda = n;
            } else if (esTexto) {
                r.campoBusqueda = n;
            } else if (trimBlanks(campos).isEmpty()) {
                r.campoBusqueda = n;
            }
            campos = n + QLatin1Char(',') + campos;
        }
    }
    // Cuts the trailing comma; when no column was kept, the query selects " * ".
    campos = trimBlanks(campos).isEmpty() ? QStringLiteral(" * ") : sinUltimo(campos);
    const QString condicion = QLatin1Char(' ') + where;
    const QString w = trimBlanks(condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ");
    r.sql = QStringLiteral("SELECT TOP %1 %2 FROM %3").arg(top).arg(campos, tabla) + w + condicion;
    // With no search field there is nothing to order by: "ORDER BY" alone would not run.
    if (!trimBlanks(r.campoBusqueda).isEmpty())
        r.sql += QLatin1String(" ORDER BY ") + r.campoBusqueda;
    return r;
}

std::optional<MascaraConsulta> buscarDefinicion(const QString& ruta, const QString& nombre)
{
    // Each pass reads one record of MascaraConsulta::LargoRegistro bytes. The loop ends at the
    // first matching view, or when a read returns nothing.
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString buscado = trimBlanks(nombre);
    const QString fuera0 = QString(QChar(0));
    const QString fuera255 = QString(QChar(255));
    for (;;) {
        const QByteArray bytes = f.read(MascaraConsulta::LargoRegistro);
        if (bytes.isEmpty())
            return std::nullopt;
        const MascaraConsulta r = MascaraConsulta::fromBytes(bytes);
        if (igual(trimBlanks(LibUtilidades::QuitarCaracteres(r.Vista, fuera0, fuera255)), buscado))
            return r;
    }
}

QString vistaDeConsulta(const QString& sql)
{
    // Finds the first "from" anywhere in the text, letter case ignored. For "SELECT a FROM vt_x
    // WHERE b" the search for a blank starts one character past the blank after "from", so " vt_x"
    // is taken and trimmed to "vt_x".
    const int p = sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    const int desde = p + 4;
    int q = sql.indexOf(QLatin1Char(' '), p + 5);
    if (q < 0)
        q = sql.size();
    return trimBlanks(sql.mid(desde, q - desde));
}

QString narrowLista(const QString& sql, const QString& campo, const QString& texto, bool like, QString* textoEscrito)
{
    const PartesConsulta partes = separarOrden(sql);
    QString prefijo;
    // The prefix qualifies the search column. v_ma_articulos is checked last, so its prefix wins
    // when both appear.
    if (contiene(partes.cabeza, QStringLiteral("stk_ma_articulos.")))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (contiene(partes.cabeza, QStringLiteral("v_ma_articulos.")))
        prefijo = QStringLiteral("v_ma_articulos.");
    const QString union_ = contienePalabra(partes.cabeza, QStringLiteral("where")) ? QStringLiteral(" and ")
                                                                                     : QStringLiteral(" where ");
    QString patron;
    if (like) {
        // With LIKE on, "tornillo 6mm" becomes "%tornillo%6mm%". With it off, "tor*6" becomes
        // "tor%6%", and textoEscrito receives "tor%6".
        patron = QLatin1Char('%') + QString(texto).replace(QLatin1Char(' '), QLatin1Char('%')) + QLatin1Char('%');
    } else {
        const QString escrito = LibUtilidades::Reemplazar(texto, QStringLiteral("*"), QStringLiteral("%"));
        if (textoEscrito)
            *textoEscrito = escrito;
        patron = escrito + QLatin1Char('%');
    }
    return partes.cabeza + union_ + prefijo + campo + QLatin1String(" like ") + literalSql(patron) + QLatin1Char(' ')
           + partes.orden;
}

QString narrowArbol(const QString& sql, const QString& texto)
{
    const PartesConsulta partes = separarOrden(sql);
    const QString union_ = contienePalabra(partes.cabeza, QStringLiteral("where")) ? QStringLiteral(" and ")
                                                                                     : QStringLiteral(" where ");
    return partes.cabeza + union_ + QLatin1String("Descripcion like ") + literalSql(QLatin1Char('%') + texto + QLatin1Char('%'))
           + QLatin1Char(' ') + partes.orden;
}

int nivelStock(double puntoPedido, double stock)
{
    // Examples: order point 0 with stock 5 gives 1; 10 and 15 gives 2; 10 and 5 gives 3. Stock
    // equal to the order point, no stock with no order point, or a negative order point give 4.
    if (puntoPedido == 0 && stock > 0)
        return 1;
    if (puntoPedido > 0 && stock > puntoPedido)
        return 2;
    if (puntoPedido > 0 && stock < puntoPedido)
        return 3;
    return 4;
}

bool valorPorDefecto(const QString& valoresDefault, const QString& valor)
{
    const QString buscado = trimBlanks(valor);
    if (buscado.isEmpty())
        return false;
    // A blank or empty value never matches. "@10" is skipped even when it is asked for, because it
    // is a switch, not a value.
    const QStringList valores = valoresDefault.split(QLatin1Char('|'));
    for (const QString& v : valores) {
        if (igual(trimBlanks(v), buscado) && trimBlanks(v) != QLatin1String("@10"))
            return true;
    }
    return false;
}

ProgramaAlta programaDeAlta(const QString& vistaConsulta)
{
    const QString v = trimBlanks(vistaConsulta);
    // An environment variable, when set and not empty, replaces the default program name.
    auto programa = [](const char* variable, const char* porDefecto) {
        const QString p = qEnvironmentVariable(variable);
        return p.isEmpty() ? QString::fromLatin1(porDefecto) : p;
    };
    const QString tablas = programa("SM_PROGRAMA_TABLAS", "tablas");
    if (igual(v, QStringLiteral("VT_CLIENTES")))
        return {programa("SM_PROGRAMA_CLIPROV", "cliprov"), QStringLiteral("1")};
    if (igual(v, QStringLiteral("VT_PROVEEDORES")))
        return {programa("SM_PROGRAMA_CLIPROV", "cliprov"), QStringLiteral("0")};
    if (igual(v, QStringLiteral("V_TA_Tecnicos")))
        return {programa("SM_PROGRAMA_TECNICOS", "tecnicos"), {}};
    if (igual(v, QStringLiteral("V_TA_VENDEDORES")))
        return {programa("SM_PROGRAMA_VENDEDORES", "vendedores"), {}};
    if (igual(v, QStringLiteral("V_MA_ARTICULOS")) || igual(v, QStringLiteral("VT_MA_ARTICULOS")))
        return {programa("SM_PROGRAMA_ARTICULOS", "articulos"), {}};
    // Any other view opens the tables program, with the trimmed view name as its parameter.
    return {tablas, v};
}

} // namespace lookup
