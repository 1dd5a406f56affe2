// Editing level cells through the in-cell editor: validation, write-back,
// marks, navigation by row and by column.

#include "SheetFixture.h"

#include <QTimer>

namespace {
const char* kSinNivel = "SELECT COUNT(*) FROM V_TA_SEFRINO";
}

class SheetEditTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        elegirDepositos({"2"});
        filtro(4, "4");
        filtro(5, "4");
        cargar();
        ASSERT_GT(filas(), 5);
        prompt.seen.clear();
    }
    // Every control that took the focus from here on, other than the grid and its editor.
    QStringList focoFuera() const { return m_focoFuera; }
    void vigilarFoco()
    {
        m_focoFuera.clear();
        QObject::connect(qApp, &QApplication::focusChanged, w.get(), [this](QWidget*, QWidget* nuevo) {
            if (nuevo && nuevo != grilla() && nuevo != editor())
                m_focoFuera << nuevo->objectName();
        });
    }

private:
    QStringList m_focoFuera;
};

TEST_F(SheetEditTest, EditsMinimoThenMaximoAndRefusesANonNumber)
{
    ASSERT_FALSE(w->ChkAbajo->isChecked());  // column mode
    const int r = 2;
    irA(r, "MINIMO");
    teclear("12");
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "12");
    enter();
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO").value(0).toDouble(), 12.0);
    EXPECT_EQ(nivel(dep(r), art(r), "minvisto").value(0).toString(), "SI");
    EXPECT_EQ(celda(r, "MINIMO"), "12");
    EXPECT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado);
    EXPECT_FALSE(editor()->isVisible());
    // Column mode: on to the maximum of the same row.
    EXPECT_EQ(grilla()->Row(), r);
    EXPECT_EQ(grilla()->Col(), col("MAXIMO"));

    teclear("30");
    enter();
    EXPECT_EQ(nivel(dep(r), art(r), "MAXIMO").value(0).toDouble(), 30.0);
    EXPECT_EQ(nivel(dep(r), art(r), "maxvisto").value(0).toString(), "SI");
    EXPECT_EQ(grilla()->cellBackColorAt(r, col("MAXIMO")), Frm_V_TA_Sefrino::ColorMarcado);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();

    // A text that is no number is refused: nothing is written, the editor keeps it.
    const QVariantList antes = nivel(dep(r), art(r), "MINIMO, MAXIMO, minvisto, maxvisto");
    const int total = contar(kSinNivel);
    irA(r, "MINIMO");
    teclear("abc");
    enter();
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_EQ(prompt.seen.last().text, "Debe ingresar un valor numérico.");
    EXPECT_EQ(prompt.seen.last().style, 16);
    EXPECT_EQ(prompt.seen.last().title, "Aviso al operador...");
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "abc");
    EXPECT_EQ(grilla()->Row(), r);
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO, MAXIMO, minvisto, maxvisto"), antes);
    EXPECT_EQ(contar(kSinNivel), total);
}

TEST_F(SheetEditTest, ColumnModeNavigation)
{
    // From the maximum (the second-to-last column) to the minimum of the next row.
    ASSERT_EQ(col("MAXIMO"), grilla()->Cols() - 2);
    irA(3, "MAXIMO");
    teclear("40");
    enter();
    EXPECT_EQ(grilla()->Row(), 4);
    EXPECT_EQ(grilla()->Col(), col("MINIMO"));
    // On the last row the maximum stays where it is.
    irA(filas(), "MAXIMO");
    teclear("41");
    enter();
    EXPECT_EQ(grilla()->Row(), filas());
    EXPECT_EQ(grilla()->Col(), col("MAXIMO"));
    EXPECT_EQ(nivel(dep(filas()), art(filas()), "MAXIMO").value(0).toDouble(), 41.0);
    // The blank on a column that cannot be edited enters nothing and moves right.
    irA(2, "DESCRIPCION");
    const QString descripcion = celda(2, "DESCRIPCION");
    teclear(" ");
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(celda(2, "DESCRIPCION"), descripcion);
    EXPECT_EQ(grilla()->Col(), col("DESCRIPCION") + 1);
    EXPECT_EQ(grilla()->Row(), 2);
}

