// The form layout of a window holding the real paged grid.

#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "core/Globals.h"
#include "core/Layout.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "platform/ui/ScriptedPrompt.h"
#include "startup/Startup.h"

#include <gtest/gtest.h>

// Saves the layout of a window holding the grid, then loads it into new windows, first for the
// same user and then for another user.
TEST(GridLayout, PageSizeFieldsAndColumnWidthsComeBackForTheUser)
{
    TestDb db;
    platform::ScriptedPrompt prompt;
    // The layout is saved under the logged-in user.
    settings().g_UsuarioLogeado = QStringLiteral("ANA");
    {
        QWidget window;
        window.setObjectName(QStringLiteral("Frm_V_TA_Sefrino"));
        auto* grid = new QvDbGrid(&window);
        // openMain is called in each block, because the end of the previous grid released the main
        // object.
        openMain(db);
        ASSERT_TRUE(g_DB_Dll()->gOpenFlag);
        grid->setPageSize(250L);
        grid->setCamposSel(QStringLiteral("IDARTICULO,MINIMO"));
        grid->MsFlexGrid->setCols(4);
        grid->MsFlexGrid->setColWidth(1, 1500);
        grid->MsFlexGrid->setColWidth(2, 900);
        ModGlobal_GuardarConfiguracionFormulario(&window);
        // The page size is stored as text.
        EXPECT_EQ(db.scalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE PROPIEDAD='PageSize'").toString(), "250");
        // One width row is stored for each of the four grid columns.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE PROPIEDAD='ColWidth'").toInt(), 4);
        // The page-size combo and the edit box of the grid are not saved as separate controls.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE NOMBRE='CboRegistros'").toInt(), 0);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE NOMBRE='txtEdit1'").toInt(), 0);
    }  // the grid's end drops g_DB_Dll, as it always did
    {
        QWidget window;
        window.setObjectName(QStringLiteral("Frm_V_TA_Sefrino"));
        auto* grid = new QvDbGrid(&window);
        // The columns must exist before loading, so the stored widths have somewhere to go.
        grid->MsFlexGrid->setCols(4);
        openMain(db);
        ModGlobal_CargarConfiguracionFormulario(&window);
        EXPECT_EQ(grid->PageSize(), 250);
        EXPECT_EQ(grid->CamposSel(), "IDARTICULO,MINIMO");
        EXPECT_EQ(grid->MsFlexGrid->ColWidth(1), 1500);
        EXPECT_EQ(grid->MsFlexGrid->ColWidth(2), 900);
        EXPECT_EQ(grid->MsFlexGrid->ColWidth(3), 0);  // the last stored column ends at width 0
    }
    {
        QWidget window;
        window.setObjectName(QStringLiteral("Frm_V_TA_Sefrino"));
        auto* grid = new QvDbGrid(&window);
        const long designed = grid->PageSize();
        openMain(db);
        // Under another user no layout is stored, so the grid keeps its designed page size.
        settings().g_UsuarioLogeado = QStringLiteral("BETO");
        ModGlobal_CargarConfiguracionFormulario(&window);
        EXPECT_EQ(grid->PageSize(), designed);
    }
    // Releases the main object opened in the last block.
    releaseDB_Dll();
}
