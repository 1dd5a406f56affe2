/*
 * Tests two functions. ModGlobal_ManejarError shows an error box through the prompt, appends a
 * line with the answer to QVERR.LOG and returns that answer. core::errorLogFolder chooses the
 * folder for that log. EnvGuard clears TEMP and TMP for each test so the folder rule starts from
 * known values. ScriptedPrompt supplies the answers and records each box shown.
 */
#include "core/ErrorHandler.h"

#include "common/ScopedEnv.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/utillib/Globals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Starts a test with TEMP and TMP unset and puts back what it found.
struct EnvGuard {
    // Built before the unsets below, so it records the values found and restores them on
    // destruction.
    SavedEnv saved{"TEMP", "TMP"};
    EnvGuard()
    {
        qunsetenv("TEMP");
        qunsetenv("TMP");
    }
};

QStringList logLines(const QString& folder)
{
    QFile f(QDir(folder).filePath(QStringLiteral("QVERR.LOG")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Log lines end in CRLF, and empty pieces are dropped so a final line end adds no line.
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

TEST(ErrorHandler, LogFolderFollowsTempAndTmp)
{
    EnvGuard env;
    // The system temporary folder, with forward slashes and one trailing slash, as errorLogFolder
    // returns it.
    const QString system = QDir::fromNativeSeparators(platform::g_LibSistema().CarpetaTemporal());
    const QString systemSlash = system.endsWith('/') ? system : system + '/';
    qputenv("TEMP", "/t1");
    EXPECT_EQ(core::errorLogFolder(), systemSlash);  // TEMP set, TMP unset
    qunsetenv("TEMP");
    qputenv("TMP", "/t2");
    EXPECT_EQ(core::errorLogFolder(), systemSlash);  // TEMP unset: TMP is not consulted
    qputenv("TEMP", "/t1");
    // TMP is used only when TEMP is also set, and it is trimmed before the slash is added: " /t2 "
    // gives /t2/.
    qputenv("TMP", " /t2 ");
    EXPECT_EQ(core::errorLogFolder(), "/t2/");       // TMP's folder, one separator added
}

// The log never goes to the station's shared temporary folder, where every user reads it.
TEST(ErrorHandler, TheLogStaysOutOfTheSharedTemporaryFolder)
{
    EnvGuard env;
    QTemporaryDir cache;
    // Pointing XDG_CACHE_HOME at a fresh folder places the per-user temporary folder inside it.
    ScopedEnv xdg("XDG_CACHE_HOME", cache.path());
    const QString propia = cache.path() + QStringLiteral("/stockminmax");
    EXPECT_EQ(platform::g_LibSistema().CarpetaTemporal(), propia);
    struct stat carpeta {};
    ASSERT_EQ(::stat(QFile::encodeName(propia).constData(), &carpeta), 0);
    // The folder is created with mode 0700.
    EXPECT_EQ(carpeta.st_mode & 0777, 0700u);
    EXPECT_EQ(core::errorLogFolder(), propia + '/');  // TEMP unset
    qputenv("TEMP", "x");
    qputenv("TMP", "/tmp");  // set, but every user writes there
    EXPECT_EQ(core::errorLogFolder(), propia + '/');

    platform::ScriptedPrompt prompt;
    prompt.answers << 5;
    // An error with number 5 writes exactly one line.
    ModGlobal_ManejarError(platform::ErrorInfo{5, 0, QStringLiteral("x"), {}, QStringLiteral("s")});
    EXPECT_EQ(logLines(propia).size(), 1);
    // Created for the owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(propia + QStringLiteral("/QVERR.LOG")).constData(), &st), 0);
    // The log is created with mode 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ErrorHandler, ShowsTheBoxLogsTheAnswerAndReturnsIt)
{
    EnvGuard env;
    QTemporaryDir dir;
    qputenv("TEMP", "x");
    qputenv("TMP", QFile::encodeName(dir.path()));
    platform::ScriptedPrompt prompt;
    prompt.answers << 4 << 5 << 6;

    // The blanks around the description are trimmed in the box text.
    platform::ErrorInfo e{3021, 0, QStringLiteral(" No hay registro actual. "), {}, QStringLiteral("ADODB")};
    EXPECT_EQ(ModGlobal_ManejarError(e, std::nullopt, QStringLiteral("Cfg")), 4);
    EXPECT_EQ(ModGlobal_ManejarError(e), 5);
    EXPECT_EQ(ModGlobal_ManejarError(e, 36), 6);
    ASSERT_EQ(prompt.seen.size(), 3);
    EXPECT_EQ(prompt.seen[0].text, "Ha ocurrido el Siguiente Error (3021) No hay registro actual.");
    // The routine name follows the source after " - ", and without a routine the title is only the
    // source.
    EXPECT_EQ(prompt.seen[0].title, "ADODB - Cfg Aviso al operador!!! - 2 ");
    // The box style is 18 when none is given, while the 36 passed in the third call is used as
    // given.
    EXPECT_EQ(prompt.seen[0].style, 18);
    EXPECT_EQ(prompt.seen[1].title, "ADODB Aviso al operador!!! - 2 ");
    EXPECT_EQ(prompt.seen[2].style, 36);

    const QStringList lines = logLines(dir.path());
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression stamp(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d "));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    // mid(20) skips the 19-character timestamp and the space after it.
    EXPECT_EQ(lines[0].mid(20), "Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (3021) No hay registro actual. "
                                "Respondió : Reintentar");
    // Without a routine the Rutina field is empty, which leaves two blanks before Mensaje.
    EXPECT_TRUE(lines[1].endsWith(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (3021) No hay registro actual. "
                                  "Respondió : Ignorar"));
    EXPECT_TRUE(lines[2].endsWith("Respondió : Sí"));

    // Number 0: nothing shown, nothing written.
    EXPECT_EQ(ModGlobal_ManejarError(platform::ErrorInfo{}), 0);
    // Error number 0 returns 0 at once, with no box shown and no line written.
    EXPECT_EQ(prompt.seen.size(), 3);
    EXPECT_EQ(logLines(dir.path()).size(), 3);
}

TEST(ErrorHandler, UnwritableLogStillAsks)
{
    EnvGuard env;
    qputenv("TEMP", "x");
    // The log cannot be written in this folder, yet the box is still shown and its answer
    // returned.
    qputenv("TMP", "/nonexistent-folder/deeper");
    platform::ScriptedPrompt prompt;
    prompt.answers << 3;
    EXPECT_EQ(ModGlobal_ManejarError(platform::ErrorInfo{5, 0, QStringLiteral("x"), {}, QStringLiteral("s")}), 3);
    EXPECT_EQ(prompt.seen.size(), 1);
}

// The common box's log is not followed through a link, and an older one readable by others
// is narrowed to its owner.
TEST(ErrorHandler, TheLogFollowsNoLinkAndIsTheOwnersAlone)
{
    EnvGuard env;
    QTemporaryDir dir;
    qputenv("TEMP", "x");
    qputenv("TMP", QFile::encodeName(dir.path()));
    const QString log = dir.filePath(QStringLiteral("QVERR.LOG"));
    const QString otro = dir.filePath(QStringLiteral("otro.txt"));
    QFile f(otro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ajeno\r\n");
    f.close();
    // QVERR.LOG is made a link to another file; after the error, that file's contents must be
    // unchanged.
    ASSERT_TRUE(QFile::link(otro, log));
    platform::ScriptedPrompt prompt;
    prompt.answers << 5 << 5;
    const platform::ErrorInfo e{5, 0, QStringLiteral("x"), {}, QStringLiteral("s")};
    EXPECT_EQ(ModGlobal_ManejarError(e), 5);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ajeno\r\n");
    f.close();

    // The log becomes a regular file readable by others (0644). The new line is appended after the
    // one already there, giving 2 lines, and the mode is narrowed to 0600.
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QFile::rename(otro, log));
    ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0644), 0);
    EXPECT_EQ(ModGlobal_ManejarError(e), 5);
    EXPECT_EQ(logLines(dir.path()).size(), 2);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
