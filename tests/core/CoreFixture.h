/*
 * Environment variables are redirected in SetUp and put back by the SavedEnv member when the
 * fixture is destroyed. TearDown releases both global connections so the next test opens fresh
 * ones.
 */
#pragma once
// A fresh embedded database with the main connection g_DB_Dll() open on it,
// a scripted prompt, and the error log kept in the test's own folder.

#include "common/ScopedEnv.h"
#include "common/TestDb.h"
#include "core/Globals.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/utillib/Globals.h"
#include "core/CoreSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QFileInfo>

#include <gtest/gtest.h>

class CoreDbTest : public ::testing::Test {
protected:
    // Derived fixtures can pass other TestDb content.
    explicit CoreDbTest(TestDb::Content content = TestDb::SchemaOnly) : db(content) {}

    void SetUp() override
    {
        // TEMP is given a dummy value so that TMP is consulted; the error log then lands in
        // logDir.
        qputenv("TEMP", "x");
        qputenv("TMP", QFile::encodeName(logDir.path()));
        qputenv("SM_PROGRAM_DIR", QFile::encodeName(programDir.path()));
        settings().g_UsuarioLogeado = QStringLiteral("ADMIN");
    }

    void TearDown() override
    {
        releaseDB_Dll();
        releaseDB_Auxiliar();
    }

    DB_Dll* open(const QString& user = QStringLiteral("ADMIN"))
    {
        // The shared connection object is configured field by field before OpenServerADODB uses
        // it.
        DB_Dll* o = g_DB_Dll();
        o->gServidor = db.server();
        o->gDBName = db.dbName();
        o->gUsuario = user;
        o->gUserPassWord = QStringLiteral("clave-secreta");
        o->gLogErr = QDir(logDir.path()).filePath(QStringLiteral("DATA.LOG"));
        o->OpenServerADODB(false, 3, QString(), true, false);
        return o;
    }

    DB_Dll* openAux()
    {
        DB_Dll* o = g_DB_Auxiliar();
        o->gServidor = db.server();
        // The auxiliary database's name is the aux file's base name, which also serves as its user
        // and password.
        o->gDBName = QFileInfo(db.auxFile()).completeBaseName();
        o->gUsuario = o->gDBName;
        o->gUserPassWord = o->gDBName;
        o->OpenServerADODB(false, 3, QString(), true, false);
        return o;
    }

    int count(const QString& sql, const QString& file = {}) { return db.scalar(sql, file).toInt(); }

    // Declared first, so it is destroyed last, after the temporary folders and the database.
    SavedEnv env{"TEMP", "TMP", "SM_PROGRAM_DIR"};  // put back as the test found them
    TestDb db;
    QTemporaryDir logDir;
    QTemporaryDir programDir;
    platform::ScriptedPrompt prompt;
};
