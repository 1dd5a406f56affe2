#pragma once
// The grid control's inner grid: a table in flex-grid coordinates.
//
// Coordinates: row 0 is the header row (field names), column 0 the fixed
// ordinal column; data cells are rows 1..Rows()-1, columns 1..Cols()-1.
// Rows() and Cols() count the fixed row and column.
//
// The current cell (Row(), Col()) is what Text(), CellBackColor(),
// CellFontBold() and the Cell... geometry address. Row/Col may be 0 (a fixed
// cell). Setting Row or Col moves the current cell, collapses the selection
// (RowSel = Row, ColSel = Col) and raises LeaveCell (while Row/Col still name
// the old cell), then EnterCell and RowColChange — from code as from the
// keyboard or mouse. Setting the cell that is already current raises nothing.
// RowSel/ColSel are the moving end of a Shift+click, drag or Shift+arrow
// selection; Row/Col stay its anchor.
//
// Units: positions and sizes (CellLeft/Top/Width/Height, Left, Top, Width,
// Height, mouse X/Y) are pixels. CellLeft/CellTop are relative to this widget's
// top-left corner; Left/Top are this widget's place inside the grid control,
// so Left()+CellLeft(), Top()+CellTop() is the cell in the control's
// coordinates (where TxtEdit::Move takes them). ColWidth alone is in twips
// (15 twips = 1 pixel), the unit stored layouts and the control's width rules
// use; a width of 20 twips or less hides the column.
// Colours are Windows RGB numbers: red in the low byte, blue in the high one
// (0xFFFF00 cyan, 0x00FFFF yellow, 0xFFFFFF white); system colours
// 0x80000000|n are accepted (0x8000000F button face). CellBackColor 0 means
// the default background.
//
// Key events pass virtual-key numbers by reference (see platform/ui/VirtualKey.h): the code
// a handler leaves in KeyCode is the key the grid then processes (0: none).
// KeyPress follows KeyDown for keys that produce a character.

#include "grid/FocusRelay.h"

#include <QTableView>

#include <vector>

namespace grid {

class AnchoDeTextos;
class FlexModel;

class MsFlexGrid : public QTableView {
    Q_OBJECT
    // What the window-layout store keeps of the grid (core/Layout.h): the
    // columns and their widths.
    Q_PROPERTY(int Cols READ Cols WRITE setCols)
public:
    static constexpr int TwipsPerPixel = 15;

    explicit MsFlexGrid(QWidget* parent = nullptr);
    ~MsFlexGrid() override;

    // ---- structure ----
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const { return 1; }
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n) { m_fixedCols = n; }
    // Texts and cell formats emptied; Rows/Cols kept.
    void Clear();
    // Replaces the whole content in one step: headers (row 0 from column 1 on)
    // and data rows (each row's values for columns 1..). Rows = rows+1,
    // Cols = headers+1, current cell (1,1), no cell events.
    void bind(const QStringList& headers, std::vector<QStringList>&& rows);
    // The same from the whole matrix, row-major, Rows x Cols texts (row 0 and
    // column 0 included; what they hold is kept).
    void bindMatrix(int rows, int cols, std::vector<QString>&& texts);

    // Many cell changes in one step: views refresh once at endBulk().
    void beginBulk();
    void endBulk();

    // ---- current cell, selection, scrolling ----
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);
    int TopRow() const;  // first data row in view
    void setTopRow(int row);

    // ---- text ----
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString& text) { setTextMatrix(m_row, m_col, text); }
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Cell index = row * Cols() + col.
    QString TextArray(int index) const;
    void setTextArray(int index, const QString& text);

    // ---- format of the current cell ----
    long CellBackColor() const;
    void setCellBackColor(long color);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    // Any cell (the control's own row colouring).
    long cellBackColorAt(int row, int col) const;
    void setCellBackColorAt(int row, int col, long color);

    // ---- geometry (pixels) ----
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    // Twips; -1 restores the default width.
    Q_INVOKABLE int ColWidth(int col) const;
    Q_INVOKABLE void setColWidth(int col, int twips);
    // The first shown column from `from` on, going by `step` (1 or -1); -1 when
    // every column that way is hidden (20 twips or less, as the arrow keys skip).
    int shownColFrom(int from, int step) const;
    // Twips that show every text of column col whole, its header and its cells
    // (the cell under the cursor drawn bold); `twips` when that already does.
    int anchoParaTextos(int col, int twips) const;

    // ---- the rest ----
    QString Name() const { return objectName(); }
    bool Enabled() const { return isEnabled(); }
    void SetFocus();

    // Colour number -> QColor (Windows RGB or system colour); invalid for 0.
    static QColor oleColor(long color);
    // Focus bookkeeping when focus moves without a focus event (offscreen).
    void noteFocusLeft();

signals:
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // A typed character never moves the cursor to a matching cell: the host opens
    // its editor on the current cell with that character.
    void keyboardSearch(const QString&) override {}

private:
    void moveCurrent(int row, int col);
    void syncView();
    void showSelection();
    void applyColWidth(int col);
    // Widens a shown column that cuts one of its texts (all of them, or one
    // cell's), so that a new page or a stored value is read whole; a column is
    // never narrowed here and a hidden one stays hidden.
    void mostrarTextos(int col, AnchoDeTextos& medida, int soloFila = -1);
    // Pixels column col needs for its texts: every cell's and the header's, or
    // only row soloFila's.
    int pixelesParaTextos(int col, AnchoDeTextos& medida, int soloFila) const;
    // Flex cell under a widget point; false outside every cell.
    bool cellAt(const QPoint& viewportPos, int& row, int& col) const;

    FlexModel* m_model = nullptr;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    int m_fixedCols = 1;
    bool m_syncing = false;
    FocusRelay m_focus;
    bool m_dragging = false;
    bool m_releaseOfDblClick = false;
    int m_bulk = 0;
    std::vector<int> m_colWidthTw;  // -1 = default
};

} // namespace grid
