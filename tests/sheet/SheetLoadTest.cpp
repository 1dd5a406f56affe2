// Loading the sheet into the grid on the demo database.

#include "SheetFixture.h"

#include "lookup/ModalWindow.h"

#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <QTimer>

TEST_F(SheetTest, LoadsTwoWarehousesFilteredByCategory)
{
    EXPECT_EQ(w->windowTitle(), "Planilla Edición de Articulos - Stock Minimos y Maximos");
    // After load every warehouse is listed and selected, four commands are off.
    EXPECT_EQ(w->lstDepositos->count(), 5);
    EXPECT_EQ(w->lstDepositos->selectedItems().size(), 5);
    EXPECT_FALSE(w->UtilBrim1->ReporteEnabled());
    EXPECT_FALSE(w->UtilBrim1->GrabarEnabled());

    elegirDepositos({"1", "2"});
    filtro(4, "4");
    filtro(5, "4");
    cargar();

    EXPECT_EQ(w->QvDbGrid1->SQL().trimmed(),
              "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO FROM "
              "VT_SEFRINO  WHERE  IDRUBRO >= '   4' AND  IDRUBRO <= '   4' AND ( deposito ='   1' OR  deposito ='   2' "
              "OR  deposito  is null )");
    const int esperadas = contar("SELECT COUNT(*) FROM VT_SEFRINO WHERE IDRUBRO = '   4' AND Deposito IN ('   1','   2')");
    ASSERT_GT(esperadas, 10);
    EXPECT_EQ(filas(), esperadas);
    for (int r = 1; r <= filas(); ++r) {
        const QString dep = celda(r, "Deposito").trimmed();
        EXPECT_TRUE(dep == "1" || dep == "2") << r;
    }
    // Cells whose mark is stored are painted; others are not.
    int marcadas = 0;
    for (int r = 1; r <= filas(); ++r) {
        const QVariantList v = nivel(celda(r, "Deposito").trimmed(), celda(r, "IDARTICULO").trimmed(), "minvisto, maxvisto");
        const bool minSi = !v.isEmpty() && v.at(0).toString().compare("SI", Qt::CaseInsensitive) == 0;
        const bool maxSi = !v.isEmpty() && v.at(1).toString().compare("SI", Qt::CaseInsensitive) == 0;
        EXPECT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")) == Frm_V_TA_Sefrino::ColorMarcado, minSi) << r;
        EXPECT_EQ(grilla()->cellBackColorAt(r, col("MAXIMO")) == Frm_V_TA_Sefrino::ColorMarcado, maxSi) << r;
        marcadas += minSi + maxSi;
    }
    EXPECT_GT(marcadas, 0);
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
}

TEST_F(SheetTest, LoadWithoutWarehouseChangesNothing)
{
    elegirDepositos({"3"});
    cargar();
    const QString sql = w->QvDbGrid1->SQL();
    const int antes = filas();
    ASSERT_GT(antes, 0);
    prompt.seen.clear();

    w->cmdNada->click();
    EXPECT_TRUE(w->lstDepositos->selectedItems().isEmpty());
    cargar();
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_EQ(prompt.seen.first().text, "Debe Selecionar al menos un Deposito");
    EXPECT_EQ(prompt.seen.first().style, 70);
    EXPECT_EQ(prompt.seen.first().title, "Atención!");
    EXPECT_EQ(w->QvDbGrid1->SQL(), sql);
    EXPECT_EQ(filas(), antes);

    // Select all again: every warehouse, and the current item where it was.
    w->lstDepositos->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    w->cmdTodo->click();
    EXPECT_EQ(w->lstDepositos->selectedItems().size(), 5);
    EXPECT_EQ(w->lstDepositos->currentRow(), 2);
}

TEST_F(SheetTest, StockBelowMinimumLoad)
{
    w->chkMuestraStock->setChecked(true);
    w->chkStockMinimo->setChecked(true);
    EXPECT_FALSE(w->chkMuestraStock->isChecked());  // the boxes exclude each other
    elegirDepositos({"1"});
    cargar();
    EXPECT_TRUE(w->QvDbGrid1->SQL().contains("FROM VT_SEFRINO_stock WHERE  ( deposito ='   1' OR  deposito  is null ) "
                                             "AND  (STOCK < MINIMO )"));
    const int esperadas = contar("SELECT COUNT(*) FROM VT_SEFRINO_STOCK WHERE Deposito = '   1' AND STOCK < MINIMO");
    ASSERT_GT(esperadas, 0);
    EXPECT_EQ(filas(), esperadas);
    for (int r = 1; r <= filas(); ++r)
        EXPECT_LT(celda(r, "Stock").toDouble(), celda(r, "MINIMO").toDouble()) << r;
    // The sheet has no "PuntoPedido": the page tells so, clears both boxes and paints nothing.
    ASSERT_GE(prompt.count("msgbox"), 1);
    EXPECT_TRUE(prompt.messages().first().startsWith("Imposible mostrar Stock.\r\n"));
    EXPECT_FALSE(w->chkStockMinimo->isChecked());
    EXPECT_FALSE(w->chkMuestraStock->isChecked());
    for (int r = 1; r <= filas(); ++r)
        EXPECT_NE(grilla()->cellBackColorAt(r, col("MINIMO")), Frm_V_TA_Sefrino::ColorMarcado);
}

