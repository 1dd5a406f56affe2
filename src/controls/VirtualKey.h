#pragma once
// Key codes as the program's key handlers compare them: the Windows virtual-key
// numbers (Esc 27, F2 113, F10 121, ...). The main window's key preview turns
// each Qt key into one of these before it hands it to the toolbar or the sheet.

#include <Qt>

namespace controls {

namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
              Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              Insert = 45, Delete = 46, F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117,
              F7 = 118, F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123;
} // namespace vk

// The virtual-key number of a Qt key; 0 for a key that has none here.
// With Qt::KeypadModifier the digits and operators give the numeric-pad codes (96..111).
int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace controls
