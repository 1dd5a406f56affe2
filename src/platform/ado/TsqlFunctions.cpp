#include "platform/ado/Tsql.h"

#include <sqlite3.h>

namespace platform {

void registerTsqlFunctions(sqlite3* db)
{
    (void)db;
}

} // namespace platform
