#include "sheet/SheetWriteBack.h"

#include "data/DB_Dll.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"
#include "sheet/LevelRules.h"
#include "sheet/SheetQuery.h"

#include <QDate>
#include <QSet>

namespace sheet {

namespace {

// A failure the database layer already showed to the operator.
struct YaInformado {};

QString condicionFila(const QString& deposito, const QString& articulo)
{
    return QStringLiteral(" WHERE iddeposito = '") + comillas(deposito) + QStringLiteral("'")
           + QStringLiteral(" and idarticulo = '") + comillas(articulo) + QStringLiteral("'");
}

bool esSi(const QVariant& v)
{
    return platform::LibUtilidades::ValorTexto(v).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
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
        if (!valor.isEmpty() && !numeroNivel(valor))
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
    if (celda.deposito.trimmed().isEmpty() || celda.articulo.trimmed().isEmpty()) {
        platform::prompt().MsgBox(QStringLiteral("No se puede actualizar.\r\nLa fila no indica Depósito y Artículo: "
                                                 "el valor no se grabó."),
                                  64, QStringLiteral("AVISO AL USUARIO"));
        out.respuesta = platform::vbIgnore;
        return out;
    }
    const QString texto = celda.texto.trimmed();
    QString valor;
    if (nivel) {
        if (texto.isEmpty())
            valor = QStringLiteral("0");
        else if (const auto n = numeroNivel(texto))
            valor = DB_Dll::SQLValue(*n, QStringLiteral("@"));
        else
            valor = DB_Dll::SQLValue(texto, QStringLiteral("@"));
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

bool SheetWriteBack::escribirNivel(const CeldaConfirmada& celda, const QString& valorSql, Escritura& out)
{
    const QString columna = celda.columna.trimmed();
    const bool nivel = esColumnaNivel(columna);
    const QString donde = condicionFila(celda.deposito, celda.articulo);
    for (;;) {
        platform::Connection& cnn = *m_db.gCnn;
        long colorNuevo = 0;
        try {
            cnn.BeginTrans();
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
        out = Marcas{esSi(rs.value(QStringLiteral("minvisto"))), esSi(rs.value(QStringLiteral("maxvisto")))};
    m_db.CierraRecordset(rs);
    return out;
}

QString SheetWriteBack::claveMarcas(const QString& deposito, const QString& articulo)
{
    // The table's codes compare without regard to the case of ASCII letters; blanks count.
    auto plegar = [](QString t) {
        for (QChar& c : t)
            if (c.unicode() < 128)
                c = c.toUpper();
        return t;
    };
    return plegar(deposito) + QChar(0x1F) + plegar(articulo);
}

std::optional<QHash<QString, SheetWriteBack::Marcas>> SheetWriteBack::marcasDePagina(const QList<FilaClave>& filas)
{
    // One statement for the page: the level rows of its warehouses and articles,
    // found through the table's key (warehouse, article) as the row-by-row reads were.
    QStringList depositos, articulos;
    QSet<QString> vistosDep, vistosArt;
    for (const FilaClave& f : filas) {
        if (f.deposito.trimmed().isEmpty() || f.articulo.trimmed().isEmpty())
            continue;
        const QString d = claveMarcas(f.deposito, QString()), a = claveMarcas(QString(), f.articulo);
        if (!vistosDep.contains(d)) {
            vistosDep.insert(d);
            depositos << QLatin1Char('\'') + comillas(f.deposito) + QLatin1Char('\'');
        }
        if (!vistosArt.contains(a)) {
            vistosArt.insert(a);
            articulos << QLatin1Char('\'') + comillas(f.articulo) + QLatin1Char('\'');
        }
    }
    QHash<QString, Marcas> out;
    if (depositos.isEmpty())
        return out;
    platform::Recordset rs;
    if (!m_db.AbrirRecordset(QStringLiteral("SELECT IDDEPOSITO,IDARTICULO,MinVISTO,MAXVISTO FROM V_TA_SEFRINO WHERE "
                                            "iddeposito IN (") + depositos.join(QLatin1Char(','))
                                 + QStringLiteral(") and idarticulo IN (") + articulos.join(QLatin1Char(','))
                                 + QLatin1Char(')'),
                             rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
        return std::nullopt;
    while (!rs.EOF()) {
        out.insert(claveMarcas(platform::LibUtilidades::ValorTexto(rs.Fields(0).Value()),
                               platform::LibUtilidades::ValorTexto(rs.Fields(1).Value())),
                   Marcas{esSi(rs.Fields(2).Value()), esSi(rs.Fields(3).Value())});
        rs.MoveNext();
    }
    m_db.CierraRecordset(rs);
    return out;
}

} // namespace sheet
