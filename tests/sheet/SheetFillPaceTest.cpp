// A long fill-down: every row stored, each in the database, and the cursor
// left where the navigation rule moves it from the last row (the moves of the
// earlier rows do not pile up and move it again afterwards).

#include "SheetFixture.h"

#include <QScrollBar>

#include <utility>

class SheetFillPaceTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        elegirDepositos({"1", "2", "3", "4", "10"});
        cargar();
        ASSERT_GT(filas(), 1100);
        prompt.seen.clear();
    }

    // Fills rows 1..n of MINIMO with the value in the given navigation mode.
    void llenar(int n, const QString& valor, bool porFila)
    {
        w->ChkAbajo->setChecked(porFila);
        irA(1, "MINIMO");
        grilla()->setRowSel(n);
        grilla()->setText(valor);
        prompt.answers.enqueue(platform::vbYes);
        w->CmdCompletar->click();
        for (int k = 0; k < 5; ++k)
            QCoreApplication::processEvents();
    }

    // The view's scroll position (horizontal, vertical).
    std::pair<int, int> vista() const
    {
        return {grilla()->horizontalScrollBar()->value(), grilla()->verticalScrollBar()->value()};
    }
    // Where the view stands when it follows the cursor down rows 1..filas of
    // MINIMO and then to (fila, columna); the cursor and view are put back on row 1.
    std::pair<int, int> vistaSiguiendo(int filas, int fila, const QString& columna)
    {
        irA(1, "MINIMO");
        const auto inicio = vista();
        for (int r = 2; r <= filas; ++r)
            grilla()->setRow(r);
        grilla()->setRow(fila);
        grilla()->setCol(col(columna));
        const auto out = vista();
        irA(1, "MINIMO");
        grilla()->horizontalScrollBar()->setValue(inicio.first);
        grilla()->verticalScrollBar()->setValue(inicio.second);
        return out;
    }
};

TEST_F(SheetFillPaceTest, AThousandRowsEachStoredAndMarked)
{
    const int n = 1000;
    const QString antes = celda(n + 1, "MINIMO");
    const long colorSiguiente = grilla()->cellBackColorAt(n + 1, col("MINIMO"));
    const QVariantList siguiente = nivel(dep(n + 1), art(n + 1), "MINIMO, minvisto");
    const auto siguiendo = vistaSiguiendo(n, n + 1, "MINIMO");
    llenar(n, "13", true);

    EXPECT_EQ(prompt.count("msgbox"), 1) << prompt.messages().join("|").toStdString();
    // Every level row of the table, read once.
    QHash<QString, QVariantList> tabla;
    for (const QVariantList& r : db.rows("SELECT trim(IDDEPOSITO), trim(IDARTICULO), MINIMO, minvisto FROM V_TA_SEFRINO"))
        tabla.insert(r.at(0).toString() + "/" + r.at(1).toString(), r.mid(2));
    for (int i = 1; i <= n; ++i) {
        const QVariantList v = tabla.value(dep(i) + "/" + art(i));
        ASSERT_EQ(v.size(), 2) << "row " << i;
        EXPECT_EQ(v.at(0).toDouble(), 13.0) << "row " << i;
        EXPECT_EQ(v.at(1).toString(), "SI") << "row " << i;
        EXPECT_EQ(celda(i, "MINIMO"), "13") << "row " << i;
        EXPECT_EQ(grilla()->cellBackColorAt(i, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado) << "row " << i;
    }
    // The row after the selection is untouched, in the table and in the grid.
    EXPECT_EQ(nivel(dep(n + 1), art(n + 1), "MINIMO, minvisto"), siguiente);
    EXPECT_EQ(celda(n + 1, "MINIMO"), antes);
    EXPECT_EQ(grilla()->cellBackColorAt(n + 1, col("MINIMO")), colorSiguiente);
    // Row mode: one row down from the last row, and no further.
    EXPECT_EQ(grilla()->Row(), n + 1);
    EXPECT_EQ(grilla()->Col(), col("MINIMO"));
    EXPECT_FALSE(editor()->isVisible());
    // The view stands where following every row would have left it.
    EXPECT_EQ(vista(), siguiendo);
    EXPECT_NE(siguiendo.second, 0);
}

TEST_F(SheetFillPaceTest, CursorEndsWhereTheRuleLeavesItInEitherMode)
{
    struct Case {
        bool porFila;
        int filas;
        int fila;        // where the cursor ends
        QString columna;
    };
    const Case cases[] = {
        {true, 40, 41, "MINIMO"},
        {false, 40, 40, "MAXIMO"},
        {true, 1, 2, "MINIMO"},
    };
    for (const Case& c : cases) {
        const auto siguiendo = vistaSiguiendo(c.filas, c.fila, c.columna);
        llenar(c.filas, "21", c.porFila);
        EXPECT_EQ(vista(), siguiendo) << c.porFila << " " << c.filas;
        EXPECT_EQ(grilla()->Row(), c.fila) << c.porFila << " " << c.filas;
        EXPECT_EQ(grilla()->Col(), col(c.columna)) << c.porFila << " " << c.filas;
        EXPECT_EQ(nivel(dep(c.filas), art(c.filas), "MINIMO").value(0).toDouble(), 21.0);
        // The last row's move was made at once, none was posted as a key.
        EXPECT_EQ(prompt.count("keys"), 0) << c.porFila << " " << c.filas;
        prompt.seen.clear();
    }
}

TEST_F(SheetFillPaceTest, AViewScrolledAwayFromTheSelectionEndsAsFollowingEveryRow)
{
    const int n = 10;
    w->ChkAbajo->setChecked(true);
    QScrollBar* barra = grilla()->verticalScrollBar();
    // Following the rows 2..n and the move down after the last, from a view the
    // operator scrolled far below the selection.
    irA(1, "MINIMO");
    barra->setValue(barra->maximum() / 2);
    const int lejos = barra->value();
    ASSERT_GT(lejos, n + 1);
    for (int r = 2; r <= n + 1; ++r)
        grilla()->setRow(r);
    const auto siguiendo = vista();

    irA(1, "MINIMO");
    grilla()->setRowSel(n);
    grilla()->setText("17");
    barra->setValue(lejos);
    prompt.answers.enqueue(platform::vbYes);
    w->CmdCompletar->click();
    for (int k = 0; k < 5; ++k)
        QCoreApplication::processEvents();

    EXPECT_EQ(grilla()->Row(), n + 1);
    EXPECT_EQ(nivel(dep(n), art(n), "MINIMO").value(0).toDouble(), 17.0);
    EXPECT_EQ(vista(), siguiendo);
    EXPECT_LT(vista().second, lejos);
}
