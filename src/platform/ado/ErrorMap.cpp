// Mapping of the engines' error codes to ADO's numbers.

#include "platform/ado/AdoInternal.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace platform::detail {

namespace {
const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
const QString kSqliteSource = QStringLiteral("SQLite");

// The engine's failures of a query's text: a table, view or column the database lacks, or
// a text the engine cannot read. Their messages are the only tell.
bool missingObject(const QString& msg)
{
    return msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view"));
}
bool missingColumn(const QString& msg) { return msg.startsWith(QLatin1String("no such column")); }
bool syntaxError(const QString& msg)
{
    return msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))
           || msg.contains(QLatin1String("unrecognized token"));
}

// What the operator is told of the engine's common failures; the engine's own text follows
// for the record. Empty: the engine's text alone.
QString operatorText(int primary, const QString& msg)
{
    switch (primary) {
    case SQLITE_ERROR:
        if (missingObject(msg))
            return QStringLiteral("La tabla o vista que pide la consulta no existe en la base de datos.");
        if (missingColumn(msg))
            return QStringLiteral("Una columna que pide la consulta no existe en la base de datos.");
        if (syntaxError(msg))
            return QStringLiteral("La consulta tiene un error de sintaxis.");
        return {};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de datos está bloqueada por otro puesto y no se liberó a tiempo; "
                              "intente nuevamente en unos momentos.");
    case SQLITE_FULL:
        return QStringLiteral("El disco de la base de datos está lleno: libere espacio e intente nuevamente.");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("El archivo de la base de datos no es una base de datos o está dañado.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos es de solo lectura: el programa no puede escribir en ella.");
    case SQLITE_PERM:
        return QStringLiteral("No hay permiso para escribir en la base de datos.");
    case SQLITE_IOERR:
        return QStringLiteral("Error de lectura o escritura en el disco de la base de datos.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir el archivo de la base de datos.");
    default:
        return {};
    }
}
} // namespace

ErrorInfo sqliteError(sqlite3* db, int rc)
{
    ErrorInfo e;
    // The provider in use: the embedded engine.
    e.Source = kSqliteSource;
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const int primary = (ext ? ext : rc) & 0xff;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString told = operatorText(primary, msg);
    e.Description = told.isEmpty() ? msg : told + QStringLiteral(" (") + msg + QLatin1Char(')');
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (msg == QLatin1String(kNumericOverflow)) {
            e.Number = ErrTruncation;  // the provider's data-overflow error
            e.NativeError = adoerr::NativeOverflow;
            e.SQLState = QStringLiteral("22003");
            break;
        }
        e.Number = adoerr::Constraint;
        e.SQLState = QStringLiteral("23000");
        e.NativeError = (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY ||
                         ext == SQLITE_CONSTRAINT_ROWID)
                            ? adoerr::NativeDuplicateKey
                            : adoerr::NativeConstraint;
        break;
    case SQLITE_TOOBIG:
        e.Number = ErrTruncation;
        e.NativeError = adoerr::NativeTruncation;
        e.SQLState = QStringLiteral("22001");
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
        e.Number = adoerr::Generic;
        e.SQLState = QStringLiteral("08001");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        e.Number = adoerr::Generic;
        e.SQLState = QStringLiteral("HYT00");
        break;
    case SQLITE_ERROR:
        if (missingObject(msg)) {
            e.Number = adoerr::MissingObject;
            e.NativeError = 208;
            e.SQLState = QStringLiteral("42S02");
        } else if (missingColumn(msg)) {
            e.Number = adoerr::CommandError;
            e.NativeError = 207;
            e.SQLState = QStringLiteral("42S22");
        } else {
            e.Number = adoerr::CommandError;
            e.NativeError = syntaxError(msg) ? 102 : 0;
            e.SQLState = QStringLiteral("42000");
        }
        break;
    default:
        e.Number = adoerr::Generic;
        e.SQLState = QStringLiteral("HY000");
        break;
    }
    return e;
}

ErrorInfo odbcError(const QSqlError& err)
{
    ErrorInfo e;
    e.Source = kSource;
    e.Description = err.text().trimmed();
    // QODBC joins the native codes of several diagnostics with ";"; the first one counts.
    const QString nativeText = err.nativeErrorCode().section(QLatin1Char(';'), 0, 0).trimmed();
    bool ok = false;
    const long native = nativeText.toLong(&ok);
    e.NativeError = ok ? native : 0;
    static const QRegularExpression stateRe(QStringLiteral("\\b([0-9A-Z]{2}[0-9A-Z]{3})\\b(?=\\]|:| )"));
    static const QRegularExpression stateClassRe(QStringLiteral("^[0-9]{2}|^HY|^IM"));
    const QRegularExpressionMatch m = stateRe.match(err.driverText());
    if (m.hasMatch() && m.captured(1).contains(stateClassRe))
        e.SQLState = m.captured(1);

    switch (e.NativeError) {
    case 2627:
    case 2601:
    case 547:
    case 515:
        e.Number = adoerr::Constraint;
        e.SQLState = QStringLiteral("23000");
        break;
    case 8152:
        e.Number = ErrTruncation;
        e.SQLState = QStringLiteral("22001");
        break;
    case 208:
        e.Number = adoerr::MissingObject;
        e.SQLState = QStringLiteral("42S02");
        break;
    case 102:
    case 156:
    case 207:
        e.Number = adoerr::CommandError;
        e.SQLState = QStringLiteral("42000");
        break;
    default:
        if (err.type() == QSqlError::ConnectionError || e.SQLState.startsWith(QLatin1String("08"))) {
            e.Number = adoerr::Generic;
            if (e.SQLState.isEmpty())
                e.SQLState = QStringLiteral("08001");
        } else if (err.type() == QSqlError::StatementError) {
            e.Number = adoerr::CommandError;
        } else {
            e.Number = adoerr::Generic;
        }
        break;
    }
    return e;
}

ErrorInfo stateError(long number)
{
    ErrorInfo e;
    e.Number = number;
    e.Source = QStringLiteral("ADODB.Connection");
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
    default:
        e.Description = QStringLiteral("La operación falló.");
        break;
    }
    return e;
}

} // namespace platform::detail
