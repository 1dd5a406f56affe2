#pragma once
// Runs one step and carries on when it throws: for the routines whose steps are each
// allowed to fail on their own without stopping the rest.

#include <exception>

namespace core {

template <typename F>
void skipOnError(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

} // namespace core
