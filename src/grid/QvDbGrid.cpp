#include "grid/QvDbGrid.h"

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Recordset.h"
#include "platform/Steps.h"
#include "platform/ui/VirtualKey.h"
#include "platform/utillib/Globals.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <sqlite3.h>

#include <algorithm>

using namespace grid;

namespace {

constexpr int kTw = grid::MsFlexGrid::TwipsPerPixel;
constexpr long kCyan = 0xFFFF00;
constexpr long kWhite = 0xFFFFFF;
constexpr long kButtonFace = static_cast<long>(0x8000000F);
// The page caption keeps its wide blanks; this font needs more room than the
// one the bar was laid out for, so the command bar's later controls move right by this much.
constexpr int kAnchoExtra = 900;

int px(int twips) { return twips / kTw; }

QString pageCaption(int actual, int ultima)
{
    return QStringLiteral("        Página        ") + QString::number(actual) + QStringLiteral(" de ") +
           QString::number(ultima);
}

enum class SortPicture { Natural, Ascending, Descending };

// The 12 x 12 pictures of the sort images: an arrow up, an arrow down, and both
// (no order of its own) in grey.
QPixmap sortPixmap(SortPicture picture)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPolygonF up{QPointF(6, 1), QPointF(11, 6), QPointF(1, 6)};
    const QPolygonF down{QPointF(1, 6), QPointF(11, 6), QPointF(6, 11)};
    switch (picture) {
    case SortPicture::Ascending:
        p.setBrush(QColor(0, 110, 0));
        p.drawPolygon(up.translated(0, 2));
        break;
    case SortPicture::Descending:
        p.setBrush(QColor(140, 0, 140));
        p.drawPolygon(down.translated(0, -2));
        break;
    case SortPicture::Natural:
        p.setBrush(QColor(110, 110, 110));
        p.drawPolygon(up.translated(0, -1));
        p.drawPolygon(down.translated(0, 1));
        break;
    }
    return pm;
}

int trataError(const platform::ErrorInfo& e, const QString&)
{
    return platform::g_LibUtilidades().TratarError(e);
}

// Text of a field value as the grid shows it.
QString textoCelda(const QVariant& v)
{
    if (v.isNull())
        return QString();
    return platform::LibUtilidades::ValorTexto(v);
}

// The page straight from the embedded engine's handle: the same text the data
// layer would run (restricted-user rewriting, then the translation), each value
// turned into the text the recordset path gives it. False when the engine
// refuses the text; the caller then takes the recordset path, which reports.
bool leerPaginaSqlite(const QString& consulta, int& filas, int& columnas, std::vector<QString>& celdas, long reserve)
{
    DB_Dll* db = g_DB_Dll();
    if (!db->gOpenFlag || !db->gCnn || !db->gCnn->isSqlite())
        return false;
    sqlite3* h = db->gCnn->sqliteHandle();
    if (!h)
        return false;
    QByteArray sql;
    try {
        sql = db->gCnn->prepareSql(db->SS_TSinonimos(consulta)).toUtf8();
    } catch (const std::exception&) {
        return false;
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return false;
    }
    const QByteArray resto = QByteArray(tail ? tail : "").trimmed();
    if (!resto.isEmpty() && resto != ";") {
        sqlite3_finalize(st);
        return false;
    }
    const int n = sqlite3_column_count(st);
    columnas = n + 1;
    celdas.clear();
    celdas.reserve(size_t(qBound(1L, reserve + 1, 100001L)) * size_t(columnas));
    // Row 0: the field names; column 0 stays for the row numbers.
    celdas.emplace_back();
    for (int i = 0; i < n; ++i)
        celdas.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
    int rc;
    filas = 1;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        celdas.emplace_back();
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                celdas.push_back(QString::number(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                celdas.push_back(QVariant(sqlite3_column_double(st, i)).toString());
                break;
            case SQLITE_NULL:
                celdas.emplace_back();
                break;
            default:
                celdas.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                   sqlite3_column_bytes(st, i)));
                break;
            }
        }
        ++filas;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

} // namespace

QvDbGrid::QvDbGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QvDbGrid1"));
    buildUi();
    wireEvents();
    // Initialisation: first page, no chosen columns, empty page-size text, disabled
    // until the first load.
    m_PaginaActual = 1;
    m_CamposSel.clear();
    m_CboRegistros->setEditText(QString());
    setEnabled(false);
    resize(px(9030), px(5370));
}

QvDbGrid::~QvDbGrid()
{
    releaseDB_Dll();
}

// ---- constituent controls -----------------------------------------------------------------

