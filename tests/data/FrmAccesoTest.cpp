// The connection dialog against the embedded engine and a scripted prompt:
// picking saved connections, the database object's use of it, the desktop launcher.

#include "FrmAccesoFixture.h"

#include "platform/ado/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// ---- Picking saved connections -----------------------------------------------------------

TEST_F(FrmAccesoTest, PickingASavedEntryFillsServerDatabaseAndPortAndEmptiesTheCredentials)
{
    // The third line's key is only blanks, and the list is expected to hold just the first two
    // entries. The first entry's server "srv01\sql:1500" is split at its colon and shown
    // upper-cased in the server box, with "1500" in the port box.
    escribir(archivo(), "VENTAS / SRV01,VENTAS,x,y,srv01\\sql:1500\r\n"
                        "GESTION / SQLITE,GESTION,x,y," + db.server().toUtf8() + "\r\n"
                        "  ,sin,clave,no,listado\r\n");
    // Constructing the dialog loads the file written just above, so the file must be in place
    // before this line.
    frmAcceso f;
    EXPECT_EQ(lista(f), QStringList({"VENTAS / SRV01", "GESTION / SQLITE"}));
    // Loading picks the first entry.
    EXPECT_EQ(f.TxtServidor->text(), "SRV01\\SQL");
    EXPECT_EQ(f.TxtPuerto->text(), "1500");
    EXPECT_EQ(f.TxtDbName->text(), "VENTAS");
    // servidorConPuerto joins the boxes back together: "SRV01\SQL" with port "1500" gives
    // "SRV01\SQL:1500", because 1500 differs from 1433.
    EXPECT_EQ(f.servidorConPuerto(), "SRV01\\SQL:1500");

    // These credentials are typed before another entry is picked, and the pick is expected to
    // empty both of them.
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("clave"));
    // Setting the current row alone, with no click or key, is enough to refill the boxes.
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), db.server());  // "sqlite:<folder>" names no port
    EXPECT_EQ(f.TxtPuerto->text(), "1433");         // not the port of the entry before
    EXPECT_EQ(f.TxtDbName->text(), "GESTION");
    EXPECT_EQ(f.TxtUserId->text(), "");
    EXPECT_EQ(f.TxtUserPassword->text(), "");
}

TEST_F(FrmAccesoTest, PortBoxReachesTheServerOnlyWhenItNamesAnotherPort)
{
    // Each case gives the server box text, the port box text and the joined result that
    // servidorConPuerto should return.
    struct Caso {
        const char* servidor;
        const char* puerto;
        const char* resultado;
    };
    // A port of 1433 adds nothing, and "1500" is appended after a colon. Blanks around the server
    // are trimmed, and a server that already names a port keeps its own. An empty port, an empty
    // server, a "sqlite:" server or an out-of-range port such as 99999 leaves the server as it is.
    const Caso casos[] = {
        {"srv01", "1433", "srv01"},           {"srv01", "1500", "srv01:1500"},
        {" srv01\\sql ", "1500", "srv01\\sql:1500"}, {"srv01:1600", "1500", "srv01:1600"},
        {"srv01", "", "srv01"},               {"", "1500", ""},
        {"sqlite:/x", "1500", "sqlite:/x"},    {"srv01", "99999", "srv01"},
    };
    // One dialog is reused for every case, so each case must set both boxes.
    frmAcceso f;
    for (const auto& c : casos) {
        f.TxtServidor->setText(QString::fromUtf8(c.servidor));
        f.TxtPuerto->setText(QString::fromUtf8(c.puerto));
        // The server and port are streamed into the failure message so that a failing case can be
        // told apart in the output.
        EXPECT_EQ(f.servidorConPuerto(), QString::fromUtf8(c.resultado)) << c.servidor << " " << c.puerto;
    }
}