TEST_F(SheetEditTest, RowModeNavigation)
{
    w->ChkAbajo->setChecked(true);
    EXPECT_EQ(w->ChkAbajo->text(), "&Próxima Fila");
    irA(2, "MINIMO");
    teclear("5");
    enter();
    EXPECT_EQ(grilla()->Row(), 3);
    EXPECT_EQ(grilla()->Col(), col("MINIMO"));
    teclear("6");
    enter();
    EXPECT_EQ(grilla()->Row(), 4);
    EXPECT_EQ(nivel(dep(2), art(2), "MINIMO").value(0).toDouble(), 5.0);
    EXPECT_EQ(nivel(dep(3), art(3), "MINIMO").value(0).toDouble(), 6.0);
    // The last row stays.
    irA(filas(), "MINIMO");
    teclear("7");
    enter();
    EXPECT_EQ(grilla()->Row(), filas());
    // The blank on a non-editable column moves down.
    irA(2, "DESCRIPCION");
    teclear(" ");
    EXPECT_EQ(grilla()->Row(), 3);
    EXPECT_EQ(grilla()->Col(), col("DESCRIPCION"));
    w->ChkAbajo->setChecked(false);
    EXPECT_EQ(w->ChkAbajo->text(), "&Próxima Columna");
}

TEST_F(SheetEditTest, EditorOpensWithCellTextAndFiltersSeparators)
{
    const int r = 2;
    grilla()->setTextMatrix(r, col("MINIMO"), "12.5");
    irA(r, "MINIMO");
    emit w->QvDbGrid1->MsFlexGridDblClick();  // as a double-click: the cell's text, caret at the end
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "12.5");
    EXPECT_EQ(editor()->SelStart(), 4);
    teclear(",");  // a second separator is dropped; "," becomes the locale's "."
    EXPECT_EQ(editor()->Text(), "12.5");
    enter();
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO").value(0).toDouble(), 12.5);
    // Enter never reaches the editor as a character.
    EXPECT_FALSE(editor()->Text().contains('\r'));
}

TEST_F(SheetEditTest, NewLevelRowIsCreatedMarkedAndNumbersUsePointInSql)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // A row of the sheet without its level row yet.
    int r = -1;
    for (int i = 1; i <= filas() && r < 0; ++i)
        if (nivel(dep(i), art(i), "MINIMO").isEmpty())
            r = i;
    ASSERT_GT(r, 0);
    irA(r, "MINIMO");
    teclear("1.5");  // the "." typed becomes the system separator ","
    EXPECT_EQ(editor()->Text(), "1,5");
    enter();
    const QVariantList v = nivel(dep(r), art(r), "MINIMO, minvisto, IDDEPOSITO, MAXIMO");
    ASSERT_FALSE(v.isEmpty());
    EXPECT_DOUBLE_EQ(v.at(0).toDouble(), 1.5);
    EXPECT_EQ(v.at(1).toString(), "SI");
    EXPECT_EQ(v.at(2).toString(), "   2");  // the stored code keeps its width
    EXPECT_TRUE(v.at(3).isNull());          // a level nobody typed stays blank, not 0
    // An empty maximum stores 0.
    irA(r, "MAXIMO");
    grilla()->setText("9");
    emit w->QvDbGrid1->MsFlexGridDblClick();
    editor()->clear();
    enter();
    EXPECT_EQ(nivel(dep(r), art(r), "MAXIMO").value(0).toDouble(), 0.0);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

