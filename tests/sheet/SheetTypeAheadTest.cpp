// Keys typed ahead of the database: the clerk types the next levels while a
// confirmed cell is still being stored. The keys wait in the window system's
// queue and reach whatever has the focus when their turn comes; each must land
// in the cell it was typed for, the move of every Enter and Tab made before it,
// also across a page turn, and nothing else in the table may change.

#include "SheetFixture.h"

#include "platform/ui/MnemonicFilter.h"

#include <QMap>

namespace {

// One stored level: warehouse and article as typed, the column and its value.
struct Nivel {
    QString deposito;
    QString articulo;
    QString columna;
    double valor;
};

// The whole table, one text per row, keyed by warehouse and article.
using Tabla = QMap<QString, QVariantList>;

} // namespace

class SheetTypeAheadTest : public SheetTest {
protected:
    // Loads warehouse 2, category ("rubro") 4, `porPagina` rows a page (0: as set).
    void cargarHoja(long porPagina = 0)
    {
        elegirDepositos({"2"});
        filtro(4, "4");
        filtro(5, "4");
        if (porPagina > 0)
            w->QvDbGrid1->setPageSize(porPagina);
        cargar();
        prompt.seen.clear();
        vigilarFoco();
    }

    // The keys as the clerk typed them, all queued before the first is handled,
    // as the window system holds them while a write runs: each goes, when its
    // turn comes, to the control that then has the focus. "\n" is Enter, "\t"
    // Tab, "\b" Shift+Tab, "v" Down, a capital letter Alt with that letter.
    // Returns when every key was handled.
    void teclearAdelantado(const QString& teclas)
    {
        auto entregadas = std::make_shared<int>(0);
        for (QChar c : teclas) {
            Qt::Key key = Qt::Key(c.toUpper().unicode());
            Qt::KeyboardModifiers mods = Qt::NoModifier;
            if (c == QLatin1Char('\n'))
                key = Qt::Key_Return;
            else if (c == QLatin1Char('\t'))
                key = Qt::Key_Tab;
            else if (c == QLatin1Char('\b'))
                key = Qt::Key_Backtab, mods = Qt::ShiftModifier;
            else if (c == QLatin1Char('v'))
                key = Qt::Key_Down;
            else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                mods = Qt::AltModifier;
            const char texto = key == Qt::Key(c.unicode()) && mods == Qt::NoModifier ? c.toLatin1() : 0;
            QMetaObject::invokeMethod(
                qApp,
                [key, mods, texto, entregadas] {
                    ++*entregadas;
                    QWidget* foco = QApplication::focusWidget();
                    if (!foco)
                        return;
                    if (texto != 0)
                        QTest::keyClick(foco, texto, mods);
                    else
                        QTest::keyClick(foco, key, mods);
                },
                Qt::QueuedConnection);
        }
        const int n = int(teclas.size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return *entregadas == n; }, 60000));
        // The work each key posts for later is done as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    Tabla tabla() const
    {
        Tabla t;
        for (const QVariantList& fila : db.rows(QStringLiteral("SELECT trim(IDDEPOSITO) || '/' || trim(IDARTICULO), * "
                                                                "FROM V_TA_SEFRINO")))
            t.insert(fila.value(0).toString(), fila.mid(1));
        return t;
    }

    // The table now is `antes` with exactly these levels stored (their marks may change).
    void soloCambiaron(const Tabla& antes, const QList<Nivel>& niveles)
    {
        const Tabla ahora = tabla();
        QStringList columnas;
        for (const QVariantList& fila : db.rows(QStringLiteral("SELECT name FROM pragma_table_info('V_TA_SEFRINO')")))
            columnas << fila.value(0).toString().toUpper();
        Tabla esperada = antes;
        for (const Nivel& n : niveles) {
            const QString clave = n.deposito + QLatin1Char('/') + n.articulo;
            const QVariantList guardada = ahora.value(clave);
            ASSERT_FALSE(guardada.isEmpty()) << clave.toStdString();
            const int c = int(columnas.indexOf(n.columna));
            ASSERT_GE(c, 0) << n.columna.toStdString();
            EXPECT_DOUBLE_EQ(guardada.value(c).toDouble(), n.valor)
                << clave.toStdString() << " " << n.columna.toStdString();
            QVariantList& fila = esperada[clave];
            if (fila.isEmpty())
                fila = guardada;
            fila[c] = guardada.value(c);
            const QString marca = n.columna == QLatin1String("MINIMO")   ? QStringLiteral("MINVISTO")
                                  : n.columna == QLatin1String("MAXIMO") ? QStringLiteral("MAXVISTO")
                                                                         : QString();
            if (!marca.isEmpty())
                fila[int(columnas.indexOf(marca))] = guardada.value(int(columnas.indexOf(marca)));
        }
        EXPECT_EQ(ahora.size(), esperada.size());
        for (auto it = esperada.cbegin(); it != esperada.cend(); ++it)
            EXPECT_EQ(ahora.value(it.key()), it.value()) << "row " << it.key().toStdString();
    }

    // Every control other than the grid and its editor that took the focus.
    void vigilarFoco()
    {
        m_focoFuera.clear();
        QObject::connect(qApp, &QApplication::focusChanged, w.get(), [this](QWidget*, QWidget* nuevo) {
            if (nuevo && nuevo != grilla() && nuevo != editor())
                m_focoFuera << nuevo->objectName();
        });
    }
    QStringList m_focoFuera;
    // As the program has it: Alt+letter acts before the keys typed after it.
    const platform::MnemonicFilter m_atajos{*qApp};
};