void QvDbGrid::buildUi()
{
    MsFlexGrid = new grid::MsFlexGrid(this);
    txtEdit = new grid::TxtEdit(this, MsFlexGrid->viewport());

    m_CmdCancel = new QPushButton(QStringLiteral("Cancelar carga..."), this);
    m_CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    m_CmdCancel->hide();
    m_Pbar = new QProgressBar(this);
    m_Pbar->setObjectName(QStringLiteral("Pbar"));
    m_Pbar->setRange(0, 100);
    m_Pbar->setValue(0);
    m_Pbar->setTextVisible(false);
    m_StatusBar1 = new QStatusBar(this);
    m_StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_StatusBar1->setSizeGripEnabled(false);
    m_StatusOrden = new QLabel(QStringLiteral(" Orden: "), m_StatusBar1);
    m_StatusOrden->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_StatusBar1->addWidget(m_StatusOrden, 1);

    // Filter bar.
    m_FrmFiltros = new QFrame(this);
    m_FrmFiltros->setObjectName(QStringLiteral("FrmFiltros"));
    m_FrmFiltros->setFrameShape(QFrame::StyledPanel);
    auto* label1 = new QLabel(QStringLiteral("Registros:"), m_FrmFiltros);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(px(120), px(225), px(1230), px(225) + 2);
    m_CboRegistros = new QComboBox(m_FrmFiltros);
    m_CboRegistros->setObjectName(QStringLiteral("CboRegistros"));
    m_CboRegistros->setEditable(true);
    for (int n : {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100, 500, 1000, 2000})
        m_CboRegistros->addItem(QString::number(n));
    m_CboRegistros->setGeometry(px(1005), px(165), px(735), px(315));
    auto* label2 = new QLabel(QStringLiteral("Buscar por:"), m_FrmFiltros);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(px(1755), px(225), px(990), px(225) + 2);
    m_CboFiltroCampo = new QComboBox(m_FrmFiltros);
    m_CboFiltroCampo->setObjectName(QStringLiteral("CboFiltroCampo"));
    m_CboFiltroCampo->setGeometry(px(2805), px(165), px(1530), px(315));
    m_txtBuscar = new QLineEdit(m_FrmFiltros);
    m_txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    m_txtBuscar->setGeometry(px(5955), px(165), px(2145), px(315));
    m_Toolbar1 = new QToolBar(m_FrmFiltros);
    m_Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    m_Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuBuscar = new QMenu(m_Toolbar1);
    m_menuBuscar->addAction(QStringLiteral("  Buscar en Página Actual"))->setData(QStringLiteral("ActualPage"));
    m_menuBuscar->addAction(QStringLiteral("  Buscar en todas las Páginas"))->setData(QStringLiteral("AllPage"));
    auto* buscar = new QToolButton(m_Toolbar1);
    buscar->setObjectName(QStringLiteral("BUSCAR"));
    buscar->setText(QStringLiteral("Buscar"));
    buscar->setMenu(m_menuBuscar);
    buscar->setPopupMode(QToolButton::MenuButtonPopup);
    m_Toolbar1->addWidget(buscar);
    for (const auto& [key, text] : {std::pair{"ACTUALIZAR", "Actualizar"}, std::pair{"AJUSTACOL", "Ajustar Columnas"},
                                    std::pair{"Excel", "Exportar a Excel"}}) {
        QAction* a = m_Toolbar1->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(key));
        a->setData(QString::fromLatin1(key));
    }

    // Command bar.
    m_FrmComandos = new QFrame(this);
    m_FrmComandos->setObjectName(QStringLiteral("FrmComandos"));
    m_FrmComandos->setFrameShape(QFrame::StyledPanel);
    auto pageButton = [this](const char* name, const char* tip, const char* glyph, int left) {
        auto* b = new QToolButton(m_FrmComandos);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        b->setText(QString::fromUtf8(glyph));
        b->setGeometry(px(left), px(75), px(525), px(510));
        return b;
    };
    m_cmdPrimero = pageButton("cmdPrimero", "Primer Página", "|<", 0);
    m_cmdAnterior = pageButton("cmdAnterior", "Página Anterior", "<", 510);
    m_cmdSiguiente = pageButton("cmdSiguiente", "Página Siguiente", ">", 2790 + kAnchoExtra);
    m_cmdUltimo = pageButton("cmdUltimo", "Última Página", ">|", 3300 + kAnchoExtra);
    auto* shape1 = new QFrame(m_FrmComandos);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setFrameShape(QFrame::Box);
    shape1->setGeometry(px(1065), px(105), px(1725 + kAnchoExtra), px(465));
    m_lblPaginas = new QLabel(pageCaption(1, 2), m_FrmComandos);
    m_lblPaginas->setObjectName(QStringLiteral("lblPaginas"));
    m_lblPaginas->setGeometry(px(1080), px(135), px(1650 + kAnchoExtra), px(375));
    auto* lblPagSelect = new QLabel(QStringLiteral("Página:"), m_FrmComandos);
    lblPagSelect->setObjectName(QStringLiteral("lblPagSelect"));
    lblPagSelect->setGeometry(px(3900 + kAnchoExtra), px(240), px(570 + 150), px(285));
    m_cboPagSelect = new QComboBox(m_FrmComandos);
    m_cboPagSelect->setObjectName(QStringLiteral("cboPagSelect"));
    m_cboPagSelect->setGeometry(px(4500 + kAnchoExtra + 150), px(180), px(1080), px(315));
    m_cmdColumnas = new QPushButton(QStringLiteral("Columnas"), m_FrmComandos);
    m_cmdColumnas->setObjectName(QStringLiteral("cmdColumnas"));
    m_cmdColumnas->setGeometry(px(6795 + kAnchoExtra + 1500), px(150), px(1260), px(390));
    m_cmdColumnas->hide();
    m_Toolbar2 = new QToolBar(m_FrmComandos);
    m_Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    m_menuOrden = new QMenu(m_Toolbar2);
    m_menuOrden->addAction(QStringLiteral("  Ordemaniento Individual"))->setData(QStringLiteral("ActualPage"));
    m_menuOrden->addAction(QStringLiteral("  Ordenamiento Múltiple"))->setData(QStringLiteral("AllPage"));
    auto* orden = new QToolButton(m_Toolbar2);
    orden->setObjectName(QStringLiteral("Orden"));
    orden->setText(QStringLiteral("Orden"));
    orden->setToolTip(QStringLiteral("Opciones de Ordenamiento"));
    orden->setMenu(m_menuOrden);
    orden->setPopupMode(QToolButton::MenuButtonPopup);
    m_Toolbar2->addWidget(orden);
    m_Toolbar2->setGeometry(px(5640 + kAnchoExtra + 900), px(120), px(1100), px(420));
    auto sortImage = [this](const char* name, const char* tip, SortPicture picture, int left) {
        auto* l = new QLabel(m_FrmComandos);
        l->setObjectName(QString::fromLatin1(name));
        l->setToolTip(QString::fromUtf8(tip));
        l->setPixmap(sortPixmap(picture));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(px(left), px(200), px(180), px(180));
        return l;
    };
    m_ImgOrdenN = sortImage("ImgOrdenN", "Orden Natural", SortPicture::Natural, 5640 + kAnchoExtra + 150);
    m_ImgOrdenAsc = sortImage("ImgOrdenAsc", "Orden Ascendente", SortPicture::Ascending, 5640 + kAnchoExtra + 390);
    m_ImgOrdenDesc = sortImage("ImgOrdenDesc", "Orden Descendente", SortPicture::Descending, 5640 + kAnchoExtra + 630);

    placeFilterControls(label1, label2);
    m_CmdCancel->raise();
    m_Pbar->raise();
}

