// The headers of the built Snaprill.exe as the loader reads them: the DLLs it names before the first
// line of the program runs, and the header fields Windows decides compatibility shims by.
#include "platform/win/Handles.h"
#include "tests/common/PeImage.h"
#include "tests/win/ProgramPath.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

std::set<std::wstring> LowerNames(const std::vector<std::string>& names)
{
    std::set<std::wstring> lower;
    for (const std::string& name : names)
        lower.insert(Lower(std::wstring(name.begin(), name.end())));
    return lower;
}

// The DLLs Windows 10 and 11 (x64) list under HKLM\SYSTEM\CurrentControlSet\Control\Session
// Manager\KnownDLLs (without the WOW64 and ARM emulation entries). A KnownDLL is always mapped from
// the system's own section, never searched for, so a file of that name beside the executable is
// never loaded in its place. Not in the list, and so searched for beside the executable first:
// version.dll, comctl32.dll, uxtheme.dll, dwmapi.dll, wtsapi32.dll, winmm.dll, among others.
const std::set<std::wstring> WindowsKnownDlls = {
    L"advapi32.dll", L"clbcatq.dll",  L"combase.dll",  L"comdlg32.dll", L"coml2.dll",   L"difxapi.dll",
    L"gdi32.dll",    L"gdiplus.dll",  L"imagehlp.dll", L"imm32.dll",    L"kernel32.dll", L"msctf.dll",
    L"msvcrt.dll",   L"normaliz.dll", L"nsi.dll",      L"ole32.dll",    L"oleaut32.dll", L"psapi.dll",
    L"rpcrt4.dll",   L"sechost.dll",  L"setupapi.dll", L"shcore.dll",   L"shell32.dll", L"shlwapi.dll",
    L"user32.dll",   L"wldap32.dll",  L"ws2_32.dll",
};

// The KnownDLLs of the system the test runs on, as its registry lists them (values of file names);
// empty where the registry has no such list (Wine keeps none).
std::set<std::wstring> SystemKnownDlls()
{
    std::set<std::wstring> names;
    UniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs", 0,
                        KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256] = {};
        DWORD nameLength = static_cast<DWORD>(std::size(valueName));
        wchar_t data[MAX_PATH] = {};
        DWORD dataSize = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        if (::RegEnumValueW(key.get(), index, valueName, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                            &dataSize) != ERROR_SUCCESS)
            break;
        if (type == REG_SZ && std::wstring(valueName) != L"DllDirectory" && std::wstring(valueName) != L"DllDirectory32")
            names.insert(Lower(data));
    }
    return names;
}

class ShippedImage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::wstring path = ProgramPath();
        if (path.empty())
            return;
        std::ifstream file(std::filesystem::path(path), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        image_ = pe::ReadPeImage(bytes);
    }

    void SetUp() override
    {
        ASSERT_FALSE(ProgramPath().empty()) << "SNAPRILL_EXE must name the built Snaprill.exe";
        ASSERT_TRUE(image_) << "no 64-bit PE image at SNAPRILL_EXE";
    }

    static const pe::PeImage& image() { return *image_; }

private:
    static inline std::optional<pe::PeImage> image_;
};

TEST_F(ShippedImage, ImportsOnlyKnownDllsAndDelayLoadsNone)
{
    // The program's whole import table, pinned: a new entry must be a KnownDLL or be loaded at run
    // time from the system folder (platform/win/SystemLibrary.h).
    std::set<std::wstring> pinned = {L"advapi32.dll", L"gdi32.dll", L"kernel32.dll", L"shell32.dll", L"user32.dll"};
#if defined(__MINGW32__)
    pinned.insert(L"msvcrt.dll"); // MinGW-w64's C runtime; MSVC links its runtime statically (/MT)
#endif
    const std::set<std::wstring> imports = LowerNames(image().imports);
    EXPECT_EQ(imports, pinned);
    for (const std::wstring& name : imports)
        EXPECT_TRUE(WindowsKnownDlls.contains(name)) << std::string(name.begin(), name.end()) << " is no KnownDLL";
    // A delay-loaded DLL is searched for by the default order when first called.
    EXPECT_TRUE(image().delayedImports.empty());

    // On Windows the system's own list is there to check against as well.
    const std::set<std::wstring> known = SystemKnownDlls();
    if (!known.empty()) {
        EXPECT_TRUE(known.contains(L"kernel32.dll")) << "the system's list was not read whole";
        for (const std::wstring& name : imports)
            EXPECT_TRUE(known.contains(name)) << std::string(name.begin(), name.end()) << " is not in this system's KnownDLLs";
    }
}

TEST_F(ShippedImage, IsAWindowsGuiProgramForWindows7AwareOfTerminalServer)
{
    EXPECT_EQ(image().machine, pe::MachineAmd64);
    EXPECT_EQ(image().subsystem, pe::SubsystemWindowsGui);
    // Without the flag Remote Desktop sessions apply their compatibility shims (per-user INI and
    // registry redirection) to the program.
    EXPECT_TRUE(image().dllCharacteristics & pe::DllCharacteristicTerminalServerAware);
    // Windows 7 (6.1): the program imports ChangeWindowMessageFilterEx and registers its hotkey
    // with MOD_NOREPEAT, neither of which Vista (6.0) knows.
    EXPECT_EQ(image().majorSubsystemVersion, 6);
    EXPECT_EQ(image().minorSubsystemVersion, 1);
    EXPECT_EQ(image().majorOperatingSystemVersion, 6);
    EXPECT_EQ(image().minorOperatingSystemVersion, 1);
}

TEST_F(ShippedImage, ImportsNoFunctionThatWindows7Lacks)
{
    // Per-monitor DPI comes from functions of Windows 8.1 and 10, looked up at run time: imported,
    // any one of them would keep the program from starting on Windows 7.
    const std::vector<std::string>& functions = image().importedFunctions;
    auto imported = [&](const std::string& name) {
        return std::find_if(functions.begin(), functions.end(), [&](const std::string& function) {
                   return Lower(std::wstring(function.begin(), function.end())) ==
                          Lower(std::wstring(name.begin(), name.end()));
               }) != functions.end();
    };
    ASSERT_TRUE(imported("user32.dll!CreateWindowExW")) << "the import table was not read";
    for (const std::string& name : functions) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find("ForDpi"), std::string::npos);
        EXPECT_EQ(name.find("GetDpiFor"), std::string::npos);
        EXPECT_EQ(name.find("DpiAwareness"), std::string::npos);
        EXPECT_NE(Lower(std::wstring(name.begin(), name.end())).substr(0, 7), L"shcore.");
    }
}

} // namespace
} // namespace snaprill::win
