#pragma once
// Every folder the saved-connections file, its cipher key and the desktop
// launcher may live in, inside one temporary folder, for the holder's lifetime.

#include "common/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

struct UserFolders {
    QTemporaryDir dir;
    ScopedEnv datos{"XDG_DATA_HOME", dir.filePath(QStringLiteral("datos"))};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config"))};
    ScopedEnv programa{"SM_PROGRAM_DIR", dir.filePath(QStringLiteral("programa"))};
    ScopedEnv clave{"SM_KEY_FILE", dir.filePath(QStringLiteral("clave/stockminmax.key"))};

    UserFolders() { QDir().mkpath(dir.filePath(QStringLiteral("programa"))); }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};
