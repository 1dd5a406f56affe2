#include "core/EventGuard.h"

#include "core/ErrorHandler.h"
#include "platform/Steps.h"

#include <QEvent>
#include <QMetaEnum>
#include <QPointer>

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
    return nombre + QLatin1Char('_') + (tipo ? QString::fromLatin1(tipo) : QString::number(evento ? evento->type() : 0));
}

bool entregarProtegido(QObject* receptor, QEvent* evento, const std::function<bool()>& entregar)
{
    bool resultado = false;
    // The failing handler, or what runs while the box is up, may delete the
    // receiver: it is then neither named nor handed the event again.
    const QPointer<QObject> vivo(receptor);
    // The handler's name is worked out only when one fails: this runs for every event.
    platform::Steps pasos(QString(), [&](const platform::ErrorInfo& e, const QString&) {
        return ModGlobal_ManejarError(e, std::nullopt, rutinaDelEvento(vivo.data(), evento));
    });
    pasos.run([&] {
        if (receptor && !vivo)
            return;
        try {
            resultado = entregar();
        } catch (const std::exception&) {
            throw;
        } catch (...) {
            // Something that is no std::exception still reaches the operator, as an error of its own.
            throw std::runtime_error("Error no identificado en el manejo de un evento");
        }
    });
    // A dropped event is one no handler took.
    return resultado;
}

bool GuardedApplication::notify(QObject* receptor, QEvent* evento)
{
    return entregarProtegido(receptor, evento, [&] { return QApplication::notify(receptor, evento); });
}

} // namespace core
