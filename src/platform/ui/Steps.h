#pragma once
// The error answers every routine acts on: Retry (4) repeats the failing step,
// Ignore (5) goes on with the next step, any other answer leaves the routine.
//
//   Steps s(QStringLiteral("CargarGrid"), handler);
//   if (!s.run([&] { ... })) return;   // left on Abort
//   if (!s.run([&] { ... })) return;
//
// The handler receives the error and the routine's name and returns the answer.
// A step that throws something other than AdoError / std::exception is not caught.

#include "platform/ado/AdoError.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace platform {

// The error as a handler sees it: ADO numbers for database errors, 0x80004005
// with the message for other exceptions.
ErrorInfo errorInfoOf(const std::exception& e);

using ErrorHandler = std::function<int(const ErrorInfo& error, const QString& routine)>;

class Steps {
public:
    Steps(QString routine, ErrorHandler handler) : m_routine(std::move(routine)), m_handler(std::move(handler)) {}

    // Runs the step; false when the routine must be left.
    template <typename F>
    bool run(F&& step)
    {
        for (;;) {
            try {
                step();
                return true;
            } catch (const std::exception& e) {
                m_lastError = errorInfoOf(e);
                const int answer = m_handler ? m_handler(m_lastError, m_routine) : 3;
                if (answer == 4)
                    continue;
                return answer == 5;
            }
        }
    }

    // Runs the step and skips it silently when it fails (routines that skip every failing statement).
    template <typename F>
    bool skipOnError(F&& step)
    {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            m_lastError = errorInfoOf(e);
            return false;
        }
    }

    const QString& routine() const { return m_routine; }
    const ErrorInfo& lastError() const { return m_lastError; }

private:
    QString m_routine;
    ErrorHandler m_handler;
    ErrorInfo m_lastError;
};

} // namespace platform
