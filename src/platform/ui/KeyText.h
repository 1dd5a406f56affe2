#pragma once
// The keystroke text of SendKeys ("{DOWN}", "{F2}", "abc", "~") and its delivery.
// Both prompts share it, so that a test sees exactly what the program would.

#include <QList>
#include <QString>

#include <Qt>

class QWidget;

namespace platform {

struct KeyStroke {
    int key = 0;      // Qt::Key
    QString text;     // the character typed, empty for navigation and function keys
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    bool operator==(const KeyStroke&) const = default;
};

// Parses a keystroke text: "{NAME}" names a key (DOWN, UP, LEFT, RIGHT, ENTER, TAB,
// ESC, F1..F12, HOME, END, PGDN, PGUP, BS, DEL, INS), "{x}" is the character x itself,
// "~" is Enter, any other character is typed as it is. An unknown name is skipped.
QList<KeyStroke> parseKeyText(const QString& keys);

// Queues the keystrokes (press and release) for the event loop. Each one goes,
// when it is processed, to the focus widget of the window that posted it at that
// moment, as keys from that window's keyboard queue would: the window of `origin`,
// else the window that has the focus when they are posted. A window that is no
// longer active by then (a box just closed, no window manager to give the focus
// back) still gets them. Nothing happens before the events are processed.
void postKeys(const QList<KeyStroke>& strokes, QWidget* origin = nullptr);

} // namespace platform
