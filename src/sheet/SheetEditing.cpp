// The in-cell editor over the sheet: which column it edits, opening it over a
// cell, the characters it accepts, confirming a cell and moving on by row or
// by column.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "controls/UtilBrim.h"
#include "controls/VirtualKey.h"
#include "core/TareaLarga.h"
#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "grid/TxtEdit.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "platform/utillib/LibControles.h"
#include "sheet/LevelRules.h"

#include <QCheckBox>
#include <QPushButton>

#include <utility>

namespace {

// How the cursor moves once a key in the editor has confirmed its cell: Enter,
// Up and Down as themselves, Tab (either way) as Enter does. 0 for a key that
// does not confirm the cell.
int movimientoTrasConfirmar(int KeyCode)
{
    if (platform::LibControles::EsTeclaAvance(KeyCode) || KeyCode == controls::vk::Tab)
        return controls::vk::Return;
    if (KeyCode == controls::vk::Up || KeyCode == controls::vk::Down)
        return KeyCode;
    return 0;
}

} // namespace

void Frm_V_TA_Sefrino::conectarGrilla()
{
    QvDbGrid* g = QvDbGrid1;
    connect(g, &QvDbGrid::GridCargado, this, [this](int& p) { QvDbGrid1_GridCargado(p); }, Qt::DirectConnection);
    connect(g, &QvDbGrid::MsFlexGridClick, this, [this] { QvDbGrid1_MsFlexGridClick(); }, Qt::DirectConnection);
    connect(g, &QvDbGrid::MsFlexGridDblClick, this, [this] { QvDbGrid1_MsFlexGridDblClick(); },
            Qt::DirectConnection);
    connect(g, &QvDbGrid::MsFlexGridGotFocus, this, [this] { QvDbGrid1_MsFlexGridGotFocus(); },
            Qt::DirectConnection);
    connect(g, &QvDbGrid::MsFlexGridEnterCell, this, [this] { QvDbGrid1_MsFlexGridEnterCell(); },
            Qt::DirectConnection);
    connect(g, &QvDbGrid::MSFlexGridKeyDown, this, [this](int& k, int& s) { QvDbGrid1_MSFlexGridKeyDown(k, s); },
            Qt::DirectConnection);
    connect(g, &QvDbGrid::MSFlexGridKeyPress, this, [this](int& k) { QvDbGrid1_MSFlexGridKeyPress(k); },
            Qt::DirectConnection);
    connect(g, &QvDbGrid::MSFlexGridLeaveCell, this, [this] { QvDbGrid1_MSFlexGridLeaveCell(); },
            Qt::DirectConnection);
    connect(g, &QvDbGrid::txtEditGotFocus, this, [this] { QvDbGrid1_txtEditGotFocus(); }, Qt::DirectConnection);
    connect(g, &QvDbGrid::txtEditKeyDown, this, [this](int& k, int& s) { QvDbGrid1_txtEditKeyDown(k, s); },
            Qt::DirectConnection);
    connect(g, &QvDbGrid::txtEditKeyPress, this, [this](int& k) { QvDbGrid1_txtEditKeyPress(k); },
            Qt::DirectConnection);
}

// ---- column of the editor -----------------------------------------------------------------------

void Frm_V_TA_Sefrino::TextPropiedades(QWidget* Texto, int Columna)
{
    if (!Texto)
        return;
    if (!sheet::mismoNombre(Texto->objectName(), QLatin1String("TxtEdit1")))
        return;
    auto* editor = qobject_cast<grid::TxtEdit*>(Texto);
    if (!editor || !Grilla)
        return;
    const QString encabezado = Grilla->TextArray(Columna);
    editor->setDataField(encabezado);
    editor->setTag(sheet::tagDeColumna(encabezado));
}

bool Frm_V_TA_Sefrino::EsColumnaEditable(int Columna) const
{
    return Columna >= 0
           && (Columna == m_col.minimo || Columna == m_col.maximo || Columna == m_col.ddmmDesde
               || Columna == m_col.ddmmHasta || Columna == m_col.minimoDdmm || Columna == m_col.maximoDdmm);
}

// ---- opening the editor -------------------------------------------------------------------------