TEST_F(SheetEditTest, FailedWriteLeavesOldStateAndKeepsTypedValue)
{
    // The value statement fails after the mark was set: nothing of it may stay.
    db.exec("CREATE TRIGGER no_666 BEFORE UPDATE OF MINIMO ON V_TA_SEFRINO WHEN NEW.MINIMO = 666 "
            "BEGIN SELECT RAISE(ABORT, 'valor no permitido'); END");
    int r = -1;
    for (int i = 1; i <= filas() && r < 0; ++i)
        if (nivel(dep(i), art(i), "MINIMO").isEmpty())
            r = i;
    ASSERT_GT(r, 0);
    const int total = contar(kSinNivel);
    irA(r, "MINIMO");
    const long color = grilla()->CellBackColor();
    prompt.answers.enqueue(platform::vbAbort);
    teclear("666");
    enter();
    ASSERT_GE(prompt.count("msgbox"), 1);
    EXPECT_TRUE(prompt.messages().last().contains("valor no permitido")) << prompt.messages().join("|").toStdString();
    EXPECT_EQ(contar(kSinNivel), total);  // no row, no mark
    EXPECT_TRUE(nivel(dep(r), art(r), "MINIMO").isEmpty());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "666");
    EXPECT_EQ(grilla()->Row(), r);
    EXPECT_NE(grilla()->CellBackColor(), Frm_V_TA_Sefrino::ColorMarcado);
    (void)color;

    // On an existing row the mark stays as it was.
    const int s = r == 1 ? 2 : 1;
    const QVariantList antes = nivel(dep(s), art(s), "MINIMO, minvisto");
    irA(s, "MINIMO");
    prompt.answers.enqueue(platform::vbAbort);
    teclear("666");
    enter();
    EXPECT_EQ(nivel(dep(s), art(s), "MINIMO, minvisto"), antes);
}

TEST_F(SheetEditTest, RowWithoutKeysIsNeverWritten)
{
    // A sheet without results shows one empty row; a level typed there has nowhere to go.
    filtro(7, "NO EXISTE NINGUNO");
    cargar();
    ASSERT_EQ(grilla()->Rows(), 2);
    const int total = contar(kSinNivel);
    prompt.seen.clear();
    irA(1, "MINIMO");
    teclear("3");
    enter();
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_TRUE(prompt.messages().first().startsWith("No se puede actualizar.")) << prompt.messages().first().toStdString();
    EXPECT_EQ(contar(kSinNivel), total);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_TA_SEFRINO WHERE trim(IDDEPOSITO) = '' OR trim(IDARTICULO) = ''"), 0);
}

TEST_F(SheetEditTest, TextNotConfirmedNeverShowsInTheCell)
{
    // Typed, then the operator clicks elsewhere without Enter: nothing was stored,
    // so the cell must not show the typed text as if it were.
    const int r = 2;
    const QString antes = celda(r, "MINIMO");
    const QVariantList guardado = nivel(dep(r), art(r), "MINIMO, minvisto");
    irA(r, "MINIMO");
    teclear("77");
    ASSERT_TRUE(editor()->isVisible());
    irA(r + 1, "MAXIMO");
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(celda(r, "MINIMO"), antes);
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO, minvisto"), guardado);

    // A refused text, then a click on the grid: the cell keeps its stored value too.
    irA(r, "MINIMO");
    teclear("abc");
    enter();
    ASSERT_EQ(prompt.count("msgbox"), 1);
    ASSERT_TRUE(editor()->isVisible());
    grilla()->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(celda(r, "MINIMO"), antes);

    // A confirmed value does reach the cell.
    irA(r, "MINIMO");
    teclear("78");
    enter();
    EXPECT_EQ(celda(r, "MINIMO"), "78");
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO").value(0).toDouble(), 78.0);
}

