#pragma once
// The text of a standard-library error, formatted without the C runtime's printf family and without
// allocating: the library reports a bad index or length through such a message while the program
// may be short of memory.
#include <cstdarg>
#include <cstddef>

namespace snaprill {

// Writes format into out, replacing "%s" with the next const char* argument, "%zu" with the next
// std::size_t in decimal and "%%" with "%"; any other "%" is copied as it stands. Stops at
// capacity - 1 characters and always ends the text with a zero (nothing is written when capacity
// is 0).
void FormatLibraryMessage(char* out, std::size_t capacity, const char* format, std::va_list args) noexcept;

} // namespace snaprill