TEST_F(SheetTest, DescriptionWithApostropheLoadsWithoutHarm)
{
    db.exec("INSERT INTO MA_ARTICULOS (ID, IDARTICULO, DESCRIPCION, IdRubro) VALUES "
            "(99001, '                  9990001', 'LLAVE O''BRIEN 10MM', '   4')");
    const int niveles = contar("SELECT COUNT(*) FROM V_TA_SEFRINO");
    elegirDepositos({"1"});
    filtro(7, "*O'BRIEN*");
    cargar();
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
    ASSERT_EQ(filas(), 1);
    EXPECT_EQ(celda(1, "DESCRIPCION"), "LLAVE O'BRIEN 10MM");

    filtro(7, "x'; DELETE FROM V_TA_SEFRINO; --");
    cargar();
    EXPECT_EQ(prompt.count("msgbox"), 0) << prompt.messages().join("|").toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_TA_SEFRINO"), niveles);
}

TEST_F(SheetTest, FiltersAndBoxesComeBackOnTheNextStart)
{
    filtro(7, "*LATEX*");
    filtro(4, "1");
    filtro(5, "2");
    w->ChkAbajo->setChecked(true);
    w->chkMuestraStock->setChecked(true);
    w->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    w.reset();

    abrirVentana(QStringLiteral("ADMIN"));  // next run of the same user
    EXPECT_EQ(w->txtfields.at(7)->text(), "*LATEX*");
    EXPECT_EQ(w->txtfields.at(4)->text(), "1");
    EXPECT_EQ(w->txtfields.at(5)->text(), "2");
    EXPECT_EQ(w->txtfields.at(0)->text(), "");
    EXPECT_TRUE(w->ChkAbajo->isChecked());
    EXPECT_EQ(w->ChkAbajo->text(), "&Próxima Fila");
    EXPECT_TRUE(w->chkMuestraStock->isChecked());
    EXPECT_FALSE(w->chkStockMinimo->isChecked());
}

TEST_F(SheetTest, ToolbarWordsAndKeys)
{
    // F5 in a filter box opens the lookup of that field (cancelled here); nothing else happens.
    int ventanas = 0;
    lookup::setOperador([&ventanas](QDialog& d) {
        ++ventanas;
        d.reject();
    });
    w->txtfields.at(4)->setFocus();
    QCoreApplication::processEvents();
    tecla(Qt::Key_F5);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prompt.count("msgbox"), 0);
    // A command word in lower case acts as its upper-case form.
    QString palabra = QStringLiteral("cerrar");
    emit w->UtilBrim1->click(palabra);
    EXPECT_TRUE(w->isVisible());  // the close runs once the toolbar's event returned
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    lookup::setOperador({});
    EXPECT_EQ(ventanas, 1);
}

TEST_F(SheetTest, PageLoadedWhilePaintingIsPaintedOnce)
{
    elegirDepositos({"1"});
    // While the first page's marks are painted, the operator loads another warehouse.
    QTimer::singleShot(0, w.get(), [this] {
        elegirDepositos({"4"});
        w->CmdCargar->click();
    });
    cargar();
    QCoreApplication::processEvents();
    ASSERT_GT(filas(), 0);
    QSet<QString> marcados;
    for (const QVariantList& v : db.rows("SELECT IDARTICULO FROM V_TA_SEFRINO WHERE IDDEPOSITO = '   4' AND "
                                         "upper(minvisto) = 'SI'"))
        marcados.insert(v.at(0).toString());
    ASSERT_FALSE(marcados.isEmpty());
    for (int r = 1; r <= filas(); ++r) {
        ASSERT_EQ(celda(r, "Deposito").trimmed(), "4");
        EXPECT_EQ(grilla()->cellBackColorAt(r, col("MINIMO")) == Frm_V_TA_Sefrino::ColorMarcado,
                  marcados.contains(celda(r, "IDARTICULO")))
            << r;
    }
}

