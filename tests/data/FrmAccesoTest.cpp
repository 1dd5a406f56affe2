// The connection dialog against the embedded engine and a scripted prompt:
// picking saved connections, registering one, the database object's use of it.

#include "data/ConnectionDialog.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "data/SavedConnections.h"
#include "data/frmAcceso.h"

#include "Fifo.h"
#include "UserFolders.h"
#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "platform/ado/Connection.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/utillib/LibUtilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class FrmAccesoTest : public ::testing::Test {
protected:
    TestDb db{TestDb::SchemaOnly};
    platform::ScriptedPrompt prompt;
    UserFolders carpetas;
    platform::LibUtilidades lib;

    void SetUp() override { releaseDB_Dll(); }
    void TearDown() override
    {
        releaseDB_Dll();
        data::setConnectionDialog(nullptr);
    }

    QString archivo() const { return data::bases::archivoUsuario(); }
    QString ruta(const QString& relativa) const { return carpetas.path(relativa); }
    static QByteArray leer(const QString& r) { return UserFolders::read(r); }
    static void escribir(const QString& r, const QByteArray& bytes) { UserFolders::write(r, bytes); }
    // The boxes as an operator types them.
    static void escribirCajas(frmAcceso& f, const QString& base, const QString& servidor, const QString& usuario,
                              const QString& clave)
    {
        f.TxtDbName->setText(base);
        f.TxtServidor->setText(servidor);
        f.TxtUserId->setText(usuario);
        f.TxtUserPassword->setText(clave);
    }
    // Runs accion on the dialog once it is shown modally.
    static void alMostrarse(std::function<void(frmAcceso&)> accion)
    {
        QTimer::singleShot(0, [accion] {
            auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            accion(*f);
            // A step that did not close it must not leave the test waiting.
            if (f->isVisible()) {
                ADD_FAILURE() << "the dialog is still shown";
                f->reject();
            }
        });
    }
    static QStringList lista(const frmAcceso& f)
    {
        QStringList claves;
        for (int i = 0; i < f.lstBases->count(); ++i)
            claves.append(f.lstBases->item(i)->text());
        return claves;
    }
};

} // namespace

// ---- Picking saved connections -----------------------------------------------------------

TEST_F(FrmAccesoTest, PickingASavedEntryFillsServerDatabaseAndPortAndEmptiesTheCredentials)
{
    escribir(archivo(), "VENTAS / SRV01,VENTAS,x,y,srv01\\sql:1500\r\n"
                        "GESTION / SQLITE,GESTION,x,y," + db.server().toUtf8() + "\r\n"
                        "  ,sin,clave,no,listado\r\n");
    frmAcceso f;
    EXPECT_EQ(lista(f), QStringList({"VENTAS / SRV01", "GESTION / SQLITE"}));
    // Loading picks the first entry.
    EXPECT_EQ(f.TxtServidor->text(), "SRV01\\SQL");
    EXPECT_EQ(f.TxtPuerto->text(), "1500");
    EXPECT_EQ(f.TxtDbName->text(), "VENTAS");
    EXPECT_EQ(f.servidorConPuerto(), "SRV01\\SQL:1500");

    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("clave"));
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), db.server());  // "sqlite:<folder>" names no port
    EXPECT_EQ(f.TxtPuerto->text(), "1433");         // not the port of the entry before
    EXPECT_EQ(f.TxtDbName->text(), "GESTION");
    EXPECT_EQ(f.TxtUserId->text(), "");
    EXPECT_EQ(f.TxtUserPassword->text(), "");
}

TEST_F(FrmAccesoTest, PortBoxReachesTheServerOnlyWhenItNamesAnotherPort)
{
    struct Caso {
        const char* servidor;
        const char* puerto;
        const char* resultado;
    };
    const Caso casos[] = {
        {"srv01", "1433", "srv01"},           {"srv01", "1500", "srv01:1500"},
        {" srv01\\sql ", "1500", "srv01\\sql:1500"}, {"srv01:1600", "1500", "srv01:1600"},
        {"srv01", "", "srv01"},               {"", "1500", ""},
        {"sqlite:/x", "1500", "sqlite:/x"},    {"srv01", "99999", "srv01"},
    };
    frmAcceso f;
    for (const auto& c : casos) {
        f.TxtServidor->setText(QString::fromUtf8(c.servidor));
        f.TxtPuerto->setText(QString::fromUtf8(c.puerto));
        EXPECT_EQ(f.servidorConPuerto(), QString::fromUtf8(c.resultado)) << c.servidor << " " << c.puerto;
    }
}

