/*
 * Keeps the program-wide prompt as a non-owning pointer to an installed prompt, falling back to a
 * QtPrompt created on first use. It also builds the Spanish start-failure message and the
 * program's source name.
 */
#include "platform/ui/Prompt.h"

#include "platform/ui/QtPrompt.h"

namespace platform {

namespace {
Prompt* g_installed = nullptr;

QtPrompt& defaultPrompt()
{
    static QtPrompt instance;
    return instance;
}
} // namespace

QString startFailureText(const QString& program, bool missing)
{
    return QStringLiteral("No se puede iniciar el programa %1: %2.")
        .arg(program, missing ? QStringLiteral("el archivo no existe") : QStringLiteral("no se puede ejecutar"));
}

QString programSource() { return QStringLiteral("stockminmax"); }

Prompt& prompt()
{
    return g_installed ? *g_installed : defaultPrompt();
}

void setPrompt(Prompt* p)
{
    g_installed = p;
}

} // namespace platform
