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

Prompt& prompt()
{
    return g_installed ? *g_installed : defaultPrompt();
}

void setPrompt(Prompt* p)
{
    g_installed = p;
}

} // namespace platform
