#pragma once
// The inner grid's vertical header: the row numbers of the fixed column. Its
// width is usually fixed by the host (the column's width in twips), and then
// the view takes that width whatever the header's size hint says; the hint,
// which measures the first and last hundred row numbers with the style each
// time the numbers change (every page), is not worked out then.

#include <QHeaderView>

namespace grid {

class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Vertical, parent) {}

    QSize sizeHint() const override
    {
        if (minimumWidth() == maximumWidth())
            return QSize(minimumWidth(), defaultSectionSize());
        return QHeaderView::sizeHint();
    }
};

} // namespace grid
