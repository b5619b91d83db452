#include "settings/CaptureMonitorsSetting.h"

#include "settings/SettingsLayout.h"

#include <algorithm>
#include <string_view>

namespace snaprill {
namespace {

// Letter case is folded for ASCII only: the stored word is ASCII, and a foreign letter never
// matches it in any case.
bool EqualsIgnoringAsciiCase(std::wstring_view text, std::wstring_view word)
{
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
}

} // namespace

CaptureMonitors ReadCaptureMonitors(const TIniFile& iniFile)
{
    const std::wstring text = iniFile.ReadString(CaptureSection, MonitorsKey, PrimaryMonitorValue);
    return EqualsIgnoringAsciiCase(text, AllMonitorsValue) ? CaptureMonitors::All : CaptureMonitors::Primary;
}

void WriteCaptureMonitors(TIniFile& iniFile, CaptureMonitors monitors)
{
    iniFile.WriteString(CaptureSection, MonitorsKey,
                        monitors == CaptureMonitors::All ? AllMonitorsValue : PrimaryMonitorValue);
}

} // namespace snaprill
