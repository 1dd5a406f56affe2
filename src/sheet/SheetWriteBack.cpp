// Validation of a confirmed cell, its write to V_TA_SEFRINO with the level
// marks, and the painting of the marked cells of each loaded page.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/MsFlexGrid.h"
#include "grid/TxtEdit.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"
#include "sheet/LevelRules.h"
#include "sheet/SheetQuery.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QString textoDe(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}

QString campoDe(QWidget* w)
{
    if (auto* e = qobject_cast<grid::TxtEdit*>(w))
        return e->DataField();
    return w ? w->property("DataField").toString() : QString();
}

// A failure the database layer already showed to the operator.
struct YaInformado {};

QString condicionFila(const QString& deposito, const QString& articulo)
{
    return QStringLiteral(" WHERE iddeposito = '") + sheet::comillas(deposito) + QStringLiteral("'")
           + QStringLiteral(" and idarticulo = '") + sheet::comillas(articulo) + QStringLiteral("'");
}

} // namespace

// ---- validation ---------------------------------------------------------------------------------

void Frm_V_TA_Sefrino::CampoValida(QWidget* Texto)
{
    CampoConError = false;
    const QString texto = textoDe(Texto).trimmed();
    const QString campo = campoDe(Texto).trimmed();
    QString rechazo;
    if (sheet::esColumnaNivel(campo)) {
        if (!texto.isEmpty() && !sheet::numeroNivel(texto))
            rechazo = QStringLiteral("Debe ingresar un valor numérico.");
    } else if (sheet::esColumnaDiaMes(campo)) {
        if (!texto.isEmpty()) {
            const QString formateado = sheet::formatoDiaMes(texto);
            if (auto* e = qobject_cast<QLineEdit*>(Texto))
                e->setText(formateado);
            if (!sheet::esDiaMesValido(formateado, anioActual()))
                rechazo = QStringLiteral("Debe ingresar un formato valido DDMM.");
        }
    }
    if (!rechazo.isEmpty()) {
        CampoConError = true;
        platform::prompt().MsgBox(rechazo, 16, QStringLiteral("Aviso al operador..."));
    }
}

// ---- write-back ---------------------------------------------------------------------------------

bool Frm_V_TA_Sefrino::UpdateaCampo(QWidget* Txt)
{
    const QString campo = campoDe(Txt).trimmed();
    const bool nivel = sheet::esColumnaNivel(campo);
    const bool diaMes = sheet::esColumnaDiaMes(campo);
    // Nothing is written in the two cases below and the cursor moves on; the text
    // must not stay behind in the cell as if it had been stored (nor replace a
    // warehouse or article code there, which the next write would then use).
    auto noGrabado = [&] {
        if (Txt == Editor)
            Editor->setVisible(false);
        return true;
    };
    if (!nivel && !diaMes) {
        platform::prompt().MsgBox(QStringLiteral("No se puede Actualizar el campo ") + campo, 64,
                                  QStringLiteral("Aviso al operador"));
        return noGrabado();
    }
    const int colDeposito = ColId(QStringLiteral("deposito"));
    const int colArticulo = ColId(QStringLiteral("idarticulo"));
    if (colDeposito < 0 || colArticulo < 0) {
        platform::prompt().MsgBox(QStringLiteral("No se puede actualizar.\r\nPosiblemente falte la columna Depósito, "
                                                 "deberá agregarla para continuar."),
                                  64, QStringLiteral("AVISO AL USUARIO"));
        return noGrabado();
    }
    const int fila = Grilla->Row();
    const QString deposito = Grilla->TextMatrix(fila, colDeposito);
    const QString articulo = Grilla->TextMatrix(fila, colArticulo);
    // A row that names no warehouse or article (the empty row of a sheet without
    // results, an article with no warehouse) has no place in the table.
    if (deposito.trimmed().isEmpty() || articulo.trimmed().isEmpty()) {
        platform::prompt().MsgBox(QStringLiteral("No se puede actualizar.\r\nLa fila no indica Depósito y Artículo: "
                                                 "el valor no se grabó."),
                                  64, QStringLiteral("AVISO AL USUARIO"));
        return false;
    }

    const QString texto = textoDe(Txt).trimmed();
    QString valor;
    if (nivel) {
        if (texto.isEmpty())
            valor = QStringLiteral("0");
        else if (const auto n = sheet::numeroNivel(texto))
            valor = DB_Dll::SQLValue(*n, QStringLiteral("@"));
        else
            valor = DB_Dll::SQLValue(texto, QStringLiteral("@"));
    } else {
        valor = texto.isEmpty() ? QStringLiteral("NULL")
                                : QStringLiteral("'") + sheet::comillas(texto) + QStringLiteral("'");
    }
    // The mark follows the column the cursor is on: the minimum's or the maximum's.
    QString marca;
    if (nivel) {
        if (Grilla->Col() == ColId(QStringLiteral("MINIMO")))
            marca = QStringLiteral("minvisto");
        else if (Grilla->Col() == ColId(QStringLiteral("MAXIMO")))
            marca = QStringLiteral("maxvisto");
    }

    long colorNuevo = 0;
    const bool escrito = escribirNivel(campo, deposito, articulo, valor, marca, colorNuevo);
    if (escrito && !marca.isEmpty())
        Grilla->setCellBackColor(colorNuevo);
    platform::prompt().DoEvents();
    return escrito;
}

