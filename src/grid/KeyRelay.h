#pragma once
// One key press as the host's handlers leave it, for the inner grid and the
// in-cell editor alike: KeyDown with the key's virtual-key number and shift mask
// (only for a key that has a number), then KeyPress for a key that types a
// character. Both arguments are the variables the widget acts on afterwards.

#include "platform/ui/VirtualKey.h"

#include <QKeyEvent>

namespace grid {

struct KeyRelay {
    int original = 0;        // the key's own number (0: none)
    int keyCode = 0;         // as the KeyDown handlers left it
    int shift = 0;
    bool typesChar = false;  // the key types one character
    int typed = 0;           // that character's own code
    int ascii = 0;           // as the KeyPress handlers left it

    template <class KeyDown, class KeyPress>
    static KeyRelay run(const QKeyEvent* e, KeyDown&& keyDown, KeyPress&& keyPress)
    {
        KeyRelay k;
        k.original = k.keyCode = platform::vkFromKeyEvent(e);
        k.shift = platform::vkShift(e->modifiers());
        if (k.original != 0)
            keyDown(k.keyCode, k.shift);
        const QString t = e->text();
        k.typesChar = t.size() == 1 && t.at(0).unicode() != 0;
        if (k.typesChar) {
            k.typed = k.ascii = t.at(0).unicode();
            keyPress(k.ascii);
        }
        return k;
    }

    bool dropped() const { return original != 0 && keyCode == 0; }
    bool codeReplaced() const { return keyCode != original; }
    // The event that stands for the replaced key code, with the same modifiers.
    QKeyEvent replacement(const QKeyEvent* e) const
    {
        return QKeyEvent(QEvent::KeyPress, platform::qtKeyFromVk(keyCode), e->modifiers());
    }
};

} // namespace grid
