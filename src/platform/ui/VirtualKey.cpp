/*
 * Converts between Qt key codes and virtual-key numbers in both directions. Letters, digits,
 * numeric-pad digits and function keys are handled by ranges, and every other key by a linear
 * search of one shared pair table. The shift and button helpers fold Qt's flags into the 1/2/4
 * masks.
 */
#include "platform/ui/VirtualKey.h"

#include <QKeyEvent>

namespace platform {

namespace {
struct Pair {
    int qt;
    int vk;
};
// First match wins in both directions: Return before Enter, Tab before Backtab,
// Equal before Plus.
constexpr Pair kKeys[] = {
    {Qt::Key_Backspace, vk::Back},  {Qt::Key_Tab, vk::Tab},         {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},   {Qt::Key_Enter, vk::Return},    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control}, {Qt::Key_Alt, vk::Menu},        {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},         {Qt::Key_Escape, vk::Escape},   {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},    {Qt::Key_PageDown, vk::Next},   {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},       {Qt::Key_Left, vk::Left},       {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},     {Qt::Key_Down, vk::Down},       {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},   {Qt::Key_Semicolon, 186},       {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},           {Qt::Key_Minus, 189},           {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},           {Qt::Key_Plus, 187},
};
} // namespace

int vkFromQtKey(int k, Qt::KeyboardModifiers modifiers)
{
    // Numeric-pad keys are checked before the shared ranges: keypad 5 gives 96 + 5 = 101, while an
    // ordinary 5 falls through and stays 53.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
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
    // Qt's letter and digit keys carry the same numbers as the virtual keys.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    // Function keys are contiguous on both sides, so F3 gives vk::F1 + 2 = 114.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return vk::F1 + (k - Qt::Key_F1);
    // Any key found in no range and no pair gives 0.
    for (const Pair& p : kKeys)
        if (p.qt == k)
            return p.vk;
    return 0;
}

int vkFromKeyEvent(const QKeyEvent* e)
{
    return vkFromQtKey(e->key(), e->modifiers());
}

int qtKeyFromVk(int v)
{
    if ((v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9'))
        return v;
    // Numeric-pad digits come back as plain digit keys, without the keypad modifier.
    if (v >= 96 && v <= 105)
        return Qt::Key_0 + (v - 96);
    // The range F1 to F1 + 23 covers F1 to F24, that is 112 to 135. The numeric-pad operator codes
    // 106 to 111 find no pair on the way back and give 0.
    if (v >= vk::F1 && v <= vk::F1 + 23)
        return Qt::Key_F1 + (v - vk::F1);
    // Where two pairs share a number, the first wins: 187 gives Qt::Key_Equal, never Qt::Key_Plus.
    for (const Pair& p : kKeys)
        if (p.vk == v)
            return p.qt;
    return 0;
}

int vkShift(Qt::KeyboardModifiers m)
{
    // Each modifier sets its own bit, so Shift+Alt gives 1 | 4 = 5.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

int vkButtons(Qt::MouseButtons b)
{
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) | ((b & Qt::MiddleButton) ? 4 : 0);
}

int vkButton(Qt::MouseButton b)
{
    return vkButtons(Qt::MouseButtons(b));
}

} // namespace platform
