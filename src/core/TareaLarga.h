#pragma once
// A task that lets events run while it works (an export, a page load, a
// search, a fill-down) holds a TareaLarga for its span. A close of the window
// that arrives meanwhile comes from inside the task's own event processing,
// and the shutdown would release what the task is still using: the close asks
// every task under way to stop as its own cancel does, and is carried out from
// the event loop once the last one has returned.
//
//   core::TareaLarga tarea([this] { m_cancelar = true; });  // the loop reads the flag
//
//   // the window's closeEvent:
//   if (core::TareaLarga::enCurso()) {
//       core::TareaLarga::cancelarTodas([w = QPointer(this)] { if (w) w->close(); });
//       event->ignore();
//       return;
//   }

#include <functional>

namespace core {

class TareaLarga {
public:
    // cancelar: what the task's own cancel does (set the flag its loop reads).
    explicit TareaLarga(std::function<void()> cancelar);
    ~TareaLarga();
    TareaLarga(const TareaLarga&) = delete;
    TareaLarga& operator=(const TareaLarga&) = delete;

    // A task is under way.
    static bool enCurso();
    // Cancels every task under way, and every task that starts before they
    // have all returned; then runs despues from the event loop (at once, from
    // the event loop, when none is under way). A later call replaces despues.
    static void cancelarTodas(std::function<void()> despues);

private:
    std::function<void()> m_cancelar;
};

} // namespace core
