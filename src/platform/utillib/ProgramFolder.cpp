/*
 * Returns the folder the program's files are read from: SM_PROGRAM_DIR made absolute, else the
 * executable's folder, else the working folder.
 */
#include "platform/utillib/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString programFolder()
{
    const QString fromEnv = qEnvironmentVariable("SM_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

} // namespace platform
