// The grid's loading: the select list, the count and page list, and the pages,
// through the query state (GridQuery) and the page loader.

#include "grid/QvDbGrid.h"

#include "core/TareaLarga.h"
#include "data/DB_Dll.h"
#include "grid/ColumnChoiceStore.h"
#include "grid/PageLoader.h"
#include "platform/ado/Recordset.h"
#include "platform/Steps.h"
#include "platform/utillib/Globals.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

using namespace grid;

namespace {

constexpr long kButtonFace = static_cast<long>(0x8000000F);

int trataError(const platform::ErrorInfo& e, const QString&)
{
    return platform::g_LibUtilidades().TratarError(e);
}

} // namespace

// ---- loading -------------------------------------------------------------------------------

void QvDbGrid::LoadQvDBGrid()
{
    if (sinPaginacion(m_query.sql)) {
        setColumnas(false);
        setOcultarOrdenar(true);
    }
    m_query.cargarEquivalencias();
    setEnabled(true);
    m_cmdColumnas->setVisible(m_Columnas);
    for (QWidget* w : {static_cast<QWidget*>(m_ImgOrdenN), static_cast<QWidget*>(m_ImgOrdenDesc),
                       static_cast<QWidget*>(m_ImgOrdenAsc), static_cast<QWidget*>(m_Toolbar2)})
        w->setVisible(!m_OcultarOrdenar);
    m_query.sql += QLatin1Char(' ');
    m_TablaConsulta = grid::tablaConsulta(m_query.sql);
    m_CantidadRegistros = 0;
    m_PaginaActual = 1;
    m_UltimaPagina = 0;
    m_ColumnaOrden = 0;
    m_paginaMostrada = 0;
    volverAlOrdenDelHost();
    m_query.filtroBusqueda.clear();
    m_query.condicionWhere.clear();
    m_ColumnasFecha.clear();
    CargarCampos();
    // Without the query's fields (its probe did not open, and the operator has
    // been told why) there is nothing to count or to page: the page query would
    // be one of our own without a select list.
    if (m_query.campos.isEmpty()) {
        MsFlexGrid->Clear();
        mostrarSoloEncabezados({}, true);
        return;
    }
    m_CancelarCarga = false;
    if (!m_cmdColumnas->isHidden())
        LeerCampos();
    CargarPaginas();
}

void QvDbGrid::CargarCampos()
{
    m_CamposOriginales.clear();
    m_CboFiltroCampo->clear();
    m_CboFiltroCampo->addItem(QStringLiteral("Todos"));
    const bool chosen = !trimBlanks(m_query.camposSel).isEmpty();
    m_query.campos.clear();

    QString probe = probeText(m_query.sql);
    const PageLoader db = loader();
    platform::Recordset rs;
    SelectListInput in;
    platform::Steps steps(QString(), trataError);
    bool leidos = false;
    steps.run([&] {
        if (!db.open(probe, rs))
            throw platform::AdoError(platform::adoerr::ObjectClosed,
                                     QStringLiteral("No se pudo leer la lista de campos de la consulta."));
        for (const platform::Field& f : rs.fields())
            in.fields.append(ProbeField{f.Name(), f.Type()});
        leidos = true;
    });
    // Whatever the answer, a probe that did not open gives no list at all: a key
    // column alone would make the count and the page read the failing query again.
    if (!leidos) {
        db.close(rs);
        return;
    }
    in.chosenColumns = chosen;
    in.probeText = probe;
    in.formatDate = m_FormatDate;
    in.primaryKey = m_query.primaryKey;
    in.camposSelOriginales = m_CamposSelOriginales;
    in.exactas = m_ColumnasExactas;
    const SelectList out = buildSelectList(in);
    m_query.campos = out.campos;
    m_CamposOriginales = out.camposOriginales;
    m_ColumnasFecha += out.columnasFecha;
    m_CboFiltroCampo->clear();
    m_CboFiltroCampo->addItems(out.filtroCampos);
    db.close(rs);
}

