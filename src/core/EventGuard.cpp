/*
 * Names and reports errors that escape Qt event handlers. GuardedApplication::notify passes every
 * delivery through entregarProtegido, which calls avisarFalloDelEvento when an error escapes. That
 * function builds the routine name with rutinaDelEvento and hands the error to
 * ModGlobal_ManejarError.
 */
#include "core/EventGuard.h"

#include "core/ErrorHandler.h"
#include "platform/ui/Prompt.h"

#include <QEvent>
#include <QMetaEnum>

#include <stdexcept>

namespace core {

QString rutinaDelEvento(const QObject* receptor, const QEvent* evento)
{
    QString nombre;
    if (receptor) {
        nombre = receptor->objectName();
        if (nombre.isEmpty())
            nombre = QString::fromLatin1(receptor->metaObject()->className());
    }
    const char* tipo = evento ? QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type()) : nullptr;
    // A type that Qt's QEvent::Type enum has no key for is written as its number, e.g. custom type
    // 1001 gives "Name_1001". A null event gives "_0" after the name, and a null receiver leaves
    // the name empty.
    return nombre + QLatin1Char('_') + (tipo ? QString::fromLatin1(tipo) : QString::number(evento ? evento->type() : 0));
}

void avisarFalloDelEvento(const QObject* receptor, const QEvent* evento, const std::exception_ptr& error)
{
    const QString rutina = rutinaDelEvento(receptor, evento);
    constexpr int kSoloAceptar = platform::msgstyle::OKOnly + platform::msgstyle::Critical;
    try {
        // Rethrowing is how the stored error's type is learned, so a std::exception reaches the
        // box with its own text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ModGlobal_ManejarError(e, kSoloAceptar, rutina);
    } catch (...) {
        // Something that is no std::exception still reaches the operator, as an error of its own.
        ModGlobal_ManejarError(std::runtime_error("Error no identificado en el manejo de un evento"), kSoloAceptar,
                               rutina);
    }
}

bool GuardedApplication::notify(QObject* receptor, QEvent* evento)
{
    return entregarProtegido(receptor, evento, [&] { return QApplication::notify(receptor, evento); });
}

} // namespace core
