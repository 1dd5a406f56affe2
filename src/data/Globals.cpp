#include "data/Globals.h"

#include "data/DB_Dll.h"

#include <cstdlib>
#include <memory>

bool g_SS_Confidencialidad = false;

namespace {

std::unique_ptr<DB_Dll>& slotDB_Dll()
{
    static std::unique_ptr<DB_Dll> p;
    return p;
}
std::unique_ptr<DB_Dll>& slotAuxiliar()
{
    static std::unique_ptr<DB_Dll> p;
    return p;
}
std::unique_ptr<DB_Dll>& slotConsulta()
{
    static std::unique_ptr<DB_Dll> p;
    return p;
}
std::unique_ptr<DB_Dll>& slotInterno()
{
    static std::unique_ptr<DB_Dll> p;
    return p;
}

DB_Dll* obtener(std::unique_ptr<DB_Dll>& slot)
{
    if (!slot)
        slot = std::make_unique<DB_Dll>();
    return slot.get();
}

std::function<void()>& finPrograma()
{
    static std::function<void()> f;
    return f;
}

} // namespace

DB_Dll* g_DB_Dll() { return obtener(slotDB_Dll()); }
DB_Dll* g_DB_Auxiliar() { return obtener(slotAuxiliar()); }
DB_Dll* g_DB_DllConsulta() { return obtener(slotConsulta()); }
DB_Dll* g_DB_DllInterno() { return obtener(slotInterno()); }

bool hasDB_Dll() { return slotDB_Dll() != nullptr; }
bool hasDB_Auxiliar() { return slotAuxiliar() != nullptr; }
bool hasDB_DllConsulta() { return slotConsulta() != nullptr; }
bool hasDB_DllInterno() { return slotInterno() != nullptr; }

// The slot is emptied before the object goes, so that code running while it closes
// its connection never reaches a half-destroyed instance.
void releaseDB_Dll() { std::unique_ptr<DB_Dll> old = std::move(slotDB_Dll()); }
void releaseDB_Auxiliar() { std::unique_ptr<DB_Dll> old = std::move(slotAuxiliar()); }
void releaseDB_DllConsulta() { std::unique_ptr<DB_Dll> old = std::move(slotConsulta()); }
void releaseDB_DllInterno() { std::unique_ptr<DB_Dll> old = std::move(slotInterno()); }

void endProgramNow()
{
    if (finPrograma()) {
        finPrograma()();
        return;
    }
    // At once: no window is closed and no shutdown step runs.
    std::_Exit(0);
}

void setEndProgramNow(std::function<void()> f) { finPrograma() = std::move(f); }