TEST_F(SheetTypeAheadTest, EveryLevelTypedAheadOfTheWriteLandsInItsOwnCell)
{
    cargarHoja();
    ASSERT_GT(filas(), 8);
    const long porPagina = w->QvDbGrid1->PageSize();
    const int minimo = col("MINIMO"), maximo = col("MAXIMO");
    ASSERT_EQ(maximo, grilla()->Cols() - 2);
    struct Caso {
        const char* que;
        bool porFila;
        const char* columna;  // where the typing starts, on row 2
        const char* teclas;
        // Where each level typed goes: row offset from row 2 and column.
        QList<QPair<int, const char*>> destinos;
        QList<double> valores;
        int filaFinal;  // the cursor afterwards: row offset and column
        int columnaFinal;
    };
    const Caso casos[] = {
        {"column mode, Enter", false, "MINIMO", "11\n21\n31\n41\n",
         {{0, "MINIMO"}, {0, "MAXIMO"}, {1, "MINIMO"}, {1, "MAXIMO"}}, {11, 21, 31, 41}, 2, minimo},
        {"row mode, Enter", true, "MAXIMO", "71\n72\n73\n", {{0, "MAXIMO"}, {1, "MAXIMO"}, {2, "MAXIMO"}},
         {71, 72, 73}, 3, maximo},
        {"column mode, Tab", false, "MINIMO", "12\t22\t32\t", {{0, "MINIMO"}, {0, "MAXIMO"}, {1, "MINIMO"}},
         {12, 22, 32}, 1, maximo},
        {"row mode, Shift+Tab and Tab", true, "MINIMO", "13\b23\t33\b", {{0, "MINIMO"}, {1, "MINIMO"}, {2, "MINIMO"}},
         {13, 23, 33}, 3, minimo},
        {"row mode, a blank on a code column, then a level", true, "DESCRIPCION", " 5\n6\n",
         {{1, "MINIMO"}, {2, "MINIMO"}}, {5, 6}, 3, minimo},
        {"column mode, Down then a level", false, "MINIMO", "14v8\n", {{0, "MINIMO"}, {1, "MINIMO"}}, {14, 8}, 1,
         maximo},
    };
    const int r = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        w->ChkAbajo->setChecked(c.porFila);
        const Tabla antes = tabla();
        QList<Nivel> esperados;
        for (int i = 0; i < c.destinos.size(); ++i)
            esperados.append({dep(r + c.destinos[i].first), art(r + c.destinos[i].first),
                              QString::fromLatin1(c.destinos[i].second), c.valores[i]});
        irA(r, c.columna);
        teclearAdelantado(QString::fromLatin1(c.teclas));
        soloCambiaron(antes, esperados);
        for (int i = 0; i < c.destinos.size(); ++i)
            EXPECT_EQ(celda(r + c.destinos[i].first, c.destinos[i].second), QString::number(c.valores[i]));
        EXPECT_FALSE(editor()->isVisible());
        EXPECT_EQ(grilla()->Row(), r + c.filaFinal);
        EXPECT_EQ(grilla()->Col(), c.columnaFinal);
    }
    // No key reached another control: the page size is as it was.
    EXPECT_EQ(m_focoFuera, QStringList());
    EXPECT_EQ(w->QvDbGrid1->PageSize(), porPagina);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
    EXPECT_EQ(prompt.count("beep"), 0);
}

