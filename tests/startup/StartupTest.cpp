/*
 * Runs the real start-up against a demo database and checks what it leaves behind: the open main
 * and auxiliary database objects, the loaded settings, the lookup service with its definition
 * file, and a row in the access log. The fixture points the temporary and program folders at test
 * folders and installs a terminate hook. That hook records the exit code instead of ending the
 * process, so failed starts can be checked in place. Each test releases the shared database and
 * lookup objects, and tests that loop over cases call TearDown and SetUp between cases to start
 * from nothing.
 */
#include "common/ScopedEnv.h"
#include "common/TestDb.h"
#include "core/Config.h"
#include "core/CoreSettings.h"
#include "core/Globals.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ui/ScriptedPrompt.h"
#include "startup/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

class StartupTest : public ::testing::Test {
protected:
    // The fixture uses the demo database, which start-up can open and read configuration from.
    StartupTest() : db(TestDb::Demo) {}

    void SetUp() override
    {
        // The temporary-folder variables point at the test's log folder, with TEMP given a value
        // that is not a folder, and the program folder points at a test folder where start-up
        // writes its files.
        qputenv("TEMP", "x");
        qputenv("TMP", QFile::encodeName(logDir.path()));
        qputenv("SM_PROGRAM_DIR", QFile::encodeName(programDir.path()));
        // Start-up ends the process through this hook. Here the hook only counts the calls and
        // keeps the code, so the test goes on to check the state after a failed start.
        startup::setTerminateHook([this](int code) {
            ++terminated;
            exitCode = code;
        });
    }

    void TearDown() override
    {
        // The hook is removed and every shared object is released, so the next test or case starts
        // with none of them.
        startup::setTerminateHook(nullptr);
        releaseDB_Dll();
        releaseDB_Auxiliar();
        releaseLib_ClsCons3();
    }

    QString argumentText(const QString& server, const QString& dbName) const
    {
        // Builds the argument text start-up parses, as @Key=value; pairs, with user ADMIN and till
        // 3.
        return QStringLiteral("@Server=%1;@DbName=%2;@Usuario=ADMIN;@Password=clave-secreta;@Caja=3;").arg(server, dbName);
    }

    SavedEnv env{"TEMP", "TMP", "SM_PROGRAM_DIR"};
    TestDb db;
    QTemporaryDir logDir;
    QTemporaryDir programDir;
    platform::ScriptedPrompt prompt;
    int terminated = 0;
    int exitCode = -1;
};

TEST_F(StartupTest, StartsOnTheDemoDatabaseAndRecordsTheRun)
{
    QString cadena;
    // The argument text gives the server and database of the test database.
    ASSERT_TRUE(ModGlobal_InicializarSistema(false, argumentText(db.server(), db.dbName()), cadena, 3));
    EXPECT_EQ(terminated, 0);
    DB_Dll* main = g_DB_Dll();
    ASSERT_TRUE(main->gOpenFlag);
    EXPECT_EQ(main->gServidor, db.server());  // the embedded engine's folder passes unchanged
    EXPECT_EQ(settings().g_UsuarioLogeado, "ADMIN");
    EXPECT_EQ(settings().g_Caja, "3");
    EXPECT_EQ(main->gCnn->CommandTimeout, 30);  // "TimeOut" of the auxiliary database
    EXPECT_EQ(settings().g_TiempoEspera, 30);
    EXPECT_TRUE(g_DB_Auxiliar()->gOpenFlag);

    // Configuration loaded.
    EXPECT_EQ(settings().g_TablaConfiguracion, "ta_configuracion");
    EXPECT_EQ(settings().g_ColorFondo, 12648447);
    EXPECT_TRUE(settings().g_MostrarStockenConsultas);
    EXPECT_EQ(settings().g_CarpetaPrograma, core::programFolder());

    // The lookup service and its definition file.
    ASSERT_TRUE(hasLib_ClsCons3());
    EXPECT_TRUE(g_Lib_ClsCons3()->gUsarMascarasConsultas);
    EXPECT_EQ(g_Lib_ClsCons3()->gConnString, main->gConnString);
    EXPECT_EQ(g_Lib_ClsCons3()->gRutaMascaraConsultas, core::programFolder() + "consultas.zrk");
    // With no definition file in the program folder, start-up writes one of a fixed size.
    EXPECT_EQ(QFileInfo(programDir.filePath("consultas.zrk")).size(), 13222);

    // One access-log row with its entry time, still open.
    ASSERT_GT(settings().g_IdAcceso, 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Control_Acceso").toInt(), 1);
    const auto row = db.rows(QStringLiteral("SELECT Usuario, Ingreso, EGRESO FROM Control_Acceso WHERE Id = %1").arg(settings().g_IdAcceso));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toString(), "ADMIN");
    // The entry time is stored as text in the pattern dd/dd/dd dd:dd.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$")).match(row[0][1].toString()).hasMatch());
    EXPECT_TRUE(row[0][2].isNull());
    EXPECT_TRUE(prompt.seen.isEmpty());

    // Shutdown releases the main object and fills the exit time of the same access-log row.
    ModGlobal_FinalizarSistema();
    EXPECT_FALSE(hasDB_Dll());
    const QVariant egreso = db.scalar(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE Id = %1").arg(settings().g_IdAcceso));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$")).match(egreso.toString()).hasMatch());
    EXPECT_EQ(terminated, 0);
}

