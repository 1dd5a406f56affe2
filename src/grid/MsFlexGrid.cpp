/*
 * A table view over a FlexModel that keeps its own current cell (m_row, m_col) and selection end
 * (m_rowSel, m_colSel) in grid coordinates. In these coordinates row 0 and column 0 are fixed, and
 * grid cell (r, c) is the view's model index (r-1, c-1). Moves from code, keys and the mouse all
 * go through moveCurrent. It clamps the cell, emits LeaveCell, EnterCell and RowColChange, and
 * calls syncView, which pushes the cell into the selection model under m_syncing so that
 * currentChanged does not echo it back. Column widths are held in twips in m_colWidthTw, where -1
 * means the view's default, and applyColWidth turns them into pixels; 20 twips or less hides a
 * column. Texts bound in bulk or set one at a time widen their column to fit, but never narrow it.
 */
#include "grid/MsFlexGrid.h"

#include "grid/AnchoDeTextos.h"
#include "grid/FlexModel.h"
#include "grid/KeyRelay.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>
#include <utility>

namespace grid {

namespace {

// The frame of the cell the keyboard acts on, inside the cell's rectangle.
void frameCell(QPainter& p, const QRect& cell, const QPalette& palette)
{
    p.save();
    p.setPen(QPen(palette.color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by one pixel on each side, so the 2-pixel pen, centred on the rectangle's edge, keeps
    // the frame inside the cell and off its neighbours.
    p.drawRect(cell.adjusted(1, 1, -1, -1));
    p.restore();
}

// The row numbers (the fixed column 0): the current row's number is framed when
// the cursor stands on it and the grid has the focus.
class RowHeader : public QHeaderView {
public:
    explicit RowHeader(MsFlexGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override
    {
        // The painter's state is restored after the base drawing, so whatever it leaves set does
        // not affect the frame drawn next.
        p->save();
        QHeaderView::paintSection(p, rect, logicalIndex);
        p->restore();
        // A section's logicalIndex is the model row, one less than the grid row: grid row 3 is
        // section 2. The frame shows only while column 0, the row numbers, is current.
        if (m_grid->hasFocus() && m_grid->Col() == 0 && logicalIndex == m_grid->Row() - 1)
            frameCell(*p, rect, m_grid->palette());
    }

private:
    const MsFlexGrid* m_grid;
};

} // namespace

MsFlexGrid::MsFlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexModel)
{
    setObjectName(QStringLiteral("MSFlexGrid1"));
    // The model is created without a parent and then parented to the grid, so it is deleted with
    // the grid.
    m_model->setParent(this);
    QFont f = font();
    f.setBold(true);
    m_model->boldFont = f;
    // These are grid dimensions, fixed row and column included: one fixed row, one fixed column
    // and a single data cell.
    m_model->resize(2, 2);
    setModel(m_model);
    setVerticalHeader(new RowHeader(this));
    // The view never selects by itself; the highlighted block comes only from showSelection,
    // through the selection model.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With per-item scrolling the vertical scroll bar counts rows, which setTopRow relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // A zero minimum lets the twips widths give columns narrower than the style's minimum section
    // size.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the font's height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setMouseTracking(false);
    // -1 for every column means the view's default width until code sets one.
    m_colWidthTw.assign(size_t(m_model->cols), -1);
    // The cursor starts on (1,1), the first non-fixed cell.
    m_row = 1;
    m_col = 1;
    m_rowSel = 1;
    m_colSel = 1;
}

MsFlexGrid::~MsFlexGrid() = default;

// ---- structure ----------------------------------------------------------------------------

int MsFlexGrid::Rows() const { return m_model->rows; }
int MsFlexGrid::Cols() const { return m_model->cols; }

void MsFlexGrid::setRows(int rows)
{
    // Shrinking pulls the cursor and the selection end onto the new last row: with 10 rows cut to
    // 5, row 8 becomes 4. No cell events are emitted.
    m_model->resize(rows, m_model->cols);
    m_row = qMin(m_row, m_model->rows - 1);
    m_rowSel = qMin(m_rowSel, m_model->rows - 1);
    syncView();
}

void MsFlexGrid::setCols(int cols)
{
    m_model->resize(m_model->rows, cols);
    // New columns get the default width (-1), and every column's width is then applied again.
    m_colWidthTw.resize(size_t(m_model->cols), -1);
    m_col = qMin(m_col, m_model->cols - 1);
    m_colSel = qMin(m_colSel, m_model->cols - 1);
    for (int c = 0; c < m_model->cols; ++c)
        applyColWidth(c);
    syncView();
}

void MsFlexGrid::Clear()
{
    // Dimensions and widths stay as they are. Texts, back colours and bold flags are emptied
    // between one reset begin and end, so the views reload once.
    m_model->resetBegin();
    for (QString& s : m_model->text)
        s.clear();
    std::fill(m_model->back.begin(), m_model->back.end(), 0);
    std::fill(m_model->bold.begin(), m_model->bold.end(), 0);
    m_model->resetEnd();
    syncView();
}

void MsFlexGrid::bind(const QStringList& headers, std::vector<QStringList>&& rows)
{
    // The matrix is grid-sized: headers go in row 0 from column 1, and column 0 stays empty. With
    // 3 headers and 2 rows it is 3×4. A row holding 5 values keeps its first 3, and a short row
    // leaves empty cells.
    const int newCols = int(headers.size()) + 1;
    const int newRows = int(rows.size()) + 1;
    std::vector<QString> texts(size_t(newRows) * size_t(newCols));
    for (int c = 1; c < newCols; ++c)
        texts[size_t(c)] = headers.at(c - 1);
    for (int r = 1; r < newRows; ++r) {
        QStringList& src = rows[size_t(r - 1)];
        const int n = qMin(int(src.size()), newCols - 1);
        for (int c = 1; c <= n; ++c)
            texts[size_t(r) * size_t(newCols) + size_t(c)] = std::move(src[c - 1]);
    }
    // The caller's rows are consumed: their strings are moved out and the vector is emptied.
    rows.clear();
    bindMatrix(newRows, newCols, std::move(texts));
}

void MsFlexGrid::beginBulk()
{
    // Calls nest. The model stays in bulk mode until the outermost endBulk, which announces the
    // changes once with bulkChanged.
    ++m_bulk;
    m_model->bulk = true;
}

void MsFlexGrid::endBulk()
{
    // An endBulk without a matching beginBulk does nothing.
    if (m_bulk > 0 && --m_bulk == 0) {
        m_model->bulk = false;
        m_model->bulkChanged();
    }
}

void MsFlexGrid::bindMatrix(int rows, int cols, std::vector<QString>&& texts)
{
    // A grid has at least one row and one column. The texts are padded with empty strings, or cut,
    // to rows × cols.
    rows = qMax(rows, 1);
    cols = qMax(cols, 1);
    texts.resize(size_t(rows) * size_t(cols));
    m_model->resetBegin();
    m_model->rows = rows;
    m_model->cols = cols;
    m_model->text = std::move(texts);
    m_model->back.assign(m_model->text.size(), 0);
    m_model->bold.assign(m_model->text.size(), 0);
    m_model->resetEnd();
    // Existing columns keep their set widths, and added ones get the default. Each data column is
    // then widened to fit its texts.
    m_colWidthTw.resize(size_t(cols), -1);
    for (int c = 0; c < cols; ++c)
        applyColWidth(c);
    AnchoDeTextos medida(font(), m_model->boldFont);
    for (int c = 1; c < cols; ++c)
        mostrarTextos(c, medida);
    // The cursor goes back to (1,1), or to 0 in a dimension that has only its fixed row or column.
    // No cell events are emitted.
    m_row = m_rowSel = rows > 1 ? 1 : 0;
    m_col = m_colSel = cols > 1 ? 1 : 0;
    syncView();
}

// ---- current cell --------------------------------------------------------------------------

void MsFlexGrid::moveCurrent(int row, int col)
{
    // The clamp covers the whole grid, fixed row and column included: moveCurrent(99, 2) on 10
    // rows goes to row 9.
    row = qBound(0, row, m_model->rows - 1);
    col = qBound(0, col, m_model->cols - 1);
    // Moving to the cell that is already current only collapses the selection onto it, with no
    // events.
    if (row == m_row && col == m_col) {
        m_rowSel = row;
        m_colSel = col;
        showSelection();
        return;
    }
    // LeaveCell fires while the old cell is still current; EnterCell and RowColChange fire once
    // the view shows the new one.
    emit LeaveCell();
    m_row = m_rowSel = row;
    m_col = m_colSel = col;
    syncView();
    emit EnterCell();
    emit RowColChange();
}

void MsFlexGrid::setRow(int row) { moveCurrent(row, m_col); }
void MsFlexGrid::setCol(int col) { moveCurrent(m_row, col); }

void MsFlexGrid::setRowSel(int row)
{
    // Only the free end moves; the current cell stays as the selection's anchor.
    m_rowSel = qBound(0, row, m_model->rows - 1);
    showSelection();
}

void MsFlexGrid::setColSel(int col)
{
    m_colSel = qBound(0, col, m_model->cols - 1);
    showSelection();
}

void MsFlexGrid::syncView()
{
    // m_syncing makes currentChanged ignore the index set here, so that it does not call
    // moveCurrent again.
    m_syncing = true;
    // A fixed cell has no model index, so the view is left without a current index.
    if (m_row >= 1 && m_col >= 1 && m_row < m_model->rows && m_col < m_model->cols)
        selectionModel()->setCurrentIndex(m_model->index(m_row - 1, m_col - 1), QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_syncing = false;
    showSelection();
    // The row header is repainted so that RowHeader adds or removes the frame on the row number.
    verticalHeader()->viewport()->update();
}

void MsFlexGrid::showSelection()
{
    QItemSelectionModel* sm = selectionModel();
    // When the anchor and the free end coincide, nothing is highlighted: only the current cell is
    // framed.
    if (m_rowSel == m_row && m_colSel == m_col) {
        sm->clearSelection();
        return;
    }
    // The fixed row and column are clipped to 1, since the view has no cells there. Current (0,3)
    // with end (4,5) gives grid rows 1..4 and columns 3..5, which are model (0,2) to (3,4).
    const int r0 = qMax(1, qMin(m_row, m_rowSel)), r1 = qMax(m_row, m_rowSel);
    const int c0 = qMax(1, qMin(m_col, m_colSel)), c1 = qMax(m_col, m_colSel);
    // The whole block lies in the fixed row or column, so there is nothing to highlight.
    if (r1 < 1 || c1 < 1) {
        sm->clearSelection();
        return;
    }
    sm->select(QItemSelection(m_model->index(r0 - 1, c0 - 1), m_model->index(r1 - 1, c1 - 1)),
               QItemSelectionModel::ClearAndSelect);
}

void MsFlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // An invalid index, or one set by syncView or focusInEvent, is not taken as a move.
    if (m_syncing || !current.isValid())
        return;
    // The view moved by itself (keyboard navigation): the same events as from code.
    moveCurrent(current.row() + 1, current.column() + 1);
}

int MsFlexGrid::TopRow() const
{
    // rowAt(0) is the first visible model row; with no rows the result is 1.
    const int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

void MsFlexGrid::setTopRow(int row)
{
    // Only data rows can be the top row. The scroll value is row-1 because the view scrolls per
    // row.
    if (row < 1 || row >= m_model->rows)
        return;
    verticalScrollBar()->setValue(row - 1);
}

// ---- text and format -------------------------------------------------------------------------

QString MsFlexGrid::TextMatrix(int row, int col) const
{
    // Out-of-range cells read as an empty string.
    return m_model->valid(row, col) ? m_model->texto(row, col) : QString();
}

void MsFlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    // A write that changes nothing is not announced: the views have nothing to redo.
    if (!m_model->valid(row, col) || m_model->text[m_model->at(row, col)] == text)
        return;
    m_model->text[m_model->at(row, col)] = text;
    m_model->cellChanged(row, col);
    // Only data cells widen their column, and only the changed row is measured.
    if (row > 0 && col > 0) {
        AnchoDeTextos medida(font(), m_model->boldFont);
        mostrarTextos(col, medida, row);
    }
}

QString MsFlexGrid::TextArray(int index) const
{
    // The index runs row-major over the whole grid: with 4 columns, index 9 is row 2, column 1. A
    // negative index reads as empty.
    return index < 0 ? QString() : TextMatrix(index / m_model->cols, index % m_model->cols);
}

void MsFlexGrid::setTextArray(int index, const QString& text)
{
    if (index >= 0)
        setTextMatrix(index / m_model->cols, index % m_model->cols, text);
}

long MsFlexGrid::cellBackColorAt(int row, int col) const
{
    return m_model->valid(row, col) ? long(m_model->back[m_model->at(row, col)]) : 0;
}

void MsFlexGrid::setCellBackColorAt(int row, int col, long color)
{
    // As in setTextMatrix, an unchanged colour is not announced.
    if (!m_model->valid(row, col) || m_model->back[m_model->at(row, col)] == quint32(color))
        return;
    m_model->back[m_model->at(row, col)] = quint32(color);
    m_model->cellChanged(row, col);
}

long MsFlexGrid::CellBackColor() const { return cellBackColorAt(m_row, m_col); }
void MsFlexGrid::setCellBackColor(long color) { setCellBackColorAt(m_row, m_col, color); }

bool MsFlexGrid::CellFontBold() const
{
    return m_model->valid(m_row, m_col) && m_model->bold[m_model->at(m_row, m_col)] != 0;
}

void MsFlexGrid::setCellFontBold(bool bold)
{
    if (!m_model->valid(m_row, m_col) || m_model->bold[m_model->at(m_row, m_col)] == (bold ? 1 : 0))
        return;
    m_model->bold[m_model->at(m_row, m_col)] = bold ? 1 : 0;
    m_model->cellChanged(m_row, m_col);
}

QColor MsFlexGrid::oleColor(long color)
{
    const quint32 v = quint32(color);
    // 0 gives an invalid QColor, meaning no colour of the cell's own.
    if (v == 0)
        return {};
    // With the high bit set, the low byte selects a palette colour of the application.
    if (v & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
        case 5: return pal.color(QPalette::Base);         // window background
        case 8: return pal.color(QPalette::Text);         // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        default: return pal.color(QPalette::Button);      // 15, button face, and the rest
        }
    }
    // Otherwise the low byte is red, the next green and the next blue: 0x0080FF gives red 255,
    // green 128, blue 0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// ---- geometry -------------------------------------------------------------------------------

int MsFlexGrid::CellLeft() const
{
    // Fixed cells take the header's position. Data cells add the column's position within the
    // viewport to the viewport's offset, so the result is in the grid's own coordinates.
    if (m_col <= 0)
        return verticalHeader()->x();
    return viewport()->x() + columnViewportPosition(m_col - 1);
}

int MsFlexGrid::CellTop() const
{
    if (m_row <= 0)
        return horizontalHeader()->y();
    return viewport()->y() + rowViewportPosition(m_row - 1);
}

int MsFlexGrid::CellWidth() const
{
    return m_col <= 0 ? verticalHeader()->width() : columnWidth(m_col - 1);
}

int MsFlexGrid::CellHeight() const
{
    return m_row <= 0 ? horizontalHeader()->height() : rowHeight(m_row - 1);
}

int MsFlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= m_model->cols)
        return 0;
    // A width set from code is returned as it was set. Otherwise the current pixel width is
    // converted to twips.
    const int tw = m_colWidthTw[size_t(col)];
    if (tw >= 0)
        return tw;
    const int px = col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
    return px * TwipsPerPixel;
}

void MsFlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= m_model->cols)
        return;
    // Any negative width restores the default.
    m_colWidthTw[size_t(col)] = twips < 0 ? -1 : twips;
    applyColWidth(col);
}

