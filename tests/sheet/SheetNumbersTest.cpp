// Levels of any size are shown in plain digits, in the grid and in the editor.

#include "SheetFixture.h"

class SheetNumbersTest : public SheetTest {};

// Levels are written straight into the table and the sheet is loaded again; large values must show
// as whole digits and 12.5 as its short decimal, never in exponent form.
TEST_F(SheetNumbersTest, LevelsShownInPlainDigitsInTheGridAndTheEditor)
{
    // Only warehouse 2 and the filters in boxes 4 and 5, so that at least four rows load.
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
        // Stored codes carry padding blanks, so the old level row is matched on trimmed codes.
        db.exec(QStringLiteral("DELETE FROM V_TA_SEFRINO WHERE trim(IDDEPOSITO) = '%1' AND trim(IDARTICULO) = '%2'")
                    .arg(dep(c.fila), art(c.fila)));
        // Selecting from V_TA_DEPOSITO makes IDDEPOSITO take the warehouse code as that table
        // stores it. The fixed four-decimal format writes, for example, 12.5 as 12.5000, so the
        // SQL never holds exponent notation.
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
    // Enter opens the editor on the current cell.
    enter();
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "100000");
}

TEST_F(SheetNumbersTest, UnderTheSpanishLocaleACellShowsWhatTheTableHoldsBeforeAndAfterAReload)
{
    // Under this locale the decimal separator is a comma, so the stored 12.5 must show as "12,5".
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    elegirDepositos({"2"});
    filtro(4, "4");
    filtro(5, "4");
    cargar();
    ASSERT_GT(filas(), 9);
    db.exec(QStringLiteral("DELETE FROM V_TA_SEFRINO WHERE trim(IDDEPOSITO) = '%1' AND trim(IDARTICULO) = '%2'")
                .arg(dep(1), art(1)));
    db.exec(QStringLiteral("INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MAXIMO) SELECT IdDeposito, '%2', 12.5 "
                           "FROM V_TA_DEPOSITO WHERE trim(IdDeposito) = '%1'")
                .arg(dep(1), celda(1, "IDARTICULO")));
    cargar();
    ASSERT_EQ(nivel(dep(1), art(1), "MAXIMO").value(0).toDouble(), 12.5);
    EXPECT_EQ(celda(1, "MAXIMO"), "12,5");
    irA(1, "MAXIMO");
    enter();
    EXPECT_EQ(editor()->Text(), "12,5");
    tecla(Qt::Key_Escape);

    // Typed, stored, then shown as the grid's page read shows what the table
    // holds (every decimal it keeps), the same once the page is read again.
    struct Caso {
        int fila;
        QString tecleado;
        double guardado;
        QString mostrado;
    };
    // Typed text is rounded to four decimals half away from zero. For example, "1.234565e1" is
    // 12.34565, stored as 12.3457 and shown as "12,3457".
    const QList<Caso> casos = {
        {2, "2.00005", 2.0001, "2,0001"},
        {3, "1e5", 100000, "100000"},
        {4, "1.234565e1", 12.3457, "12,3457"},
        {5, "7,25", 7.25, "7,25"},
        {6, "-0,125", -0.125, "-0,125"},
    };
    for (const Caso& c : casos) {
        irA(c.fila, "MINIMO");
        teclear(c.tecleado);
        enter();
        EXPECT_DOUBLE_EQ(nivel(dep(c.fila), art(c.fila), "MINIMO").value(0).toDouble(), c.guardado) << c.tecleado.toStdString();
        EXPECT_EQ(celda(c.fila, "MINIMO"), c.mostrado) << c.tecleado.toStdString();
    }
    // A filled-down value shows on every row as stored.
    irA(7, "MINIMO");
    // This selects rows 7 to 9 and puts "3.00505" in the cell. The queued Yes answers the
    // fill-down confirmation, and each row shows the stored 3.0051.
    grilla()->setRowSel(9);
    grilla()->setText("3.00505");
    prompt.answers.enqueue(platform::vbYes);
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    for (int r = 7; r <= 9; ++r)
        EXPECT_EQ(celda(r, "MINIMO"), "3,0051") << r;

    // Snapshot of every edited row's texts, which must read the same after a fresh page load.
    QStringList antes;
    for (int r = 1; r <= 9; ++r)
        antes << celda(r, "MINIMO") + "/" + celda(r, "MAXIMO");
    cargar();
    QStringList despues;
    for (int r = 1; r <= 9; ++r)
        despues << celda(r, "MINIMO") + "/" + celda(r, "MAXIMO");
    EXPECT_EQ(despues, antes);
    // The fill-down confirmation is the only message expected.
    EXPECT_EQ(prompt.count("msgbox"), 1) << prompt.messages().join("|").toStdString();
}
