#include "platform/utillib/LibSistema.h"

#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform {

QString LibSistema::NombreEquipo() const
{
    return QSysInfo::machineHostName();
}

QString LibSistema::NombreUsuarioSistema() const
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        if (const passwd* pw = ::getpwuid(::geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    }
    return name;
}

QString LibSistema::CarpetaTemporal() const
{
    // The operator's own folder, not the station's shared /tmp: what the program leaves
    // there (the error log) is read by nobody else, and nobody else can plant a file there.
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath() + QStringLiteral("/.cache");
    carpeta += QStringLiteral("/stockminmax");
    if (!QFileInfo::exists(carpeta) && QDir().mkpath(carpeta))
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return carpeta;
}

void LibSistema::AbrirDocumento(qintptr window, const QString& operation, const QString& file,
                                const QString& parameters, const QString& folder, int showMode,
                                std::function<void(bool opened)> onFinished) const
{
    Q_UNUSED(window);
    Q_UNUSED(operation);
    Q_UNUSED(parameters);
    Q_UNUSED(folder);
    Q_UNUSED(showMode);
    prompt().OpenDocument(file, std::move(onFinished));
}

} // namespace platform
