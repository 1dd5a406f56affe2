#pragma once
// The grid control's in-cell editor ("txtEdit1"): a line edit on the grid's
// viewport that the host moves, fills and shows. The control itself only
// empties and hides it on reset and colours it on focus changes.
//
// Move() takes pixels in the grid control's coordinates, the same system as
// MsFlexGrid::Left()+CellLeft() / Top()+CellTop(), and places the editor over
// that spot of the viewport.
//
// Key events pass virtual-key numbers by reference (platform/ui/VirtualKey.h). KeyDown comes
// first; for a key that types a character KeyPress follows, and the KeyAscii a
// handler leaves is what the editor receives: 0 drops the key, another code
// types that character instead (13, Enter, is then not typed). Tab and Shift+Tab
// reach KeyDown as well, before they move the focus: a handler that drops the
// key (code 0) keeps the focus where it is.

#include "grid/FocusRelay.h"

#include <QLineEdit>
#include <QVariant>

namespace grid {

class TxtEdit : public QLineEdit {
    Q_OBJECT
public:
    // coordinateOwner: the widget whose coordinates Move() takes.
    TxtEdit(QWidget* coordinateOwner, QWidget* parent);

    // Text()/Visible() read; setText()/setVisible() are the line edit's own.
    QString Text() const { return text(); }
    // Cursor position; beyond the end it goes to the end.
    int SelStart() const { return cursorPosition(); }
    void setSelStart(int pos);
    // The editor's own visibility flag, whatever its parents show.
    bool Visible() const { return !isHidden(); }
    void Move(int left, int top, int width = -1, int height = -1);
    void SetFocus();
    QString DataField() const { return m_dataField; }
    void setDataField(const QString& f) { m_dataField = f; }
    QVariant Tag() const { return m_tag; }
    void setTag(const QVariant& t) { m_tag = t; }
    QString Name() const { return objectName(); }

    // Colour number (Windows RGB) and weight of the editor's text.
    void setBackColor(long color);
    long BackColor() const { return m_backColor; }
    void setFontBold(bool bold);
    bool FontBold() const { return m_bold; }

    void noteFocusLeft();

signals:
    void Change();
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QWidget* m_owner;
    QString m_dataField;
    QVariant m_tag;
    long m_backColor = 0xFFFFFF;
    bool m_bold = false;
    FocusRelay m_focus;
    bool m_releaseOfDblClick = false;
};

} // namespace grid
