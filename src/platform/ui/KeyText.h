#pragma once
// The keystroke text of SendKeys ("{DOWN}", "{F2}", "abc", "~") and its delivery.
// Both prompts share it, so that a test sees exactly what the program would.

#include <QList>
#include <QString>

#include <Qt>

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
// when it is processed, to the widget that has the focus at that moment, as keys
// from the keyboard queue would; nothing happens before the events are processed.
void postKeys(const QList<KeyStroke>& strokes);

} // namespace platform