void Frm_V_TA_Sefrino::MsflexGridEdt(grid::MsFlexGrid* MsFlexGrid, grid::TxtEdit* Edt, int KeyAscii)
{
    if (!sheet::esNombreEditable(Edt->DataField())) {
        // A character typed on a cell that takes none goes to the row's first
        // level cell: typed ahead after Down (column 0), it is neither dropped
        // nor followed by the next key alone.
        const int nivel = primeraColumnaEditable();
        if (KeyAscii <= 32 || nivel < 0) {
            avanzar(MsFlexGrid, false);
            return;
        }
        MsFlexGrid->setCol(nivel);
        TextPropiedades(Edt, MsFlexGrid->Col());
    }
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        Edt->setText(MsFlexGrid->Text());
        Edt->setSelStart(1000);
    } else {
        Edt->setText(QString(QChar(KeyAscii)));
        Edt->setSelStart(1);
    }
    Edt->Move(MsFlexGrid->Left() + MsFlexGrid->CellLeft(), MsFlexGrid->Top() + MsFlexGrid->CellTop(),
              MsFlexGrid->CellWidth(), MsFlexGrid->CellHeight());
    if (Edt == Editor)
        m_celdaEditada = {MsFlexGrid->Row(), MsFlexGrid->Col(), MsFlexGrid->CellBackColor(), m_generacionGrilla};
    Edt->setVisible(true);
    Edt->raise();
    TextPropiedades(Edt, MsFlexGrid->Col());
    desplazar(MsFlexGrid);
    Edt->SetFocus();
}

// ---- moving on ----------------------------------------------------------------------------------

// The move is made here and now, not posted as a key: the keys the clerk typed
// while the cell was being stored wait in the queue behind it, and each reaches
// the cell it was typed for.
void Frm_V_TA_Sefrino::avanzar(grid::MsFlexGrid* MsFlexGrid, bool desdeEditor)
{
    if (ChkAbajo->isChecked()) {
        bajar(MsFlexGrid, MsFlexGrid->Col());
        return;
    }
    if (MsFlexGrid->Col() == Grilla->Cols() - 2) {
        // From the last level column back to the first one of the next row.
        bajar(MsFlexGrid, desdeEditor ? MsFlexGrid->Col() - 1 : 1);
        return;
    }
    // Right, over hidden columns, as the arrow key goes; the last column stays.
    if (const int c = MsFlexGrid->shownColFrom(MsFlexGrid->Col() + 1, 1); c >= 0)
        MsFlexGrid->setCol(c);
}

void Frm_V_TA_Sefrino::bajar(grid::MsFlexGrid* MsFlexGrid, int columna)
{
    if (MsFlexGrid->Row() < MsFlexGrid->Rows() - 1) {
        MsFlexGrid->setRow(MsFlexGrid->Row() + 1);
        MsFlexGrid->setCol(columna);
        return;
    }
    // The page's last row: on to the first row of the next page, as the page
    // turn goes; on the sheet's last row nothing follows, and the clerk hears it.
    const int pagina = QvDbGrid1->PaginaActual();
    if (MsFlexGrid != Grilla || pagina >= QvDbGrid1->UltimaPagina()) {
        platform::prompt().Beep();
        return;
    }
    const int fila = MsFlexGrid->Row(), columnaAntes = MsFlexGrid->Col();
    QvDbGrid1->CargarPagina(pagina + 1);
    if (QvDbGrid1->PaginaActual() != pagina + 1) {
        // The page could not be read (the clerk was told): its rows are still
        // shown, the cursor goes back to the cell it was on.
        MsFlexGrid->setRow(fila);
        MsFlexGrid->setCol(columnaAntes);
        return;
    }
    MsFlexGrid->setRow(1);
    MsFlexGrid->setCol(columna);
}

void Frm_V_TA_Sefrino::desplazar(grid::MsFlexGrid* MsFlexGrid)
{
    if (MsFlexGrid->Height() < MsFlexGrid->CellTop() + MsFlexGrid->CellHeight())
        MsFlexGrid->setTopRow(MsFlexGrid->TopRow() + 1);
}

