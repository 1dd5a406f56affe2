// The embedded engine's common failures reach the operator in Spanish, with the
// engine's own text after it for the record, under the engine's own name.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/EngineDriver.h"

#include <QSqlError>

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

TEST(AdoEngineErrors, AQueryOnWhatTheDatabaseLacksOrCannotReadIsToldInSpanish)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T (A INTEGER PRIMARY KEY); INSERT INTO T VALUES (1);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    struct Case {
        const char* sql;
        const char* told;    // nullptr: the engine's text alone
        const char* engine;  // the engine's text
        long native;         // as SQL Server numbers the error
    };
    const Case cases[] = {
        {"SELECT * FROM NO_EXISTE", "La tabla o vista que pide la consulta no existe en la base de datos.",
         "no such table: NO_EXISTE", 208},
        {"SELECT B FROM T", "Una columna que pide la consulta no existe en la base de datos.", "no such column: B", 207},
        {"SELEC A FROM T", "La consulta tiene un error de sintaxis.", "near \"SELEC\": syntax error", 102},
        {"SELECT A FROM T WHERE", "La consulta tiene un error de sintaxis.", "incomplete input", 102},
        {"SELECT 'A FROM T", "La consulta tiene un error de sintaxis.", "unrecognized token: \"'A FROM T\"", 102},
        // Failures of another kind keep the engine's own words.
        {"SELECT NO_EXISTE(A) FROM T", nullptr, "no such function: NO_EXISTE", 0},
        {"INSERT INTO T VALUES (1)", nullptr, "UNIQUE constraint failed: T.A", adoerr::NativeDuplicateKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const int rc = sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr);
        ASSERT_NE(rc, SQLITE_OK);
        const ErrorInfo e = detail::sqliteError(db, rc);
        const QString engine = QString::fromUtf8(c.engine);
        EXPECT_EQ(e.Description, c.told ? QString::fromUtf8(c.told) + " (" + engine + ")" : engine);
        EXPECT_EQ(e.NativeError, c.native);
        EXPECT_EQ(e.Source, "SQLite");
    }
    sqlite3_close(db);
}

// The servers' errors come through Qt's ODBC driver: the first native code of the
// diagnostics decides the number the program tests for; a SQLSTATE in the driver's
// text is kept where no native code decides it. Both servers (and a connection not
// yet open) read them alike.
TEST(AdoEngineErrors, ServerErrorsReadByTheirNativeCode)
{
    struct Case {
        const char* native;
        QSqlError::ErrorType type;
        const char* driverText;
        long number;
        long nativeError;
        const char* state;
    };
    const Case cases[] = {
        {"2627", QSqlError::StatementError, "", adoerr::Constraint, 2627, "23000"},
        {"547;3621", QSqlError::StatementError, "", adoerr::Constraint, 547, "23000"},
        {"8152", QSqlError::StatementError, "", detail::ErrTruncation, 8152, "22001"},
        {"208", QSqlError::StatementError, "", adoerr::MissingObject, 208, "42S02"},
        {"102", QSqlError::StatementError, "", adoerr::CommandError, 102, "42000"},
        {"", QSqlError::ConnectionError, "[Driver Manager] no server", adoerr::Generic, 0, "08001"},
        {"0", QSqlError::StatementError, "[SQL Server]HYT00: timeout", adoerr::CommandError, 0, "HYT00"},
        {"0", QSqlError::StatementError, "[SQL Server]08S01: link lost", adoerr::Generic, 0, "08S01"},
        {"x", QSqlError::UnknownError, "", adoerr::Generic, 0, ""},
    };
    for (const Engine engine : {Engine::SqlServer, Engine::Oracle, Engine::None}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.native) + " " + c.driverText);
            const QSqlError reported(QString::fromUtf8(c.driverText), QStringLiteral("the server's text"), c.type,
                                     QString::fromUtf8(c.native));
            const ErrorInfo e = EngineDriver::of(engine).describe(reported);
            EXPECT_EQ(e.Number, c.number);
            EXPECT_EQ(e.NativeError, c.nativeError);
            EXPECT_EQ(e.SQLState, QString::fromUtf8(c.state));
            EXPECT_EQ(e.Description, reported.text().trimmed());
            EXPECT_EQ(e.Source, "Microsoft OLE DB Provider for SQL Server");
        }
    }
}
