#include "sheet/SheetWriteBack.h"

#include "data/DB_Dll.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TextMatrix.h"
#include "platform/ado/Transaction.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"
#include "sheet/LevelRules.h"
#include "sheet/SheetQuery.h"

#include <QDate>
#include <QHash>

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

bool enBlanco(const QString& t)
{
    return t.trimmed().isEmpty();
}

bool esSi(const QString& texto)
{
    return texto.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool esSi(const QVariant& v)
{
    return esSi(platform::LibUtilidades::ValorTexto(v));
}

// Before a box about the cell: the operator sees the row it speaks of.
void avisar(const CeldaConfirmada& celda)
{
    if (celda.hacerActual)
        celda.hacerActual();
}

} // namespace

ColumnaEscrita::ColumnaEscrita(const QString& encabezado)
    : nombre(encabezado.trimmed()), nivel(esColumnaNivel(nombre)), diaMes(!nivel && esColumnaDiaMes(nombre))
{
}

int SheetWriteBack::anioActual() const
{
    return m_anioActual != 0 ? m_anioActual : QDate::currentDate().year();
}

// ---- validation ---------------------------------------------------------------------------------

SheetWriteBack::Validacion SheetWriteBack::validar(const ColumnaEscrita& columna, const QString& texto) const
{
    Validacion v;
    v.texto = texto;
    const QString valor = texto.trimmed();
    QString rechazo;
    if (columna.nivel) {
        if (!valor.isEmpty() && !nivelDecimal(valor))
            rechazo = QStringLiteral("Debe ingresar un valor numérico.");
    } else if (columna.diaMes) {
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
    if (!celda.columna.guardada()) {
        avisar(celda);
        platform::prompt().MsgBox(QStringLiteral("No se puede Actualizar el campo ") + celda.columna.nombre, 64,
                                  QStringLiteral("Aviso al operador"));
        out.resultado = Resultado::SinDestino;
        return out;
    }
    // A row that names no warehouse or article (the empty row of a sheet without
    // results, an article with no warehouse) has no place in the table.
    if (enBlanco(celda.deposito) || enBlanco(celda.articulo)) {
        avisar(celda);
        platform::prompt().MsgBox(QStringLiteral("No se puede actualizar.\r\nLa fila no indica Depósito y Artículo: "
                                                 "el valor no se grabó."),
                                  64, QStringLiteral("AVISO AL USUARIO"));
        out.respuesta = platform::vbIgnore;
        return out;
    }
    const QString texto = celda.texto.trimmed();
    QString valor;
    if (celda.columna.nivel) {
        // Stored as the server stores it: rounded to the column's decimals, by the
        // same reading as the check. A text that is no level is refused as the check
        // refuses it, never written as some other reading of it.
        const std::optional<QString> leido = texto.isEmpty() ? QStringLiteral("0") : nivelDecimal(texto);
        if (!leido) {
            avisar(celda);
            validar(celda.columna, texto);
            out.respuesta = platform::vbIgnore;
            return out;
        }
        valor = *leido;
    } else {
        valor = texto.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'") + comillas(texto) + QStringLiteral("'");
    }
    if (escribirValorYMarca(celda, valor, out))
        out.resultado = Resultado::Escrito;
    return out;
}

bool SheetWriteBack::escribirValorYMarca(const CeldaConfirmada& celda, const QString& valorSql, Escritura& out)
{
    const QString& columna = celda.columna.nombre;
    for (;;) {
        platform::Connection& cnn = *m_db.gCnn;
        long colorNuevo = 0;
        try {
            // The row, its mark and its value are written under one guard: until the
            // commit below, any failure (thrown out of this block) rolls them all back,
            // so the table never holds a mark without its value or a half-made row.
            platform::Transaction tx(cnn);
            if (escribirPreparado(cnn, celda, valorSql, colorNuevo)) {
                tx.commit();
                out.color = colorNuevo;
                return true;
            }
            // The general way's reads tell their own failures: the row is shown first.
            avisar(celda);
            const QString donde = condicionFila(celda.deposito, celda.articulo);
            if (celda.columna.nivel) {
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
            tx.commit();
            out.color = colorNuevo;
            return true;
        } catch (const YaInformado&) {
            // The data layer asked and acted on the answer itself; what it was is not
            // known here, so a caller that loops goes on as after Ignore.
            out.respuesta = platform::vbIgnore;
            return false;
        } catch (const std::exception& e) {
            avisar(celda);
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
    if (m_via != Via::Automatica || cnn.engine() != platform::Engine::Sqlite)
        return false;
    const Contexto& ctx = contexto(cnn);
    const QString& columna = celda.columna.nombre;
    const bool nivel = celda.columna.nivel;
    // The mark's column is named in the statement: only the two the table has.
    const QString marca = celda.campoMarca.trimmed().toLower();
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
        if (nivel) {
            // The general way refuses a code or mark longer than its column, with its
            // own message: such a row goes that way.
            const int largoMarca = largos.value(marca == QLatin1String("maxvisto") ? 3 : 2);
            auto cabe = [](const QString& texto, int largo) { return largo <= 0 || texto.size() <= largo; };
            if (largos.size() != 4 || !cabe(celda.deposito, largos.at(0)) || !cabe(celda.articulo, largos.at(1))
                || (!marca.isEmpty() && !cabe(QStringLiteral("SI"), largoMarca)))
                return false;
        }
        if (!nivel || marca.isEmpty()) {
            cnn.executePrepared(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO) VALUES (?, ?)"),
                                claves);
        } else {
            cnn.executePrepared(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, ") + marca
                                    + QStringLiteral(") VALUES (?, ?, 'SI')"),
                                claves);
            colorNuevo = ColorMarcado;
        }
    } else if (nivel && !marca.isEmpty()) {
        const bool marcado = celda.color == ColorMarcado;
        cnn.executePrepared(QStringLiteral("UPDATE V_TA_SEFRINO SET ") + marca + QStringLiteral(" = ?") + kCondicionLigada,
                            {marcado ? QStringLiteral("NO") : QStringLiteral("SI"), celda.deposito, celda.articulo});
        colorNuevo = marcado ? ColorSinMarca : ColorMarcado;
    }
    if (nivel) {
        // A level is a number the program wrote out (valorSql), never the typed text:
        // the statement is kept for that number, as a fill-down writes one value on every row.
        cnn.executePrepared(QStringLiteral("UPDATE V_TA_SEFRINO SET ") + columna + QStringLiteral(" = ") + valorSql
                                + kCondicionLigada,
                            claves);
    } else {
        const QString texto = celda.texto.trimmed();
        cnn.executePrepared(QStringLiteral("UPDATE V_TA_SEFRINO SET ") + columna + QStringLiteral(" = ?")
                                + kCondicionLigada,
                            {texto.isEmpty() ? QVariant() : QVariant(texto), celda.deposito, celda.articulo});
    }
    return true;
}

const SheetWriteBack::Contexto& SheetWriteBack::contexto(platform::Connection& cnn)
{
    Contexto& c = m_contexto;
    if (c.valido && c.esAdmin == m_db.gEsAdmin && c.conexion == cnn.ConnectionString)
        return c;
    c.valido = true;
    c.esAdmin = m_db.gEsAdmin;
    c.conexion = cnn.ConnectionString;
    // The row is looked for in the table the general read names (after the user's rewriting).
    c.lectura = m_db.SS_TSinonimos(QStringLiteral("SELECT IDDEPOSITO, IDARTICULO, minvisto, maxvisto FROM V_TA_SEFRINO")
                                   + kCondicionLigada);
    c.existe = m_db.SS_TSinonimos(QStringLiteral("SELECT 1 FROM V_TA_SEFRINO") + kCondicionLigada);
    return c;
}

// ---- marks --------------------------------------------------------------------------------------

namespace {

// A warehouse and article as the table's key compares them: letters of the
// ASCII range without regard to case, every other character as it is.
QString claveNivel(const QString& deposito, const QString& articulo)
{
    QString clave = deposito + QChar(0) + articulo;
    for (QChar& c : clave)
        if (c.unicode() < 0x80)
            c = c.toLower();
    return clave;
}

QString literal(const QString& t)
{
    return QLatin1Char('\'') + comillas(t) + QLatin1Char('\'');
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
    // The rows of each key (a key may repeat on a page), and the page's codes.
    QHash<QString, QList<qsizetype>> filasDeClave;
    QStringList depositos, articulos;
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const FilaClave& f = filas.at(i);
        if (enBlanco(f.deposito) || enBlanco(f.articulo))
            continue;
        filasDeClave[claveNivel(f.deposito, f.articulo)].append(i);
        depositos << literal(f.deposito);
        articulos << literal(f.articulo);
    }
    if (filasDeClave.isEmpty())
        return out;
    depositos.removeDuplicates();
    articulos.removeDuplicates();
    // Warehouses x articles may pair codes the page does not: those are passed over.
    platform::Recordset rs;
    if (!m_db.AbrirRecordset(QStringLiteral("SELECT IDDEPOSITO,IDARTICULO,MinVISTO,MAXVISTO FROM V_TA_SEFRINO WHERE "
                                            "iddeposito IN (")
                                 + depositos.join(QLatin1Char(',')) + QStringLiteral(") and idarticulo IN (")
                                 + articulos.join(QLatin1Char(',')) + QLatin1Char(')'),
                             rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
        return std::nullopt;
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString deposito = platform::LibUtilidades::ValorTexto(rs.value(QStringLiteral("IDDEPOSITO")));
        const QString articulo = platform::LibUtilidades::ValorTexto(rs.value(QStringLiteral("IDARTICULO")));
        const auto it = filasDeClave.constFind(claveNivel(deposito, articulo));
        if (it == filasDeClave.cend())
            continue;
        const Marcas m{esSi(rs.value(QStringLiteral("minvisto"))), esSi(rs.value(QStringLiteral("maxvisto"))), true};
        for (const qsizetype i : *it)
            out[i] = m;
    }
    m_db.CierraRecordset(rs);
    return out;
}

} // namespace sheet