TEST_F(SheetEditTest, SheetWithoutWarehouseColumnWritesNothingAndKeepsTheCell)
{
    w->QvDbGrid1->setSQL("SELECT IDARTICULO, DESCRIPCION, MINIMO, MAXIMO FROM VT_SEFRINO WHERE Deposito = '   2'");
    w->QvDbGrid1->setPrimaryKey("ID");
    w->QvDbGrid1->setOrderBy("IDARTICULO");
    w->QvDbGrid1->LoadQvDBGrid();
    QCoreApplication::processEvents();
    ASSERT_EQ(col("Deposito"), -1);
    prompt.seen.clear();
    const auto antes = db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO");
    const QString celdaAntes = celda(2, "MINIMO");
    irA(2, "MINIMO");
    teclear("55");
    enter();
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_TRUE(prompt.messages().first().contains("Posiblemente falte la columna Dep")) << prompt.messages().first().toStdString();
    EXPECT_EQ(db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO"), antes);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(celda(2, "MINIMO"), celdaAntes);
    EXPECT_EQ(grilla()->Col(), col("MAXIMO"));  // the cursor moves on as after any confirmation
}

TEST_F(SheetEditTest, ACellPaintedYellowUnderTheOpenEditorIsUnmarkedOnConfirmation)
{
    // The operator opens the editor on a marked cell before the page's marks are
    // painted: the cell turns yellow under the editor, so its confirmation switches
    // the mark off and whitens the cell.
    int r = -1;
    for (int i = 1; i <= filas() && r < 0; ++i)
        if (nivel(dep(i), art(i), "upper(minvisto)").value(0).toString() == "SI")
            r = i;
    ASSERT_GT(r, 0);
    irA(r, "MINIMO");
    emit w->QvDbGrid1->MsFlexGridDblClick();
    ASSERT_TRUE(editor()->isVisible());
    editor()->setText("9");
    EXPECT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")), Frm_V_TA_Sefrino::ColorSinMarca);
    // The page's painting, as the grid raises it once a page is in.
    int pagina = 1;
    emit w->QvDbGrid1->GridCargado(pagina);
    ASSERT_TRUE(editor()->isVisible());
    ASSERT_EQ(grilla()->Row(), r);
    ASSERT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado);
    prompt.seen.clear();
    enter();
    const QVariantList v = nivel(dep(r), art(r), "MINIMO, minvisto");
    EXPECT_EQ(v.value(0).toDouble(), 9.0);
    EXPECT_EQ(v.value(1).toString(), "NO");
    EXPECT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")), Frm_V_TA_Sefrino::ColorSinMarca);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

TEST_F(SheetEditTest, UpDownAndTabConfirmTheCellAndTheFocusStaysOnTheGrid)
{
    // Each key first stores the typed level, then moves as the cell's key says; a
    // refused text keeps the editor open and focused; nothing ever reaches another control.
    ASSERT_FALSE(w->ChkAbajo->isChecked());  // column mode: Enter and Tab move right
    const int minimo = col("MINIMO");
    struct Caso {
        const char* que;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int desde;
        int fila;
        int columna;
    };
    const Caso casos[] = {
        {"Down: next row, column 0", Qt::Key_Down, Qt::NoModifier, 3, 4, 0},
        {"Up: the row above", Qt::Key_Up, Qt::NoModifier, 3, 2, minimo},
        {"Up on the first row stays", Qt::Key_Up, Qt::NoModifier, 1, 1, minimo},
        {"Down on the last row stays", Qt::Key_Down, Qt::NoModifier, -1, -1, minimo},
        {"Tab: as Enter", Qt::Key_Tab, Qt::NoModifier, 3, 3, minimo + 1},
        {"Shift+Tab: as Enter", Qt::Key_Backtab, Qt::ShiftModifier, 4, 4, minimo + 1},
        {"Enter", Qt::Key_Return, Qt::NoModifier, 5, 5, minimo + 1},
    };
    const long pagina = w->QvDbGrid1->PageSize();
    vigilarFoco();
    int valor = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const int r = c.desde < 0 ? filas() : c.desde;
        const QVariantList antes = nivel(dep(r), art(r), "MINIMO");
        const QString celdaAntes = celda(r, "MINIMO");
        prompt.seen.clear();

        irA(r, "MINIMO");
        teclear("x");
        QTest::keyClick(editor(), c.key, c.mods);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompt.count("msgbox"), 1);
        EXPECT_TRUE(editor()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), editor());
        EXPECT_EQ(editor()->Text(), "x");
        EXPECT_EQ(grilla()->Row(), r);
        EXPECT_EQ(nivel(dep(r), art(r), "MINIMO"), antes);

        irA(r, "MINIMO");
        const QString texto = QString::number(++valor);
        teclear(texto);
        QWidget* foco = QApplication::focusWidget();
        ASSERT_EQ(foco, editor());
        QTest::keyClick(foco, c.key, c.mods);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(nivel(dep(r), art(r), "MINIMO").value(0).toDouble(), valor);
        EXPECT_EQ(celda(r, "MINIMO"), texto);
        EXPECT_NE(celda(r, "MINIMO"), celdaAntes);
        EXPECT_FALSE(editor()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), grilla());
        EXPECT_EQ(grilla()->Row(), c.fila < 0 ? filas() : c.fila);
        EXPECT_EQ(grilla()->Col(), c.columna);
        EXPECT_EQ(prompt.count("msgbox"), 1) << prompt.messages().join("|").toStdString();
    }
    // No other control ever had the focus, the page-size box never took a key.
    EXPECT_EQ(focoFuera(), QStringList());
    EXPECT_EQ(w->QvDbGrid1->PageSize(), pagina);
    EXPECT_TRUE(w->isVisible());

    // From column 0, where Down leaves the cursor, the arrows go on along that row.
    irA(6, "MINIMO");
    teclear("55");
    tecla(Qt::Key_Down);
    ASSERT_EQ(grilla()->Row(), 7);
    ASSERT_EQ(grilla()->Col(), 0);
    tecla(Qt::Key_Down);
    EXPECT_EQ(grilla()->Row(), 8);
    EXPECT_EQ(grilla()->Col(), 0);
    tecla(Qt::Key_Right);
    EXPECT_EQ(grilla()->Row(), 8);
    EXPECT_EQ(grilla()->Col(), 1);
    EXPECT_EQ(QApplication::focusWidget(), grilla());
}

