/*
 * Reads run-wide settings from environment variables. A plain setting falls back to a fixed
 * default, while a credential falls back to the [Credenciales] section of "stockminmax.conf" read
 * through LibIni, and is empty when neither has it. An environment variable set to an empty text
 * counts as unset in both cases.
 */
#include "core/CoreSettings.h"

#include "platform/utillib/LibIni.h"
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

// A credential: the environment first, then the site's settings file. No
// credential is compiled into the program.
QString credential(const char* name)
{
    const QString v = qEnvironmentVariable(name);
    if (!v.isEmpty())
        return v;
    return platform::LibIni().LeerValor(QStringLiteral("stockminmax.conf"), QStringLiteral("Credenciales"),
                                        QString::fromLatin1(name));
}
} // namespace

// The platform folder is turned to "/" separators and given a trailing "/", so callers can append
// file names directly, as in programFolder() + "stockminmax.conf".
QString programFolder()
{
    QString dir = QDir::fromNativeSeparators(platform::programFolder());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString auxDatabaseName() { return setting("SM_AUX_DB_NAME", QStringLiteral("RA_REVIZEROVURA")); }
QString auxDatabaseUser() { return credential("SM_AUX_DB_USER"); }
QString auxDatabasePassword() { return credential("SM_AUX_DB_PASSWORD"); }

QString iniDefaultUser() { return credential("SM_INI_DEFAULT_USER"); }
QString iniDefaultPassword() { return credential("SM_INI_DEFAULT_PASSWORD"); }

QString executableName()
{
    // Before a QCoreApplication exists there is no application path to read, so a fixed name is
    // returned instead.
    if (!QCoreApplication::instance())
        return QStringLiteral("stockminmax");
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace core
