#pragma once
// The grid's cells. The style's own item painting lays a cell's text out three
// times on every paint (to size the text's box, to elide it, to draw it), and
// laying text out (shaping it into glyphs) is most of what a cell costs. This
// delegate lets the style paint each cell with its text left out (background,
// selection, frame) and then draws the text itself from a layout made once and
// kept: the same layout, pen, clip and position the style's own painting uses,
// so the pixels are the same.
//
// Only where that is known to hold: a style whose item painting is the common
// one (Fusion, Windows, the common style), also under style sheets that have
// no rule for a view's items other than the focused item's; a cell with one
// line of text and no icon, check box, word wrap, focus or editor. Any other
// cell (or style) is painted by the style, text and all, as by
// QStyledItemDelegate.
//
// The kept layouts are keyed by everything their result depends on (text,
// font, the text's box, alignment, direction, elision) and bounded: the
// least recently used go first.

#include <QCache>
#include <QFont>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>

class QTextLayout;

namespace grid {

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(QObject* parent = nullptr);
    ~CellDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Cells whose text this delegate drew itself, and of those the ones drawn
    // from a kept layout, since it was made (tests).
    int textsDrawn() const { return m_drawn; }
    int textsFromMemory() const { return m_fromMemory; }
    int layoutsKept() const { return int(m_laid.size()); }

private:
    struct Key {
        QString text;
        int font = 0;
        int width = 0;
        int height = 0;
        int alignment = 0;
        int direction = 0;
        int elide = 0;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.font, k.width, k.height, k.alignment, k.direction, k.elide);
        }
    };
    struct Laid {
        std::unique_ptr<QTextLayout> layout;  // none: the text falls outside its box
        int top = 0;                          // from the top of the text's box
        Laid();
        ~Laid();
    };
    // What the cells' style decides, checked again whenever the style or a
    // style sheet over the view changes.
    struct Verdict {
        const QStyle* style = nullptr;
        const QWidget* view = nullptr;
        QList<QString> sheets;  // the application's, the view's and its parents'
        bool styleSet = false;  // a widget among them has a style of its own
        int margin = -1;  // the text's inner margin; -1: the style paints the text
    };

    int textMargin(const QWidget* view, const QStyle* style) const;
    int fontId(const QFont& font) const;
    const Laid* laidOut(const QStyleOptionViewItem& opt, int margin) const;

    mutable Verdict m_verdict;
    mutable QList<QFont> m_fonts;
    mutable QCache<Key, Laid> m_laid;
    mutable int m_drawn = 0;
    mutable int m_fromMemory = 0;
};

} // namespace grid
