// The error log the data layer's box writes: the owner's alone, never through a link.

#include "data/DB_Dll.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

// The log is the owner's alone: one left readable by an older version is narrowed, and a
// link in its place is not followed (the line went to the file it named).
TEST(DataErrorLog, TheLogIsTheOwnersAloneAndNoLinkIsFollowed)
{
    platform::ScriptedPrompt prompt;
    QTemporaryDir logDir;
    const QString log = QDir(logDir.path()).filePath(QStringLiteral("QVERR.LOG"));
    auto lineas = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                           : QStringList();
    };
    const QString otro = QDir(logDir.path()).filePath(QStringLiteral("otro.txt"));
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        int lineas;  // in the log after one box
    };
    // A file readable by everyone, as an older version left its log.
    auto legible = [](const QString& ruta, const QByteArray& texto) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0644), 0);
    };
    const Caso casos[] = {
        {"a new log", [] {}, 1},
        {"left 0644 by an older version", [&] { legible(log, "vieja\r\n"); }, 2},
        {"a symbolic link to another file",
         [&] {
             legible(otro, "ajeno\n");
             ASSERT_TRUE(QFile::link(otro, log));
         },
         0},
    };
    DB_Dll o;
    o.gLogErr = log;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(log);
        QFile::remove(otro);
        c.preparar();
        prompt.answers.enqueue(platform::vbIgnore);
        EXPECT_EQ(o.TratamientoErrores(platform::ErrorInfo{5, 0, "x", QString(), "s"}), 5);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(log).constData(), &st), 0);
        if (c.lineas == 0) {
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            QFile ajeno(otro);
            ASSERT_TRUE(ajeno.open(QIODevice::ReadOnly));
            EXPECT_EQ(ajeno.readAll(), "ajeno\n");
            ASSERT_EQ(::stat(QFile::encodeName(otro).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
            continue;
        }
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(lineas().size(), c.lineas);
    }
}