// Alt+P typed ahead turns the direction for the keys typed after it: the next
// Enter already moves the new way, and the keys go on reaching the grid.
TEST_F(SheetTypeAheadTest, AnAltPTypedAheadTurnsTheDirectionForTheKeysAfterIt)
{
    cargarHoja();
    w->ChkAbajo->setChecked(false);
    const Tabla antes = tabla();
    irA(2, "MINIMO");
    teclearAdelantado(QStringLiteral("16\nP17\n18\n"));
    EXPECT_TRUE(w->ChkAbajo->isChecked());
    soloCambiaron(antes, {{dep(2), art(2), QStringLiteral("MINIMO"), 16},
                          {dep(2), art(2), QStringLiteral("MAXIMO"), 17},
                          {dep(3), art(3), QStringLiteral("MAXIMO"), 18}});
    EXPECT_EQ(grilla()->Row(), 4);
    EXPECT_EQ(grilla()->Col(), col("MAXIMO"));
    EXPECT_EQ(QApplication::focusWidget(), grilla());
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

// Enter's move to the right passes over a hidden column as the arrow key does:
// the cursor never stands where the clerk cannot see it.
TEST_F(SheetTypeAheadTest, EntersMoveToTheRightPassesOverAHiddenColumn)
{
    cargarHoja();
    const int minimo = col("MINIMO"), maximo = col("MAXIMO");
    ASSERT_EQ(maximo, grilla()->Cols() - 2);
    grilla()->setColWidth(maximo, 0);
    w->ChkAbajo->setChecked(false);
    const Tabla antes = tabla();
    irA(2, "MINIMO");
    teclearAdelantado(QStringLiteral("15\n"));
    soloCambiaron(antes, {{dep(2), art(2), QStringLiteral("MINIMO"), 15}});
    EXPECT_EQ(grilla()->Row(), 2);
    EXPECT_EQ(grilla()->Col(), grilla()->Cols() - 1);
    EXPECT_NE(grilla()->Col(), minimo);
}

TEST_F(SheetTypeAheadTest, AMoveFromAPagesLastRowGoesOnToTheNextPageWithTheKeysTypedAhead)
{
    cargarHoja(3);
    ASSERT_EQ(filas(), 3);
    ASSERT_GE(w->QvDbGrid1->UltimaPagina(), 3);
    const int minimo = col("MINIMO"), maximo = col("MAXIMO");
    struct Caso {
        const char* que;
        bool porFila;
        const char* columna;  // on the last row of page 1
        const char* teclas;
        const char* enLaUltima;  // the column stored on page 1's last row, then the one of page 2's first
        const char* enLaPrimera;
        int filaFinal;  // on page 2
        int columnaFinal;
    };
    const Caso casos[] = {
        {"row mode, Enter", true, "MINIMO", "5\n6\n", "MINIMO", "MINIMO", 2, minimo},
        {"row mode, Tab", true, "MAXIMO", "5\t6\t", "MAXIMO", "MAXIMO", 2, maximo},
        {"column mode, from the maximum", false, "MAXIMO", "5\n6\n", "MAXIMO", "MINIMO", 1, maximo},
        {"Down, then a level", false, "MINIMO", "5v6\n", "MINIMO", "MINIMO", 1, maximo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        w->ChkAbajo->setChecked(c.porFila);
        w->QvDbGrid1->CargarPagina(1);
        ASSERT_EQ(w->QvDbGrid1->PaginaActual(), 1);
        const QString depUltima = dep(3), artUltima = art(3);
        const Tabla antes = tabla();
        irA(3, c.columna);
        teclearAdelantado(QString::fromLatin1(c.teclas));
        ASSERT_EQ(w->QvDbGrid1->PaginaActual(), 2);
        soloCambiaron(antes, {{depUltima, artUltima, QString::fromLatin1(c.enLaUltima), 5},
                              {dep(1), art(1), QString::fromLatin1(c.enLaPrimera), 6}});
        EXPECT_EQ(celda(1, c.enLaPrimera), "6");
        EXPECT_EQ(grilla()->Row(), c.filaFinal);
        EXPECT_EQ(grilla()->Col(), c.columnaFinal);
        EXPECT_EQ(QApplication::focusWidget(), grilla());
    }
    EXPECT_EQ(m_focoFuera, QStringList());
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
    EXPECT_EQ(prompt.count("beep"), 0);
}

TEST_F(SheetTypeAheadTest, OnTheSheetsLastRowTheCursorStaysOnTheStoredCellAndTheProgramBeeps)
{
    cargarHoja(3);
    const int ultima = w->QvDbGrid1->UltimaPagina();
    ASSERT_GE(ultima, 2);
    const int minimo = col("MINIMO"), maximo = col("MAXIMO");
    struct Caso {
        const char* que;
        bool porFila;
        const char* columna;
        const char* teclas;
        int columnaFinal;
        int pitidos;
    };
    const Caso casos[] = {
        {"row mode, Enter", true, "MINIMO", "4\n", minimo, 1},
        {"row mode, Tab", true, "MAXIMO", "4\t", maximo, 1},
        {"column mode, from the maximum", false, "MAXIMO", "4\n", maximo, 1},
        {"Down", false, "MINIMO", "4v", minimo, 1},
        {"column mode, from the minimum: on to the maximum", false, "MINIMO", "4\n", maximo, 0},
    };
    w->QvDbGrid1->CargarPagina(ultima);
    ASSERT_EQ(w->QvDbGrid1->PaginaActual(), ultima);
    const int r = filas();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        w->ChkAbajo->setChecked(c.porFila);
        prompt.seen.clear();
        const Tabla antes = tabla();
        irA(r, c.columna);
        teclearAdelantado(QString::fromLatin1(c.teclas));
        soloCambiaron(antes, {{dep(r), art(r), QString::fromLatin1(c.columna), 4}});
        EXPECT_EQ(w->QvDbGrid1->PaginaActual(), ultima);
        EXPECT_EQ(grilla()->Row(), r);
        EXPECT_EQ(grilla()->Col(), c.columnaFinal);
        EXPECT_EQ(celda(r, c.columna), "4");
        EXPECT_EQ(grilla()->cellBackColorAt(r, col(c.columna)), Frm_V_TA_Sefrino::ColorMarcado);
        EXPECT_FALSE(editor()->isVisible());
        EXPECT_EQ(prompt.count("beep"), c.pitidos);
        EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
    }
    EXPECT_EQ(m_focoFuera, QStringList());
}

TEST_F(SheetTypeAheadTest, ANextPageThatCannotBeReadLeavesTheCursorOnTheStoredCell)
{
    cargarHoja(3);
    ASSERT_GE(w->QvDbGrid1->UltimaPagina(), 2);
    w->ChkAbajo->setChecked(true);
    const QString d = dep(3), a = art(3);
    // The sheet's view is gone (another station changed the database): page 2 cannot be read.
    db.exec("DROP VIEW VT_SEFRINO");
    irA(3, "MINIMO");
    teclearAdelantado("5\n");
    EXPECT_EQ(nivel(d, a, "MINIMO").value(0).toDouble(), 5.0);
    EXPECT_GE(prompt.count("msgbox"), 1);  // the failed read was told
    // Page 1 is still shown, the cursor on the cell just stored.
    EXPECT_EQ(w->QvDbGrid1->PaginaActual(), 1);
    EXPECT_EQ(dep(3), d);
    EXPECT_EQ(art(3), a);
    EXPECT_EQ(grilla()->Row(), 3);
    EXPECT_EQ(grilla()->Col(), col("MINIMO"));
    EXPECT_EQ(prompt.count("beep"), 0);
}
