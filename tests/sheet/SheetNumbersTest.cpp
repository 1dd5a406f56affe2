// Levels of any size are shown in plain digits, in the grid and in the editor.

#include "SheetFixture.h"

class SheetNumbersTest : public SheetTest {};

TEST_F(SheetNumbersTest, LevelsShownInPlainDigitsInTheGridAndTheEditor)
{
    elegirDepositos({"2"});
    filtro(4, "4");
    filtro(5, "4");
    cargar();
    ASSERT_GT(filas(), 3);
    struct Caso {
        int fila;
        double minimo, maximo;
        QString textoMinimo, textoMaximo;
    };
    const QList<Caso> casos = {
        {1, 100000, 1000000, "100000", "1000000"},
        {2, 200000, 12.5, "200000", "12.5"},
        {3, 0.25, 99999999, "0.25", "99999999"},
    };
    for (const Caso& c : casos) {
        db.exec(QStringLiteral("DELETE FROM V_TA_SEFRINO WHERE trim(IDDEPOSITO) = '%1' AND trim(IDARTICULO) = '%2'")
                    .arg(dep(c.fila), art(c.fila)));
        db.exec(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO, MAXIMO) SELECT IdDeposito, "
                               "'%2', %3, %4 FROM V_TA_DEPOSITO WHERE trim(IdDeposito) = '%1'")
                    .arg(dep(c.fila), celda(c.fila, "IDARTICULO"))
                    .arg(c.minimo, 0, 'f', 4)
                    .arg(c.maximo, 0, 'f', 4));
    }
    cargar();
    for (const Caso& c : casos) {
        EXPECT_EQ(celda(c.fila, "MINIMO"), c.textoMinimo) << c.fila;
        EXPECT_EQ(celda(c.fila, "MAXIMO"), c.textoMaximo) << c.fila;
    }
    // The editor opens with the cell's text.
    irA(1, "MINIMO");
    enter();
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "100000");
}