void QvDbGrid::mostrarSoloEncabezados(const QStringList& names, bool fijarColumnas)
{
    MsFlexGrid->beginBulk();
    if (fijarColumnas) {
        // The ordinal column, one per field and one empty column after them.
        MsFlexGrid->setCols(2);
        MsFlexGrid->setFixedCols(1);
        if (!names.isEmpty())
            MsFlexGrid->setCols(int(names.size()) + 2);
    }
    for (int i = 0; i < names.size(); ++i)
        MsFlexGrid->setTextMatrix(0, i + 1, names.at(i));
    MsFlexGrid->setRows(2);
    for (int c = 0; c < MsFlexGrid->Cols(); ++c)
        MsFlexGrid->setTextMatrix(1, c, QString());
    MsFlexGrid->endBulk();
}

void QvDbGrid::CargarPaginas()
{
    // A close of the window meanwhile ends the load as its cancel button does.
    const core::TareaLarga tarea([this] { CmdCancel_Click(); });
    m_Pbar->setValue(0);
    yieldUi();
    m_Pbar->setValue(30);
    m_CmdCancel->show();
    if (m_CancelarCarga)
        return;

    platform::Steps steps(QString(), trataError);
    m_query.dialect = database()->gCnn->engine();
    if (m_CantidadRegistros == 0) {
        // Counted again: the rows may have moved, and the page boundaries with them.
        m_pager.olvidarLimites();
        m_TextoContado = m_query.countedText();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        yieldUi();
        std::optional<long> contadas;
        const PageLoader db = loader();
        // One COUNT over the query (a procedure's rows are counted): the rows
        // themselves are never fetched.
        const bool seguir = steps.run([&] { contadas = db.count(m_query); });
        yieldUi();
        QApplication::restoreOverrideCursor();
        if (!seguir) {
            m_CmdCancel->hide();
            return;
        }
        const long cantidad = contadas.value_or(0);
        m_CantidadRegistros = cantidad;
        m_conteoVacio = cantidad == 0;
        if (cantidad == 0) {
            m_query.filtroBusqueda.clear();
            // The field names for the headers: the (empty) query itself, opened on
            // the query text so that the data layer's rewriting stays in it.
            QStringList names;
            if (contadas) {
                if (m_TextoContado == m_query.sql) {
                    names = db.fieldNames(m_query.sql);
                } else {
                    QString texto = m_TextoContado;
                    names = db.fieldNames(texto);
                }
            }
            mostrarSoloEncabezados(names, true);
            yieldUi();
        }
    }

    m_Pbar->setValue(70);
    const long paginas = m_CantidadRegistros == 0 ? 0 : pageCount(m_CantidadRegistros, m_query.pageSize);
    {
        QSignalBlocker block(m_cboPagSelect);
        m_cboPagSelect->clear();
        QStringList entradas;
        entradas.reserve(paginas);
        for (long n = 1; n <= paginas; ++n)
            entradas << QString::number(n);
        m_cboPagSelect->addItems(entradas);
        m_cboPagSelect->setCurrentIndex(-1);
    }
    m_Pbar->setValue(90);
    if (m_PaginaActual > paginas)
        m_PaginaActual = int(paginas);
    m_UltimaPagina = int(paginas);
    if (m_cboPagSelect->count() == 0) {
        QSignalBlocker block(m_cboPagSelect);
        m_cboPagSelect->addItem(QStringLiteral("1"));
        m_cboPagSelect->setCurrentIndex(-1);
    }
    yieldUi();
    m_Pbar->setValue(100);
    // The page list is new: the current page is read again, whatever its number.
    irAPagina(m_PaginaActual);
    yieldUi();
    m_CmdCancel->hide();
}

void QvDbGrid::irAPagina(int pagina)
{
    m_PaginaActual = pagina;
    MostrarPagina();
    CargarGrid();
}

void QvDbGrid::MostrarPagina()
{
    if (m_PaginaActual == 0)
        m_PaginaActual = 1;
    if (m_UltimaPagina == 0)
        m_UltimaPagina = 1;
    m_lblPaginas->setText(pageCaption(m_PaginaActual, m_UltimaPagina));
    // The box shows the number; only the operator's choice in it reads a page.
    const QSignalBlocker block(m_cboPagSelect);
    if (m_PaginaActual - 1 < m_cboPagSelect->count())
        m_cboPagSelect->setCurrentIndex(m_PaginaActual - 1);
}

