// Mapping of the engines' error codes and column types to ADO's numbers.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Field.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <sqlite3.h>

namespace platform::detail {

namespace {
const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
const QString kSqliteSource = QStringLiteral("SQLite");

// The engine's failures of a query's text: a table, view or column the database lacks, or
// a text the engine cannot read. Their messages are the only tell.
bool faltaObjeto(const QString& msg)
{
    return msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view"));
}
bool faltaColumna(const QString& msg) { return msg.startsWith(QLatin1String("no such column")); }
bool errorDeSintaxis(const QString& msg)
{
    return msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))
           || msg.contains(QLatin1String("unrecognized token"));
}

// What the operator is told of the engine's common failures; the engine's own text follows
// for the record. Empty: the engine's text alone.
QString textoDelMotor(int primary, const QString& msg)
{
    switch (primary) {
    case SQLITE_ERROR:
        if (faltaObjeto(msg))
            return QStringLiteral("La tabla o vista que pide la consulta no existe en la base de datos.");
        if (faltaColumna(msg))
            return QStringLiteral("Una columna que pide la consulta no existe en la base de datos.");
        if (errorDeSintaxis(msg))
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
    const QString texto = textoDelMotor(primary, msg);
    e.Description = texto.isEmpty() ? msg : texto + QStringLiteral(" (") + msg + QLatin1Char(')');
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
        if (faltaObjeto(msg)) {
            e.Number = adoerr::MissingObject;
            e.NativeError = 208;
            e.SQLState = QStringLiteral("42S02");
        } else if (faltaColumna(msg)) {
            e.Number = adoerr::CommandError;
            e.NativeError = 207;
            e.SQLState = QStringLiteral("42S22");
        } else {
            e.Number = adoerr::CommandError;
            e.NativeError = errorDeSintaxis(msg) ? 102 : 0;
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

int sizeFromDecl(const QString& decl)
{
    const int open = static_cast<int>(decl.indexOf(QLatin1Char('(')));
    if (open < 0)
        return 0;
    const int close = static_cast<int>(decl.indexOf(QLatin1Char(')'), open));
    const QString inner = decl.mid(open + 1, close < 0 ? -1 : close - open - 1).section(QLatin1Char(','), 0, 0).trimmed();
    bool ok = false;
    const int n = inner.toInt(&ok);
    return ok ? n : 0;
}

int adoTypeFromDecl(const QString& declIn)
{
    QString decl = declIn.trimmed().toUpper();
    const int paren = static_cast<int>(decl.indexOf(QLatin1Char('(')));
    if (paren >= 0)
        decl = decl.left(paren).trimmed();
    if (decl.isEmpty())
        return adtype::Empty;
    struct Entry { const char* name; int type; };
    static const Entry exact[] = {
        {"INT", adtype::Integer},         {"INTEGER", adtype::Integer},     {"SMALLINT", adtype::SmallInt},
        {"TINYINT", adtype::UnsignedTinyInt}, {"BIGINT", adtype::BigInt}, {"BIT", adtype::Boolean},
        {"BOOLEAN", adtype::Boolean},     {"FLOAT", adtype::Double},        {"DOUBLE", adtype::Double},
        {"DOUBLE PRECISION", adtype::Double}, {"REAL", adtype::Single},     {"MONEY", adtype::Currency},
        {"SMALLMONEY", adtype::Currency}, {"DECIMAL", adtype::Numeric},     {"NUMERIC", adtype::Numeric},
        {"DATETIME", adtype::DBTimeStamp}, {"SMALLDATETIME", adtype::DBTimeStamp}, {"DATETIME2", adtype::DBTimeStamp},
        {"TIMESTAMP", adtype::DBTimeStamp}, {"DATE", adtype::Date},        {"TIME", adtype::DBTime},
        {"CHAR", adtype::Char},           {"CHARACTER", adtype::Char},      {"NCHAR", adtype::WChar},
        {"VARCHAR", adtype::VarChar},     {"NVARCHAR", adtype::VarWChar},   {"TEXT", adtype::LongVarChar},
        {"NTEXT", adtype::LongVarWChar},  {"BLOB", adtype::VarBinary},      {"VARBINARY", adtype::VarBinary},
        {"BINARY", adtype::Binary},       {"IMAGE", adtype::VarBinary},     {"UNIQUEIDENTIFIER", adtype::Char},
    };
    for (const Entry& en : exact) {
        if (decl == QLatin1String(en.name))
            return en.type;
    }
    // SQLite's affinity rules for anything else
    if (decl.contains(QLatin1String("INT")))
        return adtype::Integer;
    if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("CLOB")) || decl.contains(QLatin1String("TEXT")))
        return adtype::VarWChar;
    if (decl.contains(QLatin1String("BLOB")))
        return adtype::VarBinary;
    if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA")) || decl.contains(QLatin1String("DOUB")))
        return adtype::Double;
    if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME")))
        return adtype::DBTimeStamp;
    return adtype::Numeric;
}

bool isTextType(int t)
{
    return t == adtype::Char || t == adtype::WChar || t == adtype::VarChar || t == adtype::VarWChar ||
           t == adtype::LongVarChar || t == adtype::LongVarWChar || t == adtype::BSTR;
}

int defaultSize(int t)
{
    switch (t) {
    case adtype::Boolean:
    case adtype::SmallInt:
        return 2;
    case adtype::Integer:
    case adtype::Single:
        return 4;
    case adtype::BigInt:
    case adtype::Double:
    case adtype::Currency:
    case adtype::Date:
        return 8;
    case adtype::UnsignedTinyInt:
    case adtype::TinyInt:
        return 1;
    case adtype::DBTimeStamp:
        return 16;
    case adtype::DBDate:
    case adtype::DBTime:
        return 6;
    case adtype::Numeric:
    case adtype::Decimal:
        return 19;
    case adtype::LongVarChar:
    case adtype::LongVarWChar:
        return 2147483647;
    case adtype::VarChar:
    case adtype::VarWChar:
    case adtype::Char:
    case adtype::WChar:
        return 255;  // an expression or a column declared without a length
    default:
        return 0;
    }
}

int adoTypeFromValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return adtype::Integer;
    case QMetaType::Double:
        return adtype::Double;
    case QMetaType::QByteArray:
        return adtype::VarBinary;
    default:
        return adtype::VarWChar;
    }
}