TEST_F(FrmAccesoTest, PromptsArePlaceholdersNeverValues)
{
    frmAcceso f;
    EXPECT_EQ(f.TxtDbName->text(), "");
    EXPECT_EQ(f.TxtDbName->placeholderText(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtServidor->placeholderText(), "ingrese el nombre del servidor e instancia");
    EXPECT_EQ(f.TxtUserId->placeholderText(), "Ingrese el usuario");
    EXPECT_EQ(f.TxtUserPassword->placeholderText(), "");
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.TxtPuerto->text(), "1433");
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
}

// ---- As the database object uses it ----------------------------------------------------

TEST_F(FrmAccesoTest, StartUpAsksThroughTheDialogAndOpensWhatWasTyped)
{
    data::AccessDialog dialogo;
    data::setConnectionDialog(&dialogo);
    DB_Dll* o = g_DB_Dll();
    o->gServidor = QStringLiteral("previo");
    alMostrarse([this](frmAcceso& f) {
        // Preset from the object's values; the platform is the first one.
        EXPECT_EQ(f.TxtServidor->text(), "previo");
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), 0);
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        f.bcAceptar->click();
    });
    o->OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
    EXPECT_EQ(o->gUsuario, "ADMIN");
    EXPECT_EQ(o->gServidor, db.server());
    EXPECT_EQ(o->gProveedor, "SQLOLEDB");
}

TEST_F(FrmAccesoTest, AConnectionThatFailsAsksAgainThroughANewDialogPrefilled)
{
    data::AccessDialog dialogo;
    data::setConnectionDialog(&dialogo);
    alMostrarse([this](frmAcceso& f) {
        escribirCajas(f, QStringLiteral("NO_EXISTE"), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        // The second question comes in a new dialog, once the error box was answered.
        alMostrarse([this](frmAcceso& otro) {
            EXPECT_EQ(otro.TxtDbName->text(), "NO_EXISTE");
            EXPECT_EQ(otro.TxtUserPassword->text(), "admin");
            otro.TxtDbName->setText(db.dbName());
            otro.bcAceptar->click();
        });
        f.bcAceptar->click();
    });
    prompt.answers.enqueue(platform::vbYes);
    DB_Dll* o = g_DB_Dll();
    o->OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_EQ(prompt.count("msgbox"), 1);
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gDBName, db.dbName());
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
}

TEST_F(FrmAccesoTest, DoubleClickAcceptsTheEntryWithEmptyCredentials)
{
    escribir(archivo(), "GESTION / SQLITE,GESTION,x,y," + db.server().toUtf8() + "\r\n");
    data::AccessDialog dialogo;
    data::ConnectionDialogValues v{QStringLiteral("otra"), QStringLiteral("srv"), QStringLiteral("ana"),
                                   QStringLiteral("pw"), 0};
    alMostrarse([](frmAcceso& f) {
        // The caller's values came after loading: the boxes hold them until an entry is picked.
        EXPECT_EQ(f.TxtDbName->text(), "otra");
        const QRect r = f.lstBases->visualItemRect(f.lstBases->item(0));
        QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(f.lstBases->viewport(), Qt::LeftButton, {}, r.center());
    });
    ASSERT_TRUE(dialogo.exec(v));
    EXPECT_EQ(v.dbName, "GESTION");
    EXPECT_EQ(v.servidor, db.server());
    EXPECT_EQ(v.userId, "");
    EXPECT_EQ(v.userPassword, "");
}

TEST_F(FrmAccesoTest, KeysThatOnlyMoveOnOrModifyDoNotPickTheListEntry)
{
    escribir(archivo(), "GESTION / SQLITE,GESTION,x,y," + db.server().toUtf8() + "\r\n");
    struct Caso {
        const char* nombre;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        bool elige;
    };
    const Caso casos[] = {
        {"Tab to the buttons", Qt::Key_Tab, Qt::NoModifier, false},
        {"Shift+Tab back to the boxes", Qt::Key_Backtab, Qt::ShiftModifier, false},
        {"Shift alone", Qt::Key_Shift, Qt::NoModifier, false},
        {"Control alone", Qt::Key_Control, Qt::NoModifier, false},
        {"an arrow picks", Qt::Key_Down, Qt::NoModifier, true},
        {"space picks", Qt::Key_Space, Qt::NoModifier, true},
        {"a letter picks", Qt::Key_G, Qt::NoModifier, true},
    };
    for (const auto& c : casos) {
        frmAcceso f;
        f.show();
        escribirCajas(f, QStringLiteral("OTRA"), QStringLiteral("srv09"), QStringLiteral("ana"), QStringLiteral("pw"));
        f.lstBases->setFocus();
        QTest::keyClick(f.lstBases, c.tecla, c.modificadores);
        if (c.elige) {
            EXPECT_EQ(f.TxtDbName->text(), "GESTION") << c.nombre;
            EXPECT_EQ(f.TxtUserPassword->text(), "") << c.nombre;
        } else {
            EXPECT_EQ(f.TxtDbName->text(), "OTRA") << c.nombre;
            EXPECT_EQ(f.TxtServidor->text(), "srv09") << c.nombre;
            EXPECT_EQ(f.TxtUserId->text(), "ana") << c.nombre;
            EXPECT_EQ(f.TxtUserPassword->text(), "pw") << c.nombre;
        }
    }
}