void QvDbGrid::cboPagSelect_Click()
{
    // Entry k - 1 is page k.
    irAPagina(m_cboPagSelect->currentIndex() + 1);
}

void QvDbGrid::cmdPrimero_Click()
{
    if (m_PaginaActual >= 2)
        irAPagina(1);
}

void QvDbGrid::cmdAnterior_Click()
{
    if (m_PaginaActual >= 2)
        irAPagina(m_PaginaActual - 1);
}

void QvDbGrid::cmdSiguiente_Click()
{
    if (m_PaginaActual < m_UltimaPagina)
        irAPagina(m_PaginaActual + 1);
}

void QvDbGrid::cmdUltimo_Click()
{
    if (m_PaginaActual < m_UltimaPagina)
        irAPagina(m_UltimaPagina);
}

void QvDbGrid::CargarPagina(int Cual)
{
    // No page has a negative number: such a request changes nothing. The page
    // shown is not read again (page 0 stands for the first).
    if (Cual > m_UltimaPagina || Cual < 0)
        return;
    if (qMax(Cual, 1) == m_PaginaActual) {
        MostrarPagina();
        return;
    }
    irAPagina(qMax(Cual, 1));
}

void QvDbGrid::CargarGrid()
{
    platform::Steps steps(QString(), trataError);
    m_query.dialect = database()->gCnn->engine();
    // The order is built when a load or a sort command asks for it; a page turn
    // and "Actualizar" keep it, wherever the cursor stands.
    if (!steps.run([&] {
            if (!m_ordenVigente) {
                m_ColumnaOrden = MsFlexGrid->Col();
                m_query.ordenar(MsFlexGrid->TextMatrix(0, m_ColumnaOrden));
                m_ordenVigente = true;
            }
            m_StatusOrden->setText(QStringLiteral(" Orden: ") + m_query.orderBy);
        }))
        return;
    m_query.armarWhere();
    m_query.separarCampos();
    if (m_query.primaryKey.isEmpty() && !sinPaginacion(m_query.sql))
        m_query.primaryKey = QStringLiteral("ID");
    const int pagina = m_PaginaActual;

    // From here a failing step is skipped and the load goes on.
    Page page;
    if (m_conteoVacio) {
        // The count found no row: the grid keeps the headers it shows. Reading a
        // page would show the rows of the query without the search just dropped.
        page.outcome = PageOutcome::Empty;
    } else {
        page = loader().pagina(m_query, m_pager, pagina, m_CantidadRegistros);
        m_UltimaConsulta = page.text;
    }
    switch (page.outcome) {
    case PageOutcome::Read:
        m_anexas = std::move(page.hostColumns);
        MsFlexGrid->bindMatrix(page.matrix.rows, page.matrix.cols, std::move(page.matrix.cells));
        m_paginaMostrada = m_PaginaActual;
        break;
    case PageOutcome::Failed:
        // The rows shown stay, and so does the number of their page.
        m_anexas = {};
        if (m_paginaMostrada > 0 && m_paginaMostrada <= m_UltimaPagina && m_paginaMostrada != m_PaginaActual) {
            m_PaginaActual = m_paginaMostrada;
            MostrarPagina();
        }
        break;
    case PageOutcome::Empty:
        m_anexas = {};
        m_paginaMostrada = m_PaginaActual;
        m_query.filtroBusqueda.clear();
        m_CantidadRegistros = 0;
        mostrarSoloEncabezados(page.fieldNames, false);
        break;
    }
    terminarCarga();
}

void QvDbGrid::terminarCarga()
{
    if (!m_AnchoColFijo)
        AjustarColumnas();
    ActualizarControles();
    AsignarOrdinal();
    m_CancelarCarga = false;
    emit GridCargado(m_PaginaActual);
    // A page load runs to its end without yielding, so no frame would show a value
    // between: the bar only goes back to empty (a value set repaints the window
    // there and then).
    m_Pbar->setValue(0);
}