TEST_F(SheetEditTest, KeysTypedAfterDownStoreWhatWasTypedWhereTheRowsLevelsBegin)
{
    // A character typed where the cursor cannot edit (column 0 after Down, a code
    // column) opens the row's first level cell with it: the keys after it are
    // typed there too, none is dropped; the blank only moves the cursor on.
    struct Caso {
        const char* que;
        bool porFila;
        const char* columna;  // where the cursor stands ("": column 0, after Down)
        const char* teclas;
        Qt::Key confirma;      // Qt::Key_unknown: none
        const char* guardado;  // MINIMO of the row afterwards ("": untouched)
        int fila;              // the cursor afterwards: row, column and columns to its right
        const char* columnaDespues;
        int derecha;
    } casos[] = {
        {"Down, 22, Enter", false, "", "22", Qt::Key_Return, "22", 4, "MAXIMO", 0},
        {"Down, 31, Up", false, "", "31", Qt::Key_Up, "31", 3, "MINIMO", 0},
        {"on Deposito, 31, Up", false, "Deposito", "31", Qt::Key_Up, "31", 3, "MINIMO", 0},
        {"row mode, on IDARTICULO, 4.5, Enter", true, "IDARTICULO", "4.5", Qt::Key_Return, "4.5", 5, "MINIMO", 0},
        {"the blank moves on, opens nothing", false, "Deposito", " ", Qt::Key_unknown, "", 4, "Deposito", 1},
    };
    const int r = 4;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        w->ChkAbajo->setChecked(c.porFila);
        db.exec(QStringLiteral("UPDATE V_TA_SEFRINO SET MINIMO = 1 WHERE trim(IDDEPOSITO) = '%1' AND "
                               "trim(IDARTICULO) = '%2'")
                    .arg(dep(r), art(r)));
        const QVariantList antes = nivel(dep(r), art(r), "MINIMO");
        if (QByteArray(c.columna).isEmpty()) {
            irA(r - 1, "MAXIMO");
            teclear("9");
            tecla(Qt::Key_Down);
            ASSERT_EQ(grilla()->Row(), r);
            ASSERT_EQ(grilla()->Col(), 0);
        } else {
            irA(r, c.columna);
        }
        teclear(c.teclas);
        if (c.confirma != Qt::Key_unknown)
            tecla(c.confirma);
        if (QByteArray(c.guardado).isEmpty())
            EXPECT_EQ(nivel(dep(r), art(r), "MINIMO"), antes);
        else
            EXPECT_DOUBLE_EQ(nivel(dep(r), art(r), "MINIMO").value(0).toDouble(), QByteArray(c.guardado).toDouble());
        EXPECT_FALSE(editor()->isVisible());
        EXPECT_EQ(grilla()->Row(), c.fila);
        EXPECT_EQ(grilla()->Col(), col(c.columnaDespues) + c.derecha);
    }
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

