#include "core/Dll_Display.h"

#include <memory>

namespace {
std::unique_ptr<Dll_Display>& instance()
{
    static std::unique_ptr<Dll_Display> display;
    return display;
}
} // namespace

Dll_Display& g_Dll_Display()
{
    if (!instance())
        instance() = std::make_unique<Dll_Display>();
    return *instance();
}

bool g_Dll_DisplayExists()
{
    return static_cast<bool>(instance());
}

void g_Dll_DisplayRelease()
{
    instance().reset();
}
