// Fill-down over a selection, the seasonal columns on a grid that shows them,
// closing from a key, and the guards against running a loop twice.

#include "SheetFixture.h"

#include <QSignalSpy>
#include <QTimer>

#include <functional>

// A prompt that lets the test act at the moment a box is shown (before the answer).
class PromptConAccion : public platform::ScriptedPrompt {
public:
    std::function<void()> alPreguntar;
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        const int respuesta = ScriptedPrompt::MsgBox(text, style, title);
        if (alPreguntar)
            alPreguntar();
        return respuesta;
    }
};

class SheetFillTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        elegirDepositos({"3"});
        filtro(4, "1");
        filtro(5, "1");
        cargar();
        ASSERT_GT(filas(), 10);
        prompt.seen.clear();
    }
    // First row r such that rows r..r+2 have, have not, and have a level row.
    int tresFilas()
    {
        for (int r = 1; r + 2 <= filas(); ++r)
            if (!nivel(dep(r), art(r), "MINIMO").isEmpty() && nivel(dep(r + 1), art(r + 1), "MINIMO").isEmpty()
                && !nivel(dep(r + 2), art(r + 2), "MINIMO").isEmpty())
                return r;
        return -1;
    }
    void seleccionar(int desde, int hasta, const QString& columna)
    {
        irA(desde, columna);
        grilla()->setRowSel(hasta);
    }
};

