/*
 * Turns a caught exception into the handlers' ErrorInfo: an AdoError gives its own, any other gets
 * Generic and what().
 */
#include "platform/ui/Steps.h"

namespace platform {

ErrorInfo errorInfoOf(const std::exception& e)
{
    if (const auto* ado = dynamic_cast<const AdoError*>(&e))
        return ado->info();
    ErrorInfo info;
    info.Number = adoerr::Generic;
    info.Description = QString::fromUtf8(e.what());
    info.Source = QStringLiteral("stockminmax");
    return info;
}

} // namespace platform
