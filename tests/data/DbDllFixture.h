#pragma once
// The database object against the embedded demo database: a fresh database per
// test, a scripted prompt, an error log of the test's own.

#include "common/SpeakAs.h"
#include "common/TestDb.h"
#include "data/ConnectionDialog.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "data/Settings.h"

#include "platform/ui/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class DbDllTest : public ::testing::Test {
protected:
    TestDb db{TestDb::Demo};
    platform::ScriptedPrompt prompt;
    QTemporaryDir logDir;
    int finesPedidos = 0;

    void SetUp() override
    {
        releaseDB_Dll();
        releaseDB_DllInterno();
        settings().g_SS_Confidencialidad = true;
        setEndProgramNow([this] { ++finesPedidos; });
    }
    void TearDown() override
    {
        releaseDB_Dll();
        releaseDB_DllInterno();
        setEndProgramNow({});
        data::setConnectionDialog(nullptr);
    }

    QString logFile() const { return QDir(logDir.path()).filePath(QStringLiteral("QVERR.LOG")); }

    void preparar(DB_Dll* o, const QString& usuario, const QString& clave = QStringLiteral("clave-secreta"))
    {
        o->gServidor = db.server();
        o->gDBName = db.dbName();
        o->gUsuario = usuario;
        o->gUserPassWord = clave;
        o->gLogErr = logFile();
    }

    DB_Dll* abrir(const QString& usuario)
    {
        DB_Dll* o = g_DB_Dll();
        preparar(o, usuario);
        o->OpenServerADODB(false, 3, QString(), true, true);
        return o;
    }

    // An embedded connection made to speak Oracle (the engine is never read from a
    // name): statements and opens take the data layer's Oracle paths.
    DB_Dll* abrirComoOracle()
    {
        DB_Dll* o = g_DB_Dll();
        preparar(o, QStringLiteral("ADMIN"));
        o->OpenServerADODB(false, 3, QString(), false, false);
        if (o->gOpenFlag)
            platform::ConnectionTestAccess::speakAs(*o->gCnn, platform::Engine::Oracle);
        return o;
    }

    QStringList lineasLog() const
    {
        QFile f(logFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    int contar(const QString& sql) { return db.scalar(sql).toInt(); }
};
