#include "platform/utillib/LibSistema.h"

#include "platform/ui/Prompt.h"

#include <QDir>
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
    return QDir::tempPath();
}

bool LibSistema::AbrirDocumento(qintptr window, const QString& operation, const QString& file,
                                const QString& parameters, const QString& folder, int showMode) const
{
    Q_UNUSED(window);
    Q_UNUSED(operation);
    Q_UNUSED(parameters);
    Q_UNUSED(folder);
    Q_UNUSED(showMode);
    return prompt().OpenDocument(file);
}

} // namespace platform
