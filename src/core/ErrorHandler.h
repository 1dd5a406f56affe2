#pragma once
// The common error box of the global module. A routine that traps an error
// passes it with its own name; the operator answers Abort / Retry / Ignore,
// one line goes to "QVERR.LOG" in the temporary folder, and the answer comes
// back: 4 repeats the failing step, 5 goes on with the next, anything else
// leaves the routine.

#include "platform/ado/AdoError.h"

#include <QString>

#include <exception>
#include <optional>

// Answer code of the box (0, with no box and no line, when the error number is 0).
int ModGlobal_ManejarError(const platform::ErrorInfo& objeto, std::optional<int> botones = std::nullopt,
                           const std::optional<QString>& rutina = std::nullopt);
int ModGlobal_ManejarError(const std::exception& objeto, std::optional<int> botones = std::nullopt,
                           const std::optional<QString>& rutina = std::nullopt);

namespace core {

// Folder of the error log: when TEMP is set, the folder TMP names; when that
// is empty (or TEMP is unset), or is a folder every user may write into (the
// station's /tmp), the operator's own temporary folder
// (LibSistema::CarpetaTemporal). Ends in "/".
QString errorLogFolder();

} // namespace core