void QvDbGrid::ActualizarControles()
{
    if (m_CboRegistros->currentText().isEmpty() && m_query.pageSize == 0) {
        // Shown, not chosen: no new page list.
        const QSignalBlocker block(m_CboRegistros);
        m_CboRegistros->setCurrentIndex(0);
    } else {
        m_CboRegistros->setEditText(QString::number(m_query.pageSize));
    }
    // The box shows the page just read; it reads none itself.
    if (m_cboPagSelect->currentText().isEmpty()) {
        const int entrada = qMin(m_PaginaActual, m_UltimaPagina) - 1;
        const QSignalBlocker block(m_cboPagSelect);
        if (entrada >= 0 && entrada < m_cboPagSelect->count())
            m_cboPagSelect->setCurrentIndex(entrada);
    }
    if (m_CboFiltroCampo->currentText().isEmpty() && m_CboFiltroCampo->count() > 0)
        m_CboFiltroCampo->setCurrentIndex(0);
    if (m_ColumnaOrden < MsFlexGrid->Cols()) {
        MsFlexGrid->setRow(0);
        MsFlexGrid->setCol(m_ColumnaOrden);
        if (m_query.ordenSent == 1)
            MsFlexGrid->setCellBackColor(217 + (246 << 8) + (210 << 16));
        else if (m_query.ordenSent == 2)
            MsFlexGrid->setCellBackColor(238 + (214 << 8) + (238 << 16));
    }
    for (int c = 0; c < MsFlexGrid->Cols(); ++c)
        if (MsFlexGrid->ColWidth(c) == 0)
            MsFlexGrid->setColWidth(c, anchoTexto(int(MsFlexGrid->TextMatrix(0, c).size()) * 2));
}

void QvDbGrid::AsignarOrdinal()
{
    const long base = long(m_PaginaActual) * m_query.pageSize - m_query.pageSize;
    const int rows = MsFlexGrid->Rows();
    const int cols = MsFlexGrid->Cols();
    MsFlexGrid->beginBulk();
    for (int r = 1; r < rows; ++r) {
        MsFlexGrid->setTextMatrix(r, 0, QString::number(r + base));
        // Every second row of the page, starting with its second.
        if (pColorIntercalado && r % 2 == 0)
            for (int c = 1; c < cols; ++c)
                MsFlexGrid->setCellBackColorAt(r, c, kButtonFace);
    }
    MsFlexGrid->endBulk();
    MsFlexGrid->setColWidth(0, anchoTexto(int(QString::number(rows + base).size()) + 1));
    if (MsFlexGrid->Row() == 0)
        MsFlexGrid->setRow(1);
    MsFlexGrid->SetFocus();
}

void QvDbGrid::AjustarColumnas()
{
    for (int c = 1; c < MsFlexGrid->Cols(); ++c) {
        int n = 0;
        for (int r = 0; r < MsFlexGrid->Rows(); ++r)
            n = qMax(n, int(MsFlexGrid->TextMatrix(r, c).size()));
        const int w = anchoTexto(n);
        // Counted in X's the width can still cut a text (a long number under
        // the narrower rule): it grows to the widest text as drawn.
        MsFlexGrid->setColWidth(c, MsFlexGrid->anchoParaTextos(c, n >= 20 ? w - 600 : w + 500));
    }
}

void QvDbGrid::Inicializa()
{
    MsFlexGrid->Clear();
    setEnabled(false);
    txtEdit->clear();
    txtEdit->hide();
    setOrdenSent(3);
}

void QvDbGrid::ImgOrdenAsc_Click()
{
    elegirOrden(1);
}

void QvDbGrid::ImgOrdenDesc_Click()
{
    elegirOrden(2);
}

void QvDbGrid::elegirOrden(int sentido)
{
    if (!m_ordenDelOperador) {
        m_ordenSentDelHost = m_query.ordenSent;
        m_ordenDelOperador = true;
    }
    setOrdenSent(sentido);
    CargarGrid();
}

void QvDbGrid::volverAlOrdenDelHost()
{
    if (m_ordenDelOperador) {
        m_query.ordenSent = m_ordenSentDelHost;
        m_query.orderBy = m_query.hostOrderBy;
        m_ordenDelOperador = false;
    }
    m_ordenVigente = false;
}


// ---- stored column choice -------------------------------------------------------------------

void QvDbGrid::LeerCampos()
{
    ColumnChoiceStore(database()).leer(m_query.camposSel);
}

void QvDbGrid::GrabaCampos()
{
    ColumnChoiceStore(database()).grabar(m_query.camposSel);
}
