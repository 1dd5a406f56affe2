/*
 * Lowest byte is red, next green, third blue; the top byte is dropped.
 */
#include "core/Globals.h"

namespace core {
QColor colorFromBgr(std::int32_t bgr)
{
    const auto v = static_cast<std::uint32_t>(bgr);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}
} // namespace core
