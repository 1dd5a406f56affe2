// The grid's tool commands: the search (in the page or over every page), the
// page-size box, the sort images and mode menus, the refresh, fit and Excel
// buttons, and the column choice.

#include "grid/QvDbGrid.h"

#include "core/SqlWords.h"
#include "data/DB_Dll.h"
#include "grid/FrmCampos.h"
#include "grid/GridSearch.h"
#include "grid/ModExportarExcel.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using core::trimBlanks;

namespace {

const QString kAviso = QStringLiteral("Aviso al Usuario");
constexpr std::int32_t kColorEncontrado = 0xE8E8C0;  // RGB(192, 232, 232), blue in the high byte

// Runs f for the watched object's events; f returns true to consume one.
class Filtro : public QObject {
public:
    // Parented to the watched object, so the filter is deleted along with it.
    Filtro(QObject* parent, std::function<bool(QEvent*)> f) : QObject(parent), m_f(std::move(f)) {}
    // The watched object is ignored, so one filter can serve several objects, as the page-size
    // filter does for the box and its line edit.
    bool eventFilter(QObject*, QEvent* e) override { return m_f(e); }

private:
    std::function<bool(QEvent*)> m_f;
};

// Calls f on every left-button release over w, which turns any widget into a clickable one.
void alSoltarClic(QWidget* w, std::function<void()> f)
{
    w->installEventFilter(new Filtro(w, [f = std::move(f)](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            f();
        // Never consumes the event, so the widget still receives its own release.
        return false;
    }));
}

} // namespace

// The search button is found by object name. Every toolbar action with non-empty data and no
// submenu sends that data as its key. The first two items of each mode menu send 1 or 2.
void QvDbGrid::wireTools()
{
    auto* buscar = m_Toolbar1->findChild<QToolButton*>(QStringLiteral("BUSCAR"));
    if (buscar)
        connect(buscar, &QToolButton::clicked, this, [this] { Toolbar1_ButtonClick(QStringLiteral("BUSCAR")); });
    for (QAction* a : m_Toolbar1->actions()) {
        // Actions that carry a menu are skipped because their items are wired through the menu
        // loops below.
        if (!a->data().toString().isEmpty() && !a->menu())
            connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->data().toString()); });
    }
    const QList<QAction*> menuBuscar = m_menuBuscar->actions();
    const QList<QAction*> menuOrden = m_menuOrden->actions();
    for (int i = 0; i < 2 && i < menuBuscar.size(); ++i)
        connect(menuBuscar[i], &QAction::triggered, this, [this, i] { Toolbar1_ButtonMenuClick(i + 1); });
    for (int i = 0; i < 2 && i < menuOrden.size(); ++i)
        connect(menuOrden[i], &QAction::triggered, this, [this, i] { Toolbar2_ButtonMenuClick(i + 1); });

    // Enter or Return in the search box runs the search and is consumed; every other key reaches
    // the box.
    m_txtBuscar->installEventFilter(new Filtro(m_txtBuscar, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            QvDbGrid_Buscar();
            return true;
        }
        return false;
    }));

    // activated fires only on the operator's choice, not on setCurrentIndex calls, so refilling
    // the box reads no page.
    connect(m_CboRegistros, &QComboBox::activated, this, [this](int) { CboRegistros_Click(); });
    auto* teclasPagina = new Filtro(m_CboRegistros, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            CboRegistros_KeyDown(13);
            return true;
        }
        // Only digits are typed; Backspace and every other character are dropped.
        if (k->key() == Qt::Key_Backspace)
            return true;
        const QString t = k->text();
        // Consumes a printable character that caracterTamanoPagina rejects; keys without text,
        // such as the arrows, pass through.
        return !t.isEmpty() && t.at(0).isPrint() && !grid::caracterTamanoPagina(t.at(0));
    });
    m_CboRegistros->installEventFilter(teclasPagina);
    // An editable box sends the typed keys to its line edit, so the filter watches that too.
    if (QLineEdit* edit = m_CboRegistros->lineEdit())
        edit->installEventFilter(teclasPagina);

    alSoltarClic(m_ImgOrdenAsc, [this] { ImgOrdenAsc_Click(); });
    alSoltarClic(m_ImgOrdenDesc, [this] { ImgOrdenDesc_Click(); });
    alSoltarClic(m_ImgOrdenN, [this] { ImgOrdenN_Click(); });
    connect(m_cmdColumnas, &QPushButton::clicked, this, &QvDbGrid::cmdColumnas_Click);
}

// ---- search ---------------------------------------------------------------------------------------

