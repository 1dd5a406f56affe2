// The window's life cycle, its controls, the warehouse list, the check boxes,
// the key preview and the toolbar commands.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "controls/UtilBrim.h"
#include "controls/VirtualKey.h"
#include "core/Config.h"
#include "core/Launch.h"
#include "core/Layout.h"
#include "core/Skin.h"
#include "core/TareaLarga.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "grid/TxtEdit.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "platform/utillib/Globals.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The filter boxes: index, key (the box's "clave" and DataField), lookup tag, caption.
struct FilterBox {
    int index;
    const char* key;
    const char* tag;
    const char* caption;
};
const FilterBox kFilterBoxes[] = {
    {0, "CodigoDesde", "Ma_articulos", "Código Desde"},
    {1, "CodigoHasta", "ma_articulos", "Hasta"},
    {7, "Descripcion", "ma_articulosdes", "Descripción"},
    {2, "ProveedorDesde", "vt_proveedores", "Proveedor Desde"},
    {3, "ProveedorHasta", "vt_proveedores", "Hasta"},
    {4, "RubroDesde", "v_ta_rubros", "Rubro Desde"},
    {5, "RubroHasta", "v_ta_rubros", "Hasta"},
    {9, "TipoDesde", "V_TA_TipoArticulo", "Marca Desde"},
    {8, "TipoHasta", "V_TA_TipoArticulo", "Hasta"},
    {10, "FamiliaDesde", "V_TA_Familias", "Familia Desde"},
    {11, "FamiliaHasta", "V_TA_Familias", "Hasta"},
};

// Grid rows that stay in view however small the window gets.
constexpr int kFilasMinimas = 4;
// The grid control's bars and status line, before it was first placed.
constexpr int kAlrededorGrilla = 90;
// Room for the window manager's frame and title around the window.
const QSize kMarcoVentana(16, 48);

// A scrolled panel that asks for its whole content when there is room, and
// yields down to a few lines of it when there is not.
class PanelDesplazable : public QScrollArea {
public:
    explicit PanelDesplazable(QWidget* parent) : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    QSize sizeHint() const override
    {
        const QSize contenido = widget() ? widget()->sizeHint() : QSize();
        return contenido + QSize(2 * frameWidth(), 2 * frameWidth());
    }
    QSize minimumSizeHint() const override
    {
        const int linea = fontMetrics().height();
        return {qMin(sizeHint().width(), 40 * linea), qMin(sizeHint().height(), 6 * linea)};
    }
};

