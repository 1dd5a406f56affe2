#pragma once
// Helpers shared by the files that define DB_Dll's members; not for use outside them.

#include <QString>
#include <QVariant>

namespace platform {
class Connection;
}

namespace dbdll {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The running program's file name without extension.
QString nombrePrograma();

// The number the first row's column begins with; Empty when the query gives no row.
QVariant numeroDeConsulta(platform::Connection& cnn, const QString& sql, const QString& columna);

} // namespace dbdll