void QvDbGrid::QvDbGrid_Buscar()
{
    // An empty search box asks for the text in a prompt. Mode 1 marks matches in the shown page
    // only; any other mode adds a condition to the filter and counts and pages again.
    QString texto = trimBlanks(m_txtBuscar->text());
    const QString campo = m_CboFiltroCampo->currentText();
    if (texto.isEmpty())
        texto = platform::prompt().InputBox(
            QStringLiteral("Campo seleccionado: ") + campo + QStringLiteral("\r\n")
            + QStringLiteral("Ingrese el texto que desea buscar para el campo seleccionado: "));
    const bool todos = campo.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) == 0;
    if (m_query.find == 1) {
        buscarEnPagina(texto, todos, campo);
    } else {
        grid::BusquedaInput in;
        in.texto = texto;
        in.todos = todos;
        for (int c = 1; c < MsFlexGrid->Cols(); ++c)
            in.encabezados << MsFlexGrid->TextMatrix(0, c);
        in.campo = campo;
        in.posicionCampo = m_CboFiltroCampo->currentIndex() - 1;
        in.columnasFecha = m_ColumnasFecha;
        in.dialecto = m_query.dialect;
        const grid::BusquedaResultado r = grid::condicionBusqueda(m_query.equivalencias, in);
        if (r.fechaInvalida) {
            platform::prompt().MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."),
                                      platform::msgstyle::Information, kAviso);
            return;
        }
        m_query.filtroBusqueda = grid::acumularFiltro(m_query.filtroBusqueda, r.condicion);
        // A zero count makes CargarPaginas count again under the new filter.
        m_CantidadRegistros = 0;
        m_CancelarCarga = false;
        CargarPaginas();
    }
    // Not reached after an invalid date, so the typed text stays for correction.
    m_txtBuscar->clear();
}

// Colours every matching cell through the current cell, so the cursor ends on the last match. Only
// the first header equal to campo, ignoring case, is searched; when none matches, nothing happens.
void QvDbGrid::buscarEnPagina(const QString& texto, bool todos, const QString& campo)
{
    auto probar = [&](int r, int c) {
        if (!MsFlexGrid->TextMatrix(r, c).contains(texto, Qt::CaseInsensitive))
            return;
        MsFlexGrid->setCol(c);
        MsFlexGrid->setRow(r);
        MsFlexGrid->setCellBackColor(kColorEncontrado);
    };
    if (todos) {
        for (int r = 1; r < MsFlexGrid->Rows(); ++r)
            for (int c = 1; c < MsFlexGrid->Cols(); ++c)
                probar(r, c);
        return;
    }
    for (int c = 1; c < MsFlexGrid->Cols(); ++c) {
        if (MsFlexGrid->TextMatrix(0, c).compare(campo, Qt::CaseInsensitive) != 0)
            continue;
        for (int r = 1; r < MsFlexGrid->Rows(); ++r)
            probar(r, c);
        return;
    }
}

// ---- toolbars -------------------------------------------------------------------------------------

void QvDbGrid::Toolbar1_ButtonClick(const QString& key)
{
    // Keys are upper-cased, so toolbar data may use any case.
    const QString k = key.toUpper();
    if (k == QLatin1String("BUSCAR")) {
        QvDbGrid_Buscar();
    } else if (k == QLatin1String("ACTUALIZAR")) {
        // A refresh drops the search filter, so the full query is counted again.
        m_query.filtroBusqueda.clear();
        m_CantidadRegistros = 0;
        m_CancelarCarga = false;
        // The rows are counted and the page read again in the order in use.
        CargarPaginas();
    } else if (k == QLatin1String("AJUSTACOL")) {
        AjustarColumnas();
        emit ColumnasAjustadas();
    } else if (k == QLatin1String("EXCEL")) {
        grid::excel::Opciones o;
        // The text last counted, which includes the search filter and the order.
        o.sentenciaSQL = m_TextoContado;
        if (m_CantidadRegistros > 0)
            o.total = m_CantidadRegistros;  // counted with this very text: no second COUNT
        o.vistaPrevia = true;
        // With a search the select list is the grid's own, whose conversions the embedded engine
        // hands back untyped: the columns keep the types the query declares without it.
        if (!m_query.filtroBusqueda.isEmpty() && m_query.dialect == grid::Dialect::Sqlite)
            o.consultaTipos = m_query.sql;
        o.db = database();
        grid::excel::exportar(o);
    }
}

namespace {
// A click on item 1 or 2 of a mode menu; the new mode, 0 when nothing changes.
int clicMenu(QMenu* menu, int item)
{
    // Returns 0 when the menu has fewer than two items; otherwise marcarItemMenu edits copies of
    // the two texts, which are then written back.
    const QList<QAction*> a = menu->actions();
    if (a.size() < 2)
        return 0;
    QString t1 = a[0]->text(), t2 = a[1]->text();
    const int modo = grid::marcarItemMenu(t1, t2, item);
    a[0]->setText(t1);
    a[1]->setText(t2);
    return modo;
}
} // namespace