void QvDbGrid::placeFilterControls(QLabel* label1, QLabel* label2)
{
    // The filter bar keeps its design order and places, but this font is wider
    // than the one they were drawn for: each control starts after the text of the
    // one before it, and the page-size box holds its longest entry.
    const QFontMetrics fm(label1->font());
    const int gap = 4;
    auto after = [&](const QWidget* w, int designTw) { return qMax(px(designTw), w->geometry().right() + 1 + gap); };
    label1->setGeometry(px(120), px(165), fm.horizontalAdvance(label1->text()) + gap, px(315));
    m_CboRegistros->setGeometry(after(label1, 1005), px(165), qMax(px(735), m_CboRegistros->sizeHint().width()),
                                px(315));
    label2->setGeometry(after(m_CboRegistros, 1755) + gap, px(165), fm.horizontalAdvance(label2->text()) + gap,
                        px(315));
    m_CboFiltroCampo->setGeometry(after(label2, 2805), px(165), px(1530), px(315));
    m_txtBuscar->setGeometry(after(m_CboFiltroCampo, 5955), px(165), px(2145), px(315));
}

void QvDbGrid::wireEvents()
{
    using G = grid::MsFlexGrid;
    using T = grid::TxtEdit;
    // The grid's and the editor's events reach the host synchronously, their
    // arguments being the very variables the inner control acts on afterwards.
    connect(MsFlexGrid, &G::Click, this, [this] {
        resaltarCelda(true);
        emit MsFlexGridClick();
    }, Qt::DirectConnection);
    connect(MsFlexGrid, &G::DblClick, this, &QvDbGrid::MsFlexGridDblClick, Qt::DirectConnection);
    connect(MsFlexGrid, &G::GotFocus, this, [this] {
        txtEdit->noteFocusLeft();
        emit MsFlexGridGotFocus();
    }, Qt::DirectConnection);
    connect(MsFlexGrid, &G::LostFocus, this, &QvDbGrid::MsFlexGridLostFocus, Qt::DirectConnection);
    connect(MsFlexGrid, &G::EnterCell, this, &QvDbGrid::flexEnterCell, Qt::DirectConnection);
    connect(MsFlexGrid, &G::LeaveCell, this, [this] {
        resaltarCelda(false);
        emit MSFlexGridLeaveCell();
    }, Qt::DirectConnection);
    connect(MsFlexGrid, &G::KeyDown, this, &QvDbGrid::flexKeyDown, Qt::DirectConnection);
    connect(MsFlexGrid, &G::KeyPress, this, &QvDbGrid::MSFlexGridKeyPress, Qt::DirectConnection);
    connect(MsFlexGrid, &G::KeyUp, this, &QvDbGrid::MSFlexGridKeyUp, Qt::DirectConnection);
    connect(MsFlexGrid, &G::MouseDown, this, &QvDbGrid::MSFlexGridMouseDown, Qt::DirectConnection);
    connect(MsFlexGrid, &G::RowColChange, this, &QvDbGrid::MSFlexGridRowColChange, Qt::DirectConnection);

    connect(txtEdit, &T::Change, this, &QvDbGrid::txtEditChange, Qt::DirectConnection);
    connect(txtEdit, &T::Click, this, &QvDbGrid::txtEditClick, Qt::DirectConnection);
    connect(txtEdit, &T::DblClick, this, &QvDbGrid::txtEditDblClick, Qt::DirectConnection);
    connect(txtEdit, &T::GotFocus, this, [this] {
        MsFlexGrid->noteFocusLeft();
        MsFlexGrid->setCellFontBold(false);
        MsFlexGrid->setCellBackColor(kWhite);
        txtEdit->setBackColor(kCyan);
        txtEdit->setFontBold(true);
        emit txtEditGotFocus();
    }, Qt::DirectConnection);
    connect(txtEdit, &T::LostFocus, this, [this] {
        txtEdit->setBackColor(kWhite);
        txtEdit->setFontBold(false);
        emit txtEditLostFocus();
    }, Qt::DirectConnection);
    connect(txtEdit, &T::KeyDown, this, &QvDbGrid::txtEditKeyDown, Qt::DirectConnection);
    connect(txtEdit, &T::KeyPress, this, &QvDbGrid::txtEditKeyPress, Qt::DirectConnection);
    connect(txtEdit, &T::MouseMove, this, &QvDbGrid::txtEditMouseDown, Qt::DirectConnection);

    connect(m_CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(m_cmdPrimero, &QToolButton::clicked, this, [this] { cmdPrimero_Click(); });
    connect(m_cmdAnterior, &QToolButton::clicked, this, [this] { cmdAnterior_Click(); });
    connect(m_cmdSiguiente, &QToolButton::clicked, this, [this] { cmdSiguiente_Click(); });
    connect(m_cmdUltimo, &QToolButton::clicked, this, [this] { cmdUltimo_Click(); });
    connect(m_cboPagSelect, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cboPagSelect_Click();
    });
}

