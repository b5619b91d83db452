#include "common/DecimalText.h"

#include <iterator>

namespace snaprill {

std::wstring DecimalText(uint64_t value)
{
    wchar_t digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::wstring(std::make_reverse_iterator(digits + count), std::make_reverse_iterator(digits));
}

std::wstring SignedDecimalText(int64_t value)
{
    if (value >= 0)
        return DecimalText(static_cast<uint64_t>(value));
    // The magnitude taken in unsigned arithmetic, so that the smallest value has one too.
    return L"-" + DecimalText(0 - static_cast<uint64_t>(value));
}

} // namespace snaprill
