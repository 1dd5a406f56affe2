/*
 * Decides what the step runner does after a step throws. The exception becomes an ErrorInfo, kept
 * as the last error. SkipAll, Stop and SkipError5 settle the failure alone. Ask and IgnoreOnly
 * pass the error and the routine text to the handler, whose answer picks repeat, go on or leave.
 */
#include "platform/Steps.h"

#include "platform/ui/Prompt.h"

namespace platform {

namespace {
constexpr int answerRetry = 4;
constexpr int answerIgnore = 5;
constexpr int answerAbort = 3;
constexpr long invalidArgument = 5;
} // namespace

ErrorInfo errorInfoOf(const std::exception& e)
{
    if (const auto* ado = dynamic_cast<const AdoError*>(&e))
        return ado->info();
    ErrorInfo info;
    info.Number = adoerr::Generic;
    info.Description = QString::fromUtf8(e.what());
    info.Source = programSource();
    return info;
}

Steps::Next Steps::afterFailure(const std::exception& e)
{
    m_lastError = errorInfoOf(e);
    m_failed = true;
    switch (m_policy) {
    case OnError::SkipAll:
        return Next::GoOn;
    case OnError::Stop:
        return Next::Leave;
    case OnError::SkipError5:
        return m_lastError.Number == invalidArgument ? Next::GoOn : Next::Leave;
    case OnError::Ask:
    case OnError::IgnoreOnly:
        break;
    }
    // With no handler the answer is abort, so Ask and IgnoreOnly then leave at the first failure.
    const int answer = m_handler ? m_handler(m_lastError, m_routine) : answerAbort;
    if (answer == answerIgnore)
        return Next::GoOn;
    if (answer == answerRetry && m_policy == OnError::Ask)
        return Next::Repeat;
    return Next::Leave;
}

} // namespace platform
