// Column typing: ADO's type codes and sizes from the engines' declared types
// and values, binding and reading values on the embedded engine, and quoting
// names for an engine.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Field.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <sqlite3.h>

namespace platform::detail {

// Takes the first number inside the first parenthesis. "DECIMAL(10, 2)" gives 10. "CHAR(5" has no
// ")", so it reads to the end and gives 5. "VARCHAR(MAX)" gives 0, since "MAX" is not a number.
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

// The type name is matched without regard to case, blanks or its parenthesis: first against the
// exact names below, then by substrings in SQLite's affinity order. An empty declaration gives
// Empty.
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
    // INT was tested first, as in SQLite's rules. So "VARYING CHARACTER(10)" lands here as
    // VarWChar, while "UNSIGNED BIG INT" was already caught as Integer.
    if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("CLOB")) || decl.contains(QLatin1String("TEXT")))
        return adtype::VarWChar;
    if (decl.contains(QLatin1String("BLOB")))
        return adtype::VarBinary;
    if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA")) || decl.contains(QLatin1String("DOUB")))
        return adtype::Double;
    // Beyond SQLite's rules: "DATETIMEOFFSET" is a timestamp here rather than Numeric.
    if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME")))
        return adtype::DBTimeStamp;
    // A name that matches nothing, such as "GEOGRAPHY", gets SQLite's numeric affinity.
    return adtype::Numeric;
}

// These are the types whose declared length declaredField and OpenSchema report as a size; BSTR
// counts as well.
bool isTextType(int t)
{
    return t == adtype::Char || t == adtype::WChar || t == adtype::VarChar || t == adtype::VarWChar ||
           t == adtype::LongVarChar || t == adtype::LongVarWChar || t == adtype::BSTR;
}

// Sizes in ADO's DefinedSize sense: bytes for the fixed types, digits for Numeric and Decimal,
// characters for the text types. Binary types and anything unlisted get 0.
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
        // Long text reports the largest 32-bit signed value, as it declares no limit.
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

// Used only for columns with no declared type. Both integer widths map to Integer rather than
// BigInt, and every type not listed, text included, is VarWChar.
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

// Unsigned types share the signed type of their width, so a UInt column reports Integer. Dates
// give DBDate and DBTime here, while a declared DATE maps to Date. Strings and anything unlisted
// are VarWChar.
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

// Null is tested before the type, so a null QVariant of any type binds SQL NULL. Every bind below
// copies its bytes (SQLITE_TRANSIENT), because the QByteArray it reads from is local and gone once
// this returns.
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
        // Every integer width binds as 64-bit; Bool binds 1 or 0.
        return sqlite3_bind_int64(stmt, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        // Date-times and dates are stored as text to the second, so milliseconds and time zone are
        // dropped. This text sorts in time order.
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate: {
        const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    // Strings and every other type go in as their toString() text in UTF-8.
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
    // Numeric and Decimal ignore the declared length, which is their precision. "DECIMAL(10,2)"
    // gets 19, "NVARCHAR(50)" gets 50, "NVARCHAR" alone gets 255 and "INTEGER" gets 4.
    return Field(name, type,
                 size > 0 && type != adtype::Numeric && type != adtype::Decimal ? size : defaultSize(type));
}

// A column with no declared type whose first value is Null is read as text of 255 characters. An
// integer first value makes it Integer of size 4.
Field typedByValue(const QString& name, const QVariant& v)
{
    const int type = v.isNull() ? adtype::VarWChar : adoTypeFromValue(v);
    return Field(name, type, defaultSize(type));
}

// Returns SQLite's storage class for the value; SQLITE_NULL and any other code give Null.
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

// Text is read by its byte count rather than up to a NUL, so embedded NULs survive. The pointer is
// taken before the count, the order SQLite advises for a value it may convert. Integers always
// come back as qlonglong.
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

// Keeps the value in its exact storage class and bytes, with text as raw UTF-8 and no round trip
// through QString, so bindStored can write it back unchanged.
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

// The 64-bit binds take the byte length as stored, and text is marked UTF-8, matching how
// storedValue read it.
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
    // Null, and any class not handled above, binds SQL NULL.
    return sqlite3_bind_null(stmt, i);
}

// A closing delimiter inside the name is doubled: a"b becomes "a""b" on SQLite, and x]y becomes
// [x]]y] on SQL Server.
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
