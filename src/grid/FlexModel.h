#pragma once
// The grid's data: the whole flex matrix behind MsFlexGrid's view.

#include "grid/MsFlexGrid.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>

#include <utility>
#include <vector>

namespace grid {

// The whole flex matrix, row 0 and column 0 included. The view shows row 0 as
// its horizontal header and column 0 as its vertical header.
class FlexModel : public QAbstractTableModel {
public:
    int rows = 1;
    int cols = 1;
    std::vector<QString> text = std::vector<QString>(1);
    std::vector<quint32> back = std::vector<quint32>(1, 0);  // colour number, 0 = default
    std::vector<quint8> bold = std::vector<quint8>(1, 0);
    QFont boldFont;
    // A valid cell's text.
    const QString& texto(int r, int c) const { return text[at(r, c)]; }

    size_t at(int r, int c) const { return size_t(r) * size_t(cols) + size_t(c); }
    bool valid(int r, int c) const { return r >= 0 && c >= 0 && r < rows && c < cols; }

    void resize(int newRows, int newCols)
    {
        newRows = qMax(newRows, 1);
        newCols = qMax(newCols, 1);
        std::vector<QString> t(size_t(newRows) * size_t(newCols));
        std::vector<quint32> b(t.size(), 0);
        std::vector<quint8> f(t.size(), 0);
        for (int r = 0; r < qMin(rows, newRows); ++r)
            for (int c = 0; c < qMin(cols, newCols); ++c) {
                const size_t from = at(r, c);
                const size_t to = size_t(r) * size_t(newCols) + size_t(c);
                t[to] = std::move(text[from]);
                b[to] = back[from];
                f[to] = bold[from];
            }
        beginResetModel();
        rows = newRows;
        cols = newCols;
        text = std::move(t);
        back = std::move(b);
        bold = std::move(f);
        endResetModel();
    }

    bool bulk = false;
    // What a bulk change touched: the data cells, row 0 (the horizontal header),
    // column 0 (the vertical header). Only those are announced at its end: a
    // header change makes the view lay itself out again, which repaints its
    // frame and both scroll bars, and a bulk that only coloured cells (a page's
    // marks) must not cost that.
    bool bulkData = false;
    bool bulkHorizontal = false;
    bool bulkVertical = false;

    void bulkChanged()
    {
        if (bulkData && rows > 1 && cols > 1)
            emit dataChanged(index(0, 0), index(rows - 2, cols - 2));
        if (bulkHorizontal && cols > 1)
            emit headerDataChanged(Qt::Horizontal, 0, cols - 2);
        if (bulkVertical && rows > 1)
            emit headerDataChanged(Qt::Vertical, 0, rows - 2);
        bulkData = bulkHorizontal = bulkVertical = false;
    }

    void cellChanged(int r, int c)
    {
        if (r == 0 && c == 0)
            return;
        if (bulk) {
            (r == 0 ? bulkHorizontal : c == 0 ? bulkVertical : bulkData) = true;
            return;
        }
        if (r == 0)
            emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
        else if (c == 0)
            emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
        else {
            const QModelIndex i = index(r - 1, c - 1);
            emit dataChanged(i, i);
        }
    }

    QVariant cellRole(int r, int c, int role) const
    {
        if (!valid(r, c))
            return {};
        const size_t i = at(r, c);
        switch (role) {
        case Qt::DisplayRole:
            return texto(r, c);
        case Qt::BackgroundRole:
            if (back[i] != 0)
                return QBrush(MsFlexGrid::oleColor(back[i]));
            return {};
        case Qt::FontRole:
            if (bold[i])
                return boldFont;
            return {};
        default:
            return {};
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols - 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return cellRole(index.row() + 1, index.column() + 1, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal ? cellRole(0, section + 1, role) : cellRole(section + 1, 0, role);
    }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    void resetBegin() { beginResetModel(); }
    void resetEnd() { endResetModel(); }
};

} // namespace grid
