#include "core/TareaLarga.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace core {

namespace {
std::vector<TareaLarga*> s_enCurso;
std::function<void()> s_despues;  // pending until the last task has returned

void despuesDesdeElBucle()
{
    // Posted: the task's callers are still on the stack when it returns.
    if (s_despues && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [accion = std::exchange(s_despues, {})] { accion(); });
}
} // namespace

TareaLarga::TareaLarga(std::function<void()> cancelar) : m_cancelar(std::move(cancelar))
{
    // The window is closing: this task ends at once. Cancelled before it is
    // registered, so a cancel that fails leaves no task behind that never returns.
    if (s_despues && m_cancelar)
        m_cancelar();
    s_enCurso.push_back(this);
}

TareaLarga::~TareaLarga()
{
    s_enCurso.erase(std::remove(s_enCurso.begin(), s_enCurso.end(), this), s_enCurso.end());
    if (s_enCurso.empty())
        despuesDesdeElBucle();
}

bool TareaLarga::enCurso()
{
    return !s_enCurso.empty();
}

void TareaLarga::cancelarTodas(std::function<void()> despues)
{
    s_despues = std::move(despues);
    // A task's cancel may end another task: go over a copy.
    const std::vector<TareaLarga*> tareas = s_enCurso;
    for (TareaLarga* t : tareas) {
        if (t->m_cancelar && std::find(s_enCurso.begin(), s_enCurso.end(), t) != s_enCurso.end())
            t->m_cancelar();
    }
    if (s_enCurso.empty())
        despuesDesdeElBucle();
}

} // namespace core
