// The sheet hands the grid its count from the tables and its article anchor on
// the embedded engine; the grid's count is the query's.

#include "SheetFixture.h"

#include "common/QvDbGridTestAccess.h"
#include "sheet/SheetCount.h"

class SheetCountLoadTest : public SheetTest {};

TEST_F(SheetCountLoadTest, CountAndAnchorByStockBox)
{
    struct Case {
        bool minimo, muestra;
        bool fromTables;  // the count text and the anchor are handed over
    };
    const Case cases[] = {{false, false, true}, {false, true, true}, {true, false, false}};
    elegirDepositos({"1", "2", "10"});
    filtro(4, "1");
    for (const Case& c : cases) {
        w->chkStockMinimo->setChecked(c.minimo);
        w->chkMuestraStock->setChecked(c.muestra);
        cargar();
        const grid::GridQuery& q = QvDbGridTestAccess::query(*w->QvDbGrid1);
        EXPECT_EQ(!q.textoConteo.isEmpty(), c.fromTables) << c.minimo << c.muestra;
        EXPECT_EQ(q.ancla.filasPorGrupo, c.fromTables ? 3 : 0) << c.minimo << c.muestra;
        EXPECT_EQ(QvDbGridTestAccess::cantidadRegistros(*w->QvDbGrid1),
                  contar("SELECT COUNT(*) FROM (" + QvDbGridTestAccess::textoContado(*w->QvDbGrid1) + ")"))
            << c.minimo << c.muestra;
        prompt.seen.clear();
    }
}
