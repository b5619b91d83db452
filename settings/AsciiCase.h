#pragma once
// The stored words of the settings file are ASCII and are read in any letter case.
#include <algorithm>
#include <string_view>

namespace snaprill {

// Letter case is folded for ASCII only: a foreign letter never matches an ASCII word in any case.
inline bool EqualsIgnoringAsciiCase(std::wstring_view text, std::wstring_view word)
{
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
}

} // namespace snaprill
