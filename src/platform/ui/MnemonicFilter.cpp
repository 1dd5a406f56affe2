#include "platform/ui/MnemonicFilter.h"

#include <QAbstractButton>
#include <QShortcutEvent>

namespace platform {

bool MnemonicFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Shortcut)
        return QObject::eventFilter(watched, event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous())
        return QObject::eventFilter(watched, event);
    // A button receives only the shortcut of its own text; a disabled one does
    // nothing with it, as with Qt's own click.
    if (!button->isEnabled())
        return true;
    // As Qt's animated click: a check box or radio button takes the focus, a push button does not.
    if (button->isCheckable() && (button->focusPolicy() & Qt::TabFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

} // namespace platform
