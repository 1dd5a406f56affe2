#pragma once
// A grid shown on its own, its database object opened on a test database.

#include "grid/QvDbGrid.h"

#include "common/QvDbGridTestAccess.h"
#include "common/TestDb.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ui/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <memory>

class GridOnDb : public ::testing::Test {
protected:
    explicit GridOnDb(TestDb::Content content) : db(content) {}
    // Opens the database object and shows a new grid (after the test's own tables are made).
    void abrir()
    {
        releaseDB_Dll();
        g_DB_Dll()->OpenServerADODB(false, 3, db.connString(), true, false);
        ASSERT_TRUE(g_DB_Dll()->gOpenFlag);
        grid = std::make_unique<QvDbGrid>();
        grid->resize(900, 500);
        grid->show();
    }
    void TearDown() override
    {
        grid.reset();
        releaseDB_Dll();
    }

    TestDb db;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<QvDbGrid> grid;
};
