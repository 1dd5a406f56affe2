#include "data/Settings.h"

#include "platform/Shared.h"

namespace {
// A shared object like the others: the end of the process releases it, and a
// run (or a test) that starts after that begins from the defaults again.
platform::Shared<Settings> s_settings;
} // namespace

Settings& settings() { return s_settings.get(); }

void resetSettings() { s_settings.release(); }
