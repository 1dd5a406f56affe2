/*
 * Holds four shared DB_Dll objects, each with its own getter, existence check and release.
 * textoMostrable masks connection-text passwords first, then the literal passwords of the given
 * object and of the main one. endProgramNow runs an installed hook when there is one, and
 * otherwise exits at once.
 */
#include "data/Globals.h"

#include "data/DB_Dll.h"
#include "data/DbTexts.h"

#include "platform/Shared.h"
#include "platform/ado/Connection.h"

#include <cstdlib>

namespace {

platform::Shared<DB_Dll> s_principal;
platform::Shared<DB_Dll> s_auxiliar;
platform::Shared<DB_Dll> s_consulta;
platform::Shared<DB_Dll> s_interno;

std::function<void()>& finPrograma()
{
    // Function-local static: it is built on first use, whatever the order in which globals start.
    static std::function<void()> f;
    return f;
}

} // namespace

DB_Dll* g_DB_Dll() { return &s_principal.get(); }
DB_Dll* g_DB_Auxiliar() { return &s_auxiliar.get(); }
DB_Dll* g_DB_DllConsulta() { return &s_consulta.get(); }
DB_Dll* g_DB_DllInterno() { return &s_interno.get(); }

bool hasDB_Dll() { return s_principal.exists(); }
bool hasDB_Auxiliar() { return s_auxiliar.exists(); }
bool hasDB_DllConsulta() { return s_consulta.exists(); }
bool hasDB_DllInterno() { return s_interno.exists(); }

void releaseDB_Dll() { s_principal.release(); }
void releaseDB_Auxiliar() { s_auxiliar.release(); }
void releaseDB_DllConsulta() { s_consulta.release(); }
void releaseDB_DllInterno() { s_interno.release(); }

QString textoMostrable(const QString& texto, const DB_Dll* propio)
{
    QString s = dbtexts::sinClave(texto);
    auto quitar = [&s](const QString& clave) { s = platform::maskSecret(s, clave); };
    if (propio)
        quitar(propio->gUserPassWord);
    // Checked first, because g_DB_Dll() would create the main object just to read its password.
    if (hasDB_Dll())
        quitar(g_DB_Dll()->gUserPassWord);
    return s;
}

void endProgramNow()
{
    // An installed hook runs instead of exiting; when it returns, this call returns too.
    if (finPrograma()) {
        finPrograma()();
        return;
    }
    // At once: no window is closed and no shutdown step runs.
    std::_Exit(0);
}

void setEndProgramNow(std::function<void()> f) { finPrograma() = std::move(f); }
