#pragma once
// Run-wide values of the global module: the start-up's values and the
// configuration settings are members of one struct, settings() (data/Settings.h).

#include "data/Settings.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace core {
// A colour kept in the suite's blue-green-red order as a QColor.
QColor colorFromBgr(std::int32_t bgr);
} // namespace core
