#include "platform/ado/Tsql.h"

namespace platform {

QString tsqlToSqlite(const QString& tsql)
{
    return tsql;
}

QStringList splitBatch(const QString& sql)
{
    QStringList out;
    for (const QString& part : sql.split(QLatin1Char(';'))) {
        const QString s = part.trimmed();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

} // namespace platform