TEST_F(FrmAccesoTest, EnterAcceptsFromTheBoxesAndPressesAFocusedButton)
{
    const QByteArray guardado = "VIEJA / S,VIEJA,x,y,s\r\n";
    enum Resultado { Aceptado, Cancelado, Registrado };
    struct Caso {
        const char* foco;
        Qt::Key tecla;
        Resultado resultado;
        const char* clave;  // the password the caller then reads
    };
    const Caso casos[] = {
        {"TxtUserPassword", Qt::Key_Return, Aceptado, "admin"},
        {"TxtServidor", Qt::Key_Enter, Aceptado, "admin"},
        {"TxtPuerto", Qt::Key_Return, Aceptado, "admin"},
        {"CboPlataformaDB", Qt::Key_Return, Aceptado, "admin"},
        {"bcAceptar", Qt::Key_Return, Aceptado, "admin"},
        {"lstBases", Qt::Key_Return, Aceptado, ""},  // picks the entry, as a double-click
        {"bcCancelar", Qt::Key_Return, Cancelado, nullptr},
        {"CmdRegistrar", Qt::Key_Return, Registrado, nullptr},
    };
    for (const auto& c : casos) {
        escribir(archivo(), guardado);
        frmAcceso f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        auto* foco = f.findChild<QWidget*>(QString::fromLatin1(c.foco));
        ASSERT_NE(foco, nullptr) << c.foco;
        foco->setFocus();
        QTest::keyClick(foco, c.tecla);
        EXPECT_EQ(f.Aceptar, c.resultado == Aceptado) << c.foco;
        EXPECT_EQ(f.isVisible(), c.resultado == Registrado) << c.foco;
        EXPECT_EQ(leer(archivo()) != guardado, c.resultado == Registrado) << c.foco;
        if (c.clave)
            EXPECT_EQ(f.TxtUserPassword->text(), QString::fromLatin1(c.clave)) << c.foco;
    }
}

// After "Registrar" Enter accepts: the focus stayed on "Registrar", and every further Enter
// registered again and said "ya existe". A connection saved already is told once.
TEST_F(FrmAccesoTest, AfterRegisteringEnterAccepts)
{
    for (const bool guardada : {false, true}) {
        SCOPED_TRACE(guardada ? "saved before" : "new");
        QFile::remove(archivo());
        if (guardada)
            escribir(archivo(), data::bases::claveDe(db.dbName(), db.server()).toUtf8() + ",GESTION,x,y,s\r\n");
        prompt.seen.clear();
        frmAcceso f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        f.CmdRegistrar->setFocus();
        QTest::keyClick(f.CmdRegistrar, Qt::Key_Return);
        ASSERT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.bcAceptar);
        EXPECT_EQ(data::bases::leerTodos().size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(f.Aceptar);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.TxtUserPassword->text(), "admin");
        EXPECT_EQ(prompt.messages(), guardada ? QStringList({"La conexion que intenta registrar ya existe "})
                                              : QStringList());
    }
}

