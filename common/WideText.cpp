#include "common/WideText.h"

namespace snaprill {

std::wstring WidenAscii(std::string_view text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (unsigned char c : text)
        wide += static_cast<wchar_t>(c);
    return wide;
}

std::string NarrowHotKeyText(std::wstring_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        const auto unit = static_cast<unsigned long>(c);
        narrow += unit < 0x80 ? static_cast<char>(unit) : static_cast<char>(0x80 | (unit & 0x7F));
    }
    return narrow;
}

} // namespace snaprill