// The mark, the row when it is missing and the value, as one unit: after a
// failure the table holds the old state, never a mark without its value.
bool Frm_V_TA_Sefrino::escribirNivel(const QString& columna, const QString& deposito, const QString& articulo,
                                     const QString& valorSql, const QString& campoMarca, long& colorNuevo)
{
    DB_Dll* db = g_DB_Dll();
    const bool nivel = sheet::esColumnaNivel(columna);
    const QString donde = condicionFila(deposito, articulo);
    for (;;) {
        platform::Connection& cnn = *db->gCnn;
        try {
            cnn.BeginTrans();
            if (nivel) {
                platform::Recordset rs;
                if (!db->AbrirRecordset(QStringLiteral("select * from V_TA_SEFRINO") + donde, rs, nullptr,
                                        platform::adOpenDynamic, platform::adLockOptimistic, -1, true))
                    throw YaInformado{};
                if (!rs.BOF()) {
                    if (!campoMarca.isEmpty()) {
                        const bool marcado = Grilla->CellBackColor() == ColorMarcado;
                        rs.Fields(campoMarca).setValue(marcado ? QStringLiteral("NO") : QStringLiteral("SI"));
                        colorNuevo = marcado ? ColorSinMarca : ColorMarcado;
                    }
                    rs.Update();
                } else {
                    rs.AddNew();
                    rs.Fields(QStringLiteral("IdDeposito")).setValue(deposito);
                    rs.Fields(QStringLiteral("IdArticulo")).setValue(articulo);
                    if (!campoMarca.isEmpty()) {
                        rs.Fields(campoMarca).setValue(QStringLiteral("SI"));
                        colorNuevo = ColorMarcado;
                    }
                    rs.Update();
                }
                db->CierraRecordset(rs);
            }
            {
                platform::Recordset rs;
                if (!db->AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_SEFRINO") + donde, rs, nullptr,
                                        platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
                    throw YaInformado{};
                const bool falta = rs.BOF();
                db->CierraRecordset(rs);
                if (falta)
                    cnn.Execute(QStringLiteral("INSERT INTO V_TA_SEFRINO  (IDDEPOSITO, IDARTICULO) ")
                                    + QStringLiteral(" Values('") + sheet::comillas(deposito) + QStringLiteral("', '")
                                    + sheet::comillas(articulo) + QStringLiteral("')"),
                                nullptr, -1);
            }
            cnn.Execute(QStringLiteral("UPDATE V_TA_SEFRINO SET ") + columna + QStringLiteral(" = ") + valorSql + donde,
                        nullptr, -1);
            cnn.CommitTrans();
            return true;
        } catch (const YaInformado&) {
            if (cnn.inTransaction())
                try { cnn.RollbackTrans(); } catch (const std::exception&) {}
            return false;
        } catch (const std::exception& e) {
            if (cnn.inTransaction())
                try { cnn.RollbackTrans(); } catch (const std::exception&) {}
            if (platform::g_LibUtilidades().TratarError(e, 18, QStringLiteral("UpdateaCampo")) == 4)
                continue;
            return false;
        }
    }
}

// ---- marks of a loaded page ---------------------------------------------------------------------

void Frm_V_TA_Sefrino::QvDbGrid1_GridCargado(int& /*PageNumber*/)
{
    ++m_generacionGrilla;
    // A page loaded while the marks are painted (the loop lets the operator work):
    // the running loop starts over on the new page instead of a second loop inside it.
    if (m_pintando) {
        m_repintar = true;
        return;
    }
    if (chkStockMinimo->isChecked() || chkMuestraStock->isChecked()) {
        if (ColId(QStringLiteral("Stock")) == -1 || ColId(QStringLiteral("PuntoPedido")) == -1) {
            platform::prompt().MsgBox(
                QStringLiteral("Imposible mostrar Stock.\r\nPara realizar esta operación es condición obligatoria que "
                               "se encuentren en el Grid los campos ''Stock'' y ''PuntoPedido''"),
                64, QStringLiteral("Aviso al Usuario"));
            chkMuestraStock->setChecked(false);
            chkStockMinimo->setChecked(false);
        }
        return;
    }
    m_pintando = true;
    DB_Dll* db = g_DB_Dll();
    platform::Recordset rs;
    do {
        m_repintar = false;
        // Only a page load moves the columns, and a page load restarts this pass.
        const int colDeposito = ColId(QStringLiteral("deposito"));
        const int colArticulo = ColId(QStringLiteral("idarticulo"));
        const int colMinimo = ColId(QStringLiteral("MINIMO"));
        const int colMaximo = ColId(QStringLiteral("MAXIMO"));
        if (colDeposito < 0 || colArticulo < 0)
            break;
        for (int r = 1; r < Grilla->Rows(); ++r) {
            platform::prompt().DoEvents();
            if (m_cerrando || m_repintar)
                break;
            if (r >= Grilla->Rows())
                break;
            const QString deposito = Grilla->TextMatrix(r, colDeposito);
            const QString articulo = Grilla->TextMatrix(r, colArticulo);
            if (deposito.trimmed().isEmpty() || articulo.trimmed().isEmpty())
                continue;
            if (!db->AbrirRecordset(QStringLiteral("SELECT MinVISTO,MAXVISTO FROM V_TA_SEFRINO")
                                        + condicionFila(deposito, articulo),
                                    rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
                continue;
            if (!rs.BOF()) {
                // The cell is coloured where it is, without moving the cursor: an editor
                // open meanwhile stays as the operator left it.
                auto pintar = [&](const char* campo, int c) {
                    if (c >= 0
                        && platform::LibUtilidades::ValorTexto(rs.value(QLatin1String(campo)))
                                   .compare(QLatin1String("SI"), Qt::CaseInsensitive)
                               == 0)
                        Grilla->setCellBackColorAt(r, c, ColorMarcado);
                };
                pintar("minvisto", colMinimo);
                pintar("maxvisto", colMaximo);
            }
            db->CierraRecordset(rs);
        }
    } while (m_repintar && !m_cerrando);
    m_pintando = false;
}
