#pragma once
// Errors are exceptions. Whatever reaches a message-handler boundary uncaught is shown by the
// application's error report; a SilentError ends the handler without a message.
#include <exception>
#include <string>
#include <utility>

namespace snaprill {

class Error : public std::exception {
public:
    explicit Error(std::wstring text) : text_(std::move(text))
    {
        // A byte copy for diagnostics (test output, debuggers); the report shows text().
        for (wchar_t c : text_)
            what_ += c < 0x80 ? static_cast<char>(c) : '?';
    }
    const std::wstring& text() const noexcept { return text_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::wstring text_;
    std::string what_;
};

class SilentError : public std::exception {
public:
    const char* what() const noexcept override { return "snaprill::SilentError"; }
};

} // namespace snaprill