void QvDbGrid::resaltarCelda(bool on)
{
    if (!pPintaFilaSel)
        return;
    MsFlexGrid->setCellBackColor(on ? kCyan : kWhite);
    MsFlexGrid->setCellFontBold(on);
}

void QvDbGrid::flexEnterCell()
{
    resaltarCelda(true);
    emit MsFlexGridEnterCell();
}

void QvDbGrid::flexKeyDown(int& KeyCode, int& Shift)
{
    emit MSFlexGridKeyDown(KeyCode, Shift);
    switch (KeyCode) {
    case platform::vk::Next:
        cmdSiguiente_Click();
        break;
    case platform::vk::Prior:
        cmdAnterior_Click();
        break;
    case platform::vk::Down:
        m_upCount = 0;
        if (MsFlexGrid->Rows() == MsFlexGrid->Row() + 1) {
            if (m_downCount == 1) {
                cmdSiguiente_Click();
                m_downCount = 0;
            } else {
                ++m_downCount;
            }
        }
        break;
    case platform::vk::Up:
        m_downCount = 0;
        if (MsFlexGrid->Row() == 1) {
            if (m_upCount == 1) {
                cmdAnterior_Click();
                m_upCount = 0;
            } else {
                ++m_upCount;
            }
        }
        break;
    default:
        break;
    }
    if (KeyCode == platform::vk::Right || KeyCode == platform::vk::Left) {
        const int c0 = MsFlexGrid->Col();
        const bool right = KeyCode == platform::vk::Right;
        const int step = right ? 1 : -1;
        const int end = right ? MsFlexGrid->Cols() - 1 : 0;
        for (int c = c0; step > 0 ? c <= end : c >= end; c += step) {
            if (MsFlexGrid->ColWidth(c) > 20) {
                MsFlexGrid->setCol(c);
                break;
            }
        }
        flexEnterCell();
    }
}

// ---- layout --------------------------------------------------------------------------------

void QvDbGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}

void QvDbGrid::layoutControls()
{
    // The control's own arithmetic, in twips; a size that would come out
    // negative is not applied.
    const int W = width() * kTw;
    const int H = height() * kTw;
    // The status line is high enough for the load's cancel button that sits in it.
    const QSize cancelar = m_CmdCancel->sizeHint();
    const int statusH = std::max({m_StatusBar1->sizeHint().height(), 18, cancelar.height()});
    const int S = statusH * kTw;
    m_StatusBar1->setGeometry(0, height() - statusH, width(), statusH);

    QRect g(px(45), px(420), MsFlexGrid->width(), MsFlexGrid->height());
    QRect cmd(px(60), px(4530), px(8865), px(600));
    QRect fil(px(45), 0, px(8925), px(540) - 4);
    const int gh = H - 1000 - S;
    const int gw = W - 100;
    auto sizeGrid = [&] {
        if (gh >= 0)
            g.setHeight(px(gh));
        if (gw >= 0)
            g.setWidth(px(gw));
    };
    switch (m_AlignCommandBar) {
    case 1:
        sizeGrid();
        cmd.setWidth(g.width());
        cmd.moveTop(0);
        g.moveTop(cmd.height());
        break;
    case 0: case 2: case 3: case 4:
        sizeGrid();
        cmd.moveTop(px(qMax(gh, 0) + 400));
        cmd.setWidth(g.width());
        break;
    default:
        break;
    }
    switch (m_AlignFilterBar) {
    case 2:
        sizeGrid();
        fil.moveTop(px(qMax(gh, 0) + 600));
        fil.setWidth(g.width());
        break;
    case 0: case 1: case 3: case 4:
        sizeGrid();
        fil.setWidth(g.width());
        break;
    default:
        break;
    }
    MsFlexGrid->setGeometry(g);
    m_FrmComandos->setGeometry(cmd);
    m_FrmFiltros->setGeometry(fil);
    const int toolLeft = qMax(px(8150), m_txtBuscar->geometry().right() + 9);
    m_Toolbar1->setGeometry(toolLeft, px(120), qMax(0, fil.width() - toolLeft - 4), px(400));
    const int pbW = px(1500), pbH = px(225);
    const int pbTop = height() - statusH + px(60) / 4;
    const int pbLeft = width() - pbW - px(100);
    m_Pbar->setGeometry(pbLeft, pbTop, pbW, pbH);
    // Left of the bar, with room for its whole caption.
    const int cancelW = qMax(px(1395), cancelar.width());
    m_CmdCancel->setGeometry(pbLeft - px(100) - cancelW, height() - statusH, cancelW, statusH);
    m_Pbar->raise();
    m_CmdCancel->raise();
}

// ---- properties ----------------------------------------------------------------------------

void QvDbGrid::setConString(const QString& connectionText)
{
    DB_Dll* db = g_DB_Dll();
    if (!db->gOpenFlag)
        db->OpenServerADODB(false, platform::adUseClient, connectionText, true, true);
    notify("ConString");
}

void QvDbGrid::setSQL(const QString& sql)
{
    m_SQL = sql + QLatin1Char(' ');
    notify("SQL");
}

void QvDbGrid::setPrimaryKey(const QString& key)
{
    m_PrimaryKey = key;
    notify("PrimaryKey");
}

void QvDbGrid::markMenu(QMenu* menu, int item)
{
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        const QString plain = trimBlanks(QString(actions[i]->text()).remove(QStringLiteral("» ")));
        actions[i]->setText(i + 1 == item ? QStringLiteral("» ") + plain : plain);
    }
}