TEST_F(FrmAccesoTest, PromptsArePlaceholdersNeverValues)
{
    frmAcceso f;
    // The database box starts empty. The prompts below are placeholder text only, so reading
    // text() never returns a prompt as if it were a value.
    EXPECT_EQ(f.TxtDbName->text(), "");
    EXPECT_EQ(f.TxtDbName->placeholderText(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtServidor->placeholderText(), "ingrese el nombre del servidor e instancia");
    EXPECT_EQ(f.TxtUserId->placeholderText(), "Ingrese el usuario");
    EXPECT_EQ(f.TxtUserPassword->placeholderText(), "");
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    // Unlike the prompts, the port box starts with 1433 as real text.
    EXPECT_EQ(f.TxtPuerto->text(), "1433");
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
}

// ---- As the database object uses it ----------------------------------------------------

TEST_F(FrmAccesoTest, StartUpAsksThroughTheDialogAndOpensWhatWasTyped)
{
    data::AccessDialog dialogo;
    // With this dialog registered, OpenServerADODB asks for the connection through frmAcceso. The
    // alMostrarse callback must be set before the call that shows the form.
    data::setConnectionDialog(&dialogo);
    DB_Dll* o = g_DB_Dll();
    // A server already set on the object is expected as the form's preset server.
    o->gServidor = QStringLiteral("previo");
    alMostrarse([this](frmAcceso& f) {
        // Preset from the object's values; the platform is the first one.
        EXPECT_EQ(f.TxtServidor->text(), "previo");
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), 0);
        // Filling the boxes with the embedded engine's database and server lets the accept below
        // open a real connection.
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        f.bcAceptar->click();
    });
    o->OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_TRUE(o->gOpenFlag);
    EXPECT_EQ(o->gCnn->State(), platform::adStateOpen);
    EXPECT_EQ(o->gUsuario, "ADMIN");
    EXPECT_EQ(o->gServidor, db.server());
    // The provider is expected to be "SQLOLEDB" even though the server names the embedded engine's
    // folder.
    EXPECT_EQ(o->gProveedor, "SQLOLEDB");
}

TEST_F(FrmAccesoTest, AConnectionThatFailsAsksAgainThroughANewDialogPrefilled)
{
    data::AccessDialog dialogo;
    data::setConnectionDialog(&dialogo);
    alMostrarse([this](frmAcceso& f) {
        // A database that does not exist makes the first open fail.
        escribirCajas(f, QStringLiteral("NO_EXISTE"), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        // The second question comes in a new dialog, once the error box was answered.
        alMostrarse([this](frmAcceso& otro) {
            // The new form is prefilled with the values that failed, password included.
            EXPECT_EQ(otro.TxtDbName->text(), "NO_EXISTE");
            EXPECT_EQ(otro.TxtUserPassword->text(), "admin");
            otro.TxtDbName->setText(db.dbName());
            otro.bcAceptar->click();
        });
        f.bcAceptar->click();
    });
    // The queued vbYes answers the one error box, which is the single msgbox counted below.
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
    // The caller passes database "otra", server "srv", user "ana", password "pw" and platform 0.
    data::ConnectionDialogValues v{QStringLiteral("otra"), QStringLiteral("srv"), QStringLiteral("ana"),
                                   QStringLiteral("pw"), 0};
    alMostrarse([](frmAcceso& f) {
        // The caller's values came after loading: the boxes hold them until an entry is picked.
        EXPECT_EQ(f.TxtDbName->text(), "otra");
        // The click and double-click land on the centre of the first item's rectangle. The single
        // click selects the item and the double click accepts it.
        const QRect r = f.lstBases->visualItemRect(f.lstBases->item(0));
        QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(f.lstBases->viewport(), Qt::LeftButton, {}, r.center());
    });
    // exec returns true on accept and writes the picked entry back into v, with empty credentials.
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
    // Tab, Shift+Tab, Shift alone and Control alone leave the boxes untouched. An arrow, space or
    // a letter counts as picking the list entry.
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
        // A fresh, shown form for each case keeps a pick in one case from carrying over into the
        // next.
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
    // The saved file is rewritten before each case, so a byte comparison afterwards shows whether
    // Registrar wrote to it.
    const QByteArray guardado = "VIEJA / S,VIEJA,x,y,s\r\n";
    enum Resultado { Aceptado, Cancelado, Registrado };
    struct Caso {
        const char* foco;
        Qt::Key tecla;
        Resultado resultado;
        const char* clave;  // the password the caller then reads
    };
    // Enter in a box or the platform combo accepts. On the list it picks the entry and then
    // accepts, which empties the password. On Cancel it cancels, and on Registrar it registers and
    // keeps the form open.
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
        // Focus is set only after this wait, so no case sends keys to a window that is not active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        escribirCajas(f, db.dbName(), db.server(), QStringLiteral("ADMIN"), QStringLiteral("admin"));
        // findChild matches by object name, so each name in the table must equal a child's
        // objectName.
        auto* foco = f.findChild<QWidget*>(QString::fromLatin1(c.foco));
        ASSERT_NE(foco, nullptr) << c.foco;
        foco->setFocus();
        QTest::keyClick(foco, c.tecla);
        EXPECT_EQ(f.Aceptar, c.resultado == Aceptado) << c.foco;
        EXPECT_EQ(f.isVisible(), c.resultado == Registrado) << c.foco;
        // Only the Registrar case is expected to change the saved file.
        EXPECT_EQ(leer(archivo()) != guardado, c.resultado == Registrado) << c.foco;
        if (c.clave)
            EXPECT_EQ(f.TxtUserPassword->text(), QString::fromLatin1(c.clave)) << c.foco;
    }
}