// The menu has placed its own marks: the mode is set without marking it again.
void QvDbGrid::Toolbar1_ButtonMenuClick(int item)
{
    // Zero means the mode did not change, so nothing is stored or notified.
    if (const int modo = clicMenu(m_menuBuscar, item)) {
        m_query.find = modo;
        notify("Find");
    }
}

void QvDbGrid::Toolbar2_ButtonMenuClick(int item)
{
    if (const int modo = clicMenu(m_menuOrden, item)) {
        m_query.order = modo;
        notify("Order");
    }
}

// ---- page size and sort ------------------------------------------------------------------------

void QvDbGrid::CboRegistros_KeyDown(int KeyCode)
{
    // Only Enter acts; the filter has already dropped disallowed characters.
    if (KeyCode != 13)
        return;
    const grid::TamanoPagina t = grid::tamanoPaginaDesdeTexto(m_CboRegistros->currentText(), m_query.pageSize);
    // The message is only shown; the value returned alongside it is still applied.
    if (!t.mensaje.isEmpty())
        platform::prompt().MsgBox(t.mensaje, platform::msgstyle::Information, kAviso);
    setPageSize(t.valor);
    m_CancelarCarga = false;
    CargarPaginas();
    MsFlexGrid->setFocus();
}

void QvDbGrid::CboRegistros_Click()
{
    bool ok = false;
    // Text that is not a number keeps the current size, but the pages are still counted and read
    // again.
    const long n = trimBlanks(m_CboRegistros->currentText()).toLong(&ok);
    if (ok)
        setPageSize(n);
    m_CancelarCarga = false;
    CargarPaginas();
}

void QvDbGrid::ImgOrdenN_Click()
{
    elegirOrden(0);
}

// ---- column choice ------------------------------------------------------------------------------

void QvDbGrid::cmdColumnas_Click()
{
    FrmCampos dlg(this);
    // The dialog takes fields separated by "|" with a trailing one: "[A], [B],[C]" becomes
    // "[A]|[B]|[C]|".
    dlg.gCampos = QString(m_CamposOriginales).replace(QStringLiteral(", "), QStringLiteral("|"));
    dlg.gCampos = dlg.gCampos.replace(QLatin1Char(','), QLatin1Char('|')) + QLatin1Char('|');
    dlg.gOrdinalSel = m_OrdinalSel;
    dlg.gCamposSel = m_CamposSelOriginales;
    dlg.exec();
    if (dlg.Cancelar)
        return;
    QString camposSel, originales;
    if (dlg.gCamposSel.isEmpty())
        dlg.gCamposSel = QStringLiteral("*");
    const QString lista = grid::expandirAlias(m_query.equivalencias, dlg.gCamposSel);
    // The probe: one row of the chosen columns tells their names and types.
    platform::Recordset prueba;
    // When the probe does not open, the select list ends up as the key column alone.
    if (database()->AbrirRecordset(QStringLiteral("SELECT TOP 1 ") + lista + QStringLiteral(" FROM ") + m_TablaConsulta,
                                   prueba)) {
        // Every field but the last: the dialog gives the key column back last.
        for (int i = 0; i < prueba.fieldCount() - 1; ++i) {
            const QString n = prueba.Fields(i).Name();
            if (prueba.Fields(i).Type() == platform::adtype::DBTimeStamp) {
                originales += (originales.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) + n + u']';
                // Date columns are converted in the given style: with 103 and a field Fecha this
                // adds " CONVERT(NVARCHAR,[Fecha],103) AS [Fecha]".
                camposSel += (camposSel.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[") : QStringLiteral(", CONVERT(NVARCHAR,["))
                             + n + QStringLiteral("],") + QString::number(m_FormatDate) + QStringLiteral(") AS [") + n
                             + u']';
            } else {
                const QString item = (camposSel.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + n + u']';
                camposSel += item;
                originales += (originales.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + n + u']';
            }
        }
        database()->CierraRecordset(prueba);
    }
    // Same fallback key as CargarGrid, so the selection always ends with the key column.
    const QString clave = m_query.primaryKey.isEmpty() ? QStringLiteral("ID") : m_query.primaryKey;
    camposSel += (camposSel.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    originales += (originales.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    m_query.camposSel = camposSel;
    m_CamposSelOriginales = originales;
    m_OrdinalSel = dlg.gOrdinalSel;
    m_query.campos = dlg.gCamposOrden;
    // Rebuilds the select list, the original names and the filter box from the new selection.
    CargarCampos();
    // The choice is stored only while the column button is shown, the same condition under which
    // LoadQvDBGrid reads it back.
    if (!m_cmdColumnas->isHidden())
        GrabaCampos();
    // Direction 0 also clears m_ordenVigente, so CargarGrid rebuilds the order for the new
    // columns.
    setOrdenSent(0);
    CargarGrid();
}