void QvDbGrid::setFind(int find)
{
    m_Find = find;
    notify("Find");
    if (find == 1 || find == 2)
        markMenu(m_menuBuscar, find);
}

void QvDbGrid::setOrder(int order)
{
    m_Order = order;
    notify("Order");
    if (order == 1 || order == 2)
        markMenu(m_menuOrden, order);
}

void QvDbGrid::setAlignCommandBar(long align)
{
    m_AlignCommandBar = align;
    notify("AlignCommandBar");
    layoutControls();
}

void QvDbGrid::setAlignFilterBar(long align)
{
    m_AlignFilterBar = align;
    notify("AlignFilterBar");
    layoutControls();
}

void QvDbGrid::setPageSize(long size)
{
    m_PageSize = size;
    notify("PageSize");
}

void QvDbGrid::setPageSize(const QString& size)
{
    setPageSize(long(platform::LibUtilidades::ValorEntero(size)));
}

void QvDbGrid::setAnchoColFijo(bool fixed)
{
    m_AnchoColFijo = fixed;
    notify("AnchoColFijo");
}

void QvDbGrid::setCamposSel(const QString& campos)
{
    m_CamposSel = campos;
    notify("CamposSel");
}

void QvDbGrid::setCampos(const QString& campos)
{
    m_Campos = campos;
    notify("Campos");
}

void QvDbGrid::setOrdinalSel(const QString& ordinales)
{
    m_OrdinalSel = ordinales;
    notify("OrdinalSel");
}

void QvDbGrid::setColumnas(bool offered)
{
    m_Columnas = offered;
    notify("Columnas");
}

void QvDbGrid::setOcultarOrdenar(bool hidden)
{
    m_OcultarOrdenar = hidden;
    notify("OcultarOrdenar");
}

void QvDbGrid::setOrderBy(const QString& orderBy)
{
    m_OrderBy = orderBy;
    notify("OrderBy");
}

void QvDbGrid::setOrdenSent(int sentido)
{
    m_OrdenSent = sentido;
    notify("OrdenSent");
}

void QvDbGrid::setFormatDate(int style)
{
    m_FormatDate = style;
    notify("FormatDate");
}

void QvDbGrid::initNewDefaults()
{
    m_SQL.clear();
    m_PrimaryKey = QStringLiteral("ID");
    m_Find = 2;
    m_Order = 1;
    m_AlignCommandBar = 2;
    m_AlignFilterBar = 1;
    m_PageSize = 4000;
    m_AnchoColFijo = false;
    m_CamposSel.clear();
    m_Campos.clear();
    m_OrdinalSel.clear();
    m_Columnas = false;
    m_OcultarOrdenar = false;
    m_OrderBy.clear();
    m_OrdenSent = 0;
    m_FormatDate = 103;
}

void QvDbGrid::readProperties(const QVariantMap& stored)
{
    auto get = [&](const char* name, const QVariant& fallback) {
        return stored.value(QString::fromLatin1(name), fallback);
    };
    m_SQL = get("SQL", QString()).toString();
    m_PrimaryKey = get("PrimaryKey", QStringLiteral("ID")).toString();
    setFind(get("Find", 2).toInt());
    setOrder(get("Order", 1).toInt());
    m_AlignCommandBar = get("AlignCommandBar", 2).toInt();
    m_AlignFilterBar = get("AlignFilterBar", 1).toInt();
    m_PageSize = long(get("PageSize", 5).toLongLong());
    m_AnchoColFijo = get("AnchoColFijo", true).toBool();
    m_CamposSel = get("CamposSel", QString()).toString();
    m_Campos = get("Campos", QString()).toString();
    m_OrdinalSel = get("OrdinalSel", QString()).toString();
    setColumnas(get("Columnas", false).toBool());
    setOrderBy(get("OrderBy", QString()).toString());
    setOrdenSent(get("OrdenSent", 0).toInt());
    setFormatDate(get("FormatDate", 103).toInt());
    layoutControls();
}

QList<QPair<QString, QVariant>> QvDbGrid::writeProperties() const
{
    QList<QPair<QString, QVariant>> out;
    auto put = [&](const char* name, const QVariant& v) { out.append({QString::fromLatin1(name), v}); };
    put("SQL", m_SQL);
    put("PrimaryKey", m_PrimaryKey);
    if (m_Find != 2)
        put("Find", m_Find);
    if (m_Order != 1)
        put("Order", m_Order);
    if (m_AlignCommandBar != 2)
        put("AlignCommandBar", qint32(m_AlignCommandBar));
    if (m_AlignFilterBar != 1)
        put("AlignFilterBar", qint32(m_AlignFilterBar));
    put("PageSize", qint32(m_PageSize));
    put("AnchoColFijo", m_AnchoColFijo);
    put("CamposSel", m_CamposSel);
    put("Campos", m_Campos);
    put("OrdinalSel", m_OrdinalSel);
    put("Columnas", m_Columnas);
    put("OcultarOrdenar", m_OcultarOrdenar);
    put("OrderBy", m_OrderBy);
    put("OrdenSent", m_OrdenSent);
    put("FormatDate", m_FormatDate);
    return out;
}

// ---- helpers -------------------------------------------------------------------------------

void QvDbGrid::yieldUi()
{
    QCoreApplication::processEvents();
}

void QvDbGrid::setProgress(int value)
{
    // Inside a page load the bar is painted once the load is over: a synchronous
    // repaint per step would also repaint the freshly bound grid every time.
    if (m_enCarga) {
        QSignalBlocker b(m_Pbar);
        m_Pbar->setUpdatesEnabled(false);
        m_Pbar->setValue(value);
        m_Pbar->setUpdatesEnabled(true);
        return;
    }
    m_Pbar->setValue(value);
}