void MsFlexGrid::applyColWidth(int col)
{
    const int tw = col < int(m_colWidthTw.size()) ? m_colWidthTw[size_t(col)] : -1;
    // Column 0 is the vertical header. It gets a fixed width, zero when 20 twips or less, or its
    // constraints are lifted when its width is -1.
    if (col == 0) {
        if (tw < 0) {
            verticalHeader()->setMinimumWidth(0);
            verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            verticalHeader()->setFixedWidth(tw <= 20 ? 0 : (tw + TwipsPerPixel / 2) / TwipsPerPixel);
        }
        return;
    }
    if (tw < 0) {
        setColumnHidden(col - 1, false);
        setColumnWidth(col - 1, horizontalHeader()->defaultSectionSize());
        return;
    }
    // 20 twips or less hides the column. Other widths are rounded to the nearest whole pixel.
    const bool hidden = tw <= 20;
    setColumnHidden(col - 1, hidden);
    if (!hidden)
        setColumnWidth(col - 1, (tw + TwipsPerPixel / 2) / TwipsPerPixel);
}

int MsFlexGrid::pixelesParaTextos(int col, AnchoDeTextos& medida, int soloFila) const
{
    // The widest text among the data rows is measured, header row 0 excluded, or only soloFila's
    // text when it is positive.
    double mayor = 0;
    if (soloFila > 0)
        mayor = medida.ancho(m_model->texto(soloFila, col));
    else
        for (int r = 1; r < m_model->rows; ++r)
            mayor = std::max(mayor, medida.ancho(m_model->texto(r, col)));
    // Around its text a cell takes what the style adds (its margins, and the
    // frame a skin draws inside the current cell), and its last pixel is the
    // grid line.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.state |= QStyle::State_HasFocus;
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("X");
    // The style's margin is found by sizing an "X" item in the focused state and taking away the
    // X's own advance.
    const int margen = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).width() -
                       QFontMetrics(opt.font).horizontalAdvance(opt.text);
    const int px = int(std::ceil(mayor)) + margen + (showGrid() ? 1 : 0);
    // A whole-column measure is never narrower than the header section's size hint.
    return soloFila > 0 ? px : std::max(px, horizontalHeader()->sectionSizeHint(col - 1));
}