TEST_F(FrmAccesoTest, EscCancelsAndNothingOpens)
{
    data::AccessDialog dialogo;
    data::setConnectionDialog(&dialogo);
    alMostrarse([this](frmAcceso& f) {
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    DB_Dll* o = g_DB_Dll();
    o->OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_FALSE(o->gOpenFlag);
    EXPECT_EQ(o->gCnn->State(), platform::adStateClosed);
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(FrmAccesoTest, ChoosingOracleMarksTheServer)
{
    data::AccessDialog dialogo;
    data::ConnectionDialogValues v;
    alMostrarse([](frmAcceso& f) {
        escribirCajas(f, QStringLiteral("ORCL"), QStringLiteral("orasrv"), QStringLiteral("u"), QStringLiteral("p"));
        f.CboPlataformaDB->setCurrentIndex(1);
        f.bcAceptar->click();
    });
    ASSERT_TRUE(dialogo.exec(v));
    EXPECT_EQ(v.plataforma, 1);
    EXPECT_EQ(v.servidor, "orasrv");
}

// ---- Registering -------------------------------------------------------------------------

TEST_F(FrmAccesoTest, RegisterTestsTheTypedValuesAndSavesExactlyTheRecord)
{
    frmAcceso f;
    escribirCajas(f, QStringLiteral(" GESTION "), db.server() + QStringLiteral(" "), QStringLiteral("ADMIN"),
                  QStringLiteral("s3creta"));
    f.CboPlataformaDB->setCurrentIndex(1);  // still tested and saved as SQL Server
    f.CmdRegistrar->click();

    EXPECT_TRUE(prompt.seen.isEmpty());
    const auto registros = data::bases::leerTodos();
    ASSERT_EQ(registros.size(), 1);
    // The key keeps the embedded engine's folder; user and password are the database name,
    // so neither the typed user nor the typed password is kept.
    const QString clave = "GESTION / SQLITE:" + db.folder();
    const QByteArray esperado = clave.toUtf8() + ",GESTION,GESTION," + registros[0].password.toLatin1() + "," +
                                db.server().toUtf8() + "\r\n";
    EXPECT_EQ(leer(archivo()), esperado);
    EXPECT_EQ(lib.Desencriptar(registros[0].password), "GESTION");
    EXPECT_FALSE(leer(archivo()).contains("ADMIN"));
    // The boxes lost their outer blanks; the list shows the new entry.
    EXPECT_EQ(f.TxtDbName->text(), "GESTION");
    EXPECT_EQ(lista(f), QStringList({clave}));
    // No registration program in the program folder: nothing started.
    EXPECT_EQ(prompt.count("program"), 0);
}

TEST_F(FrmAccesoTest, RegisterRefusesAKeyAlreadySaved)
{
    // Saved before: the same database in this folder (its key upper-cased but for the folder).
    const QByteArray antes = "GESTION / SQLITE:" + db.folder().toUtf8() + ",GESTION,x,y,sqlite:/otra\r\n";
    escribir(archivo(), antes);
    frmAcceso f;
    escribirCajas(f, QStringLiteral("gestion"), QStringLiteral(" SQLite:") + db.folder(), QStringLiteral("ADMIN"),
                  QStringLiteral("admin"));
    prompt.answers.enqueue(platform::vbNo);  // no retry loop should the test connection be tried
    f.CmdRegistrar->click();
    ASSERT_EQ(prompt.seen.size(), 1);
    EXPECT_EQ(prompt.seen[0].text, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(prompt.seen[0].title, "Atencion");
    EXPECT_EQ(prompt.seen[0].style, 64);
    EXPECT_EQ(leer(archivo()), antes);
}

// Two embedded databases of one name in two folders are two connections: the second is
// registered beside the first, and picking each gives back its own folder.
TEST_F(FrmAccesoTest, ADatabaseOfTheSameNameInAnotherFolderIsRegisteredToo)
{
    TestDb otra{TestDb::SchemaOnly};
    frmAcceso f;
    escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
    f.CmdRegistrar->click();
    escribirCajas(f, otra.dbName(), otra.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
    f.CmdRegistrar->click();
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join('|').toStdString();
    ASSERT_EQ(lista(f), QStringList({"GESTION / SQLITE:" + db.folder(), "GESTION / SQLITE:" + otra.folder()}));
    for (const auto& [fila, servidor] : {std::pair{0, db.server()}, std::pair{1, otra.server()}}) {
        f.lstBases->setCurrentRow(fila);
        f.lstBases_Click();
        EXPECT_EQ(f.TxtServidor->text(), servidor);
        EXPECT_EQ(f.TxtDbName->text(), "GESTION");
    }
}

// After "Registrar" the boxes keep what was typed and the new entry is selected: the refill
// picked the first entry, and accepting then connected to that entry's database.
TEST_F(FrmAccesoTest, AcceptingAfterRegisteringOpensTheDatabaseJustRegistered)
{
    TestDb primera{TestDb::SchemaOnly};
    escribir(archivo(), "GESTION / SQLITE:" + primera.folder().toUtf8() + ",GESTION,x,y," + primera.server().toUtf8()
                            + "\r\n");
    data::AccessDialog dialogo;
    data::setConnectionDialog(&dialogo);
    alMostrarse([this, &primera](frmAcceso& f) {
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        f.CmdRegistrar->click();
        EXPECT_EQ(lista(f), QStringList({"GESTION / SQLITE:" + primera.folder(), "GESTION / SQLITE:" + db.folder()}));
        ASSERT_NE(f.lstBases->currentItem(), nullptr);
        EXPECT_EQ(f.lstBases->currentItem()->text(), "GESTION / SQLITE:" + db.folder());
        f.bcAceptar->click();
    });
    db.exec(QStringLiteral("CREATE TABLE MARCA_REGISTRADA (a INTEGER)"));
    DB_Dll* o = g_DB_Dll();
    o->OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_TRUE(prompt.seen.isEmpty()) << prompt.messages().join('|').toStdString();
    ASSERT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gServidor, db.server());
    EXPECT_EQ(o->gUsuario, "ADMIN");
    EXPECT_TRUE(o->ExisteTablaDB(QStringLiteral("MARCA_REGISTRADA")));
}

// A saved-connections file with damaged lines: the good entries are listed, and the operator
// is told once, not again when the list is filled after a registration.
TEST_F(FrmAccesoTest, DamagedLinesAreToldOnceAndHideNoEntry)
{
    escribir(archivo(), "A / S,A,x,y,sa\r\nX / S,X,EXTRAFIELD,x,y,sx\r\nB / S,B,x,y,sb\r\nC / S,C\r\n");
    frmAcceso f;
    EXPECT_EQ(lista(f), QStringList({"A / S", "B / S"}));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0], "El archivo de conexiones registradas " + archivo()
                                        + " tiene líneas dañadas: esas líneas no se muestran en la lista.");
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), "sb");
    EXPECT_EQ(f.TxtDbName->text(), "B");

    escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
    f.CmdRegistrar->click();
    EXPECT_EQ(prompt.messages().size(), 1) << prompt.messages().join('|').toStdString();
    EXPECT_EQ(lista(f), QStringList({"A / S", "B / S", "GESTION / SQLITE:" + db.folder()}));
}

