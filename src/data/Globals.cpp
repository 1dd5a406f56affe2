#include "data/Globals.h"

#include "data/DB_Dll.h"
#include "data/DbTexts.h"

#include <cstdlib>
#include <memory>

bool g_SS_Confidencialidad = false;

namespace {

enum Objeto { Principal, Auxiliar, Consulta, Interno, CantidadObjetos };

// Destroyed at exit in reverse order: the main object, which the others consult, goes last.
std::unique_ptr<DB_Dll>& slot(Objeto o)
{
    static std::unique_ptr<DB_Dll> objetos[CantidadObjetos];
    return objetos[o];
}

DB_Dll* obtener(Objeto o)
{
    if (!slot(o))
        slot(o) = std::make_unique<DB_Dll>();
    return slot(o).get();
}

// The slot is emptied before the object goes, so that code running while it closes
// its connection never reaches a half-destroyed instance.
void soltar(Objeto o) { std::unique_ptr<DB_Dll> old = std::move(slot(o)); }

std::function<void()>& finPrograma()
{
    static std::function<void()> f;
    return f;
}

} // namespace

DB_Dll* g_DB_Dll() { return obtener(Principal); }
DB_Dll* g_DB_Auxiliar() { return obtener(Auxiliar); }
DB_Dll* g_DB_DllConsulta() { return obtener(Consulta); }
DB_Dll* g_DB_DllInterno() { return obtener(Interno); }

bool hasDB_Dll() { return slot(Principal) != nullptr; }
bool hasDB_Auxiliar() { return slot(Auxiliar) != nullptr; }
bool hasDB_DllConsulta() { return slot(Consulta) != nullptr; }
bool hasDB_DllInterno() { return slot(Interno) != nullptr; }

void releaseDB_Dll() { soltar(Principal); }
void releaseDB_Auxiliar() { soltar(Auxiliar); }
void releaseDB_DllConsulta() { soltar(Consulta); }
void releaseDB_DllInterno() { soltar(Interno); }

QString textoMostrable(const QString& texto, const DB_Dll* propio)
{
    QString s = dbtexts::sinClave(texto);
    auto quitar = [&s](const QString& clave) {
        // A very short password would blank out ordinary words of the message.
        if (clave.size() >= 3)
            s.replace(clave, QStringLiteral("****"));
    };
    if (propio)
        quitar(propio->gUserPassWord);
    if (hasDB_Dll())
        quitar(g_DB_Dll()->gUserPassWord);
    return s;
}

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
