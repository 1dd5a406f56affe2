// The errors the layer reports itself: its state errors, which no engine
// reports, and the entry for the embedded engine's handle (each engine's own
// mapping is its driver's `describe`, EngineDriver.cpp).

#include "platform/ado/AdoInternal.h"
#include "platform/ado/EngineDriver.h"

namespace platform::detail {

// Built through `EngineDriver::of`, so it needs no open connection; the handle may be null, and
// then only the result code rc is described.
ErrorInfo sqliteError(sqlite3* db, int rc) { return EngineDriver::of(Engine::Sqlite).describe({db, rc}); }

// Number is kept as given and Source is "ADODB.Connection" for every number; each number the
// switch knows gets its own operator text.
ErrorInfo stateError(long number)
{
    ErrorInfo e;
    e.Number = number;
    e.Source = QStringLiteral("ADODB.Connection");
    // The cases are the layer's own state numbers, which no engine reports; engine errors go
    // through a driver's `describe` instead.
    switch (number) {
    case adoerr::ObjectClosed:
        e.Description = QStringLiteral("La operación no está permitida con el objeto cerrado.");
        break;
    case adoerr::ObjectOpen:
        e.Description = QStringLiteral("La operación no está permitida con el objeto abierto.");
        break;
    case adoerr::ConnectionClosed:
        e.Description = QStringLiteral("La conexión no puede usarse para esta operación: está cerrada o no es válida en este contexto.");
        break;
    case adoerr::CloseDuringEdit:
        e.Description = QStringLiteral("La operación no está permitida en este contexto.");
        break;
    case ErrItemNotFound:
        e.Description = QStringLiteral("No se encuentra en la colección un elemento con el nombre o el número pedido.");
        break;
    case ErrNotSupported:
        e.Description = QStringLiteral("El conjunto de registros no admite modificaciones: lo impide el proveedor o el tipo de bloqueo elegido.");
        break;
    case ErrNoCurrentRecord:
        e.Description = QStringLiteral("No hay registro actual (el cursor está antes del primero o después del último, o el registro fue borrado) y la operación lo necesita.");
        break;
    // Any other number still yields an ErrorInfo with that number and a generic text, so a caller
    // never receives an empty description.
    default:
        e.Description = QStringLiteral("La operación falló.");
        break;
    }
    return e;
}

} // namespace platform::detail