int QvDbGrid::anchoTexto(int n) const
{
    if (n <= 0)
        return 0;
    return QFontMetrics(MsFlexGrid->font()).horizontalAdvance(QString(n, QLatin1Char('X'))) * kTw;
}

grid::Dialect QvDbGrid::dialect() const
{
    DB_Dll* db = g_DB_Dll();
    if (containsCi(db->gProveedor, QStringLiteral("ORACLE")))
        return Dialect::Oracle;
    if (db->gCnn && db->gCnn->isSqlite())
        return Dialect::Sqlite;
    return Dialect::SqlServer;
}

bool QvDbGrid::abrir(QString& sql, platform::Recordset& rs)
{
    return g_DB_Dll()->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true) &&
           rs.State() == platform::adStateOpen;
}

void QvDbGrid::cerrar(platform::Recordset& rs)
{
    try {
        g_DB_Dll()->CierraRecordset(rs);
    } catch (const std::exception&) {
    }
}

QString QvDbGrid::EquiCampo(const QString& Campo, bool Equivalencia) const
{
    return equiCampo(m_Equivalencias, Campo, Equivalencia);
}

// ---- loading -------------------------------------------------------------------------------

void QvDbGrid::LoadQvDBGrid()
{
    if (sinPaginacion(m_SQL)) {
        setColumnas(false);
        setOcultarOrdenar(true);
    }
    m_Equivalencias = cargarEquivalencias(m_SQL);
    setEnabled(true);
    m_cmdColumnas->setVisible(m_Columnas);
    for (QWidget* w : {static_cast<QWidget*>(m_ImgOrdenN), static_cast<QWidget*>(m_ImgOrdenDesc),
                       static_cast<QWidget*>(m_ImgOrdenAsc), static_cast<QWidget*>(m_Toolbar2)})
        w->setVisible(!m_OcultarOrdenar);
    m_SQL += QLatin1Char(' ');
    m_TablaConsulta = grid::tablaConsulta(m_SQL);
    m_CantidadRegistros = 0;
    m_PaginaActual = 1;
    m_UltimaPagina = 0;
    m_ColumnaOrden = 0;
    m_FiltroBusqueda.clear();
    m_CondicionWhere.clear();
    m_ColumnasFecha.clear();
    CargarCampos();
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
    const bool chosen = !trimBlanks(m_CamposSel).isEmpty();
    m_Campos.clear();

    QString probe = probeText(m_SQL);
    platform::Recordset rs;
    SelectListInput in;
    platform::Steps steps(QString(), trataError);
    const bool ok = steps.run([&] {
        if (!abrir(probe, rs))
            throw platform::AdoError(platform::adoerr::ObjectClosed,
                                     QStringLiteral("No se pudo leer la lista de campos de la consulta."));
        for (const platform::Field& f : rs.fields())
            in.fields.append(ProbeField{f.Name(), f.Type()});
    });
    if (!ok) {
        cerrar(rs);
        return;
    }
    in.chosenColumns = chosen;
    in.probeText = probe;
    in.formatDate = m_FormatDate;
    in.primaryKey = m_PrimaryKey;
    in.camposSelOriginales = m_CamposSelOriginales;
    const SelectList out = buildSelectList(in);
    m_Campos = out.campos;
    m_CamposOriginales = out.camposOriginales;
    m_ColumnasFecha += out.columnasFecha;
    m_CboFiltroCampo->clear();
    m_CboFiltroCampo->addItems(out.filtroCampos);
    cerrar(rs);
}

