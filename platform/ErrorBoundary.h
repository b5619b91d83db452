#pragma once
// The exception firewall for every Win32 callback: the handler runs inside `try`, whatever it throws
// goes to the application's error report, and the callback returns a safe value.
#include <exception>
#include <utility>

namespace snaprill::win {

// Shows the error the way the application's error report does (implemented by the application).
void ReportException(std::exception_ptr error) noexcept;

template <typename Result, typename Handler>
Result Guarded(Result fallback, Handler&& handler) noexcept
{
    try {
        return std::forward<Handler>(handler)();
    } catch (...) {
        ReportException(std::current_exception());
        return fallback;
    }
}

template <typename Handler>
void Guarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

} // namespace snaprill::win
