// Fill-down: the current cell's value copied into every selected row below it,
// each row stored as a confirmed cell is.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "sheet/LevelRules.h"

#include <QElapsedTimer>
#include <QScopeGuard>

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
    // Each row is written here, not through the cell editor, but is given the colour a
    // typed level is confirmed with (the grid whitens a cell when its editor opens on
    // it): a copy always ends marked, never unmarked.
    celda.color = ColorSinMarca;
    // Each stored row shows what the table then holds, not the text copied.
    const QString mostrado =
        sheet::textoGuardado(celda.columna, celda.texto, QvDbGrid1->decimalesMostrados(celda.columna));

    const int generacion = m_generacionGrilla;
    auto hacerActual = [this, columna](int fila) {
        Grilla->setRow(fila);
        Grilla->setCol(columna);
    };
    // The cursor is not moved to each row (moving it costs more than the write).
    // The view goes to the row below the first now and to the last at the end: it
    // ends scrolled where moving down row by row leaves it.
    if (!pasos.run([&] { hacerActual(qMin(desde + 1, hasta)); }))
        return;
    bool ultimaGrabada = false;
    QElapsedTimer ritmo;
    ritmo.start();
    for (int i = desde; i <= hasta; ++i) {
        bool seguir = true;
        ultimaGrabada = false;
        const bool hecho = pasos.run([&] {
            celda.deposito = Grilla->TextMatrix(i, m_col.deposito);
            celda.articulo = Grilla->TextMatrix(i, m_col.articulo);
            // A box about the row is shown with that row current.
            celda.hacerActual = [&hacerActual, i] { hacerActual(i); };
            const auto escrito = m_escritura->escribir(celda);
            // A box about the row let events run: the row is painted only where it still is.
            if (m_tareaCancelada || generacion != m_generacionGrilla)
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
        if (!hecho || !seguir)
            return;
        // Pending events run (the window repaints, a key, a click or a close is seen)
        // at most every m_intervaloEventos ms, not after every row.
        if (ritmo.elapsed() >= m_intervaloEventos) {
            if (!pasos.run([] { platform::prompt().DoEvents(); }))
                return;
            ritmo.restart();
        }
        // Stop when a close cancelled the copying or another page replaced the rows being filled.
        if (m_tareaCancelada || generacion != m_generacionGrilla)
            return;
    }
    // The last row's move, as a confirmed cell makes it from the grid; a row that
    // was not stored keeps the cursor, as the editor keeps it.
    if (!ultimaGrabada)
        return;
    pasos.run([&] {
        hacerActual(hasta);
        Grilla->SetFocus();
        avanzar(Grilla, true);
        platform::prompt().DoEvents();
    });
}