void QvDbGrid::mostrarSoloEncabezados(platform::Recordset* rs, bool fijarColumnas)
{
    QStringList names;
    if (rs && rs->State() == platform::adStateOpen)
        for (const platform::Field& f : rs->fields())
            names << f.Name();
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
    setProgress(0);
    yieldUi();
    setProgress(30);
    m_CmdCancel->show();
    if (m_CancelarCarga)
        return;

    platform::Steps steps(QString(), trataError);
    if (m_CantidadRegistros == 0) {
        QString contar;
        if (m_FiltroBusqueda.isEmpty()) {
            m_TextoContado = m_SQL;
            contar = m_SQL;
        } else {
            const QString lista = separarCampos(m_CamposSel.isEmpty() ? m_Campos : m_CamposSel, !m_CamposSel.isEmpty());
            contar = countQueryWithSearch(m_Equivalencias, m_SQL, lista, m_FiltroBusqueda);
            contar.replace(QLatin1Char('|'), QLatin1Char(','));
            m_TextoContado = contar;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        yieldUi();
        long cantidad = 0;
        bool abierto = false;
        const bool seguir = steps.run([&] {
            platform::Recordset rs;
            if (containsCi(contar, QStringLiteral("exec "))) {
                // A procedure cannot stand in a derived table: count its rows.
                QString texto = contar;
                abierto = abrir(texto, rs);
                if (abierto)
                    cantidad = rs.RecordCount();
            } else {
                // One COUNT over the query; the rows themselves are never fetched.
                QString texto = countWrapper(contar);
                abierto = abrir(texto, rs);
                if (abierto && !rs.EOF())
                    cantidad = rs.Fields(0).Value().toLongLong();
            }
            cerrar(rs);
        });
        yieldUi();
        QApplication::restoreOverrideCursor();
        if (!seguir) {
            m_CmdCancel->hide();
            return;
        }
        m_CantidadRegistros = cantidad;
        if (cantidad == 0) {
            m_FiltroBusqueda.clear();
            // The field names for the headers: the (empty) query itself, opened on
            // the query text so that the data layer's rewriting stays in it.
            platform::Recordset rs;
            if (abierto) {
                if (m_TextoContado == m_SQL)
                    abrir(m_SQL, rs);
                else {
                    QString texto = m_TextoContado;
                    abrir(texto, rs);
                }
            }
            mostrarSoloEncabezados(&rs, true);
            cerrar(rs);
            yieldUi();
        }
    }

    setProgress(70);
    const long paginas = m_CantidadRegistros == 0 ? 0 : pageCount(m_CantidadRegistros, m_PageSize);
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
    setProgress(90);
    if (m_PaginaActual > paginas)
        m_PaginaActual = int(paginas);
    m_UltimaPagina = int(paginas);
    if (m_cboPagSelect->count() == 0) {
        QSignalBlocker block(m_cboPagSelect);
        m_cboPagSelect->addItem(QStringLiteral("1"));
        m_cboPagSelect->setCurrentIndex(-1);
    }
    yieldUi();
    setProgress(100);
    MostrarPagina();
    yieldUi();
    m_CmdCancel->hide();
}

void QvDbGrid::MostrarPagina()
{
    if (m_PaginaActual == 0)
        m_PaginaActual = 1;
    if (m_UltimaPagina == 0)
        m_UltimaPagina = 1;
    m_lblPaginas->setText(pageCaption(m_PaginaActual, m_UltimaPagina));
    // Selecting another entry runs the page box's handler, which loads the page;
    // selecting the current one raises nothing.
    if (m_cboPagSelect->currentIndex() != m_PaginaActual - 1 && m_PaginaActual - 1 < m_cboPagSelect->count())
        m_cboPagSelect->setCurrentIndex(m_PaginaActual - 1);
}

void QvDbGrid::cboPagSelect_Click()
{
    m_PaginaActual = m_cboPagSelect->currentText().toInt();
    MostrarPagina();
    if (!m_ActualizandoControles)
        CargarGrid();
}

void QvDbGrid::cmdPrimero_Click()
{
    if (m_PaginaActual >= 2) {
        m_PaginaActual = 1;
        MostrarPagina();
    }
}

void QvDbGrid::cmdAnterior_Click()
{
    if (m_PaginaActual >= 2) {
        --m_PaginaActual;
        MostrarPagina();
    }
}

void QvDbGrid::cmdSiguiente_Click()
{
    if (m_PaginaActual < m_UltimaPagina) {
        ++m_PaginaActual;
        MostrarPagina();
    }
}

void QvDbGrid::cmdUltimo_Click()
{
    if (m_PaginaActual < m_UltimaPagina) {
        m_PaginaActual = m_UltimaPagina;
        MostrarPagina();
    }
}

void QvDbGrid::CargarPagina(int Cual)
{
    // No page has a negative number: such a request changes nothing.
    if (Cual > m_UltimaPagina || Cual < 0)
        return;
    m_PaginaActual = Cual;
    m_lblPaginas->setText(pageCaption(m_PaginaActual, m_UltimaPagina));
    if (Cual - 1 != m_cboPagSelect->currentIndex())
        m_cboPagSelect->setCurrentIndex(Cual - 1);
    MostrarPagina();
}

void QvDbGrid::CargarGrid()
{
    platform::Steps steps(QString(), trataError);
    m_enCarga = true;
    setProgress(10);
    if (!steps.run([&] {
            m_ColumnaOrden = MsFlexGrid->Col();
            OrdenInput o;
            o.sql = m_SQL;
            o.orderBy = m_OrderBy;
            o.ordenSent = m_OrdenSent;
            o.order = m_Order;
            o.headerText = MsFlexGrid->TextMatrix(0, m_ColumnaOrden);
            m_OrderBy = armarOrden(m_Equivalencias, o);
            m_StatusOrden->setText(QStringLiteral(" Orden: ") + m_OrderBy);
        })) {
        m_enCarga = false;
        return;
    }
    setProgress(20);
    m_CondicionWhere = armarWhere(m_SQL, m_FiltroBusqueda);
    setProgress(30);
    if (!m_CamposSel.isEmpty())
        m_CamposSel = separarCampos(m_CamposSel, true);
    else
        m_Campos = separarCampos(m_Campos, false);
    setProgress(40);
    if (m_PrimaryKey.isEmpty() && !sinPaginacion(m_SQL))
        m_PrimaryKey = QStringLiteral("ID");
    PagingInput p;
    p.sql = m_SQL;
    p.primaryKey = m_PrimaryKey;
    p.pageSize = m_PageSize;
    p.pageText = m_cboPagSelect->currentText();
    p.condicionWhere = m_CondicionWhere;
    p.orderBy = m_OrderBy;
    p.find = m_Find;
    p.filtroBusqueda = m_FiltroBusqueda;
    p.dialect = dialect();
    QString q = pageQuery(m_Equivalencias, p, m_CamposSel.isEmpty() ? m_Campos : m_CamposSel);
    m_UltimaConsulta = q;

    // From here a failing step is skipped and the load goes on.
    setProgress(50);
    if (p.dialect == Dialect::Sqlite) {
        int filas = 0, columnas = 0;
        std::vector<QString> celdas;
        if (leerPaginaSqlite(q, filas, columnas, celdas, m_PageSize) && filas > 1) {
            setProgress(60);
            MsFlexGrid->bindMatrix(filas, columnas, std::move(celdas));
            terminarCarga();
            return;
        }
    }
    platform::Recordset rs;
    bool abierto = false;
    try {
        abierto = abrir(q, rs);
    } catch (const std::exception&) {
        abierto = false;
    }
    setProgress(60);
    DB_Dll* db = g_DB_Dll();
    if (db->gCnn && db->gCnn->errors().Count() > 0 && db->gCnn->errors().Item(0).NativeError == 207) {
        // A column the page query cannot resolve: show the query unpaged.
        q = m_SQL;
        db->gCnn->errors().Clear();
        try {
            abierto = abrir(q, rs);
        } catch (const std::exception&) {
            abierto = false;
        }
    }
    bool vacio = true;
    try {
        vacio = !abierto || (rs.BOF() && rs.EOF());
    } catch (const std::exception&) {
    }
    if (vacio) {
        m_FiltroBusqueda.clear();
        m_CantidadRegistros = 0;
        mostrarSoloEncabezados(abierto ? &rs : nullptr, false);
    } else {
        try {
            const QList<platform::Field>& campos = rs.fields();
            QStringList headers;
            headers.reserve(campos.size());
            for (const platform::Field& f : campos)
                headers << f.Name();
            const int n = int(headers.size());
            std::vector<QStringList> filas;
            filas.reserve(size_t(qMax(0L, m_PageSize)));
            while (!rs.EOF()) {
                QStringList fila;
                fila.reserve(n);
                for (int i = 0; i < n; ++i)
                    fila << textoCelda(rs.Fields(i).Value());
                filas.push_back(std::move(fila));
                rs.MoveNext();
            }
            MsFlexGrid->bind(headers, std::move(filas));
        } catch (const std::exception&) {
        }
    }
    cerrar(rs);
    terminarCarga();
}

void QvDbGrid::terminarCarga()
{
    setProgress(70);
    if (!m_AnchoColFijo)
        AjustarColumnas();
    setProgress(80);
    ActualizarControles();
    setProgress(90);
    AsignarOrdinal();
    setProgress(100);
    m_CancelarCarga = false;
    m_enCarga = false;
    emit GridCargado(m_PaginaActual);
    setProgress(0);
}

void QvDbGrid::ActualizarControles()
{
    if (m_CboRegistros->currentText().isEmpty() && m_PageSize == 0) {
        m_ActualizandoControles = true;
        m_CboRegistros->setCurrentIndex(0);
        m_ActualizandoControles = false;
    } else {
        m_CboRegistros->setEditText(QString::number(m_PageSize));
    }
    if (m_cboPagSelect->currentText().isEmpty()) {
        const int entrada = qMin(m_PaginaActual, m_UltimaPagina) - 1;
        if (entrada >= 0 && entrada < m_cboPagSelect->count())
            m_cboPagSelect->setCurrentIndex(entrada);
    }
    if (m_CboFiltroCampo->currentText().isEmpty() && m_CboFiltroCampo->count() > 0)
        m_CboFiltroCampo->setCurrentIndex(0);
    if (m_ColumnaOrden < MsFlexGrid->Cols()) {
        MsFlexGrid->setRow(0);
        MsFlexGrid->setCol(m_ColumnaOrden);
        if (m_OrdenSent == 1)
            MsFlexGrid->setCellBackColor(217 + (246 << 8) + (210 << 16));
        else if (m_OrdenSent == 2)
            MsFlexGrid->setCellBackColor(238 + (214 << 8) + (238 << 16));
    }
    for (int c = 0; c < MsFlexGrid->Cols(); ++c)
        if (MsFlexGrid->ColWidth(c) == 0)
            MsFlexGrid->setColWidth(c, anchoTexto(int(MsFlexGrid->TextMatrix(0, c).size()) * 2));
}

void QvDbGrid::AsignarOrdinal()
{
    const long base = long(m_PaginaActual) * m_PageSize - m_PageSize;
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
    const int rows = MsFlexGrid->Rows();
    for (int c = 1; c < MsFlexGrid->Cols(); ++c) {
        int n = 0;
        for (int r = 0; r < rows; ++r)
            n = qMax(n, int(MsFlexGrid->TextMatrix(r, c).size()));
        const int w = anchoTexto(n);
        MsFlexGrid->setColWidth(c, n >= 20 ? w - 600 : w + 500);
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
    setOrdenSent(1);
    CargarGrid();
}

void QvDbGrid::ImgOrdenDesc_Click()
{
    setOrdenSent(2);
    CargarGrid();
}

// ---- stored column choice -------------------------------------------------------------------

namespace {
ConfigFormKey claveColumnas()
{
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QStringList args = QCoreApplication::arguments().mid(1);
    return configFormKey(programa.isEmpty() ? QCoreApplication::applicationName() : programa,
                         args.join(QLatin1Char(' ')), g_DB_Dll()->gUsuario);
}
} // namespace

void QvDbGrid::LeerCampos()
{
    try {
        QString texto = leerCamposSql(claveColumnas());
        platform::Recordset rs;
        if (abrir(texto, rs) && !rs.EOF()) {
            rs.MoveFirst();
            m_CamposSel = camposSelDesdeValor(platform::LibUtilidades::ValorTexto(rs.value(QStringLiteral("Valor"))));
        }
        cerrar(rs);
    } catch (const std::exception&) {
    }
}

void QvDbGrid::GrabaCampos()
{
    // Delete and insert in one transaction, so a failed insert keeps the old choice.
    DB_Dll* db = g_DB_Dll();
    const ConfigFormKey key = claveColumnas();
    bool enTransaccion = false;
    try {
        db->gCnn->BeginTrans();
        enTransaccion = true;
    } catch (const std::exception&) {
    }
    const bool ok = db->EjecutaConsultaSQL(borrarCamposSql(key)) && db->EjecutaConsultaSQL(grabarCamposSql(key, m_CamposSel));
    if (!enTransaccion)
        return;
    try {
        if (ok)
            db->gCnn->CommitTrans();
        else
            db->gCnn->RollbackTrans();
    } catch (const std::exception&) {
    }
}
