#include "core/CoreSettings.h"

#include "platform/utillib/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {

namespace {
QString setting(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}
} // namespace

QString programFolder()
{
    QString dir = QDir::fromNativeSeparators(platform::programFolder());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString auxDatabaseName() { return setting("SM_AUX_DB_NAME", QStringLiteral("RA_REVIZEROVURA")); }
QString auxDatabaseUser() { return setting("SM_AUX_DB_USER", QStringLiteral("RA_REVIZEROVURA")); }
QString auxDatabasePassword() { return setting("SM_AUX_DB_PASSWORD", QStringLiteral("RA_REVIZEROVURA")); }

QString iniDefaultUser() { return setting("SM_INI_DEFAULT_USER", QStringLiteral("VerIdir")); }
QString iniDefaultPassword() { return setting("SM_INI_DEFAULT_PASSWORD", QStringLiteral("pardelo")); }

QString executableName()
{
    if (!QCoreApplication::instance())
        return QStringLiteral("stockminmax");
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace core
