// The embedded engine's common failures reach the operator in Spanish, with the
// engine's own text after it for the record, under the engine's own name.

#include "platform/ado/AdoInternal.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(AdoEngineErrors, CommonFailuresAreToldInSpanishWithTheEnginesText)
{
    struct Case {
        int rc;
        const char* told;  // nullptr: the engine's text alone
    };
    const Case cases[] = {
        {SQLITE_BUSY, "La base de datos está bloqueada por otro puesto"},
        {SQLITE_LOCKED, "La base de datos está bloqueada por otro puesto"},
        {SQLITE_FULL, "El disco de la base de datos está lleno"},
        {SQLITE_NOTADB, "El archivo de la base de datos no es una base de datos o está dañado."},
        {SQLITE_CORRUPT, "El archivo de la base de datos no es una base de datos o está dañado."},
        {SQLITE_READONLY, "La base de datos es de solo lectura"},
        {SQLITE_IOERR, "Error de lectura o escritura en el disco de la base de datos."},
        {SQLITE_CONSTRAINT, nullptr},  // the statement's own fault: the engine says which
        {SQLITE_ERROR, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        const ErrorInfo e = detail::sqliteError(nullptr, c.rc);
        const QString engine = QString::fromUtf8(sqlite3_errstr(c.rc));
        if (c.told) {
            EXPECT_TRUE(e.Description.startsWith(QString::fromUtf8(c.told))) << e.Description.toStdString();
            EXPECT_TRUE(e.Description.endsWith(" (" + engine + ")")) << e.Description.toStdString();
        } else {
            EXPECT_EQ(e.Description, engine);
        }
        EXPECT_EQ(e.Source, "SQLite");
    }
}