int MsFlexGrid::shownColFrom(int from, int step) const
{
    // Walks from `from` by step (1 or -1) to the first column wider than 20 twips; the result is
    // -1 when none is shown.
    for (int c = from; c >= 0 && c < Cols(); c += step)
        if (ColWidth(c) > 20)
            return c;
    return -1;
}

int MsFlexGrid::anchoParaTextos(int col, int twips) const
{
    if (col < 1 || col >= m_model->cols)
        return twips;
    AnchoDeTextos medida(font(), m_model->boldFont);
    const int px = pixelesParaTextos(col, medida, -1);
    // Returns twips unchanged when they already cover the texts, and otherwise the needed pixels
    // in twips. Fixed and out-of-range columns keep twips as given.
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel >= px ? twips : px * TwipsPerPixel;
}

void MsFlexGrid::mostrarTextos(int col, AnchoDeTextos& medida, int soloFila)
{
    const int tw = m_colWidthTw[size_t(col)];
    // A column hidden by a set width stays hidden. The width only grows, compared with the current
    // width in whole pixels.
    if (tw >= 0 && tw <= 20)
        return;
    const int px = pixelesParaTextos(col, medida, soloFila);
    if (px > (ColWidth(col) + TwipsPerPixel / 2) / TwipsPerPixel)
        setColWidth(col, px * TwipsPerPixel);
}

