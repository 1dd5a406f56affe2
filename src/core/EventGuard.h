#pragma once
// No error may leave an event handler: Qt ends the process when one does. The
// application object hands every event through the guard; an error a handler
// lets escape goes to the common error box under the handler's name, and every
// answer keeps the program running: Retry delivers the event once more, any
// other answer drops it.

#include <QApplication>
#include <QString>

#include <functional>

class QEvent;
class QObject;

namespace core {

// Runs `entregar` (the delivery of `evento` to `receptor`); its result, or
// false when the event was dropped after an error.
bool entregarProtegido(QObject* receptor, QEvent* evento, const std::function<bool()>& entregar);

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
