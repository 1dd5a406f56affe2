// The window's side of a confirmed cell and of the marks: it reads the cell
// and its row from the grid, leaves the checking and writing to the sheet's
// write-back, and paints what comes back.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "grid/TxtEdit.h"
#include "platform/ado/TextMatrix.h"
#include "platform/ui/Prompt.h"
#include "sheet/LevelRules.h"
#include "sheet/SheetWriteBack.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QString textoDeCaja(QWidget* w)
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

} // namespace

void Frm_V_TA_Sefrino::CampoValida(QWidget* Texto)
{
    CampoConError = false;
    if (!m_escritura)
        return;
    const auto v = m_escritura->validar(campoDe(Texto), textoDeCaja(Texto));
    if (auto* e = qobject_cast<QLineEdit*>(Texto); e && v.texto != e->text())
        e->setText(v.texto);
    CampoConError = !v.aceptado;
}

bool Frm_V_TA_Sefrino::UpdateaCampo(QWidget* Txt)
{
    if (!m_escritura)
        return false;
    sheet::CeldaConfirmada celda;
    celda.columna = campoDe(Txt).trimmed();
    celda.texto = textoDeCaja(Txt);
    // Nothing is written in the two cases below and the cursor moves on; the text
    // must not stay behind in the cell as if it had been stored (nor replace a
    // warehouse or article code there, which the next write would then use).
    auto noGrabado = [&] {
        if (Txt == Editor)
            ocultarEditor();
        return true;
    };
    if (sheet::esNombreEditable(celda.columna)) {
        if (!conColumnasClave())
            return noGrabado();
        const int fila = Grilla->Row();
        celda.deposito = Grilla->TextMatrix(fila, m_col.deposito);
        celda.articulo = Grilla->TextMatrix(fila, m_col.articulo);
        // The mark follows the column the cursor is on: the minimum's or the maximum's.
        if (sheet::esColumnaNivel(celda.columna)) {
            if (Grilla->Col() == m_col.minimo)
                celda.campoMarca = QStringLiteral("minvisto");
            else if (Grilla->Col() == m_col.maximo)
                celda.campoMarca = QStringLiteral("maxvisto");
        }
        celda.color = Grilla->CellBackColor();
    }
    const auto escrito = m_escritura->escribir(celda);
    switch (escrito.resultado) {
    case sheet::SheetWriteBack::Resultado::SinDestino:
        return noGrabado();
    case sheet::SheetWriteBack::Resultado::Escrito:
        if (escrito.color != 0)
            Grilla->setCellBackColor(escrito.color);
        return true;
    case sheet::SheetWriteBack::Resultado::Fallido:
        break;
    }
    return false;
}

bool Frm_V_TA_Sefrino::conColumnasClave()
{
    if (m_col.deposito >= 0 && m_col.articulo >= 0)
        return true;
    platform::prompt().MsgBox(QStringLiteral("No se puede actualizar.\r\nPosiblemente falte la columna "
                                             "Depósito, deberá agregarla para continuar."),
                              64, QStringLiteral("AVISO AL USUARIO"));
    return false;
}

// ---- marks of a loaded page ---------------------------------------------------------------------

void Frm_V_TA_Sefrino::QvDbGrid1_GridCargado(int& /*PageNumber*/)
{
    ++m_generacionGrilla;
    hallarColumnas();
    // A page loaded while the marks are painted (a message box of the read runs
    // events): the running pass starts over on the new page instead of a second
    // pass inside it.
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
    if (!m_escritura)
        return;
    m_pintando = true;
    do {
        m_repintar = false;
        // Only a page load moves the columns, and a page load restarts this pass.
        const Columnas col = m_col;
        if (col.deposito < 0 || col.articulo < 0)
            break;
        // The marks of the whole page come with the page itself, else in one short
        // read, and are painted without yielding: pending events run when the
        // load is over, with the marks already on the page.
        std::optional<QList<sheet::SheetWriteBack::Marcas>> marcas;
        const platform::TextMatrix& conLaPagina = QvDbGrid1->anexas();
        if (conLaPagina.rows == Grilla->Rows() && conLaPagina.cols == 2) {
            marcas = sheet::SheetWriteBack::marcasDeColumnas(conLaPagina);
        } else {
            QList<sheet::SheetWriteBack::FilaClave> filas;
            filas.reserve(Grilla->Rows());
            for (int r = 1; r < Grilla->Rows(); ++r)
                filas.append({Grilla->TextMatrix(r, col.deposito), Grilla->TextMatrix(r, col.articulo)});
            marcas = m_escritura->marcasDePagina(filas);
        }
        // A page loaded meanwhile is read again even when this read failed: the
        // page it was for is gone.
        if (!marcas && !m_repintar)
            break;
        if (m_cierrePedido || m_repintar)
            continue;
        // The cells are coloured where they are, without moving the cursor: an
        // editor open meanwhile stays as the operator left it.
        Grilla->beginBulk();
        for (int r = 1; r < Grilla->Rows() && r <= marcas->size(); ++r) {
            const sheet::SheetWriteBack::Marcas& m = marcas->at(r - 1);
            if (m.minimo && col.minimo >= 0)
                Grilla->setCellBackColorAt(r, col.minimo, ColorMarcado);
            if (m.maximo && col.maximo >= 0)
                Grilla->setCellBackColorAt(r, col.maximo, ColorMarcado);
        }
        Grilla->endBulk();
    } while (m_repintar && !m_cierrePedido);
    m_pintando = false;
}
