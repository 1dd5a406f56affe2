// Access log, server date, progress bar, launching, skin and icon.

#include "CoreFixture.h"

#include "core/AccessLog.h"
#include "core/Config.h"
#include "core/Launch.h"
#include "core/Progress.h"
#include "core/ServerDate.h"
#include "core/Skin.h"

#include <QFile>
#include <QLabel>

// Fixture with a database and with program and log folders. open() logs in as the given user and
// returns the global connection object.
class ServicesTest : public CoreDbTest {};

TEST_F(ServicesTest, AccessLogEntryAndExitLandInTheRunsOwnRow)
{
    // A user name with an apostrophe. The row stores it with the apostrophe removed, uppercased in
    // Usuario and as typed in NombreUsuario.
    DB_Dll* o = open(QStringLiteral("o'neil"));
    // A row from another machine with no exit time, used to check that the exit update touches
    // only this run's row.
    db.exec("INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Ingreso, EGRESO) "
            "VALUES ('OTRA', 'X', 'Y', '01/01/24 08:00', NULL)");
    // An empty argument records the access without a form name. g_IdAcceso is set to the new row's
    // Id, which every later exit call uses to find the row.
    ModGlobal_RegistrarAcceso(QString());
    EXPECT_EQ(settings().g_UsuarioLogeado, "o'neil");
    ASSERT_GT(settings().g_IdAcceso, 0);
    auto rows = db.rows(QStringLiteral("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO "
                                       "FROM Control_Acceso WHERE Id = %1").arg(settings().g_IdAcceso));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0][0].toString().isEmpty());
    // The machine name is stored trimmed and in upper case.
    EXPECT_EQ(rows[0][0].toString(), rows[0][0].toString().trimmed().toUpper());
    EXPECT_EQ(rows[0][1].toString(), "ONEIL");  // the apostrophe is removed
    // Formulario holds the executable's name in upper case. Tarea is empty because no task row
    // matches.
    EXPECT_EQ(rows[0][2].toString(), core::executableName().toUpper());
    EXPECT_EQ(rows[0][3].toString(), "");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                    .match(rows[0][4].toString()).hasMatch());
    EXPECT_EQ(rows[0][5].toString(), "oneil");
    EXPECT_TRUE(rows[0][6].isNull());

    // The exit sets EGRESO only on the row whose Id is g_IdAcceso.
    ModGlobal_RegistrarEgreso();
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE Id = %1").arg(settings().g_IdAcceso)).isNull());
    EXPECT_TRUE(db.scalar("SELECT EGRESO FROM Control_Acceso WHERE Maquina = 'OTRA'").isNull());
    // A closed row is never changed again.
    db.exec(QStringLiteral("UPDATE Control_Acceso SET EGRESO = 'cerrado' WHERE Id = %1").arg(settings().g_IdAcceso));
    ModGlobal_RegistrarEgreso();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE Id = %1").arg(settings().g_IdAcceso)).toString(),
              "cerrado");
    EXPECT_TRUE(prompt.seen.isEmpty());

    // An exit time the database refuses is told, not passed over.
    db.exec(QStringLiteral("UPDATE Control_Acceso SET EGRESO = NULL WHERE Id = %1").arg(settings().g_IdAcceso));
    // The trigger makes every update fail, so the exit time cannot be written. That failure has to
    // appear as one message box carrying the database's text.
    db.exec("CREATE TRIGGER no_exit BEFORE UPDATE ON Control_Acceso BEGIN SELECT RAISE(ABORT, 'exit refused'); END");
    ModGlobal_RegistrarEgreso();
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE Id = %1").arg(settings().g_IdAcceso)).isNull());
    ASSERT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
    EXPECT_TRUE(prompt.seen.last().text.contains(QStringLiteral("exit refused"))) << prompt.seen.last().text.toStdString();
    // With the connection gone there is nothing to write and nothing more to tell.
    o->gCnn->Close();
    // With the connection closed, the call writes nothing and shows no second box.
    ModGlobal_RegistrarEgreso();
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
}

TEST_F(ServicesTest, AccessLogRecordsTheUsersTask)
{
    open(QStringLiteral("ana"));
    // A menu entry whose Proceso is this executable, assigned to the user through TA_TAREAS. The
    // access row then records the entry's Nombre in upper case, with the accent kept.
    db.exec(QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('T1', 'Stock mínimos', '%1.exe')")
                .arg(core::executableName()));
    db.exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'T1')");
    ModGlobal_RegistrarAcceso(QString());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Tarea FROM Control_Acceso WHERE Id = %1").arg(settings().g_IdAcceso)).toString(),
              "STOCK MÍNIMOS");
    // With no matching row, tareaSinFila returns a fixed name for crelvat, the program name when
    // the second and third arguments match ignoring case, and an empty string otherwise.
    EXPECT_EQ(core::tareaSinFila("crelvat", "x", "y"), "Menu Principal");
    EXPECT_EQ(core::tareaSinFila("prog", "GESTION", "gestion"), "prog");
    EXPECT_EQ(core::tareaSinFila("prog", "ana", "gestion"), "");
}