// An embedded database named by a relative folder is saved with the folder made absolute:
// the same "sqlite:demo-db" typed in two working folders is two connections, and each entry
// opens its own database from wherever the program runs. Older relative entries read as they are.
TEST_F(FrmAccesoTest, ARelativeEmbeddedFolderIsSavedAbsolute)
{
    struct CarpetaDeTrabajo {
        QString antes = QDir::currentPath();
        ~CarpetaDeTrabajo() { QDir::setCurrent(antes); }
    } restaurar;
    TestDb otra{TestDb::SchemaOnly};
    db.exec(QStringLiteral("CREATE TABLE MARCA_PRIMERA (a INTEGER)"));
    const QString a = ruta(QStringLiteral("a")), b = ruta(QStringLiteral("b"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    ASSERT_TRUE(QFile::link(db.folder(), a + QStringLiteral("/demo-db")));
    ASSERT_TRUE(QFile::link(otra.folder(), b + QStringLiteral("/demo-db")));
    escribir(archivo(), "VIEJA / SQLITE:demo-db,GESTION,x,y,sqlite:demo-db\r\n");

    frmAcceso f;
    for (const QString& carpeta : {a, b}) {
        ASSERT_TRUE(QDir::setCurrent(carpeta));
        escribirCajas(f, QStringLiteral("GESTION"), QStringLiteral("sqlite:demo-db"), QStringLiteral("ADMIN"),
                      QStringLiteral("admin"));
        f.CmdRegistrar->click();
    }
    EXPECT_TRUE(prompt.seen.isEmpty()) << prompt.messages().join('|').toStdString();
    EXPECT_EQ(lista(f), QStringList({"VIEJA / SQLITE:demo-db", "GESTION / SQLITE:" + a + "/demo-db",
                                     "GESTION / SQLITE:" + b + "/demo-db"}));
    f.lstBases->setCurrentRow(0);
    EXPECT_EQ(f.TxtServidor->text(), "sqlite:demo-db");

    // From the second folder, the first entry still opens the first database.
    data::AccessDialog dialogo;
    data::setConnectionDialog(&dialogo);
    alMostrarse([](frmAcceso& d) {
        d.lstBases->setCurrentRow(1);
        d.TxtUserId->setText(QStringLiteral("ADMIN"));
        d.TxtUserPassword->setText(QStringLiteral("admin"));
        d.bcAceptar->click();
    });
    DB_Dll* o = g_DB_Dll();
    o->OpenServerADODB(true, 3, QString(), true, true);
    ASSERT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gServidor, "sqlite:" + a + "/demo-db");
    EXPECT_TRUE(o->ExisteTablaDB(QStringLiteral("MARCA_PRIMERA")));
}

TEST_F(FrmAccesoTest, RegisterThatCannotConnectSavesNothingAndLeavesTheMainConnectionAlone)
{
    DB_Dll* principal = openMain(db);
    ASSERT_TRUE(principal->gOpenFlag);

    frmAcceso f;
    // The engine's message names the missing database, which here holds the typed password.
    escribirCajas(f, QStringLiteral("NO_EXISTE_s3creta"), db.server(), QStringLiteral("ana"),
                  QStringLiteral("s3creta"));
    prompt.answers.enqueue(platform::vbYes);  // try again once, then give up
    prompt.answers.enqueue(platform::vbNo);
    f.CmdRegistrar->click();

    const QStringList textos = prompt.messages();
    ASSERT_EQ(textos.size(), 3);
    EXPECT_EQ(prompt.seen[0].title, " Error de Conexion a Base de Datos");
    EXPECT_EQ(prompt.seen[1].title, " Error de Conexion a Base de Datos");
    for (const QString& t : textos)
        EXPECT_FALSE(t.contains("s3creta")) << t.toStdString();
    EXPECT_TRUE(textos[0].contains("NO_EXISTE_****")) << textos[0].toStdString();
    EXPECT_EQ(textos[2], "NO SE PUDO CONECTAR AL SERVIDOR " + db.server() +
                             " VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO");
    EXPECT_EQ(prompt.seen[2].title, "AVISO AL OPERADOR");
    EXPECT_EQ(prompt.seen[2].style, 64);
    EXPECT_FALSE(QFile::exists(archivo()));
    // The main connection is neither closed nor given the typed values.
    EXPECT_EQ(principal->gCnn->State(), platform::adStateOpen);
    EXPECT_EQ(principal->gUsuario, "ADMIN");
    EXPECT_TRUE(lista(f).isEmpty());
}

TEST_F(FrmAccesoTest, RegisterWhileTheStartUpWaitsNamesTheTypedValuesAndLeavesTheMainObjectAsItWas)
{
    DB_Dll* principal = g_DB_Dll();  // not open: the start-up is waiting on the dialog
    principal->gServidor = QStringLiteral("previo");
    principal->gUsuario = QStringLiteral("PREVIO");
    frmAcceso f;
    escribirCajas(f, QStringLiteral("NO_EXISTE"), db.server(), QStringLiteral("ana"), QStringLiteral("pw"));
    prompt.answers.enqueue(platform::vbNo);
    f.CmdRegistrar->click();

    const QStringList textos = prompt.messages();
    ASSERT_EQ(textos.size(), 2);
    // The hints of the connection box name what was typed.
    EXPECT_TRUE(textos[0].contains("2. Verifique la carpeta de la base de datos: el servidor " + db.server()
                                   + " busca el archivo NO_EXISTE.sqlite en esa carpeta\r\n"))
        << textos[0].toStdString();
    EXPECT_FALSE(textos[0].contains("KALVORA")) << textos[0].toStdString();
    EXPECT_TRUE(textos[0].contains("Descripcion: No se puede abrir la base de datos \"NO_EXISTE\": el archivo "))
        << textos[0].toStdString();
    EXPECT_TRUE(textos[0].contains("para el usuario ana existe")) << textos[0].toStdString();
    // Cancelling the dialog now must not leave the main object pointing at them.
    EXPECT_EQ(principal->gServidor, "previo");
    EXPECT_EQ(principal->gUsuario, "PREVIO");
    EXPECT_FALSE(principal->gOpenFlag && principal->gCnn->State() == platform::adStateOpen);
}

TEST_F(FrmAccesoTest, RegistrationProgramGetsTheServerAndDatabaseAsOneArgument)
{
    escribir(frmAcceso::programaRegistro(), "#!/bin/sh\n");
    QFile::setPermissions(frmAcceso::programaRegistro(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    frmAcceso f;
    escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
    f.CmdRegistrar->click();
    ASSERT_EQ(prompt.count("program"), 1);
    const auto& inicio = prompt.seen.last();
    EXPECT_EQ(inicio.text, frmAcceso::programaRegistro());
    EXPECT_EQ(inicio.arguments, QStringList({"Server=" + db.server() + ";DB=" + db.dbName() + ";"}));

    // A program that does not start is told once; the list is refilled all the same.
    prompt.seen.clear();
    prompt.nextProcessId = 0;
    escribirCajas(f, QStringLiteral("OTRA"), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
    QFile::copy(db.file(), QDir(db.folder()).filePath(QStringLiteral("OTRA.sqlite")));
    f.CmdRegistrar->click();
    ASSERT_EQ(prompt.count("program"), 1);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].startsWith("SQL Server start failed.  \rSQL-DMO error:   53 No se pudo iniciar "));
    EXPECT_EQ(prompt.seen.last().title, "");
    EXPECT_EQ(lista(f), QStringList({"GESTION / SQLITE:" + db.folder(), "OTRA / SQLITE:" + db.folder()}));
}

TEST_F(FrmAccesoTest, AFailedSaveIsToldAndTheListIsRefilled)
{
    const QString claveArchivo = ruta(QStringLiteral("clave/stockminmax.key"));
    struct Case {
        const char* why;
        std::function<void()> estropear;
        QString mensaje;  // the whole box, or how it begins (empezando)
        bool empezando;
        int estilo;
        QString titulo;
    };
    const QList<Case> cases{
        {"the file cannot be written: the register command's box",
         [&] { escribir(ruta(QStringLiteral("datos/stockminmax")), "ocupa el lugar de la carpeta"); },
         QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   75 "), true, 0, QString()},
        {"a damaged key file: its own box, not the server's",
         [&] { escribir(claveArchivo, "no es una clave"); },  // 15 bytes where 32 belong
         QStringLiteral("El archivo de la clave de cifrado está dañado: ") + claveArchivo +
             QStringLiteral("\r\nNo se puede cifrar la contraseña. Restaure el archivo desde una copia o "
                            "comuniquese con su proveedor de sistemas."),
         false, platform::msgstyle::Critical, QStringLiteral("AVISO AL OPERADOR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QDir(ruta(QStringLiteral("datos"))).removeRecursively();
        QFile::remove(ruta(QStringLiteral("datos/stockminmax")));
        QFile::remove(claveArchivo);
        prompt.seen.clear();
        escribir(ruta(QStringLiteral("programa/BASES.TXT")), "VIEJA / S,VIEJA,u,p,s\r\n");
        c.estropear();
        frmAcceso f;
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        f.lstBases->clear();
        f.CmdRegistrar->click();
        ASSERT_EQ(prompt.messages().size(), 1);
        if (c.empezando)
            EXPECT_TRUE(prompt.messages()[0].startsWith(c.mensaje)) << prompt.messages()[0].toStdString();
        else
            EXPECT_EQ(prompt.messages()[0], c.mensaje);
        EXPECT_EQ(prompt.seen[0].style, c.estilo);
        EXPECT_EQ(prompt.seen[0].title, c.titulo);
        EXPECT_EQ(lista(f), QStringList({"VIEJA / S"}));
    }
    // A damaged key is never replaced: the passwords stored under it would no longer open.
    EXPECT_EQ(leer(claveArchivo), "no es una clave");
}

TEST_F(FrmAccesoTest, AListThatCannotBeReadGoesToTheErrorBoxAsFormLoad)
{
    // A folder, or a pipe (which held the dialog in open() with no word), in either place.
    for (const QString& lugar : {ruta(QStringLiteral("programa/BASES.TXT")), archivo()}) {
        for (const bool tuberia : {false, true}) {
            SCOPED_TRACE(lugar.toStdString() + (tuberia ? " pipe" : " folder"));
            std::optional<Fifo> tubo;
            if (tuberia)
                tubo.emplace(lugar);
            else
                QDir().mkpath(lugar);
            QStringList rutinas;
            frmAcceso f([&](const platform::ErrorInfo& e, const QString& rutina) {
                rutinas.append(rutina);
                EXPECT_EQ(e.Number, 75);
                return rutinas.size() == 1 ? 4 : 3;  // retry once, then abort
            });
            EXPECT_EQ(rutinas, QStringList({"FormLoad", "FormLoad"}));
            EXPECT_EQ(f.lstBases->count(), 0);
            tubo.reset();
            QDir().rmdir(lugar);
            QFile::remove(lugar);
        }
    }
}

// "Registrar" with a saved-connections file that cannot be read: one box, the look-up's, and
// nothing tried or saved (it was told three times: look-up, save and list).
TEST_F(FrmAccesoTest, RegisterWithAFileThatCannotBeReadTellsItOnce)
{
    const QString lugar = ruta(QStringLiteral("programa/BASES.TXT"));
    QDir().mkpath(lugar);  // a folder where the file should be
    frmAcceso f([](const platform::ErrorInfo&, const QString&) { return platform::vbAbort; });
    escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
    f.CmdRegistrar->click();
    ASSERT_EQ(prompt.messages().size(), 1) << prompt.messages().join('|').toStdString();
    EXPECT_TRUE(prompt.messages()[0].startsWith("Ha ocurrido el Siguiente Error (75) No se pudo acceder al archivo "
                                                + lugar))
        << prompt.messages()[0].toStdString();
    EXPECT_EQ(prompt.seen[0].title, "Aviso al operador");
    EXPECT_FALSE(QFile::exists(archivo()));
}

// ---- Desktop launcher and the waiting run ------------------------------------------------

TEST_F(FrmAccesoTest, DesktopLauncherStartsTheProgramWithoutArguments)
{
    escribir(ruta(QStringLiteral("config/user-dirs.dirs")),
             "XDG_DESKTOP_DIR=\"" + ruta(QStringLiteral("Escritorio")).toUtf8() + "\"\n");
    frmAcceso f;
    f.TxtUserPassword->setText(QStringLiteral("nunca-escrita"));
    f.CmdLineaComando->click();
    const QString lanzador = ruta(QStringLiteral("Escritorio/stockminmax.desktop"));
    ASSERT_EQ(frmAcceso::archivoAccesoDirecto(), lanzador);
    const QByteArray texto = leer(lanzador);
    const QString programa = QDir(ruta(QStringLiteral("programa")))
                                 .filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(texto, frmAcceso::textoAccesoDirecto(programa));
    EXPECT_TRUE(texto.contains("\nExec=\"" + programa.toUtf8() + "\"\n"));
    EXPECT_FALSE(texto.contains("nunca-escrita"));
    EXPECT_TRUE(QFileInfo(lanzador).isExecutable());
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(FrmAccesoTest, AnExistingLauncherIsReplacedOnlyWhenTheOperatorSaysSo)
{
    escribir(ruta(QStringLiteral("config/user-dirs.dirs")),
             "XDG_DESKTOP_DIR=\"" + ruta(QStringLiteral("Escritorio")).toUtf8() + "\"\n");
    const QString lanzador = ruta(QStringLiteral("Escritorio/stockminmax.desktop"));
    const QByteArray propio = "[Desktop Entry]\nType=Application\nName=El mio\nExec=/opt/otro --con-argumentos\n";
    struct Case {
        const char* why;
        bool existe;
        QList<int> respuestas;
        bool reemplazado;
    };
    const Case cases[] = {
        {"none there: written without a question", false, {}, true},
        {"one there, the operator says no: left as it was", true, {platform::vbNo}, false},
        {"one there, the box closed: left as it was", true, {platform::vbCancel}, false},
        {"one there, the operator says yes: replaced", true, {platform::vbYes}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(lanzador);
        if (c.existe)
            escribir(lanzador, propio);
        prompt.seen.clear();
        prompt.answers.clear();
        for (int r : c.respuestas)
            prompt.answers << r;
        frmAcceso f;
        f.CmdLineaComando->click();
        if (c.existe) {
            ASSERT_EQ(prompt.messages().size(), 1);
            EXPECT_EQ(prompt.messages().first(),
                      QStringLiteral("Ya existe un acceso directo en el escritorio:\r\n") + lanzador +
                          QStringLiteral("\r\n\r\n¿Desea reemplazarlo?"));
            EXPECT_EQ(prompt.seen.first().style, platform::msgstyle::YesNo + platform::msgstyle::Question +
                                                     platform::msgstyle::DefaultButton2);
        } else {
            EXPECT_TRUE(prompt.seen.isEmpty());
        }
        const QByteArray ahora = leer(lanzador);
        EXPECT_EQ(ahora == propio, !c.reemplazado);
        if (c.reemplazado)
            EXPECT_TRUE(ahora.contains("Name=Planilla Edición de Articulos - Stock Minimos y Maximos\n"));
    }
}

TEST(FrmAccesoLauncher, ExecQuotesTheProgramPath)
{
    const std::pair<const char*, const char*> casos[] = {
        {"/opt/sm/stockminmax", "Exec=\"/opt/sm/stockminmax\"\n"},
        {"/opt/mi programa/sm", "Exec=\"/opt/mi programa/sm\"\n"},
        {"/opt/$HOME/a\"b", "Exec=\"/opt/\\\\$HOME/a\\\\\"b\"\n"},
        {"/opt/100%/sm", "Exec=\"/opt/100%%/sm\"\n"},
        {"/opt/a\\b", "Exec=\"/opt/a\\\\\\\\b\"\n"},
    };
    for (const auto& [programa, exec] : casos) {
        const QByteArray texto = frmAcceso::textoAccesoDirecto(QString::fromUtf8(programa));
        EXPECT_TRUE(texto.startsWith("[Desktop Entry]\n")) << programa;
        EXPECT_TRUE(texto.contains(exec)) << programa << "\n" << texto.constData();
    }
}

TEST_F(FrmAccesoTest, RunningAProgramAndWaiting)
{
    frmAcceso f;
    QString error;
    EXPECT_TRUE(f.EjecutarCmdRegDB(QStringLiteral("/bin/sh -c \"exit 3\""), error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(f.EjecutarCmdRegDB(QStringLiteral("/no/existe/programa"), error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
    error.clear();
    EXPECT_FALSE(f.EjecutarCmdRegDB(QString(), error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
}
