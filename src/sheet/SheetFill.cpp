// Fill-down: the current cell's value copied into every selected row below it,
// each row confirmed as if typed; and the column finder the sheet uses.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "grid/TxtEdit.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"

#include <functional>
#include <utility>

namespace {

// While a fill-down runs, whatever would show a box or let events run first has
// an editor that is open unseen put on screen, focused, where it stands when
// each row is shown: the operator sees and answers what a shown row gives.
class PromptDeRelleno final : public platform::Prompt {
public:
    explicit PromptDeRelleno(std::function<void()> antes) : m_previo(&platform::prompt()), m_antes(std::move(antes))
    {
        platform::setPrompt(this);
    }
    ~PromptDeRelleno() override
    {
        if (&platform::prompt() == this)
            platform::setPrompt(m_previo);
    }
    PromptDeRelleno(const PromptDeRelleno&) = delete;
    PromptDeRelleno& operator=(const PromptDeRelleno&) = delete;

    int MsgBox(const QString& text, int style, const QString& title) override
    {
        m_antes();
        return m_previo->MsgBox(text, style, title);
    }
    QString InputBox(const QString& text, const QString& title, const QString& defaultText, bool password) override
    {
        m_antes();
        return m_previo->InputBox(text, title, defaultText, password);
    }
    QString OpenFileName(const platform::FileDialogRequest& request) override
    {
        m_antes();
        return m_previo->OpenFileName(request);
    }
    QString SaveFileName(const platform::FileDialogRequest& request) override
    {
        m_antes();
        return m_previo->SaveFileName(request);
    }
    bool OpenDocument(const QString& path) override
    {
        m_antes();
        return m_previo->OpenDocument(path);
    }
    qint64 StartProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) override
    {
        m_antes();
        return m_previo->StartProgram(program, arguments, workingDirectory);
    }
    void SendKeys(const QString& keys, QWidget* origin) override
    {
        m_antes();
        m_previo->SendKeys(keys, origin);
    }
    void DoEvents() override
    {
        m_antes();
        m_previo->DoEvents();
    }
    // The wait cursor runs no events and paints nothing in the window.
    void showBusy(bool busy) override { m_previo->showBusy(busy); }

private:
    platform::Prompt* m_previo;
    std::function<void()> m_antes;
};

} // namespace

int Frm_V_TA_Sefrino::ColId(const QString& ColumnName) const
{
    if (!Grilla)
        return -1;
    // The sheet asks for the same few columns many times per cell; the answers hold
    // until the headers change (a page load, the column choice, a reset).
    if (m_columnasDe != Grilla->headerGeneration()) {
        m_columnas.clear();
        m_columnasVistas.clear();
        m_columnasDe = Grilla->headerGeneration();
    }
    const auto vista = m_columnasVistas.constFind(quintptr(ColumnName.constData()));
    if (vista != m_columnasVistas.cend() && vista->nombre.size() == ColumnName.size())
        return vista->columna;
    int encontrada = -1;
    if (const auto it = m_columnas.constFind(ColumnName); it != m_columnas.cend()) {
        encontrada = *it;
    } else {
        for (int i = 0; i < Grilla->Cols(); ++i)
            if (ColumnName.compare(Grilla->TextArray(i), Qt::CaseInsensitive) == 0) {
                encontrada = i;
                break;
            }
        m_columnas.insert(ColumnName, encontrada);
    }
    // Names built anew on each call would each take a place: the places are few.
    if (m_columnasVistas.size() >= kColumnasVistas)
        m_columnasVistas.clear();
    m_columnasVistas.insert(quintptr(ColumnName.constData()), {ColumnName, encontrada});
    return encontrada;
}