bool MsFlexGrid::cellAt(const QPoint& vp, int& row, int& col) const
{
    const int r = rowAt(vp.y());
    const int c = columnAt(vp.x());
    // Points outside the cells give false and leave row and col untouched.
    if (r < 0 || c < 0)
        return false;
    row = r + 1;
    col = c + 1;
    return true;
}

// ---- focus ----------------------------------------------------------------------------------

void MsFlexGrid::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    // Both SetFocus and focusInEvent hand m_focus the GotFocus emission, and noteFocusLeft hands
    // it LostFocus.
    m_focus.enter([this] { emit GotFocus(); });
}

void MsFlexGrid::noteFocusLeft()
{
    m_focus.leave([this] { emit LostFocus(); });
}

void MsFlexGrid::focusInEvent(QFocusEvent* e)
{
    // The keyboard coming back with Tab finds the cursor where it stood, on a row
    // number too (the view would make its first cell current).
    const bool tab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    // During the base handling, the current index the view picks on Tab is ignored, and syncView
    // then puts back the grid's own cell. For other reasons the view's choice is followed through
    // currentChanged.
    m_syncing = tab;
    QTableView::focusInEvent(e);
    m_syncing = false;
    if (tab)
        syncView();
    // The header is repainted so that the row-number frame follows the focus.
    verticalHeader()->viewport()->update();
    m_focus.enter([this] { emit GotFocus(); });
}

void MsFlexGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    // The repaint removes the row-number frame now that the focus has gone.
    verticalHeader()->viewport()->update();
    noteFocusLeft();
}

void MsFlexGrid::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    // Most styles draw no focus frame in a view without a selection: the cell the
    // keyboard acts on is framed here while the grid has the focus.
    if (!hasFocus() || m_row < 1 || m_col < 1 || m_row >= m_model->rows || m_col >= m_model->cols)
        return;
    QPainter p(viewport());
    frameCell(p, visualRect(m_model->index(m_row - 1, m_col - 1)), palette());
}

// ---- keyboard -------------------------------------------------------------------------------

void MsFlexGrid::keyPressEvent(QKeyEvent* e)
{
    // The host's KeyPress answer is not typed anywhere: the grid has no text entry.
    const KeyRelay k = KeyRelay::run(
        e, [this](int& code, int& shift) { emit KeyDown(code, shift); }, [this](int& ascii) { emit KeyPress(ascii); });
    // A key with no host code goes to the view as it is.
    if (k.original == 0) {
        QTableView::keyPressEvent(e);
        return;
    }
    // The host cancelled the key in its handlers: it is swallowed.
    if (k.dropped()) {
        e->accept();
        return;
    }
    const int keyCode = k.keyCode;
    namespace vk = platform::vk;
    // Shift with an arrow moves the selection's free end; the anchor stays current.
    if ((k.shift & 1) && (keyCode >= vk::Left && keyCode <= vk::Down)) {
        // The free end is kept on row 1 and column 1 or beyond, so Shift+arrows never select the
        // fixed row or column; setRowSel and setColSel bound the far side.
        int r = m_rowSel, c = m_colSel;
        if (keyCode == vk::Left) --c;
        if (keyCode == vk::Right) ++c;
        if (keyCode == vk::Up) --r;
        if (keyCode == vk::Down) ++r;
        setRowSel(qMax(1, r));
        setColSel(qMax(1, c));
        e->accept();
        return;
    }
    // Code may make a fixed cell current (the host's Down goes to column 0 of the
    // next row), where the view has no current cell of its own and would start
    // again from the first one: the arrows move on from the grid's own cell.
    if ((m_row < 1 || m_col < 1) && keyCode >= vk::Left && keyCode <= vk::Down) {
        int r = m_row, c = m_col;
        if (keyCode == vk::Left) --c;
        if (keyCode == vk::Right) ++c;
        if (keyCode == vk::Up) --r;
        if (keyCode == vk::Down) ++r;
        // Arrows from a fixed cell stay on data rows but may reach column 0; the scroll target is
        // clamped to a data cell.
        moveCurrent(qMax(1, r), qMax(0, c));
        scrollTo(m_model->index(qMax(1, m_row) - 1, qMax(1, m_col) - 1));
        e->accept();
        return;
    }
    if (!k.codeReplaced()) {
        QTableView::keyPressEvent(e);
        return;
    }
    // The host changed the key code, so the view handles the replacement event instead.
    QKeyEvent replaced = k.replacement(e);
    QTableView::keyPressEvent(&replaced);
    e->accept();
}

