#include "settings/SettingsPages.h"

#include <algorithm>
#include <cwctype>

namespace snaprill {

namespace {

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<std::wint_t>(x)) == std::towlower(static_cast<std::wint_t>(y));
    });
}

} // namespace

std::optional<std::size_t> PageForNode(std::span<const std::wstring_view> pageNames, std::wstring_view nodeText)
{
    for (std::size_t page = 0; page < pageNames.size(); ++page)
        if (SameIgnoringCase(pageNames[page], nodeText))
            return page;
    return std::nullopt;
}

} // namespace snaprill
