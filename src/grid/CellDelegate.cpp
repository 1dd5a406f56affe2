#include "grid/CellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace grid {

namespace {

// Layouts kept, in units of 16 characters of text (a short text costs 1).
constexpr int kKeptCost = 2048;
// Longer texts are painted by the style, so that one kept layout stays small.
constexpr int kLongestText = 256;
// A layout is always kept when made (laidOut hands it out right away).
static_assert(1 + kLongestText / 16 <= kKeptCost);
// Fonts told apart by the kept layouts' keys; more than that starts afresh.
constexpr int kFonts = 16;

// Styles whose item painting is the common style's: the text laid out in the
// item's box less the focus frame's margin, placed and elided as below.
bool commonItems(const QStyle* style)
{
    const char* name = style->metaObject()->className();
    for (const char* known : {"QFusionStyle", "QWindowsStyle", "QCommonStyle"})
        if (std::strcmp(name, known) == 0)
            return true;
    return false;
}

// Whether a style sheet leaves the items' text where the base style puts it:
// no rule for an item or its text, except for the focused item (such a cell is
// painted by the style).
bool sheetLeavesText(const QString& sheet)
{
    static const QString item = QStringLiteral("item");
    static const QString focus = QStringLiteral(":focus");
    static const QString text = QStringLiteral("text");
    auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; };
    for (qsizetype at = sheet.indexOf(u"::"); at >= 0; at = sheet.indexOf(u"::", at + 2)) {
        qsizetype end = at + 2;
        while (end < sheet.size() && nameChar(sheet.at(end)))
            ++end;
        const QStringView name = QStringView(sheet).mid(at + 2, end - at - 2);
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return false;
        if (name.compare(item, Qt::CaseInsensitive) != 0)
            continue;
        if (QStringView(sheet).mid(end, focus.size()).compare(focus, Qt::CaseInsensitive) != 0)
            return false;
        end += focus.size();
        if (end < sheet.size() && (nameChar(sheet.at(end)) || sheet.at(end) == u':'))
            return false;
    }
    return true;
}

// Lays the text out in lines of the given width, one under the other, keeping
// its glyphs for drawing (else drawing shapes the text again).
int lineUp(QTextLayout& layout, int width)
{
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return layout.lineCount();
}

} // namespace

CellDelegate::Laid::Laid() = default;
CellDelegate::Laid::~Laid() = default;

CellDelegate::CellDelegate(QObject* parent) : QStyledItemDelegate(parent), m_laid(kKeptCost) {}

CellDelegate::~CellDelegate() = default;

int CellDelegate::textMargin(const QWidget* view, const QStyle* style) const
{
    QVarLengthArray<QString, 8> sheets{qApp->styleSheet()};
    bool styleSet = false;
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        sheets.append(w->styleSheet());
        styleSet = styleSet || w->testAttribute(Qt::WA_SetStyle);
    }
    if (m_verdict.style == style && m_verdict.view == view && m_verdict.styleSet == styleSet &&
        std::equal(sheets.begin(), sheets.end(), m_verdict.sheets.begin(), m_verdict.sheets.end()))
        return m_verdict.margin;
    m_verdict = {style, view, QList<QString>(sheets.begin(), sheets.end()), styleSet, -1};
    // Under a style sheet the items are painted by the style the sheet stands
    // on: the application's, unless a widget had a style of its own.
    const QStyle* base = style;
    if (std::strcmp(style->metaObject()->className(), "QStyleSheetStyle") == 0) {
        if (styleSet || !sheets.front().isEmpty())
            return -1;
        base = QApplication::style();
        for (const QString& sheet : sheets)
            if (!sheetLeavesText(sheet))
                return -1;
    }
    if (!commonItems(base))
        return -1;
    m_verdict.margin = base->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return m_verdict.margin;
}

int CellDelegate::fontId(const QFont& font) const
{
    // Fonts that compare equal may be made for different DPIs (a view moved to
    // another screen): their glyphs differ in size, so the DPI tells them apart too.
    const qreal dpi = QFontMetricsF(font).fontDpi();
    for (int i = 0; i < m_fonts.size(); ++i)
        if (m_fonts.at(i) == font && QFontMetricsF(m_fonts.at(i)).fontDpi() == dpi)
            return i;
    if (m_fonts.size() == kFonts) {
        m_fonts.clear();
        m_laid.clear();
    }
    m_fonts << font;
    return int(m_fonts.size()) - 1;
}

// The text as the common style lays it out in the item's text box (the box
// less the margins): one line, aligned in the box, elided when wider; null
// when that is not a single line (the style paints it then).
const CellDelegate::Laid* CellDelegate::laidOut(const QStyleOptionViewItem& opt, int margin) const
{
    const QSize box(opt.rect.width() - 2 * margin, opt.rect.height());
    const Key key{opt.text,          fontId(opt.font),         box.width(), box.height(), int(opt.displayAlignment),
                  int(opt.direction), int(opt.textElideMode)};
    if (const Laid* kept = m_laid.object(key)) {
        ++m_fromMemory;
        return kept;
    }
    if (opt.text.contains(QChar(0x9c)))  // length variants: elided otherwise
        return nullptr;
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(opt.direction);
    option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    auto measured = std::make_unique<QTextLayout>(opt.text, opt.font);
    measured->setTextOption(option);
    if (lineUp(*measured, box.width()) != 1)
        return nullptr;
    const QTextLine line = measured->lineAt(0);
    // Vertically the text's bounds are aligned in the box.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                             measured->boundingRect().size().toSize(), QRect(QPoint(0, 0), box));
    auto laid = std::make_unique<Laid>();
    laid->top = placed.top();
    if (line.height() + placed.top() > 0) {
        if (line.naturalTextWidth() > box.width()) {
            const QString shown = QFontMetrics(opt.font).elidedText(
                measured->text().mid(line.textStart(), line.textLength()), opt.textElideMode, box.width());
            laid->layout = std::make_unique<QTextLayout>(shown, opt.font);
            laid->layout->setTextOption(option);
            lineUp(*laid->layout, box.width());
        } else {
            laid->layout = std::move(measured);
        }
    }
    const Laid* made = laid.get();
    m_laid.insert(key, laid.release(), 1 + int(opt.text.size()) / 16);
    return made;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* view = opt.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    constexpr auto kOwnDrawing = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                 QStyleOptionViewItem::HasDecoration;
    const bool plain = view && !opt.text.isEmpty() && opt.text.size() <= kLongestText &&
                       !(opt.features & kOwnDrawing) &&
                       !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
                       opt.showDecorationSelected &&
                       (opt.decorationPosition == QStyleOptionViewItem::Left ||
                        opt.decorationPosition == QStyleOptionViewItem::Right);
    const int margin = plain ? textMargin(view, style) : -1;
    const Laid* laid = margin >= 0 ? laidOut(opt, margin) : nullptr;
    if (!laid) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        return;
    }
    ++m_drawn;
    // The style paints the cell without its text ...
    const QRect cell = opt.rect;
    const QStyle::State state = opt.state;
    const QPalette palette = opt.palette;
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    if (!laid->layout)
        return;
    // ... and the text goes where and as the style draws it.
    QPalette::ColorGroup group = state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(cell);
    painter->setPen(palette.color(group, state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    laid->layout->draw(painter, QPointF(cell.x() + margin, cell.y() + laid->top));
    painter->restore();
}

} // namespace grid
