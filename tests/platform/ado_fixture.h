/*
 * Builds a SQLite file in a temporary folder with the C API. It holds the tables ART, NIVEL,
 * LOGROW and HIJO, the view V_ART and a few rows, and connString points the layer at that folder.
 * A test may remove the file and call SetUp again to get a fresh copy. scalar reads one value back
 * without the layer, and adoFailure turns a thrown AdoError into its ErrorInfo.
 */
#pragma once
// A small SQLite database of our own for the database layer's tests: made with
// the C API so the layer under test is not used to build its own fixture.

#include "platform/ado/Connection.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

class AdoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        sqlite3* db = nullptr;
        // SetUp expects the file to be absent: on an existing copy the CREATE TABLE statements
        // fail and the assertion below stops the test.
        ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        const char* schema =
            "CREATE TABLE ART (ID INTEGER PRIMARY KEY, CODIGO VARCHAR(25) COLLATE NOCASE NOT NULL UNIQUE,"
            " NOMBRE NVARCHAR(40), PRECIO MONEY, ALTA DATETIME, ACTIVO BIT, STOCK DECIMAL(10,2), PESO FLOAT,"
            " UNIDAD CHAR(4), CANT SMALLINT, GRANDE BIGINT, DESDE DATE, TASA REAL);"
            "CREATE TABLE NIVEL (IdDeposito CHAR(4) NOT NULL, IdArticulo VARCHAR(25) NOT NULL, MINIMO INT, MAXIMO INT,"
            " minvisto VARCHAR(2), PRIMARY KEY (IdDeposito, IdArticulo));"
            "CREATE TABLE LOGROW (usuario VARCHAR(20), texto VARCHAR(100));"
            "CREATE TABLE HIJO (ID INTEGER PRIMARY KEY, ART_ID INTEGER NOT NULL REFERENCES ART(ID));"
            "CREATE VIEW V_ART AS SELECT ID, CODIGO, NOMBRE FROM ART;"
            "INSERT INTO ART (CODIGO, NOMBRE, PRECIO, ACTIVO) VALUES ('A1', 'Martillo', 10.5, 1), ('A2', 'Pinza', 7, 0);"
            "INSERT INTO NIVEL VALUES ('0001', 'A1', 1, 5, 'NO'), ('0001', 'A2', 2, 6, 'NO'), ('0002', 'A1', 3, 7, 'NO');"
            "INSERT INTO LOGROW VALUES ('ana', 'uno'), ('ana', 'dos');";
        char* err = nullptr;
        const int rc = sqlite3_exec(db, schema, nullptr, nullptr, &err);
        // The message is copied before sqlite3_free, and the handle is closed before the
        // assertion, because a failing ASSERT returns from SetUp at once.
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }

    QString file() const { return m_dir.filePath(QStringLiteral("TEST.sqlite")); }
    QString connString(const QString& pwd = QStringLiteral("secreto")) const
    {
        // The Server entry "sqlite:" followed by the temporary folder selects the embedded engine,
        // and Database TEST names the file TEST.sqlite in that folder.
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =TEST;UId=admin;Pwd=%2;").arg(m_dir.path(), pwd);
    }

    // A value read straight from the file, bypassing the layer.
    QString scalar(const QString& sql) const
    {
        sqlite3* db = nullptr;
        sqlite3_open(file().toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        QString out = QStringLiteral("<error>");
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                out = sqlite3_column_type(st, 0) == SQLITE_NULL
                          ? QStringLiteral("<null>")
                          : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            else if (rc == SQLITE_DONE)
                out = QStringLiteral("<none>");
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    QTemporaryDir m_dir;
    // cn starts closed, and each test opens it itself.
    platform::Connection cn;
};

// Runs the call and returns the AdoError it throws (Number 0 when none).
template <typename F>
platform::ErrorInfo adoFailure(F&& f)
{
    try {
        f();
    } catch (const platform::AdoError& e) {
        return e.info();
    }
    // A default ErrorInfo, whose Number of 0 the tests read as "no failure".
    return {};
}