TEST_F(SheetFillTest, FillsThreeRowsAnsweredYes)
{
    const int r = tresFilas();
    ASSERT_GT(r, 0);
    const int total = contar("SELECT COUNT(*) FROM V_TA_SEFRINO");
    seleccionar(r, r + 2, "MINIMO");
    grilla()->setText("7");
    prompt.answers.enqueue(platform::vbYes);
    w->CmdCompletar->click();
    QCoreApplication::processEvents();

    ASSERT_GE(prompt.count("msgbox"), 1);
    EXPECT_EQ(prompt.seen.first().text,
              "Muy importante...\r\nEsta opcion copia el contenido el primer campo seleccionado, al resto de los "
              "campos seleccionados\r\n-Esta seguro de Continuar...?");
    EXPECT_EQ(prompt.seen.first().style, 36);
    EXPECT_EQ(prompt.count("msgbox"), 1) << prompt.messages().join("|").toStdString();
    for (int i = r; i <= r + 2; ++i) {
        const QVariantList v = nivel(dep(i), art(i), "MINIMO, minvisto");
        ASSERT_FALSE(v.isEmpty()) << i;
        EXPECT_EQ(v.at(0).toDouble(), 7.0) << i;
        EXPECT_EQ(v.at(1).toString(), "SI") << i;
        EXPECT_EQ(celda(i, "MINIMO"), "7") << i;
        EXPECT_EQ(grilla()->cellBackColorAt(i, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado) << i;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_TA_SEFRINO"), total + 1);  // the missing level row was created
    EXPECT_FALSE(editor()->isVisible());
    // The cursor ends where the column rule moves it from the last row.
    EXPECT_EQ(grilla()->Row(), r + 2);
    EXPECT_EQ(grilla()->Col(), col("MAXIMO"));
}

TEST_F(SheetFillTest, AFailedRowIsRetriedSkippedOrEndsTheFillDownByTheAnswer)
{
    const int r = tresFilas();
    ASSERT_GT(r, 0);
    // The middle row cannot be stored (a full disk, a lock held elsewhere) until the cause goes.
    db.exec("CREATE TABLE falla (x)");
    db.exec(QStringLiteral("CREATE TRIGGER no_escribir BEFORE UPDATE OF MINIMO ON V_TA_SEFRINO WHEN EXISTS "
                           "(SELECT 1 FROM falla) AND trim(NEW.IDARTICULO) = '%1' "
                           "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                .arg(art(r + 1)));
    struct Caso {
        int respuesta;
        bool segunda;  // the failing row ends stored
        bool tercera;  // the row after it is reached and stored
    };
    const Caso casos[] = {
        {platform::vbAbort, false, false},
        {platform::vbIgnore, false, true},
        {platform::vbRetry, true, true},
    };
    for (const Caso& c : casos) {
        db.exec("DELETE FROM falla");
        db.exec("INSERT INTO falla VALUES (1)");
        db.exec(QStringLiteral("UPDATE V_TA_SEFRINO SET MINIMO = 1 WHERE trim(IDARTICULO) IN ('%1', '%2')")
                    .arg(art(r), art(r + 2)));
        const double tercera = nivel(dep(r + 2), art(r + 2), "MINIMO").value(0).toDouble();
        ASSERT_EQ(tercera, 1.0);
        PromptConAccion errores;
        errores.answers.enqueue(platform::vbYes);
        errores.answers.enqueue(c.respuesta);
        // Retry finds the cause gone, as when the operator freed the disk before answering.
        if (c.respuesta == platform::vbRetry)
            errores.alPreguntar = [&] {
                if (errores.count("msgbox") == 2)
                    db.exec("DELETE FROM falla");
            };
        seleccionar(r, r + 2, "MINIMO");
        grilla()->setText("7");
        w->CmdCompletar->click();
        QCoreApplication::processEvents();

        const QString caso = QString::number(c.respuesta);
        // One box for the failing row, whatever the answer: never one per row.
        EXPECT_EQ(errores.count("msgbox"), 2) << caso.toStdString() << errores.messages().join("|").toStdString();
        EXPECT_TRUE(errores.messages().value(1).contains("disco lleno")) << caso.toStdString();
        EXPECT_EQ(nivel(dep(r), art(r), "MINIMO").value(0).toDouble(), 7.0) << caso.toStdString();
        EXPECT_EQ(nivel(dep(r + 1), art(r + 1), "MINIMO").value(0).toDouble() == 7.0, c.segunda) << caso.toStdString();
        EXPECT_EQ(nivel(dep(r + 2), art(r + 2), "MINIMO").value(0).toDouble(), c.tercera ? 7.0 : 1.0)
            << caso.toStdString();
        // The rows are written without the editor: none is left open on the failed row.
        EXPECT_FALSE(editor()->isVisible()) << caso.toStdString();
    }
}

TEST_F(SheetFillTest, TheBoxAboutAFailedRowIsShownWithThatRowCurrent)
{
    const int r = tresFilas();
    ASSERT_GT(r, 0);
    // The last row fails: not the one the view moves to first.
    db.exec(QStringLiteral("CREATE TRIGGER no_escribir BEFORE UPDATE OF MINIMO ON V_TA_SEFRINO WHEN "
                           "trim(NEW.IDARTICULO) = '%1' AND trim(NEW.IDDEPOSITO) = '%2' "
                           "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                .arg(art(r + 2), dep(r + 2)));
    PromptConAccion errores;
    errores.answers.enqueue(platform::vbYes);
    errores.answers.enqueue(platform::vbIgnore);
    int filaAlPreguntar = -1, columnaAlPreguntar = -1;
    errores.alPreguntar = [&] {
        if (errores.count("msgbox") == 2) {
            filaAlPreguntar = grilla()->Row();
            columnaAlPreguntar = grilla()->Col();
        }
    };
    seleccionar(r, r + 2, "MINIMO");
    grilla()->setText("6");
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(errores.count("msgbox"), 2) << errores.messages().join("|").toStdString();
    EXPECT_EQ(filaAlPreguntar, r + 2);
    EXPECT_EQ(columnaAlPreguntar, col("MINIMO"));
    // The failed row keeps what the table holds; the rows before it are stored.
    EXPECT_NE(celda(r + 2, "MINIMO"), "6");
    EXPECT_EQ(nivel(dep(r + 1), art(r + 1), "MINIMO").value(0).toDouble(), 6.0);
}

TEST_F(SheetFillTest, FillingMarkedCellsAgainKeepsThemMarked)
{
    // Every copy is written as a level typed into a cell whitened by its editor is:
    // a marked cell filled again stays marked.
    const int r = tresFilas();
    ASSERT_GT(r, 0);
    for (const char* valor : {"7", "8"}) {
        seleccionar(r, r + 2, "MINIMO");
        grilla()->setText(valor);
        prompt.answers.enqueue(platform::vbYes);
        w->CmdCompletar->click();
        QCoreApplication::processEvents();
        for (int i = r; i <= r + 2; ++i) {
            const QVariantList v = nivel(dep(i), art(i), "MINIMO, minvisto");
            EXPECT_EQ(v.value(0).toString(), QString::fromLatin1(valor)) << i;
            EXPECT_EQ(v.value(1).toString(), "SI") << i;
            EXPECT_EQ(grilla()->cellBackColorAt(i, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado) << i;
        }
    }
}

TEST_F(SheetFillTest, AnsweredNoChangesNothing)
{
    const int r = tresFilas();
    ASSERT_GT(r, 0);
    const auto antes = db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO");
    QStringList celdas;
    for (int i = r; i <= r + 2; ++i)
        celdas << celda(i, "MINIMO");
    seleccionar(r, r + 2, "MINIMO");
    prompt.answers.enqueue(platform::vbNo);
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.count("msgbox"), 1);
    EXPECT_EQ(db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO"), antes);
    for (int i = r; i <= r + 2; ++i)
        EXPECT_EQ(celda(i, "MINIMO"), celdas.at(i - r));
}

TEST_F(SheetFillTest, RefusedValueIsRefusedOnceAndUpwardSelectionCopiesNothing)
{
    const auto antes = db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO");
    seleccionar(2, 4, "MAXIMO");
    const QString tercera = celda(3, "MAXIMO"), cuarta = celda(4, "MAXIMO");
    grilla()->setText("x1");
    prompt.answers.enqueue(platform::vbYes);
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    // Every row would refuse the same value: it is refused once, before any row.
    EXPECT_EQ(prompt.messages().count("Debe ingresar un valor numérico."), 1);
    EXPECT_EQ(prompt.count("msgbox"), 2);
    EXPECT_EQ(db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO"), antes);
    // Nothing was stored, so the rows below keep showing what the table holds.
    EXPECT_EQ(celda(3, "MAXIMO"), tercera);
    EXPECT_EQ(celda(4, "MAXIMO"), cuarta);

    prompt.seen.clear();
    irA(6, "MAXIMO");
    grilla()->setRowSel(4);
    prompt.answers.enqueue(platform::vbYes);
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.count("msgbox"), 1);
    EXPECT_EQ(db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO"), antes);
}

TEST_F(SheetFillTest, FillDownCannotBeStartedAgainWhileItRuns)
{
    seleccionar(1, 8, "MINIMO");
    grilla()->setText("4");
    prompt.answers.enqueue(platform::vbYes);
    prompt.answers.enqueue(platform::vbYes);
    // A second click arrives while the first fill-down yields after its first row.
    w->setIntervaloEventos(0);
    QTimer::singleShot(0, w.get(), [this] { w->CmdCompletar->click(); });
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.count("msgbox"), 1) << prompt.messages().join("|").toStdString();
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(nivel(dep(i), art(i), "MINIMO").value(0).toDouble(), 4.0) << i;
}

TEST_F(SheetFillTest, SeasonalColumnsOnAGridThatShowsThem)
{
    w->setAnioActual(2026);
    w->QvDbGrid1->setSQL("SELECT IDARTICULO, DESCRIPCION, Deposito, MINIMO, MAXIMO, DDMM_DESDE, DDMM_HASTA, "
                         "MINIMO_DDMM, MAXIMO_DDMM FROM VT_SEFRINO WHERE Deposito = '   3' AND IDRUBRO = '   1'");
    w->QvDbGrid1->setPrimaryKey("ID");
    w->QvDbGrid1->setOrderBy("IDARTICULO");
    w->QvDbGrid1->LoadQvDBGrid();
    QCoreApplication::processEvents();
    ASSERT_GT(col("DDMM_DESDE"), 0);
    ASSERT_GT(filas(), 3);
    const int r = 2;

    // Day/month: typed as digits, shown and stored as DD/MM.
    irA(r, "DDMM_HASTA");
    EXPECT_FALSE(w->CmdCompletar->isEnabled());  // no fill-down on the day/month columns
    teclear("1503");
    enter();
    EXPECT_EQ(celda(r, "DDMM_HASTA"), "15/03");
    EXPECT_EQ(nivel(dep(r), art(r), "DDMM_HASTA").value(0).toString(), "15/03");
    // An impossible date is refused and stays in the editor as formatted.
    irA(r, "DDMM_DESDE");
    teclear("3115");
    enter();
    EXPECT_EQ(prompt.messages().last(), "Debe ingresar un formato valido DDMM.");
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "31/15");
    // Empty stores NULL.
    editor()->clear();
    enter();
    EXPECT_TRUE(nivel(dep(r), art(r), "DDMM_DESDE").value(0).isNull());
    EXPECT_FALSE(nivel(dep(r), art(r), "DDMM_DESDE").isEmpty());
    // 29/02 only in a leap year.
    w->setAnioActual(2028);
    irA(r + 1, "DDMM_DESDE");
    teclear("2902");
    enter();
    EXPECT_EQ(nivel(dep(r + 1), art(r + 1), "DDMM_DESDE").value(0).toString(), "29/02");

    // A seasonal level carries no mark and fills down.
    irA(r, "MINIMO_DDMM");
    EXPECT_TRUE(w->CmdCompletar->isEnabled());
    const QVariantList marcas = nivel(dep(r), art(r), "minvisto, maxvisto");
    teclear("9");
    enter();
    EXPECT_EQ(nivel(dep(r), art(r), "MINIMO_DDMM").value(0).toDouble(), 9.0);
    EXPECT_EQ(nivel(dep(r), art(r), "minvisto, maxvisto"), marcas);
}

TEST_F(SheetFillTest, EscapeInTheEditorGivesTheCellUpThenClosesTheWindowAndTheKeyGoesNoFurther)
{
    irA(2, "MINIMO");
    teclear("5");
    ASSERT_TRUE(editor()->isVisible());
    // The first Esc is the editor's: the window stays.
    tecla(Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    ASSERT_FALSE(editor()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), grilla());
    // The next one closes the window and reaches nothing after the close.
    bool llego = false;
    QObject::connect(w->QvDbGrid1, &QvDbGrid::MSFlexGridKeyDown, [&](int& k, int&) { llego |= k == 27; });
    tecla(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(llego);
    EXPECT_FALSE(w->isVisible());
    // The run's access-log row got its exit time.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL"), 1);
}

TEST_F(SheetFillTest, ColumnFinderFollowsEveryChangeOfTheHeaders)
{
    // A column is found by the headers as they stand when it is asked for,
    // never at a position kept from an earlier look: where each name is after
    // each change of the headers.
    const int m = col("MINIMO"), x = col("MAXIMO");
    ASSERT_GT(m, 1);
    ASSERT_GT(x, m);
    struct Paso {
        const char* que;
        std::function<void()> hacer;
        int minimo, maximo, otra;  // where "minimo", "Maximo" and "OTRA" are found then
    };
    const Paso pasos[] = {
        {"loaded", [] {}, m, x, -1},
        {"a header renamed", [&] { grilla()->setTextMatrix(0, m, "OTRA"); }, -1, x, m},
        {"renamed back by its index", [&] { grilla()->setTextArray(m, "MINIMO"); }, m, x, -1},
        {"a column further left takes the name", [&] { grilla()->setTextMatrix(0, 1, "minimo"); }, 1, x, -1},
        {"columns cut", [&] { grilla()->setCols(m); }, 1, -1, -1},
        {"columns added", [&] { grilla()->setCols(x + 3); }, 1, -1, -1},
        {"cleared", [&] { grilla()->Clear(); }, -1, -1, -1},
        {"bound anew", [&] { grilla()->bind({"Deposito", "MAXIMO", "minimo", "otra"}, {}); }, 3, 2, 4},  // after the row-number column
        {"a page loaded", [&] { cargar(); }, m, x, -1},
    };
    for (const Paso& p : pasos) {
        p.hacer();
        EXPECT_EQ(w->ColId("minimo"), p.minimo) << p.que;
        EXPECT_EQ(w->ColId("Maximo"), p.maximo) << p.que;
        EXPECT_EQ(w->ColId("OTRA"), p.otra) << p.que;
        EXPECT_EQ(w->ColId("NoExiste"), -1) << p.que;
    }
}

TEST_F(SheetFillTest, TheEditorIsToldItsColumnOnlyWhileItHasItsName)
{
    const int m = col("MINIMO"), x = col("MAXIMO");
    grid::TxtEdit* e = editor();
    const QString nombre = e->objectName();
    struct Caso {
        const char* nombre;  // nullptr: as it was
        int columna;
        const char* campo;   // the data field it has afterwards
    };
    const Caso casos[] = {
        {nullptr, m, "MINIMO"},       {nullptr, x, "MAXIMO"},     {"otro", m, "MAXIMO"},
        {"otro", x, "MAXIMO"},        {" TXTEDIT1 ", m, "MINIMO"}, {"TxtEdit12", x, "MINIMO"},
        {"txtedit1", x, "MAXIMO"},    {"TxtEdit", m, "MAXIMO"},   {nullptr, m, "MINIMO"},
    };
    for (const Caso& c : casos) {
        e->setObjectName(c.nombre ? QString::fromLatin1(c.nombre) : nombre);
        w->TextPropiedades(e, c.columna);
        EXPECT_EQ(e->DataField(), QString::fromLatin1(c.campo)) << (c.nombre ? c.nombre : "as it was") << " " << c.columna;
    }
    // Another control with the editor's name is not the editor.
    QLineEdit otro;
    otro.setObjectName(QStringLiteral("TxtEdit1"));
    w->TextPropiedades(&otro, m);
    e->setObjectName(nombre);
    w->TextPropiedades(e, x);
    EXPECT_EQ(e->DataField(), "MAXIMO");
}

TEST_F(SheetFillTest, TheViewHearsOfTheFilledCellsAndOfEveryChangeAfterwards)
{
    // Every cell a fill-down changed reaches the view, and the changes made
    // afterwards are announced as they happen.
    QSignalSpy cambios(grilla()->model(), &QAbstractItemModel::dataChanged);
    seleccionar(2, 6, "MINIMO");
    grilla()->setText("3");
    cambios.clear();
    prompt.answers.enqueue(platform::vbYes);
    w->CmdCompletar->click();
    QCoreApplication::processEvents();
    // Each filled cell (the view counts from the first data row and column) was announced.
    auto anunciada = [&](int fila, int columna) {
        for (const QList<QVariant>& c : cambios) {
            const QModelIndex a = c.at(0).toModelIndex(), b = c.at(1).toModelIndex();
            if (a.row() <= fila - 1 && fila - 1 <= b.row() && a.column() <= columna - 1 && columna - 1 <= b.column())
                return true;
        }
        return false;
    };
    for (int i = 2; i <= 6; ++i) {
        EXPECT_EQ(celda(i, "MINIMO"), "3") << i;
        EXPECT_TRUE(anunciada(i, col("MINIMO"))) << i;
    }
    cambios.clear();
    irA(8, "MAXIMO");
    teclear("4");
    enter();
    EXPECT_EQ(celda(8, "MAXIMO"), "4");
    EXPECT_FALSE(cambios.isEmpty());
}

TEST_F(SheetFillTest, AWindowClosedDuringTheFillDownEndsItAfterAWholeRowAndThenCloses)
{
    const int n = filas();
    seleccionar(1, n, "MINIMO");
    grilla()->setText("7");
    prompt.answers.enqueue(platform::vbYes);
    // The close arrives from the first events the fill-down lets run: after its first row.
    w->setIntervaloEventos(0);
    QTimer::singleShot(0, w.get(), [this] { w->close(); });
    w->CmdCompletar->click();
    EXPECT_TRUE(w->isVisible());  // not while the fill-down was still on the stack
    // The row before the close is stored whole, the others are left as they were.
    int llenas = 0;
    while (llenas < n && nivel(dep(llenas + 1), art(llenas + 1), "MINIMO").value(0).toString() == "7")
        ++llenas;
    EXPECT_EQ(llenas, 1);
    for (int i = 1; i <= llenas; ++i)
        EXPECT_EQ(nivel(dep(i), art(i), "minvisto").value(0).toString(), "SI") << i;
    for (int i = llenas + 1; i <= n; ++i)
        EXPECT_NE(nivel(dep(i), art(i), "MINIMO").value(0).toString(), "7") << i;
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());  // closed from the event loop once it had returned
}
