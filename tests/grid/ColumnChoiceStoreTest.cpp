// The grid's stored column choice: replaced whole or not at all.

#include "grid/ColumnChoiceStore.h"

#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

TEST(ColumnChoiceStore, AnInsertTheTableRefusesKeepsTheChoiceStoredBefore)
{
    TestDb db;
    platform::ScriptedPrompt prompt;
    const auto cerrar = qScopeGuard([] { releaseDB_Dll(); });
    ASSERT_TRUE(openMain(db)->gOpenFlag);
    const grid::ColumnChoiceStore store(g_DB_Dll(), QStringLiteral("stockminmax"), QStringLiteral("@Usuario=ana;"));
    store.grabar(QStringLiteral("[IDARTICULO], ID"));
    // The old row is deleted first; the new one is then refused.
    db.exec(QStringLiteral("CREATE TRIGGER sin_descripcion BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.VALOR LIKE "
                           "'%DESCRIPCION%' BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    store.grabar(QStringLiteral("[DESCRIPCION], ID"));

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(VALOR) FROM TA_CONFIG_FORM WHERE NOMBRE = '@QVDBGRID'"))
                  .toString(),
              QStringLiteral("[IDARTICULO]|ID"));
    EXPECT_FALSE(g_DB_Dll()->gCnn->inTransaction());
    QString leido;
    store.leer(leido);
    EXPECT_EQ(leido, QStringLiteral("[IDARTICULO],ID"));
    EXPECT_TRUE(prompt.seen.isEmpty());  // never a word to the operator
}
