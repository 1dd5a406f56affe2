#pragma once
// The key numbers the toolbar and the main window's key preview compare
// (Windows virtual-key numbers, Esc 27, F2 113, F10 121, ...): the platform's
// one converter under the names the controls have always used.

#include "platform/ui/VirtualKey.h"

namespace controls {

namespace vk = platform::vk;
using platform::vkFromQtKey;

} // namespace controls
