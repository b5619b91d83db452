// MinGW only (not built with MSVC), linked into the program only. libstdc++ keeps the functions that
// throw its errors (a bad length, index or function call) in one object that also brings its
// copy-on-write strings, std::random_device and both string instantiations: about 55 KB, and this
// linker keeps every function of an object it takes, used or not, because the unwind tables of
// each function are kept. Defining these functions here keeps that object out of the program.
//
// The errors thrown differ from the library's own only in their type: a std::exception with the
// same text, not a std::length_error, std::logic_error or std::out_of_range. The program tells
// errors apart only as its own Error, std::bad_alloc and any other std::exception, whose what() it
// shows; the out-of-memory errors keep their standard types.
#include "common/LibraryMessage.h"

#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>

namespace {

class LibraryError : public std::exception {
public:
    explicit LibraryError(const char* text) noexcept
    {
        std::size_t i = 0;
        for (; text && text[i] && i + 1 < sizeof text_; ++i)
            text_[i] = text[i];
        text_[i] = '\0';
    }
    LibraryError() noexcept = default;
    const char* what() const noexcept override { return text_; }
    char* Buffer() noexcept { return text_; }
    static constexpr std::size_t Capacity = 256;

private:
    char text_[Capacity] = {};
};

} // namespace

namespace std {

void __throw_bad_alloc()
{
    throw std::bad_alloc();
}

void __throw_bad_array_new_length()
{
    throw std::bad_array_new_length();
}

void __throw_length_error(const char* text)
{
    throw LibraryError(text);
}

void __throw_logic_error(const char* text)
{
    throw LibraryError(text);
}

void __throw_out_of_range_fmt(const char* format, ...)
{
    LibraryError error;
    std::va_list args;
    va_start(args, format);
    snaprill::FormatLibraryMessage(error.Buffer(), LibraryError::Capacity, format, args);
    va_end(args);
    throw error;
}

} // namespace std