// A check box that asks for the room of the longest of its captions, so that
// changing between them never moves what stands beside it.
class CasillaDeVariosTextos : public QCheckBox {
public:
    CasillaDeVariosTextos(const QStringList& textos, QWidget* parent)
        : QCheckBox(textos.value(0), parent), m_textos(textos)
    {
    }
    QSize sizeHint() const override { return conElMasLargo(QCheckBox::sizeHint()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize conElMasLargo(QSize s) const
    {
        const QFontMetrics fm = fontMetrics();
        int mayor = 0;
        for (const QString& t : m_textos)
            mayor = qMax(mayor, fm.size(Qt::TextShowMnemonic, t).width());
        s.rwidth() += qMax(0, mayor - fm.size(Qt::TextShowMnemonic, text()).width());
        return s;
    }
    QStringList m_textos;
};

// The suite's article-maintenance program, as the launcher finds it in the program folder.
const char* const kProgramaArticulos = "SHELL:Articulos";

} // namespace

int Frm_V_TA_Sefrino::tratarError(const platform::ErrorInfo& e, const QString& rutina)
{
    return platform::g_LibUtilidades().TratarError(e, 18, rutina);
}

Frm_V_TA_Sefrino::Frm_V_TA_Sefrino(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_V_TA_Sefrino"));
    setWindowTitle(QStringLiteral("Planilla Edición de Articulos - Stock Minimos y Maximos"));
    construirControles();
    // What this window keeps of its two controls' design-time properties: the
    // grid as it was placed (every property it always writes, at its placed
    // value), the toolbar nothing but its extent.
    QvDbGrid1->readProperties({{QStringLiteral("SQL"), QString()},
                               {QStringLiteral("PrimaryKey"), QStringLiteral("ID")},
                               {QStringLiteral("PageSize"), 4000},
                               {QStringLiteral("AnchoColFijo"), false},
                               {QStringLiteral("CamposSel"), QString()},
                               {QStringLiteral("Campos"), QString()},
                               {QStringLiteral("OrdinalSel"), QString()},
                               {QStringLiteral("Columnas"), false},
                               {QStringLiteral("OcultarOrdenar"), false},
                               {QStringLiteral("OrderBy"), QString()},
                               {QStringLiteral("OrdenSent"), 0},
                               {QStringLiteral("FormatDate"), 103}});
    UtilBrim1->ReadProperties({});
    conectarEventos();
    vigilarFiltros();
    // Key preview: the window sees every key before its controls.
    vigilarTeclas(this);
    Form_Load();
}

Frm_V_TA_Sefrino::~Frm_V_TA_Sefrino()
{
    // The filter boxes' watcher calls this window's handlers; the focus events
    // that the widget teardown still sends must not reach a half-destroyed window.
    delete findChild<QObject*>(QStringLiteral("VigiaFiltros"), Qt::FindDirectChildrenOnly);
}

void Frm_V_TA_Sefrino::vigilarTeclas(QWidget* w)
{
    w->installEventFilter(this);
    for (QWidget* hijo : w->findChildren<QWidget*>())
        hijo->installEventFilter(this);
}

// ---- controls ---------------------------------------------------------------------------------

void Frm_V_TA_Sefrino::construirControles()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);

    UtilBrim1 = new UtilBrim(this);
    UtilBrim1->setObjectName(QStringLiteral("UtilBrim1"));
    raiz->addWidget(UtilBrim1);

    // Filters, warehouses and commands scroll when the window is too low to show
    // them whole: the grid below keeps its rows at any size the window may take.
    auto* panel = new PanelDesplazable(this);
    panel->setObjectName(QStringLiteral("PanelFiltros"));
    // The panel only scrolls: the keyboard goes to the controls inside it.
    panel->setFocusPolicy(Qt::NoFocus);
    auto* contenido = new QWidget(panel);
    auto* arriba = new QHBoxLayout(contenido);
    arriba->setContentsMargins(0, 0, 0, 0);
    arriba->setSpacing(8);
    panel->setWidget(contenido);
    raiz->addWidget(panel);

    // Filters: pairs "Desde"/"Hasta" on a row each, the description across.
    Frame2 = new QGroupBox(QStringLiteral("Filtros"), contenido);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* filtros = new QGridLayout(Frame2);
    filtros->setHorizontalSpacing(6);
    filtros->setVerticalSpacing(4);
    txtfields.resize(12, nullptr);
    Label1.resize(12, nullptr);
    for (const FilterBox& f : kFilterBoxes) {
        auto* box = new QLineEdit(Frame2);
        box->setObjectName(QStringLiteral("txtfields"));
        box->setProperty("index", f.index);
        // The key names the box for the query builder and for the stored layout alike.
        box->setProperty("clave", QLatin1String(f.key));
        box->setProperty("DataField", QLatin1String(f.key));
        box->setProperty("Tag", QLatin1String(f.tag));
        auto* label = new QLabel(QString::fromUtf8(f.caption), Frame2);
        label->setObjectName(QStringLiteral("Label1"));
        label->setProperty("index", f.index);
        label->setBuddy(box);
        txtfields[f.index] = box;
        Label1[f.index] = label;
    }
    auto fila = [&](int row, int desde, int hasta) {
        filtros->addWidget(Label1[desde], row, 0);
        filtros->addWidget(txtfields[desde], row, 1);
        filtros->addWidget(Label1[hasta], row, 2);
        filtros->addWidget(txtfields[hasta], row, 3);
    };
    fila(0, 0, 1);
    filtros->addWidget(Label1[7], 1, 0);
    filtros->addWidget(txtfields[7], 1, 1, 1, 3);
    fila(2, 2, 3);
    fila(3, 4, 5);
    fila(4, 9, 8);
    fila(5, 10, 11);
    chkStockMinimo = new QCheckBox(QStringLiteral("&Solo artículos con Stock en punto de pedido."), Frame2);
    chkStockMinimo->setObjectName(QStringLiteral("chkStockMinimo"));
    chkMuestraStock = new QCheckBox(QStringLiteral("&Muestra Stock"), Frame2);
    chkMuestraStock->setObjectName(QStringLiteral("chkMuestraStock"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkMuestraStock);
    checks->addSpacing(16);
    checks->addWidget(chkStockMinimo);
    checks->addStretch(1);
    filtros->addLayout(checks, 6, 0, 1, 4);
    filtros->setColumnStretch(1, 1);
    filtros->setColumnStretch(3, 1);
    arriba->addWidget(Frame2, 3);

    // Warehouses with their selection buttons.
    Frame1 = new QGroupBox(contenido);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* depositos = new QVBoxLayout(Frame1);
    Label3 = new QLabel(QStringLiteral("Depositos"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    lstDepositos = new QListWidget(Frame1);
    lstDepositos->setObjectName(QStringLiteral("lstDepositos"));
    lstDepositos->setSelectionMode(QAbstractItemView::MultiSelection);
    // An item ends with its code again after a long run of blanks (the code is read
    // from there); only its beginning is meant to be seen.
    lstDepositos->setTextElideMode(Qt::ElideNone);
    lstDepositos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstDepositos->setMinimumWidth(220);
    Label3->setBuddy(lstDepositos);
    cmdTodo = new QPushButton(QStringLiteral("&Seleccionar"), Frame1);
    cmdTodo->setObjectName(QStringLiteral("cmdTodo"));
    cmdNada = new QPushButton(QStringLiteral("&Deseleccionar"), Frame1);
    cmdNada->setObjectName(QStringLiteral("cmdNada"));
    auto* seleccion = new QHBoxLayout;
    seleccion->addWidget(cmdTodo);
    seleccion->addWidget(cmdNada);
    depositos->addWidget(Label3);
    depositos->addWidget(lstDepositos, 1);
    depositos->addLayout(seleccion);
    arriba->addWidget(Frame1, 2);

    // Commands of the sheet.
    auto* comandos = new QVBoxLayout;
    CmdCargar = new QPushButton(QStringLiteral("&Ejecutar"), contenido);
    CmdCargar->setObjectName(QStringLiteral("CmdCargar"));
    CmdCargar->setDefault(false);
    CmdCompletar = new QPushButton(QStringLiteral("Completar"), contenido);
    CmdCompletar->setObjectName(QStringLiteral("CmdCompletar"));
    CmdExcel = new QPushButton(QStringLiteral("&Exportar"), contenido);
    CmdExcel->setObjectName(QStringLiteral("CmdExcel"));
    ChkAbajo = new CasillaDeVariosTextos({QStringLiteral("&Próxima Columna"), QStringLiteral("&Próxima Fila")},
                                         contenido);
    ChkAbajo->setObjectName(QStringLiteral("ChkAbajo"));
    for (QPushButton* b : {CmdCargar, CmdCompletar, CmdExcel}) {
        b->setMinimumHeight(32);
        b->setAutoDefault(false);
        comandos->addWidget(b);
    }
    comandos->addSpacing(8);
    comandos->addWidget(ChkAbajo);
    comandos->addStretch(1);
    arriba->addLayout(comandos);

    Label2 = new QLabel(QStringLiteral("Recuerde: La información se graba al pulsar Enter en cada campo."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont negrita = Label2->font();
    negrita.setBold(true);
    Label2->setFont(negrita);
    raiz->addWidget(Label2);

    // The grid takes every pixel the window gains or loses.
    QvDbGrid1 = new QvDbGrid(this);
    QvDbGrid1->setObjectName(QStringLiteral("QvDbGrid1"));
    raiz->addWidget(QvDbGrid1, 1);

    LblUsuario = new QLabel(QStringLiteral("."), this);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    raiz->addWidget(LblUsuario);

    QvDbGrid1->setMinimumHeight(altoMinimoGrilla());
    ordenDeTabulacion();
    abrirEnPantalla();
}

void Frm_V_TA_Sefrino::ordenDeTabulacion()
{
    // Tab runs as the window reads: the filter boxes row by row, the check boxes
    // under them, the warehouses with their buttons, then the commands (the grid
    // control follows them, its bars and inner grid in its own reading order).
    // The first box is the first focus stop, so the window opens with the cursor in it.
    QList<QWidget*> orden;
    for (const FilterBox& f : kFilterBoxes)
        orden.append(txtfields[f.index]);
    orden << chkMuestraStock << chkStockMinimo << lstDepositos << cmdTodo << cmdNada << CmdCargar << CmdCompletar
          << CmdExcel << ChkAbajo;
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

int Frm_V_TA_Sefrino::altoMinimoGrilla() const
{
    // The control's bars and status line around its inner grid (as it places them
    // now, or a first estimate before it was ever placed), the inner grid's frame,
    // header, kFilasMinimas rows, one more that may be cut by the edge, and a
    // horizontal scroll bar.
    auto* inner = QvDbGrid1->MsFlexGrid;
    const int alrededor = QvDbGrid1->isVisible() && inner->height() > 0 ? QvDbGrid1->height() - inner->height()
                                                                         : kAlrededorGrilla;
    const int fila = inner->verticalHeader()->defaultSectionSize();
    return qMax(0, alrededor) + 2 * inner->frameWidth() + fila * (kFilasMinimas + 2)
           + inner->horizontalScrollBar()->sizeHint().height();
}

void Frm_V_TA_Sefrino::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window's layout has just placed the grid, and the grid its inner grid.
    const int alto = altoMinimoGrilla();
    if (alto != QvDbGrid1->minimumHeight())
        QvDbGrid1->setMinimumHeight(alto);
}

void Frm_V_TA_Sefrino::abrirEnPantalla()
{
    // The size the sheet was designed for, centred on the screen's free area.
    resize(1380, 860);
    if (QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - QPoint(690, 430));
    dentroDePantalla();
}

void Frm_V_TA_Sefrino::dentroDePantalla()
{
    // Within the screen's free area (the frame and title of the window included),
    // never below what keeps the grid usable.
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect libre = pantalla->availableGeometry();
    const QSize tamano = size().boundedTo(libre.size() - kMarcoVentana).expandedTo(minimumSizeHint());
    if (tamano != size())
        resize(tamano);
    const int x = qMax(libre.left(), qMin(pos().x(), libre.right() + 1 - tamano.width() - kMarcoVentana.width()));
    const int y = qMax(libre.top(), qMin(pos().y(), libre.bottom() + 1 - tamano.height() - kMarcoVentana.height()));
    if (QPoint(x, y) != pos())
        move(x, y);
}

void Frm_V_TA_Sefrino::conectarEventos()
{
    connect(cmdTodo, &QPushButton::clicked, this, [this] { cmdTodo_Click(); });
    connect(cmdNada, &QPushButton::clicked, this, [this] { cmdNada_Click(); });
    // The load and the fill-down let events run; a close meanwhile stops them (closeEvent).
    connect(CmdCargar, &QPushButton::clicked, this, [this] {
        const core::TareaLarga tarea([this] { m_tareaCancelada = true; });
        CmdCargar_Click();
    });
    connect(CmdCompletar, &QPushButton::clicked, this, [this] {
        const core::TareaLarga tarea([this] { m_tareaCancelada = true; });
        CmdCompletar_Click();
    });
    connect(CmdExcel, &QPushButton::clicked, this, [this] { CmdExcel_Click(); });
    // A box's click also follows a value set in code (the restored layout, the stock message).
    connect(chkMuestraStock, &QCheckBox::toggled, this, [this] { chkMuestraStock_Click(); });
    connect(chkStockMinimo, &QCheckBox::toggled, this, [this] { chkStockMinimo_Click(); });
    connect(ChkAbajo, &QCheckBox::toggled, this, [this] { ChkAbajo_Click(); });
    connect(UtilBrim1, &UtilBrim::click, this, [this](QString& BTag) { UtilBrim1_click(BTag); },
            Qt::DirectConnection);
    conectarGrilla();
}

// ---- load and unload ----------------------------------------------------------------------------

void Frm_V_TA_Sefrino::Form_Load()
{
    // With no connection the start-up ends the program; when it returns anyway
    // (an installed end), the window stays unloaded.
    if (!ModGlobal_InicializarSistema())
        return;
    m_cargado = true;
    m_escritura = std::make_unique<sheet::SheetWriteBack>(*g_DB_Dll());
    m_escritura->setAnioActual(m_anioActual);
    ModGlobal_AplicarSkin(this);
    platform::LibUtilidades::PrepararFormulario(this, 0);
    ModGlobal_AsignarIconoFormulario(this);
    Grilla = QvDbGrid1->MsFlexGrid;
    Editor = QvDbGrid1->txtEdit;
    QvDbGrid1->setColumnas(false);
    AsignarDatos();
    UtilBrim1->setReporteEnabled(false);
    UtilBrim1->setCancelarEnabled(false);
    UtilBrim1->setPlanillaEnabled(false);
    UtilBrim1->setGrabarEnabled(false);
    for (const char* clave : {"Stk_Nivel1", "Stk_Nivel2", "Stk_Nivel3", "Stk_Nivel4"}) {
        QString aux;
        ModGlobal_Cfg(QLatin1String(clave), aux);
    }
    ModGlobal_CargarConfiguracionFormulario(this, QString(), QString());
    // A layout saved on a larger screen still opens within this one.
    dentroDePantalla();
}

void Frm_V_TA_Sefrino::closeEvent(QCloseEvent* event)
{
    if (!m_cargado) {
        event->accept();
        return;
    }
    // Keys are dropped from now on, and the page painting, which may run under the
    // grid's own task, stops before touching what the shutdown releases.
    m_cierrePedido = true;
    if (core::TareaLarga::enCurso()) {
        // Asked from inside a task's own event processing: the task ends as its cancel
        // makes it end, and the window closes once it has returned.
        core::TareaLarga::cancelarTodas([ventana = QPointer<Frm_V_TA_Sefrino>(this)] {
            if (ventana)
                ventana->close();
        });
        event->ignore();
        return;
    }
    m_cargado = false;
    platform::Steps pasos(QStringLiteral("Form_Unload"), tratarError);
    if (pasos.run([&] { ModGlobal_GuardarConfiguracionFormulario(this, QString(), QString()); })
        && pasos.run([&] {
               // The database object goes with the shutdown; nothing may write through it after.
               m_escritura.reset();
               ModGlobal_FinalizarSistema();
           })) {
        hide();
        QCoreApplication::quit();
    }
    event->accept();
}

void Frm_V_TA_Sefrino::pedirCierre()
{
    // Never inside the toolbar's signal or a key handler: the close runs once they returned.
    if (m_cierrePedido)
        return;
    m_cierrePedido = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

// ---- warehouse list -----------------------------------------------------------------------------

void Frm_V_TA_Sefrino::AsignarDatos()
{
    platform::Steps pasos(QStringLiteral("AsignarDatos"), tratarError);
    platform::Recordset rs;
    bool abierto = false;
    if (!pasos.run([&] {
            abierto = g_DB_Dll()->AbrirRecordset(QStringLiteral("select iddeposito, descripcion FROM V_TA_DEPOSITO "),
                                                 rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly,
                                                 -1, true);
        }))
        return;
    if (!pasos.run([&] {
            if (!abierto || rs.BOF())
                return;
            rs.MoveFirst();
            lstDepositos->clear();
            while (!rs.EOF()) {
                const QString codigo = platform::LibUtilidades::ValorTexto(rs.value(QStringLiteral("IdDeposito")));
                const QString descripcion =
                    platform::LibUtilidades::ValorTexto(rs.value(QStringLiteral("Descripcion")));
                lstDepositos->addItem(codigo + QLatin1Char(' ') + descripcion + QString(100, QLatin1Char(' '))
                                      + codigo);
                rs.MoveNext();
            }
        }))
        return;
    if (abierto)
        g_DB_Dll()->CierraRecordset(rs);
    if (!pasos.run([&] {
            for (int i = 0; i < lstDepositos->count(); ++i)
                lstDepositos->item(i)->setSelected(true);
        }))
        return;
    pasos.run([&] {
        if (lstDepositos->count() == 0)
            throw std::out_of_range("Subíndice fuera del intervalo");
        lstDepositos->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    });
}

void Frm_V_TA_Sefrino::SeleccionarDepositos(bool Seleccionar)
{
    const int actual = lstDepositos->currentRow();
    for (int i = 0; i < lstDepositos->count(); ++i)
        lstDepositos->item(i)->setSelected(Seleccionar);
    if (actual >= 0)
        lstDepositos->setCurrentRow(actual, QItemSelectionModel::NoUpdate);
}

void Frm_V_TA_Sefrino::cmdTodo_Click() { SeleccionarDepositos(true); }
void Frm_V_TA_Sefrino::cmdNada_Click() { SeleccionarDepositos(false); }

// ---- check boxes --------------------------------------------------------------------------------

void Frm_V_TA_Sefrino::chkMuestraStock_Click()
{
    if (chkMuestraStock->isChecked())
        chkStockMinimo->setChecked(false);
}

void Frm_V_TA_Sefrino::chkStockMinimo_Click()
{
    if (chkStockMinimo->isChecked())
        chkMuestraStock->setChecked(false);
}

void Frm_V_TA_Sefrino::ChkAbajo_Click()
{
    ChkAbajo->setText(ChkAbajo->isChecked() ? QStringLiteral("&Próxima Fila") : QStringLiteral("&Próxima Columna"));
    if (Grilla)
        Grilla->SetFocus();
}

// ---- keys and commands --------------------------------------------------------------------------

bool Frm_V_TA_Sefrino::eventFilter(QObject* watched, QEvent* event)
{
    // A widget placed inside the window later (an editor, a bar) is watched as well.
    if (event->type() == QEvent::ChildAdded) {
        if (auto* hijo = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            vigilarTeclas(hijo);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || event == m_teclaReenviada)
        return QWidget::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this)
        return QWidget::eventFilter(watched, event);
    if (m_cierrePedido)
        return true;  // the window is going: nothing may act on this key any more
    // The preview sees the key where it first arrives, then hands it on itself to
    // that control and its parents. Deciding "first" by the focus would fail when a
    // command opened a box: the focus is elsewhere while the key travels up, and a
    // parent would take the same key for a new one.
    auto* k = static_cast<QKeyEvent*>(event);
    const int code = controls::vkFromQtKey(k->key(), k->modifiers());
    QPointer<QWidget> destino = w;
    // Esc in the open cell editor is the editor's: it gives the cell up and leaves
    // the window open (elsewhere it reaches the toolbar, which closes the window).
    const bool escEnCelda = code == controls::vk::Escape && w == Editor && Editor->Visible();
    if (code != 0 && !escEnCelda)
        Form_KeyDown(code, 0);
    // A command that closed the window keeps the key from reaching what shutdown released.
    if (!m_cierrePedido && destino) {
        QEvent* anterior = m_teclaReenviada;
        m_teclaReenviada = event;
        QCoreApplication::sendEvent(destino, event);
        m_teclaReenviada = anterior;
    }
    event->accept();
    return true;
}

void Frm_V_TA_Sefrino::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    if (!m_cargado)
        return;
    UtilBrim1->KeyAnalisis(static_cast<qint16>(KeyCode));
}

void Frm_V_TA_Sefrino::UtilBrim1_click(QString& BTag)
{
    const QString palabra = BTag.toUpper();
    if (palabra == QLatin1String("NUEVO")) {
        QString parametro = QStringLiteral("@ParametroAdicional=");
        qint64 idProceso = 0;
        ModGlobal_MenuExes(QLatin1String(kProgramaArticulos), parametro, idProceso);
        UtilBrim1->setBorrarEnabled(true);
    } else if (palabra == QLatin1String("CONSULTAR")) {
        CmdConsultar(false);
    } else if (palabra == QLatin1String("CERRAR")) {
        pedirCierre();
    }
}

void Frm_V_TA_Sefrino::PintarFila(long Cual, long Color)
{
    Grilla->setRow(static_cast<int>(Cual));
    for (int c = 1; c < Grilla->Cols(); ++c) {
        Grilla->setCol(c);
        Grilla->setCellBackColor(Color);
    }
}

void Frm_V_TA_Sefrino::setAnioActual(int year)
{
    m_anioActual = year;
    if (m_escritura)
        m_escritura->setAnioActual(year);
}
