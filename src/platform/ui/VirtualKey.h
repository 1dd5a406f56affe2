#pragma once
// Key codes, shift states and mouse buttons as the program's key and mouse
// handlers compare them: the Windows virtual-key numbers (Back 8, Enter 13,
// Esc 27, PgUp 33, PgDn 34, Left 37, Up 38, Right 39, Down 40, F2 113, ...),
// the shift mask 1 Shift, 2 Ctrl, 4 Alt, and the buttons 1 left, 2 right,
// 4 middle. One table serves both directions, so a code a handler replaces
// turns back into the Qt key it stands for.

#include <Qt>

class QKeyEvent;

namespace platform {

namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
              Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              Insert = 45, Delete = 46, F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117,
              F7 = 118, F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123;
} // namespace vk

// The virtual-key number of a Qt key; 0 for a key that has none.
// With Qt::KeypadModifier the digits and operators give the numeric-pad codes (96..111).
int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int vkFromKeyEvent(const QKeyEvent* e);
// The Qt key a virtual-key number stands for (a handler may replace the code); 0 for none.
int qtKeyFromVk(int keyCode);
int vkShift(Qt::KeyboardModifiers modifiers);
int vkButtons(Qt::MouseButtons buttons);
int vkButton(Qt::MouseButton button);

} // namespace platform