void Frm_V_TA_Sefrino::EditKeyCode(grid::MsFlexGrid* MsFlexGrid, grid::TxtEdit* Edt, int KeyCode, int /*Shift*/)
{
    platform::Steps pasos(QStringLiteral("EditKeyCode"), [](const platform::ErrorInfo& e, const QString& rutina) {
        return e.Number == 5 ? 5 : tratarError(e, rutina);
    });
    // Focus on the grid puts the editor's text into the cell and hides the editor;
    // done here as well, as focus events do not always arrive (an inactive window).
    // The value was validated and stored before this runs, so the cell may show it.
    auto focoGrilla = [&] {
        struct Confirmado {
            bool& flag;
            explicit Confirmado(bool& f) : flag(f) { flag = true; }
            ~Confirmado() { flag = false; }
        } confirmado(m_editorConfirmado);
        MsFlexGrid->SetFocus();
        if (Edt == Editor && editorAbierto())
            QvDbGrid1_MsFlexGridGotFocus();
    };
    // Every key moves first and lets events run after: a key typed meanwhile
    // lands on the cell moved to, not on the cell just left.
    auto moverEnGrilla = [&](auto mover) {
        return pasos.run(focoGrilla) && !m_tareaCancelada && pasos.run(mover)
               && pasos.run([] { platform::prompt().DoEvents(); });
    };
    switch (KeyCode) {
    case controls::vk::Return:
        if (!moverEnGrilla([&] { avanzar(MsFlexGrid, true); }))
            return;
        break;
    case controls::vk::Escape:
        // The grid takes the focus before the editor is hidden: a hidden focused
        // editor would hand the focus to the next control of the window. The grid's
        // focus handler hides it unconfirmed, its text not copied into the cell.
        if (!pasos.run([&] { MsFlexGrid->SetFocus(); }) || !pasos.run([&] {
                if (Edt == Editor)
                    cerrarEditor();
                else
                    Edt->setVisible(false);
            }))
            return;
        break;
    case controls::vk::Up:
        if (!moverEnGrilla([&] {
                if (MsFlexGrid->Row() > MsFlexGrid->FixedRows())
                    MsFlexGrid->setRow(MsFlexGrid->Row() - 1);
            }))
            return;
        break;
    case controls::vk::Down:
        if (!moverEnGrilla([&] { bajar(MsFlexGrid, 0); }))
            return;
        break;
    default:
        break;
    }
    pasos.run([&] { desplazar(MsFlexGrid); });
}

void Frm_V_TA_Sefrino::InicializaGrids()
{
    platform::Steps pasos(QStringLiteral("InicializaGrids"), tratarError);
    if (!pasos.run([&] { Grilla->Clear(); }) || !pasos.run([&] { Grilla->setCols(1); }))
        return;
    pasos.run([&] { Grilla->setRows(2); });
    hallarColumnas();
}

// ---- grid events --------------------------------------------------------------------------------

void Frm_V_TA_Sefrino::QvDbGrid1_MsFlexGridClick()
{
    ControlActual = Editor;
    TextPropiedades(Editor, Grilla->Col());
}

void Frm_V_TA_Sefrino::QvDbGrid1_MsFlexGridDblClick()
{
    ControlActual = Editor;
    MsflexGridEdt(Grilla, Editor, 32);
}

void Frm_V_TA_Sefrino::QvDbGrid1_MsFlexGridGotFocus()
{
    ControlActual = Editor;
    TextPropiedades(Editor, Grilla->Col());
    if (!EsColumnaEditable(Grilla->Col()))
        CmdCompletar->setEnabled(false);
    if (Editor->Tag().toString().isEmpty())
        UtilBrim1->setConsultaEnabled(false);
    cerrarEditor();
}

void Frm_V_TA_Sefrino::cerrarEditor()
{
    if (!editorAbierto())
        return;
    // Only a confirmed (validated and stored) value goes into the cell, as the table
    // now holds it. Text left in the editor by a click elsewhere, or refused, was
    // never stored: the cell keeps showing what the table holds, so the sheet never
    // shows a level it does not have.
    if (!m_editorConfirmado) {
        ocultarEditor();
        return;
    }
    const QString columna = Editor->DataField();
    Grilla->setText(sheet::textoGuardado(columna, Editor->Text(), QvDbGrid1->decimalesMostrados(columna)));
    Editor->setVisible(false);
    m_celdaEditada = {};
}