TEST_F(SheetTest, RestrictedUserSeesNoConfidentialWarehouse)
{
    w->close();
    abrirVentana(QStringLiteral("DEPOSITO"));
    ASSERT_TRUE(w->cargado());
    EXPECT_EQ(w->lstDepositos->count(), 4);
    for (int i = 0; i < w->lstDepositos->count(); ++i)
        EXPECT_NE(w->lstDepositos->item(i)->text().right(4), "  10");
    // The item: code, description, a long run of blanks, the code again.
    EXPECT_EQ(w->lstDepositos->item(0)->text(), "   1 CASA CENTRAL" + QString(100, ' ') + "   1");
}

TEST_F(SheetTest, FunctionKeyRaisesItsCommandOnce)
{
    // A command that opens a box takes the focus away while its key is still on its
    // way up to the window: the window must not take that key as a new one.
    cargar();
    grilla()->SetFocus();
    QCoreApplication::processEvents();
    int veces = 0;
    QObject::connect(w->UtilBrim1, &UtilBrim::click, w.get(), [&](QString& palabra) {
        if (palabra.toUpper() == QLatin1String("NUEVO"))
            ++veces;
        if (QWidget* foco = QApplication::focusWidget())
            foco->clearFocus();
    });
    tecla(Qt::Key_F3);
    EXPECT_EQ(veces, 1);
    // Keys still reach the control that has the focus.
    irA(2, "MINIMO");
    teclear("4");
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "4");
}

TEST_F(SheetTest, KeyPreviewCoversTheWindowOnly)
{
    int nuevos = 0;
    QObject::connect(w->UtilBrim1, &UtilBrim::click, w.get(), [&](QString& palabra) {
        if (palabra.toUpper() == QLatin1String("NUEVO"))
            ++nuevos;
    });
    // A box of another window: its keys are not the sheet's.
    QLineEdit ajena;
    ajena.show();
    ajena.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ajena));
    ajena.setFocus();
    tecla(Qt::Key_F3);
    EXPECT_EQ(nuevos, 0);
    ajena.hide();

    // A control placed inside the window after it was built is previewed like the
    // others, even one that takes every key for itself.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    struct TomaTodo : QLineEdit {
        using QLineEdit::QLineEdit;
        void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    };
    auto* nueva = new TomaTodo(w->Frame2);
    nueva->show();
    nueva->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), nueva);
    tecla(Qt::Key_F3);
    EXPECT_EQ(nuevos, 1);
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SheetTest, TheGridKeepsRowsInViewAtAnySizeAndTheWindowFitsTheScreen)
{
    const QRect libre = w->screen()->availableGeometry();
    EXPECT_LE(w->width(), libre.width());
    EXPECT_LE(w->height(), libre.height());
    EXPECT_TRUE(libre.contains(w->geometry().topLeft()));

    cargar();
    ASSERT_GT(filas(), 10);
    // Data rows wholly in view.
    auto filasVisibles = [this] {
        int n = 0;
        const int alto = grilla()->viewport()->height();
        for (int r = grilla()->TopRow(); r < grilla()->Rows(); ++r) {
            const int y = grilla()->rowViewportPosition(r);
            if (y >= 0 && y + grilla()->rowHeight(r) <= alto)
                ++n;
        }
        return n;
    };
    struct Caso {
        QSize pedido;
        bool cabe;  // the window can take that size
    };
    const Caso casos[] = {
        {{1366, 768}, true},
        {{1024, 600}, true},
        {{800, 500}, true},
        {{640, 360}, false},
        {{200, 120}, false},
    };
    for (const Caso& c : casos) {
        w->resize(c.pedido);
        QCoreApplication::processEvents();
        w->resize(c.pedido);  // once more, after the grid's minimum followed its bars
        QCoreApplication::processEvents();
        const std::string caso = QStringLiteral("%1x%2").arg(c.pedido.width()).arg(c.pedido.height()).toStdString();
        EXPECT_EQ(w->size() == c.pedido, c.cabe) << caso << " got " << w->width() << "x" << w->height();
        EXPECT_GE(filasVisibles(), 4) << caso;
    }
    // The smallest the window gets still fits a small screen.
    EXPECT_LE(w->minimumSizeHint().width(), 800);
    EXPECT_LE(w->minimumSizeHint().height(), 500);
}

