// The connection dialog's "Registrar": testing the typed values, saving the record,
// and what a failure to connect, to save or to read leaves behind.

#include "FrmAccesoFixture.h"

#include "Fifo.h"
#include "common/OpenMain.h"
#include "platform/ado/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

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
