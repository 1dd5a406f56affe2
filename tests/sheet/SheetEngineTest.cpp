// Which engine the program speaks to is its driver's answer, never a name the
// operator gives: a server folder, database, user and password that all hold
// "oracle" on the embedded engine load the sheet and work a lookup in the
// embedded engine's SQL; a connection through Oracle's provider writes
// Oracle's texts.

#include "SheetFixture.h"

#include "grid/GridQuery.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModalWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// A temporary folder whose path holds "oracle", made the folder of every
// temporary folder the fixture then makes (the database's among them).
struct CarpetaOracle {
    CarpetaOracle()
    {
        // The demo template is built once per process, outside this folder.
        TestDb calentar(TestDb::Demo);
        QDir(raiz.path()).mkdir(QStringLiteral("oracle_datos"));
        tmpdir = std::make_unique<ScopedEnv>("TMPDIR", QDir(raiz.path()).filePath(QStringLiteral("oracle_datos")));
    }
    QTemporaryDir raiz;
    std::unique_ptr<ScopedEnv> tmpdir;
};

class SheetEngineTest : private CarpetaOracle, public SheetTest {
protected:
    SheetEngineTest() : SheetTest(QStringLiteral("ORACLE_MIG")) {}

    void TearDown() override
    {
        lookup::setOperador({});
        SheetTest::TearDown();
    }
};

// Every statement the engine runs on a handle while f runs.
QStringList sentencias(sqlite3* h, const std::function<void()>& f)
{
    QStringList vistas;
    sqlite3_trace_v2(
        h, SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void* st, void*) {
            if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st)))
                static_cast<QStringList*>(ctx)->append(QString::fromUtf8(sql));
            return 0;
        },
        &vistas);
    f();
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return vistas;
}

} // namespace

TEST_F(SheetEngineTest, OracleInEveryNameStillSpeaksTheEmbeddedEngine)
{
    db.exec(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, NombreCompleto, Administrador) "
                           "VALUES ('ORACLE1', 'ORACLE DE PRUEBA', 1)"));
    abrirVentana(QStringLiteral("ORACLE1"));  // password "oracle1"
    ASSERT_TRUE(w->cargado());
    DB_Dll* o = g_DB_Dll();
    for (const QString& nombre : {o->gServidor, o->gDBName, o->gUsuario, o->gUserPassWord})
        ASSERT_TRUE(nombre.contains(QStringLiteral("oracle"), Qt::CaseInsensitive)) << nombre.toStdString();
    EXPECT_EQ(o->gCnn->engine(), platform::Engine::Sqlite);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    prompt.seen.clear();

    // The sheet loads, and every statement is the embedded engine's.
    static const QRegularExpression oracle(QStringLiteral("\\b(ROWNUM|NVL|TO_DATE|TO_CHAR|SUBSTR)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QStringList corridas = sentencias(o->gCnn->sqliteHandle(), [&] { cargar(); });
    ASSERT_FALSE(corridas.isEmpty());
    for (const QString& s : corridas)
        EXPECT_FALSE(s.contains(oracle)) << s.toStdString();
    EXPECT_GT(filas(), 0);
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();

    // A lookup: the supplier list opens, finds and hands its code back.
    const QString codigo =
        db.scalar(QStringLiteral("SELECT CODIGO FROM VT_PROVEEDORES WHERE RAZON_SOCIAL = 'SINTEPLAST S.A.'")).toString().trimmed();
    int ventanas = 0;
    lookup::setOperador([&](QDialog& d) {
        ++ventanas;
        auto* lista = qobject_cast<Lib_FrmCons3*>(&d);
        ASSERT_TRUE(lista);
        QTest::keyClicks(lista->CmbSearch.at(0)->lineEdit(), QStringLiteral("sinteplast"));
        QTest::keyClick(lista->CmbSearch.at(0)->lineEdit(), Qt::Key_Return);
    });
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->txtfields.at(2)->setFocus();
    QCoreApplication::processEvents();
    tecla(Qt::Key_F5);
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(w->txtfields.at(2)->text(), codigo);
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0) << prompt.messages().join('|').toStdString();
}
