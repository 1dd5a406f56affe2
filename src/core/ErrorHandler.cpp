#include "core/ErrorHandler.h"

#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Steps.h"
#include "platform/utillib/Globals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace core {

QString errorLogFolder()
{
    QString folder;
    if (!qEnvironmentVariable("TEMP").isEmpty())
        folder = qEnvironmentVariable("TMP").trimmed();
    if (folder.isEmpty())
        folder = platform::g_LibSistema().CarpetaTemporal();
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString answerWord(int answer)
{
    return dbtexts::palabraRespuesta(answer);
}

QString errorLogLine(const QDateTime& when, const std::optional<QString>& rutina, const QString& message, int answer)
{
    return dbtexts::lineaLog(when, rutina ? (rutina->isNull() ? QStringLiteral("") : *rutina) : QString(), message, answer);
}

bool appendErrorLogLine(const QString& file, const QString& line)
{
    return dbtexts::agregarLineaLog(file, line);
}

} // namespace core

int ModGlobal_ManejarError(const platform::ErrorInfo& objeto, std::optional<int> botones,
                           const std::optional<QString>& rutina)
{
    if (objeto.Number == 0)
        return 0;
    QString description = dbtexts::sinClave(objeto.Description).trimmed();
    // A password never reaches the operator's box or the log.
    if (hasDB_Dll()) {
        const QString pwd = g_DB_Dll()->gUserPassWord;
        if (pwd.size() >= 3)
            description.replace(pwd, QStringLiteral("****"));
    }
    const QString message =
        QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(objeto.Number) + QStringLiteral(") ") + description;
    const QString routinePart = rutina ? QStringLiteral(" - ") + *rutina : QString();
    const QString title = objeto.Source + routinePart + QStringLiteral(" Aviso al operador!!! - 2 ");
    const int answer = platform::prompt().MsgBox(message, botones.value_or(18), title);
    core::appendErrorLogLine(core::errorLogFolder() + QStringLiteral("QVERR.LOG"),
                             core::errorLogLine(QDateTime::currentDateTime(), rutina, message, answer));
    return answer;
}

int ModGlobal_ManejarError(const std::exception& objeto, std::optional<int> botones, const std::optional<QString>& rutina)
{
    return ModGlobal_ManejarError(platform::errorInfoOf(objeto), botones, rutina);
}
