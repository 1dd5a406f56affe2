// Fill-down: the current cell's value copied into every selected row below it,
// each row stored as a confirmed cell is; and the column finder the sheet uses.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "grid/TxtEdit.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "sheet/LevelRules.h"

#include <QScopeGuard>

int Frm_V_TA_Sefrino::ColId(const QString& ColumnName) const
{
    if (!Grilla)
        return -1;
    for (int i = 0; i < Grilla->Cols(); ++i)
        if (ColumnName.compare(Grilla->TextArray(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Frm_V_TA_Sefrino::hallarColumnas()
{
    m_col.deposito = ColId(QStringLiteral("deposito"));
    m_col.articulo = ColId(QStringLiteral("idarticulo"));
    m_col.minimo = ColId(QStringLiteral("MINIMO"));
    m_col.maximo = ColId(QStringLiteral("MAXIMO"));
    m_col.ddmmDesde = ColId(QStringLiteral("DDMM_DESDE"));
    m_col.ddmmHasta = ColId(QStringLiteral("DDMM_HASTA"));
    m_col.minimoDdmm = ColId(QStringLiteral("MINIMO_DDMM"));
    m_col.maximoDdmm = ColId(QStringLiteral("MAXIMO_DDMM"));
}

void Frm_V_TA_Sefrino::CmdCompletar_Click()
{
    // One fill-down at a time: a click or key while it yields between rows does not start another.
    if (m_completando || !m_cargado || !m_escritura)
        return;
    const int respuesta = platform::prompt().MsgBox(
        QStringLiteral("Muy importante...\r\nEsta opcion copia el contenido el primer campo seleccionado, al resto de "
                       "los campos seleccionados\r\n-Esta seguro de Continuar...?"),
        36, QStringLiteral("Atención!"));
    if (respuesta != platform::vbYes)
        return;
    m_completando = true;
    const auto alTerminar = qScopeGuard([this] { m_completando = false; });

    platform::Steps pasos(QStringLiteral("Aviso al operador"), tratarError);
    sheet::CeldaConfirmada celda;
    int columna = 0, desde = 0, hasta = -1;
    if (!pasos.run([&] {
            celda.texto = Grilla->Text();
            columna = Grilla->Col();
            celda.columna = Grilla->TextArray(columna).trimmed();
            Editor->setDataField(Grilla->TextArray(columna));
            desde = Grilla->Row();
            hasta = Grilla->RowSel();
        }))
        return;
    if (desde > hasta)
        return;
    // Every row would refuse the same text for the same column: it is refused once.
    const auto validado = m_escritura->validar(celda.columna, celda.texto);
    if (!validado.aceptado)
        return;
    celda.texto = validado.texto;
    if (sheet::esNombreEditable(celda.columna) && !conColumnasClave())
        return;
    if (sheet::esColumnaNivel(celda.columna))
        celda.campoMarca = columna == m_col.minimo   ? QStringLiteral("minvisto")
                           : columna == m_col.maximo ? QStringLiteral("maxvisto")
                                                     : QString();
    // A confirmation through the editor finds its cell white (the editor whitens it
    // when it takes the focus): a copy always ends marked, never unmarked.
    celda.color = ColorSinMarca;
    // Each stored row shows what the table then holds, not the text copied.
    const QString mostrado =
        sheet::textoGuardado(celda.columna, celda.texto, QvDbGrid1->decimalesMostrados(celda.columna));

    m_ritmo.start();
    const int generacion = m_generacionGrilla;
    bool ultimaGrabada = false;
    int i = desde;
    // The rows are written without moving the cursor to each one (moving it costs
    // more than the write); a box about a row is shown with that row current.
    auto filaActual = [&] {
        Grilla->setRow(i);
        Grilla->setCol(columna);
    };
    m_escritura->setAntesDeAvisar(filaActual);
    const auto sinAviso = qScopeGuard([this] { m_escritura->setAntesDeAvisar({}); });
    // The view ends as if it had followed every row: it goes to the first row
    // the cursor moves to (the one below the current) now, to the last at the end.
    i = qMin(desde + 1, hasta);
    if (!pasos.run(filaActual))
        return;
    i = desde;
    for (; i <= hasta; ++i) {
        bool seguir = true;
        ultimaGrabada = false;
        const bool hecho = pasos.run([&] {
            celda.deposito = Grilla->TextMatrix(i, m_col.deposito);
            celda.articulo = Grilla->TextMatrix(i, m_col.articulo);
            const auto escrito = m_escritura->escribir(celda);
            // Events ran after the write: the row is shown only where it still is.
            if (m_cerrando || generacion != m_generacionGrilla)
                return;
            switch (escrito.resultado) {
            case sheet::SheetWriteBack::Resultado::Escrito:
                Grilla->setTextMatrix(i, columna, mostrado);
                Grilla->setCellBackColorAt(i, columna, escrito.color != 0 ? escrito.color : ColorSinMarca);
                ultimaGrabada = true;
                break;
            case sheet::SheetWriteBack::Resultado::SinDestino:
                seguir = false;
                break;
            case sheet::SheetWriteBack::Resultado::Fallido:
                // Retry was tried on the row: Abort ends the copying, Ignore goes on.
                seguir = escrito.respuesta != platform::vbAbort;
                break;
            }
        });
        // Stop when the window is closing or another page replaced the rows being filled.
        if (!hecho || !seguir || m_cerrando || generacion != m_generacionGrilla)
            return;
    }
    // The last row's move, as a confirmed cell makes it from the grid; a row that
    // was not stored keeps the cursor, as the editor keeps it.
    if (!ultimaGrabada)
        return;
    i = hasta;
    pasos.run([&] {
        filaActual();
        Grilla->SetFocus();
        avanzar(Grilla, true);
        platform::prompt().DoEvents();
    });
}

void Frm_V_TA_Sefrino::cederEventos()
{
    // A fill-down lets events run (and the window repaint) at most every 100 ms.
    if (m_completando && m_ritmo.isValid() && m_ritmo.elapsed() < 100)
        return;
    platform::prompt().DoEvents();
    m_ritmo.restart();
}
