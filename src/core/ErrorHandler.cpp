#include "core/ErrorHandler.h"

#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "platform/utillib/Globals.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace core {

QString errorLogFolder()
{
    QString folder;
    if (!qEnvironmentVariable("TEMP").isEmpty())
        folder = qEnvironmentVariable("TMP").trimmed();
    // A folder every user may write into (TMP=/tmp) is no place for the log: the operator's
    // own temporary folder takes it.
    if (folder.isEmpty() || QFileInfo(folder).permission(QFileDevice::WriteOther))
        folder = platform::g_LibSistema().CarpetaTemporal();
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace core

int ModGlobal_ManejarError(const platform::ErrorInfo& objeto, std::optional<int> botones,
                           const std::optional<QString>& rutina)
{
    if (objeto.Number == 0)
        return 0;
    // A password never reaches the operator's box or the log.
    const QString message = dbtexts::mensajeError(objeto.Number, textoMostrable(objeto.Description));
    const QString routinePart = rutina ? QStringLiteral(" - ") + *rutina : QString();
    const QString title = objeto.Source + routinePart + QStringLiteral(" Aviso al operador!!! - 2 ");
    const int answer = platform::prompt().MsgBox(message, botones.value_or(18), title);
    // The data layer's log line; a routine given as a null text still counts as given.
    dbtexts::agregarLineaLog(core::errorLogFolder() + QStringLiteral("QVERR.LOG"),
                             dbtexts::lineaLog(QDateTime::currentDateTime(),
                                               rutina ? (rutina->isNull() ? QStringLiteral("") : *rutina) : QString(),
                                               message, answer));
    return answer;
}

int ModGlobal_ManejarError(const std::exception& objeto, std::optional<int> botones, const std::optional<QString>& rutina)
{
    return ModGlobal_ManejarError(platform::errorInfoOf(objeto), botones, rutina);
}
