#include "common/ErrorText.h"

namespace snaprill {

std::wstring ErrorReportText(std::wstring_view text)
{
    std::wstring shown(text);
    if (!shown.empty() && static_cast<unsigned>(shown.back()) > static_cast<unsigned>(L'.'))
        shown += L'.';
    return shown;
}

} // namespace snaprill
