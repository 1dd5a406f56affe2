#include "grid/ProgressAtPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QSignalBlocker>

namespace grid {

namespace {
const QEvent::Type kAplicar = QEvent::Type(QEvent::registerEventType());
}

ProgressAtPaint::ProgressAtPaint(QProgressBar* bar) : QObject(bar), m_bar(bar), m_value(bar->value()), m_applied(m_value)
{
    bar->installEventFilter(this);
}

void ProgressAtPaint::setValue(int value, bool quiet)
{
    m_value = value;
    m_quiet = quiet;
    // The bar may have been put in another window since the last value.
    QWidget* w = m_bar->window();
    if (w != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = w;
        w->installEventFilter(this);
    }
    if (m_value != m_applied && !m_posted) {
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(kAplicar));
    }
}

void ProgressAtPaint::apply()
{
    if (m_value == m_applied)
        return;
    m_applied = m_value;
    const QSignalBlocker b(m_quiet ? m_bar : nullptr);
    // The bar's own repaint would paint every pending change of the window at
    // once; with its updates off it is only marked to be painted with the window.
    m_bar->setUpdatesEnabled(false);
    m_bar->setValue(m_value);
    m_bar->setUpdatesEnabled(true);
}

bool ProgressAtPaint::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == m_window && e->type() == QEvent::UpdateRequest) || (watched == m_bar && e->type() == QEvent::Paint))
        apply();
    return false;
}

void ProgressAtPaint::customEvent(QEvent* e)
{
    if (e->type() != kAplicar)
        return;
    m_posted = false;
    apply();
}

} // namespace grid
