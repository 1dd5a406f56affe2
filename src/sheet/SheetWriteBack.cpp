#include "sheet/SheetWriteBack.h"

#include "data/DB_Dll.h"
#include "grid/PageLoader.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TextMatrix.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"
#include "sheet/LevelRules.h"
#include "sheet/SheetQuery.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>


namespace sheet {

namespace {

// A failure the database layer already showed to the operator.
struct YaInformado {};

QString condicionFila(const QString& deposito, const QString& articulo)
{
    return QStringLiteral(" WHERE iddeposito = '") + comillas(deposito) + QStringLiteral("'")
           + QStringLiteral(" and idarticulo = '") + comillas(articulo) + QStringLiteral("'");
}

// The row's warehouse and article, bound after any value the statement sets.
constexpr QLatin1String kCondicionLigada(" WHERE iddeposito = ? and idarticulo = ?");

bool enBlanco(QStringView t)
{
    // Codes are padded on the left: one that ends in something else is not blank.
    if (!t.isEmpty() && !t.back().isSpace())
        return false;
    return t.trimmed().isEmpty();
}

bool esSi(const QString& texto)
{
    return texto.size() == 2 && texto.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool esSi(const QVariant& v)
{
    return esSi(platform::LibUtilidades::ValorTexto(v));
}

} // namespace

int SheetWriteBack::anioActual() const
{
    return m_anioActual != 0 ? m_anioActual : QDate::currentDate().year();
}

// ---- validation ---------------------------------------------------------------------------------

SheetWriteBack::Validacion SheetWriteBack::validar(const QString& columna, const QString& texto) const
{
    Validacion v;
    v.texto = texto;
    const QString campo = columna.trimmed();
    const QString valor = texto.trimmed();
    QString rechazo;
    if (esColumnaNivel(campo)) {
        if (!valor.isEmpty() && !leerNivel(valor).numero)
            rechazo = QStringLiteral("Debe ingresar un valor numérico.");
    } else if (esColumnaDiaMes(campo)) {
        if (!valor.isEmpty()) {
            v.texto = formatoDiaMes(valor);
            if (!esDiaMesValido(v.texto, anioActual()))
                rechazo = QStringLiteral("Debe ingresar un formato valido DDMM.");
        }
    }
    if (!rechazo.isEmpty()) {
        v.aceptado = false;
        platform::prompt().MsgBox(rechazo, 16, QStringLiteral("Aviso al operador..."));
    }
    return v;
}

// ---- write-back ---------------------------------------------------------------------------------

SheetWriteBack::Escritura SheetWriteBack::escribir(const CeldaConfirmada& celda)
{
    Escritura out;
    const QString campo = celda.columna.trimmed();
    const bool nivel = esColumnaNivel(campo);
    if (!nivel && !esColumnaDiaMes(campo)) {
        platform::prompt().MsgBox(QStringLiteral("No se puede Actualizar el campo ") + campo, 64,
                                  QStringLiteral("Aviso al operador"));
        out.resultado = Resultado::SinDestino;
        return out;
    }
    // A row that names no warehouse or article (the empty row of a sheet without
    // results, an article with no warehouse) has no place in the table.
    if (enBlanco(celda.deposito) || enBlanco(celda.articulo)) {
        platform::prompt().MsgBox(QStringLiteral("No se puede actualizar.\r\nLa fila no indica Depósito y Artículo: "
                                                 "el valor no se grabó."),
                                  64, QStringLiteral("AVISO AL USUARIO"));
        out.respuesta = platform::vbIgnore;
        return out;
    }
    const QString texto = celda.texto.trimmed();
    QString valor;
    if (nivel) {
        if (texto.isEmpty()) {
            valor = QStringLiteral("0");
        } else if (const NivelLeido& n = leerNivel(texto); n.numero) {
            if (n.sql.isEmpty())
                m_nivelLeido.sql = DB_Dll::SQLValue(*n.numero, QStringLiteral("@"));
            valor = m_nivelLeido.sql;
        } else {
            valor = DB_Dll::SQLValue(texto, QStringLiteral("@"));
        }
    } else {
        valor = texto.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'") + comillas(texto) + QStringLiteral("'");
    }
    if (escribirNivel(celda, valor, out))
        out.resultado = Resultado::Escrito;
    if (m_ceder)
        m_ceder();
    else
        platform::prompt().DoEvents();
    return out;
}

const SheetWriteBack::NivelLeido& SheetWriteBack::leerNivel(const QString& texto) const
{
    NivelLeido& n = m_nivelLeido;
    const QLocale locale;
    if (!n.valido || n.texto != texto || n.locale != locale) {
        n.texto = texto;
        n.locale = locale;
        n.numero = numeroNivel(texto, locale);
        n.sql.clear();
        n.valido = true;
    }
    return n;
}

bool SheetWriteBack::escribirNivel(const CeldaConfirmada& celda, const QString& valorSql, Escritura& out)
{
    const QString columna = celda.columna.trimmed();
    const bool nivel = esColumnaNivel(columna);
    for (;;) {
        platform::Connection& cnn = *m_db.gCnn;
        long colorNuevo = 0;
        try {
            cnn.BeginTrans();
            if (escribirPreparado(cnn, celda, valorSql, colorNuevo)) {
                cnn.CommitTrans();
                out.color = colorNuevo;
                return true;
            }
            const QString donde = condicionFila(celda.deposito, celda.articulo);
            if (nivel) {
                platform::Recordset rs;
                if (!m_db.AbrirRecordset(QStringLiteral("select * from V_TA_SEFRINO") + donde, rs, nullptr,
                                         platform::adOpenDynamic, platform::adLockOptimistic, -1, true))
                    throw YaInformado{};
                if (!rs.BOF()) {
                    if (!celda.campoMarca.isEmpty()) {
                        const bool marcado = celda.color == ColorMarcado;
                        rs.Fields(celda.campoMarca).setValue(marcado ? QStringLiteral("NO") : QStringLiteral("SI"));
                        colorNuevo = marcado ? ColorSinMarca : ColorMarcado;
                    }
                    rs.Update();
                } else {
                    rs.AddNew();
                    rs.Fields(QStringLiteral("IdDeposito")).setValue(celda.deposito);
                    rs.Fields(QStringLiteral("IdArticulo")).setValue(celda.articulo);
                    if (!celda.campoMarca.isEmpty()) {
                        rs.Fields(celda.campoMarca).setValue(QStringLiteral("SI"));
                        colorNuevo = ColorMarcado;
                    }
                    rs.Update();
                }
                m_db.CierraRecordset(rs);
            }
            {
                platform::Recordset rs;
                if (!m_db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_SEFRINO") + donde, rs, nullptr,
                                         platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
                    throw YaInformado{};
                const bool falta = rs.BOF();
                m_db.CierraRecordset(rs);
                if (falta)
                    cnn.Execute(QStringLiteral("INSERT INTO V_TA_SEFRINO  (IDDEPOSITO, IDARTICULO) ")
                                    + QStringLiteral(" Values('") + comillas(celda.deposito) + QStringLiteral("', '")
                                    + comillas(celda.articulo) + QStringLiteral("')"),
                                nullptr, -1);
            }
            cnn.Execute(QStringLiteral("UPDATE V_TA_SEFRINO SET ") + columna + QStringLiteral(" = ") + valorSql + donde,
                        nullptr, -1);
            cnn.CommitTrans();
            out.color = colorNuevo;
            return true;
        } catch (const YaInformado&) {
            deshacer(cnn);
            // The data layer asked and acted on the answer itself; what it was is not
            // known here, so a caller that loops goes on as after Ignore.
            out.respuesta = platform::vbIgnore;
            return false;
        } catch (const std::exception& e) {
            deshacer(cnn);
            const int respuesta = platform::g_LibUtilidades().TratarError(e, 18, QStringLiteral("UpdateaCampo"));
            if (respuesta == platform::vbRetry)
                continue;
            out.respuesta = respuesta == platform::vbIgnore ? platform::vbIgnore : platform::vbAbort;
            return false;
        }
    }
}

bool SheetWriteBack::escribirPreparado(platform::Connection& cnn, const CeldaConfirmada& celda,
                                       const QString& valorSql, long& colorNuevo)
{
    if (m_via != Via::Automatica || !cnn.isSqlite())
        return false;
    const Contexto& ctx = contexto(cnn);
    if (ctx.oracle)
        return false;
    const QString columna = celda.columna.trimmed();
    const bool nivel = esColumnaNivel(columna);
    // The mark's column is named in the statement: only the two the table has.
    const QString& marca = nombreMarca(celda.campoMarca);
    if (nivel && !marca.isEmpty() && marca != QLatin1String("minvisto") && marca != QLatin1String("maxvisto"))
        return false;
    const QVariantList claves{celda.deposito, celda.articulo};
    QVariantList fila;
    QList<int> largos;
    try {
        cnn.executePrepared(ctx.existe, claves, &fila);
        if (fila.isEmpty())
            largos = cnn.preparedTextLengths(ctx.lectura);
    } catch (const std::exception&) {
        // Nothing was written: the general way reads the row again and tells what fails.
        return false;
    }
    if (fila.isEmpty()) {
        if (!nivel) {
            cnn.executePrepared(QStringLiteral("INSERT INTO V_TA_SEFRINO  (IDDEPOSITO, IDARTICULO)  Values(?, ?)"),
                                claves);
        } else {
            // The general way refuses a code or mark longer than its column, with its
            // own message: such a row goes that way.
            const int largoMarca = largos.value(marca == QLatin1String("maxvisto") ? 3 : 2);
            auto cabe = [](const QString& texto, int largo) { return largo <= 0 || texto.size() <= largo; };
            if (largos.size() != 4 || !cabe(celda.deposito, largos.at(0)) || !cabe(celda.articulo, largos.at(1))
                || (!marca.isEmpty() && !cabe(QStringLiteral("SI"), largoMarca)))
                return false;
            if (marca.isEmpty()) {
                cnn.executePrepared(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO) VALUES (?, ?)"),
                                    claves);
            } else {
                cnn.executePrepared(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, ") + marca
                                        + QStringLiteral(") VALUES (?, ?, 'SI')"),
                                    claves);
                colorNuevo = ColorMarcado;
            }
        }
    } else if (nivel && !marca.isEmpty()) {
        const bool marcado = celda.color == ColorMarcado;
        cnn.executePrepared(asignacion(m_asignaMarca, marca, QStringLiteral("?")),
                            {marcado ? QStringLiteral("NO") : QStringLiteral("SI"), celda.deposito, celda.articulo});
        colorNuevo = marcado ? ColorSinMarca : ColorMarcado;
    }
    if (nivel) {
        // A level is a number the program wrote out (valorSql), never the typed text:
        // the statement is kept for that number, as a fill-down writes one value on every row.
        cnn.executePrepared(asignacion(m_asignaNivel, columna, valorSql), claves);
    } else {
        const QString texto = celda.texto.trimmed();
        cnn.executePrepared(QStringLiteral("UPDATE V_TA_SEFRINO SET ") + columna + QStringLiteral(" = ?")
                                + kCondicionLigada,
                            {texto.isEmpty() ? QVariant() : QVariant(texto), celda.deposito, celda.articulo});
    }
    return true;
}

const QString& SheetWriteBack::asignacion(Asignacion& a, const QString& columna, const QString& valor)
{
    if (a.sql.isEmpty() || a.columna != columna || a.valor != valor) {
        a.columna = columna;
        a.valor = valor;
        a.sql = QStringLiteral("UPDATE V_TA_SEFRINO SET ") + columna + QStringLiteral(" = ") + valor + kCondicionLigada;
    }
    return a.sql;
}

const QString& SheetWriteBack::nombreMarca(const QString& campo)
{
    if (!m_marcaLeida || m_marcaCampo != campo) {
        m_marcaLeida = true;
        m_marcaCampo = campo;
        m_marcaNombre = campo.trimmed().toLower();
    }
    return m_marcaNombre;
}

const SheetWriteBack::Contexto& SheetWriteBack::contexto(platform::Connection& cnn)
{
    Contexto& c = m_contexto;
    if (c.valido && c.esAdmin == m_db.gEsAdmin && c.conexion == cnn.ConnectionString)
        return c;
    c.valido = true;
    c.esAdmin = m_db.gEsAdmin;
    c.conexion = cnn.ConnectionString;
    // The general read is translated to Oracle's dialect when the connection text names it.
    c.oracle = cnn.namesOracle();
    // The row is looked for in the table the general read names (after the user's rewriting).
    c.lectura = m_db.SS_TSinonimos(QStringLiteral("SELECT IDDEPOSITO, IDARTICULO, minvisto, maxvisto FROM V_TA_SEFRINO")
                                   + kCondicionLigada);
    c.existe = m_db.SS_TSinonimos(QStringLiteral("SELECT 1 FROM V_TA_SEFRINO") + kCondicionLigada);
    return c;
}

void SheetWriteBack::deshacer(platform::Connection& cnn)
{
    if (!cnn.inTransaction())
        return;
    try {
        cnn.RollbackTrans();
    } catch (const std::exception&) {
        // The failure being handled is what the operator is told about; a rollback that
        // fails as well leaves nothing to add (the connection ends the transaction).
    }
}

// ---- marks --------------------------------------------------------------------------------------

std::optional<SheetWriteBack::Marcas> SheetWriteBack::marcas(const QString& deposito, const QString& articulo)
{
    platform::Recordset rs;
    if (!m_db.AbrirRecordset(QStringLiteral("SELECT MinVISTO,MAXVISTO FROM V_TA_SEFRINO")
                                 + condicionFila(deposito, articulo),
                             rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
        return std::nullopt;
    std::optional<Marcas> out;
    if (!rs.BOF())
        out = Marcas{esSi(rs.value(QStringLiteral("minvisto"))), esSi(rs.value(QStringLiteral("maxvisto"))), true};
    m_db.CierraRecordset(rs);
    return out;
}

namespace {

// The table's codes compare as the engine's NOCASE does: ASCII letters without
// regard to case (folded to lower case), everything else by code point, which
// is the order of UTF-16 units for texts without surrogates.
char16_t plegada(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Four units read as one number: codes share long runs (their left padding, a
// common start), and units that are the same need no folding.
quint64 cuatro(const QChar* p)
{
    quint64 x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

int compararComoTabla(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    qsizetype i = 0;
    while (i + 4 <= n && cuatro(a.data() + i) == cuatro(b.data() + i))
        i += 4;
    for (; i < n; ++i) {
        const char16_t x = plegada(a[i].unicode()), y = plegada(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A text whose order the comparison above does not give (code points beyond
// U+FFFF; a lone surrogate is even stored replaced).
bool tieneSustitutos(QStringView t)
{
    for (QChar c : t)
        if (c.isSurrogate())
            return true;
    return false;
}

// A level row's key (warehouse, article), compared and hashed as the table compares them.
struct ClaveNivel {
    QStringView deposito;
    QStringView articulo;
    bool operator==(const ClaveNivel& o) const
    {
        return deposito.size() == o.deposito.size() && articulo.size() == o.articulo.size()
               && compararComoTabla(deposito, o.deposito) == 0 && compararComoTabla(articulo, o.articulo) == 0;
    }
};

size_t qHash(const ClaveNivel& k, size_t seed = 0)
{
    size_t h = seed ^ 0xcbf29ce484222325ULL;
    for (QStringView t : {k.deposito, k.articulo}) {
        // Codes are padded on the left: equal keys have the same padding, so
        // only what follows it is hashed.
        constexpr quint64 kCuatroBlancos = 0x0020002000200020ULL;
        qsizetype i = 0;
        while (i + 4 <= t.size() && cuatro(t.data() + i) == kCuatroBlancos)
            i += 4;
        while (i < t.size() && t[i] == u' ')
            ++i;
        for (QChar c : t.sliced(i))
            h = (h ^ plegada(c.unicode())) * 0x100000001b3ULL;
        h = (h ^ 0x1F) * 0x100000001b3ULL;
    }
    return h;
}

// The same units (the short texts of a page's keys, compared in place).
bool mismoTexto(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0;
}

QString literal(QStringView t)
{
    return QLatin1Char('\'') + comillas(t.toString()) + QLatin1Char('\'');
}

} // namespace

QList<SheetWriteBack::Marcas> SheetWriteBack::marcasDeColumnas(const platform::TextMatrix& columnas)
{
    QList<Marcas> out;
    if (columnas.cols < 2 || columnas.cells.size() < size_t(columnas.rows) * size_t(columnas.cols))
        return out;
    out.resize(qMax(columnas.rows - 1, 0));
    for (int r = 1; r < columnas.rows; ++r) {
        const QString* c = &columnas.cells[size_t(r) * size_t(columnas.cols)];
        out[r - 1] = Marcas{esSi(c[0]), esSi(c[1]), false};
    }
    return out;
}

std::optional<QList<SheetWriteBack::Marcas>> SheetWriteBack::marcasDePagina(const QList<FilaClave>& filas)
{
    QList<Marcas> out(filas.size());
    // The page's distinct keys: each row points at the first row with its key.
    QHash<ClaveNivel, qsizetype> primera;
    primera.reserve(filas.size());
    std::vector<qsizetype> deFila(size_t(filas.size()), -1);
    QHash<ClaveNivel, bool> vistosDep;
    QStringList depositos;
    QStringView menor, mayor;
    // The range's bounds are found in the embedded engine's order of the codes; a
    // server orders them by its own collation, so there the page's articles are
    // read by name.
    bool porRango = m_db.gCnn && m_db.gCnn->isSqlite();
    // The article of the last row taken: in article order the next rows repeat
    // it (one per warehouse), and a repeated text moves neither bound.
    QStringView anterior;
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const FilaClave& f = filas.at(i);
        const bool repetido = !anterior.isNull() && mismoTexto(f.articulo, anterior);
        if (enBlanco(f.deposito) || (!repetido && enBlanco(f.articulo)))
            continue;
        // One lookup: a new key's slot starts at 0, so rows are kept counted from 1.
        qsizetype& desde1 = primera[ClaveNivel{f.deposito, f.articulo}];
        if (desde1 == 0)
            desde1 = i + 1;
        deFila[size_t(i)] = desde1 - 1;
        if (!vistosDep.contains(ClaveNivel{f.deposito, {}})) {
            vistosDep.insert(ClaveNivel{f.deposito, {}}, true);
            depositos << literal(f.deposito);
        }
        if (repetido)
            continue;
        anterior = f.articulo;
        if (menor.isNull() || compararComoTabla(f.articulo, menor) < 0)
            menor = f.articulo;
        if (mayor.isNull() || compararComoTabla(f.articulo, mayor) > 0)
            mayor = f.articulo;
        porRango = porRango && !tieneSustitutos(f.articulo);
    }
    if (depositos.isEmpty())
        return out;

    // A page in article order holds every level row of its warehouses between its
    // first and last article: one range over the table's key (warehouse, article)
    // reads them. A page whose articles are spread thin (a search, another order)
    // would read far more than its rows that way: past twice as many rows as the
    // page has, the range is left for the page's own articles by name.
    const QString lista = QStringLiteral("IDDEPOSITO,IDARTICULO,MinVISTO,MAXVISTO FROM V_TA_SEFRINO WHERE "
                                         "iddeposito IN (") + depositos.join(QLatin1Char(',')) + QLatin1Char(')');
    enum class Lectura { Leida, Abandonada, Fallida };
    // The page reader's engine path: the rows as texts in one block.
    auto leer = [&](const QString& sql, qsizetype tope) {
        const grid::Page p = grid::PageLoader(&m_db).load(sql, sql, long(qMin<qsizetype>(tope, filas.size())));
        if (!p.opened || p.readFailed)
            return Lectura::Fallida;
        if (!p.hasRows)
            return Lectura::Leida;
        const platform::TextMatrix& m = p.matrix;
        if (m.cols < 5)
            return Lectura::Fallida;
        if (tope > 0 && m.rows - 1 >= tope)
            return Lectura::Abandonada;
        for (int r = 1; r < m.rows; ++r) {
            const QString* c = &m.cells[size_t(r) * size_t(m.cols)];
            const auto it = primera.constFind(ClaveNivel{c[1], c[2]});
            if (it != primera.cend())
                out[*it - 1] = Marcas{esSi(c[3]), esSi(c[4]), true};
        }
        return Lectura::Leida;
    };
    Lectura r = Lectura::Abandonada;
    if (porRango) {
        const qsizetype tope = 2 * filas.size() + 1;
        r = leer(QStringLiteral("SELECT TOP %1 ").arg(tope) + lista + QStringLiteral(" and idarticulo >= ")
                     + literal(menor) + QStringLiteral(" and idarticulo <= ") + literal(mayor),
                 tope);
    }
    if (r == Lectura::Abandonada) {
        QStringList articulos;
        QHash<ClaveNivel, bool> vistosArt;
        for (const FilaClave& f : filas) {
            if (enBlanco(f.deposito) || enBlanco(f.articulo) || vistosArt.contains(ClaveNivel{{}, f.articulo}))
                continue;
            vistosArt.insert(ClaveNivel{{}, f.articulo}, true);
            articulos << literal(f.articulo);
        }
        // Warehouses x articles may pair codes the page does not: those are passed over.
        r = leer(QStringLiteral("SELECT ") + lista + QStringLiteral(" and idarticulo IN (")
                     + articulos.join(QLatin1Char(',')) + QLatin1Char(')'),
                 0);
    }
    if (r == Lectura::Fallida)
        return std::nullopt;
    // Rows that repeat a key take its marks.
    for (qsizetype i = 0; i < filas.size(); ++i)
        if (const qsizetype p = deFila[size_t(i)]; p >= 0 && p != i)
            out[i] = out[p];
    return out;
}

} // namespace sheet
