#pragma once
// Errors as the database layer reports them: the numbers, native codes and
// SQLSTATEs that the program's error handling tests for.

#include <QList>
#include <QString>

#include <stdexcept>

namespace platform {

// Error numbers, with the meaning the callers rely on.
namespace adoerr {
constexpr long ObjectClosed = 3704;         // operation on a closed object
constexpr long ObjectOpen = 3705;           // open while already open
constexpr long ConnectionClosed = 3709;     // connection closed or lost
constexpr long CloseDuringEdit = 3219;      // operation not allowed while editing
constexpr long Generic = static_cast<long>(static_cast<int>(0x80004005));        // generic / connection failure
constexpr long CommandError = static_cast<long>(static_cast<int>(0x80040E14));   // syntax or command error
constexpr long Constraint = static_cast<long>(static_cast<int>(0x80040E2F));     // integrity constraint
constexpr long MissingObject = static_cast<long>(static_cast<int>(0x80040E37));  // table or view missing
// Native (server) codes, as SQL Server numbers them.
constexpr long NativeDuplicateKey = 2627;
constexpr long NativeConstraint = 547;
constexpr long NativeTruncation = 8152;
constexpr long NativeOverflow = 8115;  // a number too large for its column
} // namespace adoerr

struct ErrorInfo {
    long Number = 0;
    long NativeError = 0;
    QString Description;
    QString SQLState;
    QString Source;
};

// The provider errors of the last operation on a connection.
class Errors {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    // 0-based, as ADO's Item(0) is the first error.
    const ErrorInfo& Item(int i) const { return m_items.at(i); }
    void Clear() { m_items.clear(); }
    void Add(const ErrorInfo& e) { m_items.append(e); }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    QList<ErrorInfo> m_items;
};

// Thrown by every failing database call of the layer.
class AdoError : public std::runtime_error {
public:
    explicit AdoError(ErrorInfo info)
        : std::runtime_error(info.Description.toStdString()), m_info(std::move(info)) {}
    AdoError(long number, const QString& description, const QString& source = QStringLiteral("platform.ado"),
             long native = 0, const QString& sqlState = {})
        : AdoError(ErrorInfo{number, native, description, sqlState, source}) {}

    const ErrorInfo& info() const { return m_info; }
    long Number() const { return m_info.Number; }
    long NativeError() const { return m_info.NativeError; }
    const QString& Description() const { return m_info.Description; }
    const QString& SQLState() const { return m_info.SQLState; }
    const QString& Source() const { return m_info.Source; }

private:
    ErrorInfo m_info;
};

} // namespace platform
