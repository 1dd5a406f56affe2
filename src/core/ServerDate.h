#pragma once
// The database server's current date and time, with a configured or local
// fallback when the server gives none.

#include <QDateTime>
#include <QString>

QDateTime ModGlobal_FechaServidor();

namespace core {
// A date typed in the suite's configuration: "dd/mm/yyyy", "dd/mm/yy", with an
// optional " hh:mm[:ss]", or ISO "yyyy-mm-dd[ hh:mm[:ss]]". Invalid otherwise.
QDateTime parseFechaConfig(const QString& text);
// A date/time value read from the server (QDateTime, or its text), to the second.
QDateTime toServerDateTime(const QVariant& value);
} // namespace core
