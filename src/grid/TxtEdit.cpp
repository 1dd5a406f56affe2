#include "grid/TxtEdit.h"

#include "grid/KeyRelay.h"
#include "grid/MsFlexGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <utility>


namespace grid {

TxtEdit::TxtEdit(QWidget* coordinateOwner, QWidget* parent) : QLineEdit(parent), m_owner(coordinateOwner)
{
    setObjectName(QStringLiteral("txtEdit1"));
    setMouseTracking(true);
    setFrame(false);
    hide();
    m_bold = font().bold();
    connect(this, &QLineEdit::textChanged, this, [this] { emit Change(); });
}

void TxtEdit::setSelStart(int pos)
{
    setCursorPosition(qBound(0, pos, int(text().size())));
}

void TxtEdit::Move(int left, int top, int width, int height)
{
    QPoint p(left, top);
    if (m_owner && parentWidget() && m_owner != parentWidget())
        p = parentWidget()->mapFrom(m_owner, p);
    setGeometry(p.x(), p.y(), width < 0 ? this->width() : width, height < 0 ? this->height() : height);
    raise();
}

void TxtEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    // Raised here as well: focus events do not arrive while the window is inactive.
    m_focus.enter([this] { emit GotFocus(); });
}

void TxtEdit::noteFocusLeft()
{
    m_focus.leave([this] { emit LostFocus(); });
}

void TxtEdit::setBackColor(long color)
{
    m_backColor = color;
    QColor c = MsFlexGrid::oleColor(color);
    if (!c.isValid())
        c = Qt::black;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, c);
    setPalette(pal);
    // A skin's style sheet on the window paints line edits itself and would hide
    // the palette; the editor's own rule outranks every inherited one.
    setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

void TxtEdit::setFontBold(bool bold)
{
    m_bold = bold;
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

bool TxtEdit::event(QEvent* e)
{
    // A widget moves the focus on Tab before its key handler sees the key; the
    // host decides first whether Tab leaves the cell.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            int code = platform::vkFromKeyEvent(k);
            int shift = platform::vkShift(k->modifiers());
            emit KeyDown(code, shift);
            if (code == 0) {
                e->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(e);
}

void TxtEdit::keyPressEvent(QKeyEvent* e)
{
    const KeyRelay k = KeyRelay::run(
        e, [this](int& code, int& shift) { emit KeyDown(code, shift); }, [this](int& ascii) { emit KeyPress(ascii); });
    if (k.typesChar) {
        if (k.ascii == 0) {
            e->accept();
            return;
        }
        if (k.ascii != k.typed) {
            if (k.ascii >= 32)
                insert(QString(QChar(k.ascii)));
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        // A key its KeyDown handler took (Esc) goes no further than the editor: the
        // grid under it would take it for a key of its own.
        if (k.dropped())
            e->accept();
        return;
    }
    if (k.dropped()) {
        e->accept();
        return;
    }
    if (k.codeReplaced()) {
        QKeyEvent replaced = k.replacement(e);
        QLineEdit::keyPressEvent(&replaced);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TxtEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    // The release that ends a double-click is not a click of its own.
    if (e->button() == Qt::LeftButton && !std::exchange(m_releaseOfDblClick, false))
        emit Click();
}

void TxtEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    m_releaseOfDblClick = e->button() == Qt::LeftButton;
    emit DblClick();
}

void TxtEdit::mouseMoveEvent(QMouseEvent* e)
{
    QLineEdit::mouseMoveEvent(e);
    int button = platform::vkButtons(e->buttons());
    int shift = platform::vkShift(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    emit MouseMove(button, shift, x, y);
}

void TxtEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    m_focus.enter([this] { emit GotFocus(); });
}

void TxtEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    noteFocusLeft();
}

} // namespace grid