bool Frm_V_TA_Sefrino::editorAbierto() const
{
    return Editor && Editor->Visible();
}

void Frm_V_TA_Sefrino::ocultarEditor()
{
    Editor->setVisible(false);
    // The editor's focus whitened the cell; a mark painted there since (a page's
    // marks) is newer than the colour kept and stays.
    const CeldaEditada c = std::exchange(m_celdaEditada, {});
    if (c.generacion == m_generacionGrilla && c.fila >= 0 && c.fila < Grilla->Rows() && c.columna < Grilla->Cols()
        && Grilla->cellBackColorAt(c.fila, c.columna) == ColorSinMarca)
        Grilla->setCellBackColorAt(c.fila, c.columna, c.color);
}

int Frm_V_TA_Sefrino::primeraColumnaEditable() const
{
    int primera = -1;
    for (int c : {m_col.minimo, m_col.maximo, m_col.ddmmDesde, m_col.ddmmHasta, m_col.minimoDdmm, m_col.maximoDdmm})
        if (c >= 0 && (primera < 0 || c < primera))
            primera = c;
    return primera;
}

void Frm_V_TA_Sefrino::QvDbGrid1_MsFlexGridEnterCell()
{
    ControlActual = Editor;
    TextPropiedades(Editor, Grilla->Col());
    UtilBrim1->setConsultaEnabled(consultaOfrecida(Editor));
    const int col = Grilla->Col();
    CmdCompletar->setEnabled(EsColumnaEditable(col) && col != m_col.ddmmHasta && col != m_col.ddmmDesde);
}

void Frm_V_TA_Sefrino::QvDbGrid1_MSFlexGridKeyDown(int& /*KeyCode*/, int& /*Shift*/)
{
    ControlActual = Editor;
    TextPropiedades(Editor, Grilla->Col());
}

void Frm_V_TA_Sefrino::QvDbGrid1_MSFlexGridKeyPress(int& KeyAscii)
{
    ControlActual = Editor;
    MsflexGridEdt(Grilla, Editor, KeyAscii);
}

void Frm_V_TA_Sefrino::QvDbGrid1_MSFlexGridLeaveCell()
{
    cerrarEditor();
}

void Frm_V_TA_Sefrino::QvDbGrid1_txtEditGotFocus()
{
    TextPropiedades(Editor, Grilla->Col());
    ControlActual = Editor;
}

void Frm_V_TA_Sefrino::QvDbGrid1_txtEditKeyDown(int& KeyCode, int& /*Shift*/)
{
    ControlActual = Editor;
    // The keys the cell acts on go no further: not into the text, not to the grid
    // (which would move its cursor a second time), and Tab not to the next control.
    if (KeyCode == controls::vk::Escape) {
        // Esc gives the typed text up: nothing is checked or stored.
        KeyCode = 0;
        EditKeyCode(Grilla, Editor, controls::vk::Escape, 0);
        return;
    }
    const int movimiento = movimientoTrasConfirmar(KeyCode);
    if (movimiento == 0)
        return;
    KeyCode = 0;
    CampoValida(ControlActual);
    if (CampoConError)
        return;
    // A box about the store and the move back to the grid let events run: a close
    // of the window meanwhile waits until the cell is done.
    const core::TareaLarga tarea([this] { m_tareaCancelada = true; });
    // A value that could not be stored keeps the editor open with the typed text.
    if (!UpdateaCampo(Editor) || m_tareaCancelada)
        return;
    EditKeyCode(Grilla, Editor, movimiento, 0);
}

void Frm_V_TA_Sefrino::QvDbGrid1_txtEditKeyPress(int& KeyAscii)
{
    if (KeyAscii == 13)
        KeyAscii = 0;
    ControlActual = Editor;
    if (Grilla->Col() > 0 && (KeyAscii == ',' || KeyAscii == '.')) {
        const QString separador = platform::LibControles::SeparadorDecimal();
        if (!separador.isEmpty())
            KeyAscii = separador.at(0).unicode();
        const QString texto = Editor->Text().trimmed();
        for (QChar c : texto)
            if (c.unicode() == KeyAscii) {
                KeyAscii = 0;
                break;
            }
    }
}
