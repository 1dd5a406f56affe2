/*
 * Builds the paged grid control and routes the events of its inner grid and in-cell editor to the
 * host's signals. The constructor creates the widgets first (buildUi), then connects them
 * (wireEvents, wireTools), then sets the starting state. Grid and editor events are connected
 * directly, so a host handler that changes a by-reference argument changes what the control does
 * next. The grid's key handler turns pages and skips hidden columns after the host has seen the
 * key. The destructor cuts those connections and releases the main database object only when the
 * host gave none.
 */
#include "grid/QvDbGrid.h"

#include "data/Globals.h"
#include "grid/PageLoader.h"
#include "platform/ui/VirtualKey.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace grid;

namespace {

// Twips per pixel: at the 15 the header states, the constructor's 9030 x 5370 twips become 602 x
// 358 pixels.
constexpr int kTw = grid::MsFlexGrid::TwipsPerPixel;
constexpr long kCyan = 0xFFFF00;
constexpr long kWhite = 0xFFFFFF;
constexpr long kButtonFace = static_cast<long>(0x8000000F);

} // namespace

// buildUi has to run before wireEvents, which connects to the widgets it creates.
QvDbGrid::QvDbGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QvDbGrid1"));
    buildUi();
    wireEvents();
    wireTools();
    // Initialisation: first page, no chosen columns, empty page-size text, disabled
    // until the first load.
    m_PaginaActual = 1;
    m_query.camposSel.clear();
    m_CboRegistros->setEditText(QString());
    setEnabled(false);
    resize(9030 / kTw, 5370 / kTw);
}

QvDbGrid::~QvDbGrid()
{
    // QWidget's destructor removes the children after this object has stopped
    // being a QvDbGrid: a focus-out or a selection they raise on the way must not
    // reach a handler of this object.
    for (QObject* child : {static_cast<QObject*>(MsFlexGrid), static_cast<QObject*>(txtEdit),
                           static_cast<QObject*>(m_cboPagSelect)})
        child->disconnect(this);
    // Only the main object is released; an object set through setDatabase stays the host's.
    if (!m_db)
        releaseDB_Dll();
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
    // The editor's MouseMove raises the host's txtEditMouseDown.
    connect(txtEdit, &T::MouseMove, this, &QvDbGrid::txtEditMouseDown, Qt::DirectConnection);

    connect(m_CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(m_cmdPrimero, &QToolButton::clicked, this, [this] { cmdPrimero_Click(); });
    connect(m_cmdAnterior, &QToolButton::clicked, this, [this] { cmdAnterior_Click(); });
    connect(m_cmdSiguiente, &QToolButton::clicked, this, [this] { cmdSiguiente_Click(); });
    connect(m_cmdUltimo, &QToolButton::clicked, this, [this] { cmdUltimo_Click(); });
    // A cleared page box reports index -1, which must not start a page load.
    connect(m_cboPagSelect, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cboPagSelect_Click();
    });
}

// Does nothing unless the host turned pPintaFilaSel on, so a grid without highlighting keeps the
// host's own cell colours.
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

// The host hears the key first, so a KeyCode it sets to 0 skips every case below.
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
    // Down on the last row turns the page only on the second press in a row. With Rows() 11 and
    // Row() 10, the first press moves m_downCount from 0 to 1 and the second loads the next page.
    // A press of Up resets this count.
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
    // Row 1 is the first data row, because row 0 holds the headers.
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
    // When no shown column lies that way (c < 0), the column stays put, but the cell is still
    // highlighted again and the host is told.
    if (KeyCode == platform::vk::Right || KeyCode == platform::vk::Left) {
        const int c = MsFlexGrid->shownColFrom(MsFlexGrid->Col(), KeyCode == platform::vk::Right ? 1 : -1);
        if (c >= 0)
            MsFlexGrid->setCol(c);
        flexEnterCell();
    }
}

// Lets pending events run during a long load, so that a click on the cancel button can set
// m_CancelarCarga.
void QvDbGrid::yieldUi()
{
    QCoreApplication::processEvents();
}

// For example, n = 3 measures "XXX" in the inner grid's font and multiplies the pixels by kTw.
int QvDbGrid::anchoTexto(int n) const
{
    if (n <= 0)
        return 0;
    return QFontMetrics(MsFlexGrid->font()).horizontalAdvance(QString(n, QLatin1Char('X'))) * kTw;
}

// A new loader is built on each call, so it always reads through the database in use at that
// moment.
grid::PageLoader QvDbGrid::loader() const
{
    return grid::PageLoader(database());
}

QString QvDbGrid::EquiCampo(const QString& Campo, bool Equivalencia) const
{
    return equiCampo(m_query.equivalencias, Campo, Equivalencia);
}

