#pragma once
// No error may leave an event handler: Qt ends the process when one does. The
// application object hands every event through the guard; an error a handler
// lets escape goes to the common error box under the handler's name, and the
// event is dropped. The box offers OK only: delivering the event again would
// repeat whatever the handler had already done before it failed (a value
// stored, a row appended), so going on without the event is the one safe answer.

#include <QApplication>
#include <QPointer>
#include <QString>

#include <exception>

class QEvent;
class QObject;

namespace core {

// The box for an error that escaped the handler of `evento`; `receptor` is
// null when the handler deleted its own receiver (it is then not named).
void avisarFalloDelEvento(const QObject* receptor, const QEvent* evento, const std::exception_ptr& error);

// Runs `entregar` (the delivery of `evento` to `receptor`); its result, or
// false when the event was dropped after an error. An event whose handler
// works costs a try and a guarded pointer, nothing else.
template <typename Entrega>
bool entregarProtegido(QObject* receptor, QEvent* evento, Entrega&& entregar)
{
    // A failing handler may delete its receiver: it is then not named.
    const QPointer<QObject> vivo(receptor);
    try {
        return entregar();
    } catch (...) {
        avisarFalloDelEvento(vivo.data(), evento, std::current_exception());
    }
    return false;
}

// The routine text of an event's handler: the receiver's object name (its
// class when it has none), "_" and the event's type, e.g. "CmdAceptar_KeyPress".
QString rutinaDelEvento(const QObject* receptor, const QEvent* evento);

// The program's application object.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receptor, QEvent* evento) override;
};

} // namespace core
