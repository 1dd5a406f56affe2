#pragma once
// A stand-in for the desktop's opener, xdg-open, first on PATH for the holder's
// lifetime: a script in its own temporary folder that notes the file it was
// handed and then runs `ending` ("exit 0" opens the file, "exit 1" is a desktop
// with no program for it). Missing puts no xdg-open on PATH at all. With it the
// program's own opener code runs, as on a clerk's desktop.

#include "common/ScopedEnv.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

class StandInOpener {
public:
    static constexpr const char* Missing = nullptr;

    // The desktops an export meets: one that opens the file, one with no program for its
    // type, and one with no opener at all.
    struct Desktop {
        const char* name;
        const char* ending;  // what the stand-in runs after noting the file; Missing: no opener
        bool opens;
    };
    static constexpr Desktop desktops[] = {
        {"opens", "exit 0", true}, {"no program for it", "exit 1", false}, {"no opener", Missing, false}};

    explicit StandInOpener(const char* ending) : m_path("PATH", folderWithOpener(ending)) {}

    // Runs body(desktop, opener) once per desktop above, with the prompt handing files
    // to the opener and its record cleared.
    template <typename F>
    static void forEachDesktop(platform::ScriptedPrompt& prompt, F body)
    {
        prompt.desktopOpener = true;
        for (const Desktop& d : desktops) {
            SCOPED_TRACE(d.name);
            StandInOpener opener(d.ending);
            prompt.seen.clear();
            prompt.documentsEnded = 0;
            body(d, opener);
        }
    }

    // The file the opener was handed; empty when it never ran.
    QString handedFile() const
    {
        QFile f(m_dir.filePath(QStringLiteral("handed")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    // Lets the event loop run until `done` holds: the opener's end is seen through the
    // process's signals. A minute and a half, for a machine under load.
    template <typename F>
    static bool waitFor(F done)
    {
        const bool ok = QTest::qWaitFor(done, 90000);
        // Anything the same end posted after it (a second answer) is delivered too.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return ok;
    }

private:
    QString folderWithOpener(const char* ending)
    {
        // Only this folder on PATH: no other xdg-open can be found.
        if (!ending)
            return m_dir.path();
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        if (script.open(QIODevice::WriteOnly)) {
            // Shell built-ins only: PATH holds no other folder.
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >\"${0%/*}/handed\"\n");
            script.write(ending);
            script.write("\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        return m_dir.path();
    }

    // A folder of its own where a script can run: the temporary folder, unless that is mounted
    // without the right to run programs (as /dev/shm often is), then beside the test program.
    static QString folderTemplate()
    {
        struct statvfs fs {};
        const QString tmp = QDir::tempPath();
        const bool runnable = statvfs(QFile::encodeName(tmp).constData(), &fs) != 0 || !(fs.f_flag & ST_NOEXEC);
        const QString parent = runnable ? tmp : QCoreApplication::applicationDirPath();
        return parent + QStringLiteral("/opener-XXXXXX");
    }

    QTemporaryDir m_dir{folderTemplate()};
    ScopedEnv m_path;
};