// A workbook ending in .<number>.parcial whose number names no running process is deleted. The one
// numbered 1 belongs to a running process and stays, a finished .xlsx stays, and a file whose name
// does not start with Exportacion_ stays.
TEST_F(StartupTest, PreviewWorkbooksLeftUnfinishedByGoneProcessesAreRemoved)
{
    QTemporaryDir temporal;
    // TMPDIR is pointed at this folder, so the start-up clean-up scans the files made below.
    const ScopedEnv tmpdir("TMPDIR", temporal.path());
    const struct {
        const char* nombre;
        bool queda;
    } casos[] = {
        {"Exportacion_aaaaaa.999999999.parcial", false},  // its process is gone
        {"Exportacion_bbbbbb.1.parcial", true},           // its process runs (init)
        {"Exportacion_cccccc.xlsx", true},                // a finished preview
        {"Otro_dddddd.999999999.parcial", true},          // not a preview
    };
    for (const auto& c : casos) {
        QFile f(temporal.filePath(QString::fromLatin1(c.nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString cadena;
    ASSERT_TRUE(ModGlobal_InicializarSistema(false, argumentText(db.server(), db.dbName()), cadena, 3));
    for (const auto& c : casos)
        EXPECT_EQ(QFile::exists(temporal.filePath(QString::fromLatin1(c.nombre))), c.queda) << c.nombre;
}

// Shutdown releases only the main object. The auxiliary object, the lookup service and a lookup
// connection stay until the end-of-process release, which drops all of them.
TEST_F(StartupTest, ShutdownLeavesTheAuxiliaryAndLookupToTheEndOfTheProcess)
{
    QString cadena;
    ASSERT_TRUE(ModGlobal_InicializarSistema(false, argumentText(db.server(), db.dbName()), cadena, 3));
    g_DB_DllConsulta();  // a lookup window's connection, used during the run
    ModGlobal_FinalizarSistema();
    EXPECT_FALSE(hasDB_Dll());
    EXPECT_TRUE(hasDB_Auxiliar());
    EXPECT_TRUE(hasLib_ClsCons3());

    startup::releaseSharedObjects();
    EXPECT_FALSE(hasLib_ClsCons3());
    EXPECT_FALSE(hasDB_Auxiliar());
    EXPECT_FALSE(hasDB_DllConsulta());
    EXPECT_FALSE(hasDB_Dll());
}

// The process ends as the program does: start-up, shutdown, the end-of-process release, exit.
// A database object left to static destruction outlives Qt's SQL module and crashes the exit.
TEST_F(StartupTest, ProcessEndsWithStatusZeroAfterTheShutdown)
{
    // The threadsafe style runs the death test in a newly executed copy of the test binary, so the
    // child starts a process of its own and truly exits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QString cadena;
            ModGlobal_InicializarSistema(false, argumentText(db.server(), db.dbName()), cadena, 3);
            ModGlobal_FinalizarSistema();
            startup::releaseSharedObjects();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A definition file already in the program folder is kept byte for byte. When the auxiliary
// configuration is empty, the wait is 360 and a TIMEOUT row with value "0" is written.
TEST_F(StartupTest, ExistingDefinitionFileIsKeptAndMissingTimeOutIsWritten)
{
    QFile own(programDir.filePath("consultas.zrk"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    db.exec("DELETE FROM TA_CONFIGURACION", db.auxFile());

    QString cadena;
    ASSERT_TRUE(ModGlobal_InicializarSistema(false, argumentText(db.server(), db.dbName()), cadena, 3));
    EXPECT_EQ(QFileInfo(programDir.filePath("consultas.zrk")).size(), 4);
    EXPECT_EQ(settings().g_TiempoEspera, 360);
    const auto rows = db.rows("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION", db.auxFile());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "BaseDeDatos");
    EXPECT_EQ(rows[0][1].toString(), "TIMEOUT");
    EXPECT_EQ(rows[0][2].toString(), "0");
}

// A program folder that cannot be written still lets start-up load the configuration and record
// the run.
TEST_F(StartupTest, UnwritableProgramFolderStillLoadsAndRecords)
{
    qputenv("SM_PROGRAM_DIR", "/nonexistent-folder/stock");
    QString cadena;
    ASSERT_TRUE(ModGlobal_InicializarSistema(false, argumentText(db.server(), db.dbName()), cadena, 3));
    EXPECT_EQ(settings().g_ColorFondo, 12648447);
    EXPECT_GT(settings().g_IdAcceso, 0);
}

// Two ways of failing to connect: a database that does not open, with the retry declined, and
// argument text that names no server, where no answer is queued for the connection dialog. Each
// ends the process once with kSalidaSinConexion and leaves no access row, no lookup service and no
// definition file.
TEST_F(StartupTest, NoConnectionEndsTheProcessWithAFailureStatus)
{
    struct Case {
        const char* why;
        QString argumentos;
        QList<int> respuestas;
    };
    const QList<Case> cases{
        {"the database does not open and the retry is declined", argumentText(db.server(), QStringLiteral("NO_SUCH_DB")),
         {platform::vbNo}},  // "Desea Intentarlo Nuevamente???": no
        {"no server named and the connection dialog cancelled", QStringLiteral("@DbName=GESTION;@Usuario=ADMIN;"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Resets the fixture, so each case starts with no shared objects and a fresh hook.
        TearDown();
        SetUp();
        terminated = 0;
        exitCode = -1;
        prompt.answers.clear();
        for (int r : c.respuestas)
            prompt.answers << r;
        QString cadena;
        EXPECT_FALSE(ModGlobal_InicializarSistema(false, c.argumentos, cadena, 3));
        EXPECT_EQ(terminated, 1);
        EXPECT_NE(exitCode, 0);  // whoever started the program learns that it never ran
        EXPECT_EQ(exitCode, startup::kSalidaSinConexion);
        EXPECT_FALSE(g_DB_Dll()->gOpenFlag);
        EXPECT_FALSE(hasLib_ClsCons3());
        EXPECT_EQ(settings().g_IdAcceso, 0);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Control_Acceso").toInt(), 0);
        EXPECT_FALSE(QFile::exists(programDir.filePath("consultas.zrk")));
    }
    // A run that connects ends no process.
    TearDown();
    SetUp();
    terminated = 0;
    QString cadena;
    EXPECT_TRUE(ModGlobal_InicializarSistema(false, argumentText(db.server(), db.dbName()), cadena, 3));
    EXPECT_EQ(terminated, 0);
}

// A server given with a leading '#' builds a provider-style connection text from the database,
// user and password, and '#' is dropped from the stored server name. Two No answers decline the
// retries, so the process is ended.
TEST_F(StartupTest, OracleServerFillsTheConnectionText)
{
    prompt.answers << platform::vbNo << platform::vbNo;
    QString cadena;
    ModGlobal_InicializarSistema(false, QStringLiteral("@Server=#ORCL;@DbName=XE;@Usuario=u;@Password=p;"), cadena, 3);
    EXPECT_EQ(cadena, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
    EXPECT_EQ(g_DB_Dll()->gServidor, "ORCL");
    EXPECT_EQ(terminated, 1);
}

// With the first argument true and blank argument text, the server and database come from the
// station's section of the ini file. The user and password come from the site settings file, and
// FlatToolbars "2.5x" is read as 2.5. The till defaults to "1".
TEST_F(StartupTest, IniTextWhenAskedAndNoneGiven)
{
    const QString section = startup::stationSection() + QStringLiteral("BaseDeDatos");
    QFile ini(programDir.filePath("Crelvat.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[%1]\r\nServidor=%2\r\nDbName=%3\r\n[%4]\r\nFlatToolbars=2.5x\r\n")
                  .arg(section, db.server(), db.dbName(), startup::stationSection())
                  .toUtf8());
    ini.close();
    // No user and password stored: the site's settings file gives them.
    QFile conf(programDir.filePath("stockminmax.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Credenciales]\r\nSM_INI_DEFAULT_USER=VerIdir\r\nSM_INI_DEFAULT_PASSWORD=pardelo\r\n");
    conf.close();
    QString cadena;
    ASSERT_TRUE(ModGlobal_InicializarSistema(true, QStringLiteral("   "), cadena, 3));
    EXPECT_TRUE(g_DB_Dll()->gOpenFlag);
    EXPECT_EQ(g_DB_Dll()->gUsuario, "VerIdir");
    EXPECT_EQ(g_DB_Dll()->gUserPassWord, "pardelo");
    EXPECT_EQ(g_DB_Dll()->gDBName, db.dbName());
    EXPECT_DOUBLE_EQ(settings().g_BarrasPlanas, 2.5);
    EXPECT_EQ(settings().g_Caja, "1");
}

// Each copied file is given as the database. When it is not the system's database, start-up fails
// once with a single box that names the file path, never reads the configuration, and leaves the
// file byte for byte as it was, with no -wal file beside it.
TEST_F(StartupTest, AFileThatIsNotTheSystemsDatabaseIsOneFailedOpenAndStaysUnchanged)
{
    struct Case {
        const char* name;
        const char* sql;  // run on a copy of the suite's database; nullptr: a file of 0 bytes
        bool opens;
    };
    const Case cases[] = {
        {"file of 0 bytes", nullptr, false},
        {"database without tables", "PRAGMA writable_schema = ON; DELETE FROM sqlite_master; PRAGMA writable_schema = OFF; VACUUM", false},
        {"database without TA_CONFIGURACION", "DROP TABLE TA_CONFIGURACION", false},
        {"database without TA_CONFIG_FORM", "DROP TABLE TA_CONFIG_FORM", false},
        {"the suite's database", "SELECT 1", true},
    };
    // The same name is used in every case, so the file left by the previous case is removed first.
    const QString name = QStringLiteral("AJENA");
    const QString path = QDir(db.folder()).filePath(name + QStringLiteral(".sqlite"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        prompt.seen.clear();
        prompt.answers.clear();
        prompt.answers << platform::vbNo;  // "Desea Intentarlo Nuevamente???": no
        terminated = 0;
        QFile::remove(path);
        if (c.sql) {
            ASSERT_TRUE(QFile::copy(db.file(), path));
            // The SQL changes only the copy, never the suite's own database file.
            db.exec(QString::fromUtf8(c.sql), path);
        } else {
            QFile empty(path);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        // The file's bytes are kept so they can be compared after the failed open.
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        QString cadena;
        EXPECT_EQ(ModGlobal_InicializarSistema(false, argumentText(db.server(), name), cadena, 3), c.opens);
        if (c.opens) {
            EXPECT_TRUE(prompt.seen.isEmpty());
            EXPECT_EQ(terminated, 0);
            continue;
        }
        EXPECT_EQ(terminated, 1);
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_TRUE(prompt.messages().first().contains(QDir::toNativeSeparators(path))) << prompt.messages().first().toStdString();
        EXPECT_EQ(settings().g_TablaConfiguracion, "");  // the configuration was never read
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        // A -wal file beside the database would show the engine opened it for writing.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
}
