/*
 * Translates between Qt key codes and the virtual-key numbers the grid hands its host, in both
 * directions, and packs Qt modifier and button flags into small bit masks. Letters, digits and
 * function keys are mapped by arithmetic, and both directions share one table for the rest.
 */
#include "grid/GridKeys.h"

#include <QKeyEvent>

namespace grid {

namespace {
struct Pair {
    int qt;
    int vb;
};
// Several Qt keys share a number: Tab and Backtab give 9, Return and Enter 13, Equal and Plus 187.
// The reverse lookup takes the first match, so 187 yields Equal.
constexpr Pair kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},   {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},     {Qt::Key_Pause, 19},  {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36},     {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46}, {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},   {Qt::Key_Period, 190}, {Qt::Key_Slash, 191},  {Qt::Key_Plus, 187},
};
} // namespace

int vbKeyCodeFromQt(int k, Qt::KeyboardModifiers modifiers)
{
    // Keypad keys are tried first: keypad 5 gives 101, and keypad period and comma both give 110.
    // Any other keypad key falls through to the main mapping.
    if (modifiers & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return 96 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    // F1 gives 112, F2 113, and so on up to F24 at 135.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    for (const Pair& p : kKeys)
        if (p.qt == k)
            return p.vb;
    return 0;
}

int vbKeyCode(const QKeyEvent* e)
{
    return vbKeyCodeFromQt(e->key(), e->modifiers());
}

int qtKeyFromVb(int v)
{
    if ((v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9'))
        return v;
    // 96 to 105 come back as the main-row digit keys; the keypad flag is not returned.
    if (v >= 96 && v <= 105)
        return Qt::Key_0 + (v - 96);
    if (v >= 112 && v <= 135)
        return Qt::Key_F1 + (v - 112);
    for (const Pair& p : kKeys)
        if (p.vb == v)
            return p.qt;
    return 0;
}

int vbShift(Qt::KeyboardModifiers m)
{
    // Shift with Ctrl gives 3.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

int vbButtons(Qt::MouseButtons b)
{
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) | ((b & Qt::MiddleButton) ? 4 : 0);
}

int vbButton(Qt::MouseButton b)
{
    return vbButtons(Qt::MouseButtons(b));
}

} // namespace grid
