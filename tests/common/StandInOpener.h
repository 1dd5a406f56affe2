#pragma once
// A stand-in for the desktop's opener, xdg-open, first on PATH for the holder's
// lifetime: a script in its own temporary folder that notes the file it was
// handed and then runs `fin` ("exit 0" opens the file, "exit 1" is a desktop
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
    struct Escritorio {
        const char* nombre;
        const char* fin;
        bool abre;
    };
    static constexpr Escritorio escritorios[] = {
        {"opens", "exit 0", true}, {"no program for it", "exit 1", false}, {"no opener", Missing, false}};

    explicit StandInOpener(const char* fin) : m_path("PATH", carpetaConOpener(fin)) {}

    // Runs cuerpo(escritorio, opener) once per desktop above, with the prompt handing files
    // to the opener and its record cleared.
    template <typename F>
    static void enCadaEscritorio(platform::ScriptedPrompt& prompt, F cuerpo)
    {
        prompt.desktopOpener = true;
        for (const Escritorio& e : escritorios) {
            SCOPED_TRACE(e.nombre);
            StandInOpener opener(e.fin);
            prompt.seen.clear();
            prompt.documentsEnded = 0;
            cuerpo(e, opener);
        }
    }

    // The file the opener was handed; empty when it never ran.
    QString abierto() const
    {
        QFile f(m_dir.filePath(QStringLiteral("abierto")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    // Lets the event loop run until `listo` holds: the opener's end is seen through the
    // process's signals. A minute and a half, for a machine under load.
    template <typename F>
    static bool esperar(F listo)
    {
        const bool ok = QTest::qWaitFor(listo, 90000);
        // Anything the same end posted after it (a second answer) is delivered too.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return ok;
    }

private:
    QString carpetaConOpener(const char* fin)
    {
        // Only this folder on PATH: no other xdg-open can be found.
        if (!fin)
            return m_dir.path();
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        if (script.open(QIODevice::WriteOnly)) {
            // Shell built-ins only: PATH holds no other folder.
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >\"${0%/*}/abierto\"\n");
            script.write(fin);
            script.write("\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        return m_dir.path();
    }

    // A folder of its own where a script can run: the temporary folder, unless that is mounted
    // without the right to run programs (as /dev/shm often is), then beside the test program.
    static QString plantilla()
    {
        struct statvfs fs {};
        const QString tmp = QDir::tempPath();
        const bool ejecutable = statvfs(QFile::encodeName(tmp).constData(), &fs) != 0 || !(fs.f_flag & ST_NOEXEC);
        const QString carpeta = ejecutable ? tmp : QCoreApplication::applicationDirPath();
        return carpeta + QStringLiteral("/opener-XXXXXX");
    }

    QTemporaryDir m_dir{plantilla()};
    ScopedEnv m_path;
};