TEST_F(SheetEditTest, AKeyTypedWhileUpOrDownLetsEventsRunLandsOnTheRowMovedTo)
{
    // The key arrives once the grid has the focus back and events run: it
    // belongs to the row the cursor moves to, with the keys after it.
    struct Caso {
        Qt::Key tecla;
        int fila;
    } casos[] = {{Qt::Key_Down, 5}, {Qt::Key_Up, 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecla == Qt::Key_Down ? "Down" : "Up");
        irA(4, "MINIMO");
        teclear("9");
        auto tecleado = std::make_shared<QMetaObject::Connection>();
        *tecleado = QObject::connect(w->QvDbGrid1, &QvDbGrid::MsFlexGridGotFocus, grilla(), [this, tecleado] {
            QObject::disconnect(*tecleado);
            QCoreApplication::postEvent(grilla(), new QKeyEvent(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2"));
        });
        tecla(c.tecla);
        ASSERT_EQ(grilla()->Row(), c.fila);
        teclear("3");
        enter();
        EXPECT_EQ(nivel(dep(4), art(4), "MINIMO").value(0).toDouble(), 9.0);
        EXPECT_EQ(nivel(dep(c.fila), art(c.fila), "MINIMO").value(0).toDouble(), 23.0);
    }
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

TEST_F(SheetEditTest, EscGivesTheTypedTextUpAndLeavesTheWindowOpen)
{
    const int r = 2;
    const QVariantList antes = nivel(dep(r), art(r), "MINIMO, minvisto");
    const int total = contar(kSinNivel);
    const QString celdaAntes = celda(r, "MINIMO");
    irA(r, "MINIMO");
    teclear("72");
    ASSERT_TRUE(editor()->isVisible());
    vigilarFoco();
    tecla(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(focoFuera(), QStringList());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grilla());
    EXPECT_EQ(celda(r, "MINIMO"), celdaAntes);
    EXPECT_EQ(grilla()->Row(), r);
    EXPECT_EQ(grilla()->Col(), col("MINIMO"));
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO, minvisto"), antes);
    EXPECT_EQ(contar(kSinNivel), total);
    EXPECT_EQ(prompt.count("msgbox"), 0);
    // The cell is edited afresh afterwards, with its own text.
    teclear(" ");
    EXPECT_EQ(editor()->Text(), celdaAntes);
}

TEST_F(SheetEditTest, ATextGivenUpLeavesTheCellAsItWasColourIncluded)
{
    // A marked (yellow) and an unmarked cell, each edited and given up three ways:
    // colour, text and table as before.
    int marcada = -1, blanca = -1;
    for (int i = 1; i <= filas(); ++i) {
        int& r = nivel(dep(i), art(i), "upper(minvisto)").value(0).toString() == "SI" ? marcada : blanca;
        if (r < 0)
            r = i;
    }
    ASSERT_GT(marcada, 0);
    ASSERT_GT(blanca, 0);
    ASSERT_EQ(grilla()->cellBackColorAt(marcada, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado);
    enum Como { Esc, OtraCelda, RechazadoYEsc };
    for (const int r : {marcada, blanca}) {
        for (const Como como : {Esc, OtraCelda, RechazadoYEsc}) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", way " << como);
            const long color = grilla()->cellBackColorAt(r, col("MINIMO"));
            const QString texto = celda(r, "MINIMO");
            const QVariantList antes = nivel(dep(r), art(r), "MINIMO, minvisto");
            irA(r, "MINIMO");
            teclear(como == RechazadoYEsc ? "7x" : "7");
            ASSERT_TRUE(editor()->isVisible());
            if (como == RechazadoYEsc)
                enter();
            if (como == OtraCelda)
                irA(r + 1, "MAXIMO");
            else
                tecla(Qt::Key_Escape);
            EXPECT_FALSE(editor()->isVisible());
            EXPECT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")), color);
            EXPECT_EQ(celda(r, "MINIMO"), texto);
            EXPECT_EQ(nivel(dep(r), art(r), "MINIMO, minvisto"), antes);
        }
    }
}

TEST_F(SheetEditTest, AWindowClosedWhileACellIsStoredClosesOnceTheCellIsDone)
{
    const int r = 2;
    irA(r, "MINIMO");
    teclear("72");
    ASSERT_TRUE(editor()->isVisible());
    // The close arrives from the first events the confirmation lets run.
    QTimer::singleShot(0, w.get(), [this] { w->close(); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());  // not while the cell was still being stored
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO, minvisto"), (QVariantList{72, "SI"}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());  // closed from the event loop once it had returned
}