void Frm_V_TA_Sefrino::CmdCompletar_Click()
{
    // One fill-down at a time: a click or key while it yields between rows does not start another.
    if (m_completando || !m_cargado)
        return;
    const int respuesta = platform::prompt().MsgBox(
        QStringLiteral("Muy importante...\r\nEsta opcion copia el contenido el primer campo seleccionado, al resto de "
                       "los campos seleccionados\r\n-Esta seguro de Continuar...?"),
        36, QStringLiteral("Atención!"));
    if (respuesta != platform::vbYes)
        return;
    m_completando = true;
    // The grid's table (its cells, headers, scroll bars and the editor over it) is
    // repainted while events run, at most every 100 ms, and once at the end: the
    // rows are stored at the engine's pace and the operator still sees the copying
    // advance. The rest of the window, the grid's bars included, does not change
    // meanwhile and is not painted again.
    tablaEnPausa(true);
    m_ritmo.start();
    // The view is scrolled to the cursor at each yield and from the last row on,
    // not on every row: where it ends is where following each row would leave it
    // (rows of one height, moving down), and the view is never painted between.
    // The first two rows move as typed ones do (the cursor starts on the first, so
    // the second is the first move): a view the operator scrolled away from the
    // selection comes back to it there, as it would by following every row.
    const bool seguia = Grilla->hasAutoScroll();
    auto seguirCursor = [this, seguia] {
        m_scrollDiferido = false;
        Grilla->setAutoScroll(seguia);
        if (seguia)
            Grilla->scrollTo(Grilla->currentIndex());
    };
    struct AlTerminar {
        Frm_V_TA_Sefrino* w;
        std::function<void()> seguirCursor;
        ~AlTerminar()
        {
            w->mostrarEditor();
            w->Grilla->setViewCurrentLater(false);
            w->m_completando = false;
            w->m_ultimaFilaRelleno = false;
            seguirCursor();
            w->tablaEnPausa(false);
        }
    } alTerminar{this, seguirCursor};
    PromptDeRelleno avisos([this] {
        mostrarEditor();
        Grilla->setViewCurrentLater(false);
    });
    platform::Steps pasos(QStringLiteral("Aviso al operador"), tratarError);
    QString valor;
    int columna = 0, desde = 0, hasta = -1;
    const int generacion = m_generacionGrilla;
    const bool preparado = pasos.run([&] {
        valor = Grilla->Text();
        Editor->setDataField(Grilla->TextArray(Grilla->Col()));
        columna = Grilla->Col();
        desde = Grilla->Row();
        hasta = Grilla->RowSel();
    });
    // A row refused or not stored leaves the editor open as typed ones do; the rows
    // after it are opened shown as well.
    bool sinMostrar = m_rellenoSinMostrar;
    for (int i = desde; preparado && i <= hasta; ++i) {
        QString anterior;
        bool abortado = false;
        m_ultimaFilaRelleno = i == hasta;
        // The rows between the second and the last (where the view does not follow
        // the cursor): the view's own current cell is brought along when events run,
        // a box is shown, or the last row comes.
        Grilla->setViewCurrentLater(m_rellenoSinMostrar && i > desde + 1 && i < hasta);
        if (m_ultimaFilaRelleno)
            seguirCursor();
        else if (seguia && !m_scrollDiferido && i > desde + 1) {
            m_scrollDiferido = true;
            Grilla->setAutoScroll(false);
        }
        const bool seguir = pasos.run([&] {
            Grilla->setRow(i);
            Grilla->setCol(columna);
        }) && pasos.run([&] {
            anterior = Grilla->TextMatrix(i, columna);
            Grilla->setTextMatrix(i, columna, valor);
        }) && pasos.run([&] {
                                   // The rows between the first and the last, the grid
                                   // holding the focus and not painted: unseen.
                                   m_abrirSinMostrar = sinMostrar && i > desde && i < hasta
                                                       && !Editor->Visible()
                                                       && Grilla->window()->focusWidget() == Grilla;
                                   QvDbGrid1_MsFlexGridDblClick();
                                   m_abrirSinMostrar = false;
                               })
                            && pasos.run([&] {
                                   m_ultimaRespuesta = 0;
                                   int tecla = 13, shift = 0;
                                   QvDbGrid1_txtEditKeyDown(tecla, shift);
                                   // Refused or not stored (the editor is still open): the
                                   // cell goes back to what the table holds for it.
                                   if (editorAbierto()) {
                                       sinMostrar = false;
                                       mostrarEditor();
                                       if (Grilla->Row() == i)
                                           Grilla->setTextMatrix(i, columna, anterior);
                                   }
                                   // A row that could not be stored was answered already
                                   // (Retry was tried on that row): Abort ends the copying,
                                   // Ignore goes on with the next row.
                                   abortado = m_ultimaRespuesta == platform::vbAbort;
                               })
                            && pasos.run([&] {
                                   if (i < hasta) {
                                       cederEventos();
                                       return;
                                   }
                                   // The last row: the window shows the result and its
                                   // posted move is done, as after a typed Enter.
                                   tablaEnPausa(false);
                                   platform::prompt().DoEvents();
                               });
        // Stop when the window is closing or another page replaced the rows being filled.
        if (!seguir || abortado || m_cerrando || generacion != m_generacionGrilla)
            break;
    }
}

void Frm_V_TA_Sefrino::cederEventos()
{
    if (!m_completando) {
        platform::prompt().DoEvents();
        return;
    }
    if (m_ritmo.isValid() && m_ritmo.elapsed() < m_pausaRelleno)
        return;
    mostrarEditor();
    Grilla->setViewCurrentLater(false);
    if (m_scrollDiferido)
        Grilla->scrollTo(Grilla->currentIndex());
    tablaEnPausa(false);
    platform::prompt().DoEvents();
    if (m_completando)
        tablaEnPausa(true);
    m_ritmo.restart();
}

void Frm_V_TA_Sefrino::tablaEnPausa(bool pausa)
{
    if (pausa == m_tablaEnPausa)
        return;
    m_tablaEnPausa = pausa;
    if (pausa) {
        Grilla->setUpdatesEnabled(false);
        Grilla->beginBulk();
        return;
    }
    Grilla->endBulk();
    Grilla->setUpdatesEnabled(true);
    Editor->applyLook();
}
