#pragma once
// Key codes and shift states as the grid's key events pass them to the host:
// Windows virtual-key numbers (Left 37, Up 38, Right 39, Down 40, PgUp 33,
// PgDn 34, Enter 13, Esc 27, F2 113, ...) and the shift mask 1 Shift, 2 Ctrl,
// 4 Alt. Mouse buttons: 1 left, 2 right, 4 middle.

#include <Qt>

class QKeyEvent;
class QMouseEvent;

namespace grid {

// The virtual-key number of a key event; 0 for a key that has none.
int vbKeyCode(const QKeyEvent* e);
int vbKeyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key for a virtual-key number (a host may replace the key code).
int qtKeyFromVb(int keyCode);
int vbShift(Qt::KeyboardModifiers modifiers);
int vbButtons(Qt::MouseButtons buttons);
int vbButton(Qt::MouseButton button);

} // namespace grid
