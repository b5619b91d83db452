#include "settings/CaptureOption.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace snaprill {
namespace {

// Letter case is folded for ASCII only: the stored words are ASCII, and a foreign letter never
// matches one in any case.
bool EqualsIgnoringAsciiCase(std::wstring_view text, std::wstring_view word)
{
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
}

} // namespace

bool ReadCaptureOption(const TIniFile& iniFile, const CaptureOption& option)
{
    return EqualsIgnoringAsciiCase(iniFile.ReadString(CaptureSection, option.key, option.offValue), option.onValue);
}

void WriteCaptureOption(TIniFile& iniFile, const CaptureOption& option, bool on)
{
    iniFile.WriteString(CaptureSection, option.key, on ? option.onValue : option.offValue);
}

} // namespace snaprill
