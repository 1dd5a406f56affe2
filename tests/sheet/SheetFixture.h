#pragma once
// The sheet window on a fresh demo database: the main connection opened as the
// demo administrator before the window's start-up runs, a scripted prompt, and
// helpers that act as the operator does (keys to the focused control, clicks).

#include "common/ScopedEnv.h"
#include "common/TestDb.h"
#include "controls/UtilBrim.h"
#include "core/Globals.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "grid/TxtEdit.h"
#include "platform/ui/ScriptedPrompt.h"
#include "sheet/Frm_V_TA_Sefrino.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class SheetTest : public ::testing::Test {
protected:
    SheetTest() : db(TestDb::Demo) {}
    explicit SheetTest(const QString& baseDeDatos) : db(TestDb::Demo, baseDeDatos) {}

    void SetUp() override
    {
        qputenv("TMP", QFile::encodeName(tempDir.path()));
        qputenv("SM_PROGRAM_DIR", QFile::encodeName(programDir.path()));
        QLocale::setDefault(QLocale::c());
        startup::setTerminateHook([](int) {});
        abrirVentana(QStringLiteral("ADMIN"));
        ASSERT_TRUE(w->cargado());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        prompt.seen.clear();
    }

    void TearDown() override
    {
        w.reset();
        releaseDB_Dll();
        releaseDB_Auxiliar();
        settings().g_SS_Confidencialidad = false;
        startup::setTerminateHook(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    // A run of the program for this user: the connection, then the window's start-up.
    void abrirVentana(const QString& usuario)
    {
        w.reset();
        DB_Dll* o = g_DB_Dll();
        o->gServidor = db.server();
        o->gDBName = db.dbName();
        o->gUsuario = usuario;
        o->gUserPassWord = usuario.toLower();
        o->gLogErr = QDir(tempDir.path()).filePath(QStringLiteral("QVERR.LOG"));
        o->OpenServerADODB(false, 3, QString(), true, true);  // as the start-up opens it
        ASSERT_TRUE(o->gOpenFlag);
        w = std::make_unique<Frm_V_TA_Sefrino>();
    }

    grid::MsFlexGrid* grilla() const { return w->Grilla; }
    grid::TxtEdit* editor() const { return w->Editor; }

    // Only the warehouses with these codes (as typed: "1", "2") stay selected.
    void elegirDepositos(const QStringList& codigos)
    {
        w->cmdNada->click();
        for (int i = 0; i < w->lstDepositos->count(); ++i) {
            const QString codigo = w->lstDepositos->item(i)->text().right(4).trimmed();
            if (codigos.contains(codigo))
                w->lstDepositos->item(i)->setSelected(true);
        }
    }

    void filtro(int indice, const QString& texto) { w->txtfields.at(indice)->setText(texto); }

    void cargar()
    {
        w->CmdCargar->click();
        QCoreApplication::processEvents();
    }

    int col(const QString& nombre) const { return w->ColId(nombre); }
    QString celda(int fila, const QString& columna) const { return grilla()->TextMatrix(fila, col(columna)); }
    int filas() const { return grilla()->Rows() - 1; }
    // The warehouse and article codes of a grid row, as typed.
    QString dep(int r) const { return celda(r, QStringLiteral("Deposito")).trimmed(); }
    QString art(int r) const { return celda(r, QStringLiteral("IDARTICULO")).trimmed(); }

    // The grid row of a warehouse and article (codes as typed), -1 when not shown.
    int fila(const QString& deposito, const QString& articulo) const
    {
        for (int r = 1; r < grilla()->Rows(); ++r)
            if (dep(r) == deposito && art(r) == articulo)
                return r;
        return -1;
    }

    // Puts the cursor on a cell and the focus on the grid, as a click would.
    void irA(int fila, const QString& columna)
    {
        grilla()->setRow(fila);
        grilla()->setCol(col(columna));
        grilla()->SetFocus();
        QCoreApplication::processEvents();
    }

    // Keys as the operator types them: to whatever has the focus, then the
    // queued work (posted navigation keys) is done.
    void teclear(const QString& texto)
    {
        for (QChar c : texto) {
            QWidget* foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            QTest::keyClick(foco, c.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    void tecla(Qt::Key key)
    {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, key);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void enter() { tecla(Qt::Key_Return); }

    // The stored row of a warehouse and article (codes as typed).
    QVariantList nivel(const QString& deposito, const QString& articulo, const QString& columnas)
    {
        const auto r = db.rows(QStringLiteral("SELECT %1 FROM V_TA_SEFRINO WHERE trim(IDDEPOSITO) = '%2' AND "
                                              "trim(IDARTICULO) = '%3'")
                                   .arg(columnas, deposito, articulo));
        return r.isEmpty() ? QVariantList{} : r.first();
    }
    int contar(const QString& sql) const { return db.scalar(sql).toInt(); }

    SavedEnv env{"TMP", "SM_PROGRAM_DIR"};
    TestDb db;
    QTemporaryDir tempDir;
    QTemporaryDir programDir;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<Frm_V_TA_Sefrino> w;
};
