#pragma once
// The main connection g_DB_Dll() opened on a test database as user ADMIN, without the
// error box (a failure leaves gOpenFlag false for the test to check).

#include "common/TestDb.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"

inline DB_Dll* openMain(const TestDb& db)
{
    DB_Dll* o = g_DB_Dll();
    o->gServidor = db.server();
    o->gDBName = db.dbName();
    o->gUsuario = QStringLiteral("ADMIN");
    o->gUserPassWord = QStringLiteral("x");
    o->OpenServerADODB(false, 3, QString(), true, false);
    return o;
}