// After "Registrar" Enter accepts: the focus stayed on "Registrar", and every further Enter
// registered again and said "ya existe". A connection saved already is told once.
TEST_F(FrmAccesoTest, AfterRegisteringEnterAccepts)
{
    // The loop runs once with no file and once with the key already saved.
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
        // After registering, the focus is expected on bcAceptar, so the next Enter accepts instead
        // of registering again.
        EXPECT_EQ(QApplication::focusWidget(), f.bcAceptar);
        // Either way the file holds one record, because a key that is already saved is not
        // appended again.
        EXPECT_EQ(data::bases::leerTodos().size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(f.Aceptar);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.TxtUserPassword->text(), "admin");
        // Only the already-saved case shows the "ya existe" message, and it shows it once.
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
        // Escape on the form cancels it. The object stays closed and no message box is shown.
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
        // Index 1 of the platform combo is the Oracle choice named in the test. exec reports it as
        // plataforma 1, and the server stays "orasrv".
        f.CboPlataformaDB->setCurrentIndex(1);
        f.bcAceptar->click();
    });
    ASSERT_TRUE(dialogo.exec(v));
    EXPECT_EQ(v.plataforma, 1);
    EXPECT_EQ(v.servidor, "orasrv");
}

// ---- Desktop launcher and the waiting run ------------------------------------------------

TEST_F(FrmAccesoTest, DesktopLauncherStartsTheProgramWithoutArguments)
{
    // This user-dirs.dirs entry points the desktop folder at "Escritorio" under the test folders,
    // which is where the launcher is expected.
    escribir(ruta(QStringLiteral("config/user-dirs.dirs")),
             "XDG_DESKTOP_DIR=\"" + ruta(QStringLiteral("Escritorio")).toUtf8() + "\"\n");
    frmAcceso f;
    // The password set here must never appear in the launcher text.
    f.TxtUserPassword->setText(QStringLiteral("nunca-escrita"));
    f.CmdLineaComando->click();
    const QString lanzador = ruta(QStringLiteral("Escritorio/stockminmax.desktop"));
    ASSERT_EQ(frmAcceso::archivoAccesoDirecto(), lanzador);
    const QByteArray texto = leer(lanzador);
    // The expected program path is the test's "programa" folder joined with the running
    // executable's file name.
    const QString programa = QDir(ruta(QStringLiteral("programa")))
                                 .filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(texto, frmAcceso::textoAccesoDirecto(programa));
    // The Exec line holds only the quoted program path, so the program starts without arguments.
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
    // Only an existing launcher brings up the question. vbNo and vbCancel keep its bytes, while
    // vbYes and the no-file case write the program's own launcher.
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
            // The style adds YesNo, Question and DefaultButton2, so the second button, No, is the
            // default.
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
    // In each pair the expected Exec value is double-quoted. "$", '"' and '\' get an escaping
    // backslash that is itself doubled, and "%" is doubled, so "/opt/100%/sm" becomes
    // "/opt/100%%/sm" and "/opt/a\b" ends up with four backslashes.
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
    // A program that runs and exits with code 3 still returns true with no error, because only a
    // failure to run counts.
    EXPECT_TRUE(f.EjecutarCmdRegDB(QStringLiteral("/bin/sh -c \"exit 3\""), error));
    EXPECT_EQ(error, "");
    // A missing program sets the error text and returns false.
    EXPECT_FALSE(f.EjecutarCmdRegDB(QStringLiteral("/no/existe/programa"), error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
    // Clearing the text first shows that the empty command sets the message itself rather than
    // keeping it from the previous call.
    error.clear();
    EXPECT_FALSE(f.EjecutarCmdRegDB(QString(), error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
}