TEST_F(SheetTest, TheCancelCaptionOfTheLoadIsWhole)
{
    auto* cancelar = w->QvDbGrid1->findChild<QPushButton*>(QStringLiteral("CmdCancel"));
    ASSERT_NE(cancelar, nullptr);
    EXPECT_EQ(cancelar->text(), "Cancelar carga...");
    for (const QSize tamano : {QSize(1366, 768), QSize(800, 500)}) {
        w->resize(tamano);
        QCoreApplication::processEvents();
        // The room the button's own style needs for its caption.
        const QSize necesita = cancelar->sizeHint();
        EXPECT_GE(cancelar->width(), necesita.width()) << tamano.width();
        EXPECT_GE(cancelar->height(), necesita.height()) << tamano.width();
        // And it stays inside the grid control.
        EXPECT_TRUE(w->QvDbGrid1->rect().contains(cancelar->geometry())) << tamano.width();
    }
}

TEST_F(SheetTest, APlaceSavedOnALargerScreenStillOpensWithinThisOne)
{
    w->close();
    QCoreApplication::processEvents();
    w.reset();
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso {
        int top, left, width, height;
    };
    const Caso casos[] = {
        {libre.height() - 50, libre.width() - 60, 1920, 1200},  // larger, and near the far corner
        {10, 10, 300, 200},                                      // smaller than the grid needs
        {20, 30, 720, 450},                                      // fits: kept as saved
    };
    for (const Caso& c : casos) {
        db.exec(QStringLiteral("UPDATE TA_CONFIG_FORM SET VALOR = CASE PROPIEDAD WHEN 'Top' THEN '%1' WHEN 'Left' "
                               "THEN '%2' WHEN 'Width' THEN '%3' ELSE '%4' END WHERE FORMULARIO = 'Frm_V_TA_Sefrino' "
                               "AND NOMBRE = 'Frm_V_TA_Sefrino' AND PROPIEDAD IN ('Top', 'Left', 'Width', 'Height')")
                    .arg(c.top)
                    .arg(c.left)
                    .arg(c.width)
                    .arg(c.height));
        ASSERT_EQ(contar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE NOMBRE = 'Frm_V_TA_Sefrino' AND PROPIEDAD IN "
                         "('Top', 'Left', 'Width', 'Height')"),
                  4);
        abrirVentana(QStringLiteral("ADMIN"));
        const std::string caso = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_TRUE(libre.contains(w->geometry())) << caso;
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << caso;
        if (c.width == 720)
            EXPECT_EQ(w->geometry(), QRect(c.left, c.top, c.width, c.height)) << caso;
        w->hide();  // not closed: the layout under test stays as written
        w.reset();
    }
}

TEST_F(SheetTest, ADatabaseWithoutTheSheetsViewGivesOneClearBoxPerLoad)
{
    struct Case {
        const char* vista;     // dropped for the case
        bool conStock;         // "Muestra Stock" checked
        bool carga;            // the sheet loads all the same (it reads the other view)
    };
    const Case cases[] = {
        {"VT_SEFRINO", false, false},
        {"VT_SEFRINO_STOCK", true, false},
        {"VT_SEFRINO_STOCK", false, true},
    };
    elegirDepositos({"1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vista) + (c.conStock ? " with stock" : ""));
        const QString definicion =
            db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(c.vista))).toString();
        ASSERT_FALSE(definicion.isEmpty());
        const QString sql = w->QvDbGrid1->SQL();
        const int antes = filas();
        db.exec(QStringLiteral("DROP VIEW %1").arg(QLatin1String(c.vista)));
        w->chkMuestraStock->setChecked(c.conStock);
        for (int vez = 0; vez < 2; ++vez) {  // each load tells it once
            prompt.seen.clear();
            cargar();
            if (c.carga) {
                EXPECT_TRUE(prompt.seen.isEmpty()) << prompt.messages().join("|").toStdString();
                EXPECT_GT(filas(), 0);
                continue;
            }
            ASSERT_EQ(prompt.messages().size(), 1) << prompt.messages().join("|").toStdString();
            EXPECT_EQ(prompt.messages().first(),
                      QStringLiteral("La base de datos %1 no tiene la vista %2: la planilla no se puede cargar.\r\n"
                                     "Comuniquese con su proveedor de sistemas.")
                          .arg(db.dbName(), QLatin1String(c.vista)));
            EXPECT_EQ(prompt.seen.first().style, platform::msgstyle::Critical);
            EXPECT_EQ(prompt.seen.first().title, "Atención!");
            EXPECT_EQ(w->QvDbGrid1->SQL(), sql);  // the grid keeps what it shows
            EXPECT_EQ(filas(), antes);
        }
        db.exec(definicion);
        prompt.seen.clear();
        cargar();  // the view is back: the sheet loads (with stock it says the grid lacks PuntoPedido)
        EXPECT_FALSE(prompt.messages().join("|").contains(QStringLiteral("no tiene la vista")));
        EXPECT_GT(filas(), 0);
    }
}