int adoTypeFromMeta(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return adtype::Integer;
    case QMetaType::Short:
    case QMetaType::UShort:
        return adtype::SmallInt;
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
        return adtype::UnsignedTinyInt;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return adtype::BigInt;
    case QMetaType::Double:
        return adtype::Double;
    case QMetaType::Float:
        return adtype::Single;
    case QMetaType::Bool:
        return adtype::Boolean;
    case QMetaType::QDate:
        return adtype::DBDate;
    case QMetaType::QTime:
        return adtype::DBTime;
    case QMetaType::QDateTime:
        return adtype::DBTimeStamp;
    case QMetaType::QByteArray:
        return adtype::VarBinary;
    default:
        return adtype::VarWChar;
    }
}

int bindValue(sqlite3_stmt* stmt, int i, const QVariant& v)
{
    if (v.isNull())
        return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, i, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlite3_bind_int64(stmt, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate: {
        const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    }
}

Field declaredField(const QString& name, const QString& decl)
{
    const int type = adoTypeFromDecl(decl);
    const int size = sizeFromDecl(decl);
    return Field(name, type,
                 size > 0 && type != adtype::Numeric && type != adtype::Decimal ? size : defaultSize(type));
}

Field typedByValue(const QString& name, const QVariant& v)
{
    const int type = v.isNull() ? adtype::VarWChar : adoTypeFromValue(v);
    return Field(name, type, defaultSize(type));
}

ValueClass columnClass(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return ValueClass::Integer;
    case SQLITE_FLOAT:
        return ValueClass::Real;
    case SQLITE_TEXT:
        return ValueClass::Text;
    case SQLITE_BLOB:
        return ValueClass::Blob;
    default:
        return ValueClass::Null;
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (columnClass(stmt, i)) {
    case ValueClass::Integer:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case ValueClass::Real:
        return QVariant(sqlite3_column_double(stmt, i));
    case ValueClass::Text: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt, i)));
    }
    case ValueClass::Blob: {
        const char* b = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(b, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

StoredValue storedValue(sqlite3_stmt* stmt, int i)
{
    StoredValue v;
    v.cls = columnClass(stmt, i);
    switch (v.cls) {
    case ValueClass::Integer:
        v.integer = sqlite3_column_int64(stmt, i);
        break;
    case ValueClass::Real:
        v.real = sqlite3_column_double(stmt, i);
        break;
    case ValueClass::Text:
        v.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
        break;
    case ValueClass::Blob:
        v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
        break;
    case ValueClass::Null:
        break;
    }
    return v;
}

int bindStored(sqlite3_stmt* stmt, int i, const StoredValue& v)
{
    switch (v.cls) {
    case ValueClass::Integer:
        return sqlite3_bind_int64(stmt, i, v.integer);
    case ValueClass::Real:
        return sqlite3_bind_double(stmt, i, v.real);
    case ValueClass::Text:
        return sqlite3_bind_text64(stmt, i, v.bytes.constData(), sqlite3_uint64(v.bytes.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    case ValueClass::Blob:
        return sqlite3_bind_blob64(stmt, i, v.bytes.constData(), sqlite3_uint64(v.bytes.size()), SQLITE_TRANSIENT);
    case ValueClass::Null:
        break;
    }
    return sqlite3_bind_null(stmt, i);
}

QString quoteName(const QString& name, bool sqlite)
{
    if (sqlite) {
        QString n = name;
        n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + n + QLatin1Char('"');
    }
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

} // namespace platform::detail
