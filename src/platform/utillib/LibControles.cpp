/*
 * Field navigation and lookup helpers for data-entry windows.
 */
#include "platform/utillib/LibControles.h"

#include <QApplication>
#include <QLocale>
#include <QVariant>
#include <QWidget>

namespace platform {

bool LibControles::EsTeclaAvance(int key)
{
    // Both the VB code 13 and Qt's own Return and Enter key codes count.
    return key == vbKeyReturn || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void LibControles::ProcesarTeclaAvance(int key)
{
    // The key is not examined, so any call moves the focus.
    Q_UNUSED(key);
    QWidget* current = QApplication::focusWidget();
    if (!current)
        return;
    QWidget* window = current->window();
    // Walks the focus chain until it wraps back to the current widget. When no candidate
    // qualifies, the focus stays where it is.
    for (QWidget* w = current->nextInFocusChain(); w && w != current; w = w->nextInFocusChain()) {
        if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(window))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

QString LibControles::SeparadorDecimal()
{
    return QLocale().decimalPoint();
}

int LibControles::IndiceControl(const QString& key, const QList<QObject*>& array)
{
    const QString wanted = key.trimmed();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QObject* member = array.at(i);
        if (!member)
            continue;
        // Members without a "clave" property compare as empty text.
        if (member->property("clave").toString().trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int index = member->property("index").toInt(&ok);
        // A matching member at position 2 with no usable "index" gives 2. The first match ends the
        // search.
        return ok ? index : static_cast<int>(i);
    }
    return -1;
}

} // namespace platform
