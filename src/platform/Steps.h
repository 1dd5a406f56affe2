#pragma once
// Folder src/platform: our own layer over the system, the database engines and the suite's
// utility library - this step runner, the shared-object holder (Shared.h), ado/, ui/, utillib/.
//
// The one step runner. A routine runs its statements as steps; what happens when
// a step throws is the routine's policy:
//
//   platform::Steps pasos(QStringLiteral("CargarGrid"), tratarError);   // Ask
//   if (!pasos.run([&] { ... })) return;   // the routine is left
//   pasos.run([&] { ... });
//
//   Ask         the handler (the routine's own box, title, routine text and log
//               line) answers: Retry (4) repeats the step, Ignore (5) goes on
//               with the next one, any other answer leaves the routine;
//   IgnoreOnly  the handler answers, but only Ignore goes on: Retry leaves as
//               well (the configuration reads);
//   SkipAll     every failing step is skipped without a word;
//   SkipError5  a step failing with error 5 (invalid procedure call or
//               argument) is skipped, any other failure leaves without a word
//               (the start-up);
//   Stop        the first failure leaves without a word.
//
// The handler receives the error and the routine's text. A step that throws
// something other than a std::exception is not caught.

#include "platform/ado/AdoError.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

namespace platform {

// The error as a handler sees it: ADO numbers for database errors, 0x80004005
// with the message for other exceptions.
ErrorInfo errorInfoOf(const std::exception& e);

using ErrorHandler = std::function<int(const ErrorInfo& error, const QString& routine)>;

enum class OnError { Ask, IgnoreOnly, SkipAll, SkipError5, Stop };

class Steps {
public:
    Steps(QString routine, OnError policy, ErrorHandler handler = {})
        : m_routine(std::move(routine)), m_policy(policy), m_handler(std::move(handler))
    {
    }
    // The routine's own box answers (Ask).
    Steps(QString routine, ErrorHandler handler) : Steps(std::move(routine), OnError::Ask, std::move(handler)) {}

    // Runs the step; false when the routine must be left.
    template <typename F>
    bool run(F&& step)
    {
        m_failed = false;
        for (;;) {
            try {
                step();
                return true;
            } catch (const std::exception& e) {
                switch (afterFailure(e)) {
                case Next::Repeat: continue;
                case Next::GoOn: return true;
                case Next::Leave: return false;
                }
            }
        }
    }

    // Runs the steps in order; false when the routine was left.
    bool runAll(const std::vector<std::function<void()>>& steps)
    {
        for (const auto& s : steps)
            if (!run(s))
                return false;
        return true;
    }

    // True when the last step run failed (also when its failure was skipped).
    bool failed() const { return m_failed; }
    const ErrorInfo& lastError() const { return m_lastError; }
    const QString& routine() const { return m_routine; }
    OnError policy() const { return m_policy; }

private:
    enum class Next { Repeat, GoOn, Leave };
    Next afterFailure(const std::exception& e);

    QString m_routine;
    OnError m_policy;
    ErrorHandler m_handler;
    ErrorInfo m_lastError;
    bool m_failed = false;
};

// One step on its own whose failure is skipped: true when it ran whole.
template <typename F>
bool skipOnError(F&& step)
{
    Steps s(QString(), OnError::SkipAll);
    s.run(std::forward<F>(step));
    return !s.failed();
}

} // namespace platform
