#pragma once
#include <string>
#include <string_view>

namespace snaprill {

// The text the error report shows: the error's own text, followed by a full stop when its last
// character sorts after "." (so "Cannot open clipboard" gains one, "... 'Snaprill'" does not).
std::wstring ErrorReportText(std::wstring_view text);

} // namespace snaprill
