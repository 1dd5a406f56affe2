#pragma once
// The value of the grid's load progress bar, put on the bar when the window
// paints. A page load sets it many times without events running in between,
// and a step ends where it began (at 0): the bar is painted again only when the
// value it shows changed since its last paint, not on every value set.
//
// Whatever paints the bar shows the last value set: the window's paint pass
// (events running, a repaint of any of its widgets, an expose), a picture of the
// bar drawn on its own, or the flush posted when a new value is set, which runs
// before the window's own paint request in any event loop.

#include <QObject>
#include <QPointer>

class QProgressBar;
class QWidget;

namespace grid {

class ProgressAtPaint : public QObject {
public:
    explicit ProgressAtPaint(QProgressBar* bar);

    // quiet: the bar raises no valueChanged for it (a value set inside a load).
    void setValue(int value, bool quiet);
    int value() const { return m_value; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void customEvent(QEvent* e) override;

private:
    void apply();

    QProgressBar* m_bar;
    QPointer<QWidget> m_window;  // the bar's window, whose paint requests are watched
    int m_value = 0;
    int m_applied = 0;  // the value last put on the bar
    bool m_quiet = false;
    bool m_posted = false;
};

} // namespace grid