void MsFlexGrid::keyReleaseEvent(QKeyEvent* e)
{
    int keyCode = platform::vkFromKeyEvent(e);
    int shift = platform::vkShift(e->modifiers());
    // Auto-repeats, and keys with no host code, send no KeyUp.
    if (keyCode != 0 && !e->isAutoRepeat())
        emit KeyUp(keyCode, shift);
    QTableView::keyReleaseEvent(e);
}

// ---- mouse ----------------------------------------------------------------------------------

void MsFlexGrid::mousePressEvent(QMouseEvent* e)
{
    int button = platform::vkButton(e->button());
    int shift = platform::vkShift(e->modifiers());
    // Mouse events arrive in viewport coordinates; the host gets the grid's.
    const QPoint vp = e->position().toPoint();
    const QPoint gp = viewport()->mapTo(this, vp);
    float x = float(gp.x()), y = float(gp.y());
    // MouseDown is emitted before the focus and the current cell change, so the host sees the
    // state from before the click.
    emit MouseDown(button, shift, x, y);
    if (!hasFocus())
        SetFocus();
    int r = 0, c = 0;
    // Shift+click only moves the selection's free end. A plain left click moves the cursor and
    // starts a drag. The base handler is not called, so the view never moves the cell by itself.
    if (e->button() == Qt::LeftButton && cellAt(vp, r, c)) {
        if (e->modifiers() & Qt::ShiftModifier) {
            setRowSel(r);
            setColSel(c);
        } else {
            moveCurrent(r, c);
            m_dragging = true;
        }
    }
    e->accept();
}

void MsFlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    int r = 0, c = 0;
    // Only a drag begun by a plain left click, with the left button still held, extends the
    // selection.
    if (m_dragging && (e->buttons() & Qt::LeftButton) &&
        cellAt(e->position().toPoint(), r, c)) {
        setRowSel(r);
        setColSel(c);
    }
    e->accept();
}

void MsFlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    // std::exchange reads the flag and clears it, so only the one release after a double-click
    // loses its Click.
    m_dragging = false;
    // The release that ends a double-click is not a click of its own.
    if (e->button() == Qt::LeftButton && !std::exchange(m_releaseOfDblClick, false))
        emit Click();
    e->accept();
}

void MsFlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // The order is press, release (Click), double-click (DblClick), then a release that emits
        // nothing.
        m_releaseOfDblClick = true;
        emit DblClick();
    }
    e->accept();
}

} // namespace grid
