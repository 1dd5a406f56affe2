#include "grid/TxtEdit.h"

#include "grid/GridKeys.h"
#include "grid/MsFlexGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace grid {

TxtEdit::TxtEdit(QWidget* coordinateOwner, QWidget* parent) : QLineEdit(parent), m_owner(coordinateOwner)
{
    setObjectName(QStringLiteral("txtEdit1"));
    setMouseTracking(true);
    setFrame(false);
    hide();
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
    if (!m_focused) {
        m_focused = true;
        emit GotFocus();
    }
}

void TxtEdit::noteFocusLeft()
{
    if (m_focused) {
        m_focused = false;
        emit LostFocus();
    }
}

void TxtEdit::setBackColor(long color)
{
    m_backColor = color;
    QPalette pal = palette();
    const QColor c = MsFlexGrid::oleColor(color);
    pal.setColor(QPalette::Base, c.isValid() ? c : QColor(Qt::black));
    setPalette(pal);
}

void TxtEdit::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void TxtEdit::keyPressEvent(QKeyEvent* e)
{
    int keyCode = vbKeyCode(e);
    int shift = vbShift(e->modifiers());
    const int original = keyCode;
    if (keyCode != 0)
        emit KeyDown(keyCode, shift);

    const QString t = e->text();
    const bool typesChar = t.size() == 1 && t.at(0).unicode() != 0;
    if (typesChar) {
        int ascii = t.at(0).unicode();
        const int typed = ascii;
        emit KeyPress(ascii);
        if (ascii == 0) {
            e->accept();
            return;
        }
        if (ascii != typed) {
            if (ascii >= 32)
                insert(QString(QChar(ascii)));
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (original != 0 && keyCode == 0) {
        e->accept();
        return;
    }
    if (keyCode != original) {
        QKeyEvent replaced(QEvent::KeyPress, qtKeyFromVb(keyCode), e->modifiers());
        QLineEdit::keyPressEvent(&replaced);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TxtEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit Click();
}

void TxtEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit DblClick();
}

void TxtEdit::mouseMoveEvent(QMouseEvent* e)
{
    QLineEdit::mouseMoveEvent(e);
    int button = vbButtons(e->buttons());
    int shift = vbShift(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    emit MouseMove(button, shift, x, y);
}

void TxtEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!m_focused) {
        m_focused = true;
        emit GotFocus();
    }
}

void TxtEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    noteFocusLeft();
}

} // namespace grid