TEST_F(ServicesTest, ServerDateWithFallbacks)
{
    // No connection: the local clock, without failing.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // Before open() there is no connection, so the local clock is used. In both cases the
    // milliseconds are cut to zero.
    QDateTime d = ModGlobal_FechaServidor();
    EXPECT_GE(d, before);
    EXPECT_EQ(d.time().msec(), 0);

    open();
    d = ModGlobal_FechaServidor();
    EXPECT_LE(qAbs(d.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(d.time().msec(), 0);

    // parseFechaConfig accepts a date alone or a date with a two-digit year and a time. A blank
    // string gives an invalid value.
    EXPECT_EQ(core::parseFechaConfig("31/12/2025"), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    EXPECT_EQ(core::parseFechaConfig("05/03/24 14:07"), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    EXPECT_FALSE(core::parseFechaConfig(" ").isValid());
    // toServerDateTime drops the fraction of a second.
    EXPECT_EQ(core::toServerDateTime(QStringLiteral("2024-03-05 14:07:09.250")), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
}

TEST(Progress, CaptionAndBar)
{
    // Zero percent shows no number. Other values round to the nearest whole number: 45.6 becomes
    // 46 and 2.5 becomes 3.
    EXPECT_EQ(core::progressCaption("Exportando", 0), "Exportando %");
    EXPECT_EQ(core::progressCaption("Exportando", 45.6), "Exportando 46%");
    EXPECT_EQ(core::progressCaption("Exportando", 100), "Exportando 100%");
    EXPECT_EQ(core::progressCaption("x", 2.5), "x 3%");

    // At 50 percent of a 100-pixel width, the fill covers the left half and column 90 stays white.
    // At 0 percent nothing is filled.
    const QImage half = core::renderProgreso(QSize(100, 10), 50, 0xFF, QString(), QFont());
    EXPECT_EQ(half.pixelColor(10, 1), QColor(255, 0, 0));   // red bar (blue-green-red 0xFF) on the left half
    EXPECT_EQ(half.pixelColor(90, 1), QColor(255, 255, 255));
    const QImage none = core::renderProgreso(QSize(100, 10), 0, 0xFF, QString(), QFont());
    EXPECT_EQ(none.pixelColor(1, 1), QColor(255, 255, 255));

    QLabel picture;
    picture.resize(200, 20);
    // Drawing into a label leaves a pixmap set on it.
    ModGlobal_DibujarProgreso(&picture, 30, 0xFF, QStringLiteral("Exportando"));
    EXPECT_FALSE(picture.pixmap().isNull());
}

TEST_F(ServicesTest, MenuExesStartsTheProgramWithTheConnectionKeys)
{
    DB_Dll* o = open(QStringLiteral("ana"));
    settings().g_UsuarioLogeado = QStringLiteral("ana");
    QString parametro = QStringLiteral("x y z");
    qint64 id = 0;
    // A SHELL: prefix starts the named program from the program folder. The first word of the
    // parameter is removed and the rest, y z, is passed on as the extra parameter.
    ModGlobal_MenuExes(QStringLiteral("SHELL:articulos"), parametro, id);
    EXPECT_EQ(parametro, "y z");
    EXPECT_EQ(id, 4242);
    ASSERT_EQ(prompt.count(QStringLiteral("program")), 1);
    const auto& started = prompt.seen.last();
    EXPECT_EQ(started.text, core::programFolder() + QStringLiteral("articulos"));
    ASSERT_EQ(started.arguments.size(), 1);
    // The single argument carries the server, database, user, password, extra parameter, logged-in
    // user and @Caja as semicolon-separated key and value pairs.
    EXPECT_EQ(started.arguments[0], QStringLiteral(" ; @server=") + o->gServidor + QStringLiteral("; @dbname=") +
                                        o->gDBName + QStringLiteral("; @usuario=ana; @Password=clave-secreta; "
                                                                    "@ParametroAdicional=y z; zorvan@ ; "
                                                                    "@UsuarioLogeado = ana; @Caja=1;"));

    prompt.nextProcessId = 0;
    parametro = QStringLiteral("p");
    // A name without the SHELL: prefix starts nothing, leaves the id at 0 and shows the
    // not-implemented box.
    ModGlobal_MenuExes(QStringLiteral("nada"), parametro, id = 0);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
    EXPECT_EQ(prompt.messages().last(), QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
    EXPECT_EQ(prompt.seen.last().title, "Atención");
    EXPECT_EQ(prompt.seen.last().style, 16);
}

TEST_F(ServicesTest, MenuExesTellsAProgramThatCannotStartAndActsOnTheAnswer)
{
    open(QStringLiteral("ana"));
    struct Case {
        int answer;             // to the error box
        qint64 id;              // task id afterwards
        int starts;             // start attempts
        bool notImplemented;    // "Opcion no Implementada!" shown after the error box
        const char* logAnswer;  // word of the error log line
    };
    // The first start attempt fails, and the answer to the error box decides what follows. Retry
    // starts again and succeeds, Ignore gives up and then shows the not-implemented box, and Abort
    // gives up with no further box.
    const Case cases[] = {
        {platform::vbRetry, 4242, 2, false, "Reintentar"},
        {platform::vbIgnore, 0, 1, true, "Ignorar"},
        {platform::vbAbort, 0, 1, false, "Abortar"},
    };
    // Errors are appended to QVERR.LOG in the log folder. The file is removed before each case so
    // exactly one line is expected.
    const QString log = QDir(logDir.path()).filePath(QStringLiteral("QVERR.LOG"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logAnswer);
        QFile::remove(log);
        platform::ScriptedPrompt sp;  // fresh record per case
        sp.failingStarts = 1;
        sp.answers << c.answer;
        QString parametro = QStringLiteral("p");
        qint64 id = 0;
        ModGlobal_MenuExes(QStringLiteral("SHELL:articulos"), parametro, id);

        EXPECT_EQ(id, c.id);
        EXPECT_EQ(sp.count(QStringLiteral("program")), c.starts);
        const QStringList boxes = sp.messages();
        ASSERT_EQ(boxes.size(), c.notImplemented ? 2 : 1);
        EXPECT_TRUE(
            boxes[0].startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (53) No se puede iniciar el programa ")))
            << boxes[0].toStdString();
        // The second recorded entry is the error box, because the failed start attempt is recorded
        // first.
        EXPECT_EQ(sp.seen.at(1).title, QStringLiteral("stockminmax - MenuExes Aviso al operador!!! - 2 "));
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("articulos")));
        if (c.notImplemented)
            EXPECT_EQ(boxes[1], QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QStringLiteral("Rutina: - MenuExes Mensaje Ha ocurrido el Siguiente Error (53)")))
            << lines[0].toStdString();
        // The log line ends with the Spanish word for the answer that was given.
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Respondió : ") + QString::fromUtf8(c.logAnswer)));
    }
}

TEST_F(ServicesTest, SkinFromTheStationsStyleAndTheIcon)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1", "Styles/Vista.qss"}, {"2.6", "Styles/WinXP.Royale.qss"}, {"2.5", "Styles/WinXP.Luna.qss"},
        {"3.5", "Styles/iTunes.qss"}, {"x", "Styles/Office2007.qss"}, {"99999", "Styles/Office2007.qss"},
    };
    // skinNumber parses the station's style text and skinFile maps the number to a style sheet
    // path. Unparsed or out-of-range text falls back to the Office2007 sheet. Halves round to the
    // even number, so 2.5 gives 2, which is Luna, and 3.5 gives 4, which is iTunes.
    for (const auto& [text, path] : cases)
        EXPECT_EQ(core::skinFile(core::skinNumber(QString::fromUtf8(text))).path, QString::fromUtf8(path)) << text;
    EXPECT_EQ(core::skinFile(4).settingsFile, "Normalitunes.ini");

    // The style sheet comes from the program folder's Styles folder.
    QDir(programDir.path()).mkpath(QStringLiteral("Styles"));
    QFile qss(programDir.filePath(QStringLiteral("Styles/WinXP.Luna.qss")));
    ASSERT_TRUE(qss.open(QIODevice::WriteOnly));
    qss.write("QWidget { color: #123456; }");
    qss.close();
    QFile ini(programDir.filePath(QStringLiteral("crelvat.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini section is named after the system user in upper case followed by Styles. Styles=2
    // selects the WinXP.Luna sheet written just above.
    ini.write(QStringLiteral("[%1Styles]\r\nStyles=2\r\n")
                  .arg(platform::g_LibSistema().NombreUsuarioSistema().toUpper())
                  .toUtf8());
    ini.close();
    QWidget window;
    ModGlobal_AplicarSkin(&window);
    EXPECT_EQ(window.styleSheet(), "QWidget { color: #123456; }");

    ModGlobal_AsignarIconoFormulario(&window);
    // The icon has to hold at least one actual image size, not merely be set.
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(window.windowIcon().availableSizes().isEmpty());
}

TEST(Skin, RepositoryStyleSheetsExistForEveryStyle)
{
    // SM_SOURCE_ROOT is a macro naming the source tree root. Every style number, 0 included, must
    // have its sheet present there.
    const QString source = QStringLiteral(SM_SOURCE_ROOT);
    for (int style : {1, 2, 3, 4, 0})
        EXPECT_TRUE(QFile::exists(source + QLatin1Char('/') + core::skinFile(style).path)) << style;
}
