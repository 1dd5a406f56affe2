/*
 * Turns keystroke texts into KeyStroke values and delivers them later. postKeys picks the target
 * window when posting and queues one custom event per stroke on a single carrier object owned by
 * the application. When each event is processed, the carrier picks that window's focus widget at
 * that moment and sends it a synthetic key press and, if the widget still exists, a release.
 * Because the events are queued, strokes arrive in order and only once the event loop runs.
 */
#include "platform/ui/KeyText.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// Built once on first use; F1 to F12 rely on Qt's function key codes being consecutive.
const QHash<QString, int>& namedKeys()
{
    static const QHash<QString, int> keys = [] {
        QHash<QString, int> k{
            {QStringLiteral("DOWN"), Qt::Key_Down},       {QStringLiteral("UP"), Qt::Key_Up},
            {QStringLiteral("LEFT"), Qt::Key_Left},       {QStringLiteral("RIGHT"), Qt::Key_Right},
            {QStringLiteral("ENTER"), Qt::Key_Return},    {QStringLiteral("TAB"), Qt::Key_Tab},
            {QStringLiteral("ESC"), Qt::Key_Escape},      {QStringLiteral("ESCAPE"), Qt::Key_Escape},
            {QStringLiteral("HOME"), Qt::Key_Home},       {QStringLiteral("END"), Qt::Key_End},
            {QStringLiteral("PGDN"), Qt::Key_PageDown},   {QStringLiteral("PGUP"), Qt::Key_PageUp},
            {QStringLiteral("BS"), Qt::Key_Backspace},    {QStringLiteral("BACKSPACE"), Qt::Key_Backspace},
            {QStringLiteral("DEL"), Qt::Key_Delete},      {QStringLiteral("DELETE"), Qt::Key_Delete},
            {QStringLiteral("INS"), Qt::Key_Insert},      {QStringLiteral("INSERT"), Qt::Key_Insert},
        };
        for (int i = 1; i <= 12; ++i)
            k.insert(QStringLiteral("F%1").arg(i), Qt::Key_F1 + i - 1);
        return k;
    }();
    return keys;
}

// 'a' gives key 'A' and text "a" with no modifier; 'A' adds Shift. A character whose upper case
// lies beyond Latin-1 gets Key_unknown but still carries its text.
KeyStroke characterStroke(QChar c)
{
    KeyStroke s;
    s.text = QString(c);
    // Qt's key codes for the Latin-1 range are the upper-case character codes.
    const QChar upper = c.toUpper();
    s.key = upper.unicode() < 0x100 ? int(upper.unicode()) : int(Qt::Key_unknown);
    if (c.isLetter() && c.isUpper())
        s.modifiers = Qt::ShiftModifier;
    return s;
}

// Enter, Tab, Escape and Backspace carry the control text a keyboard would produce; other named
// keys have empty text.
KeyStroke namedStroke(int key)
{
    KeyStroke s;
    s.key = key;
    if (key == Qt::Key_Return)
        s.text = QStringLiteral("\r");
    else if (key == Qt::Key_Tab)
        s.text = QStringLiteral("\t");
    else if (key == Qt::Key_Escape)
        s.text = QString(QChar(0x1b));
    else if (key == Qt::Key_Backspace)
        s.text = QString(QChar(0x08));
    return s;
}

// Carries one queued keystroke to whatever has the focus when it is processed.
class KeyCarrier : public QObject {
public:
    static QEvent::Type eventType()
    {
        // Registered once per process and reused for every stroke event.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    class StrokeEvent : public QEvent {
    public:
        StrokeEvent(KeyStroke s, QWidget* target) : QEvent(eventType()), stroke(std::move(s)), window(target) {}
        KeyStroke stroke;
        QPointer<QWidget> window;  // the window that posted it; null when none had the focus
    };

    static KeyCarrier* instance()
    {
        // The QPointer lets a new carrier be created if the application deleted the old one; with
        // no application it stays null.
        static QPointer<KeyCarrier> carrier;
        if (!carrier && QCoreApplication::instance())
            carrier = new KeyCarrier(QCoreApplication::instance());
        return carrier;
    }

    bool event(QEvent* e) override
    {
        if (e->type() != eventType())
            return QObject::event(e);
        const auto* stroke = static_cast<StrokeEvent*>(e);
        const KeyStroke& s = stroke->stroke;
        QWidget* target = nullptr;
        // A window that is no longer active still routes to its own focus widget. A destroyed
        // window leaves the pointer null and falls back to the application's focus.
        if (stroke->window) {
            target = stroke->window->focusWidget();
            if (!target)
                target = stroke->window;
        } else {
            target = QApplication::focusWidget();
            if (!target)
                target = QApplication::activeWindow();
        }
        if (!target)
            return true;
        // The press may delete the target; the release is sent only if it still exists.
        QPointer<QWidget> guard(target);
        QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
        QCoreApplication::sendEvent(target, &press);
        if (guard) {
            QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
            QCoreApplication::sendEvent(guard, &release);
        }
        // The event is consumed even when there is no target, so the stroke is simply dropped.
        return true;
    }

private:
    using QObject::QObject;
};

} // namespace

// Example: "{DOWN}ab~" gives Down, 'a', 'b', Return. "{FOO}" gives nothing. A '{' with no '}'
// after it is typed as itself.
QList<KeyStroke> parseKeyText(const QString& keys)
{
    QList<KeyStroke> out;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == u'~') {
            out.append(namedStroke(Qt::Key_Return));
            continue;
        }
        if (c != u'{') {
            out.append(characterStroke(c));
            continue;
        }
        // "{x}" types x itself, including "{{}" and "{}}" (no key name is one letter long).
        if (i + 2 < keys.size() && keys.at(i + 2) == u'}') {
            out.append(characterStroke(keys.at(i + 1)));
            i += 2;
            continue;
        }
        // "{}" finds an empty name, which is not in the table, so it is skipped.
        const qsizetype close = keys.indexOf(u'}', i + 1);
        if (close < 0) {
            out.append(characterStroke(c));
            continue;
        }
        const QString name = keys.mid(i + 1, close - i - 1).trimmed().toUpper();
        const auto named = namedKeys().constFind(name);
        if (named != namedKeys().cend())
            out.append(namedStroke(*named));
        i = close;
    }
    return out;
}

void postKeys(const QList<KeyStroke>& strokes, QWidget* origin)
{
    KeyCarrier* carrier = KeyCarrier::instance();
    if (!carrier)
        return;
    // The window is fixed here, when posting, so a later change of focus to another window does
    // not redirect strokes already queued.
    QWidget* target = origin ? origin->window() : nullptr;
    if (!target) {
        if (QWidget* focused = QApplication::focusWidget())
            target = focused->window();
        else
            target = QApplication::activeWindow();
    }
    for (const KeyStroke& s : strokes)
        QCoreApplication::postEvent(carrier, new KeyCarrier::StrokeEvent(s, target));
}

} // namespace platform
