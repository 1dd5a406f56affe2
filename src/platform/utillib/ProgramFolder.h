#pragma once
#include <QString>

namespace platform {

// The folder the program's own files (INI, pictures, lists) are read from:
// $SM_PROGRAM_DIR when set (tests, the demo run), else the executable's folder.
// No trailing separator.
QString programFolder();

} // namespace platform
