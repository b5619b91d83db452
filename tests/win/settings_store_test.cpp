// The settings store against the real private-profile service and the real registry.
#include "common/Error.h"
#include "platform/win/Handles.h"
#include "platform/win/ModulePath.h"
#include "settings/AutostartEntry.h"
#include "settings/CaptureModeSetting.h"
#include "settings/IniFile.h"
#include "settings/SettingsFilePath.h"
#include "settings/SettingsLayout.h"
#include "settings/win/Win32ProfileService.h"
#include "settings/win/Win32RegistryService.h"
#include "tests/common/ErrorTextOf.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

// Every file call below goes through \\?\ so that folders beyond MAX_PATH can be made and removed.
std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(Extended(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteRawFile(const std::wstring& path, const std::string& bytes)
{
    UniqueKernelHandle file(::CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
}

std::string ReadRawFile(const std::wstring& path)
{
    UniqueKernelHandle file(::CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return "<no file>";
    std::string bytes(65536, '\0');
    DWORD read = 0;
    ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW(Extended(path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                ::SetFileAttributesW(Extended(child).c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(Extended(child).c_str());
            }
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(Extended(path).c_str());
}

// A fresh folder under the temp folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name = L"snaprill settings")
    {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        static int serial = 0;
        path_ = std::wstring(temp, length) + name + L" " + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++serial);
        RemoveTree(path_);
        created_ = ::CreateDirectoryW(Extended(path_).c_str(), nullptr) != FALSE;
    }
    ~TempFolder() { RemoveTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool created() const { return created_; }
    const std::wstring& path() const { return path_; }
    // Makes a chain of subfolders and returns the deepest one.
    std::wstring MakeSubfolders(const std::vector<std::wstring>& names) const
    {
        std::wstring folder = path_;
        for (const auto& name : names) {
            folder += L"\\" + name;
            ::CreateDirectoryW(Extended(folder).c_str(), nullptr);
        }
        return folder;
    }

private:
    std::wstring path_;
    bool created_ = false;
};

// The settings file as the program forms it for an executable in `folder`.
std::wstring SettingsFileIn(const std::wstring& folder) { return SettingsFilePath(folder + L"\\Snaprill.exe"); }

class SettingsFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.created()); }

    TempFolder folder;
    Win32ProfileService service;
    const std::wstring path = SettingsFileIn(folder.path());
};

TEST_F(SettingsFile, AFreshFolderReadsF8AndCreatingAndReleasingTheObjectCreatesNoFile)
{
    {
        TIniFile iniFile(service, path);
        EXPECT_EQ(ReadCaptureMode(iniFile), L"F8");
    }
    EXPECT_FALSE(Exists(path));
}

TEST_F(SettingsFile, WritesLandAtOnceAsPlainAsciiAndAnEmptyValueKeepsTheKey)
{
    TIniFile iniFile(service, path);
    WriteHotKeyText(iniFile, CaptureModeKey, L"CTRL + SHIFT + F8");
    EXPECT_EQ(ReadRawFile(path), "[HotKey]\r\nCaptureMode=CTRL + SHIFT + F8\r\n");
    EXPECT_EQ(ReadCaptureMode(iniFile), L"CTRL + SHIFT + F8");

    WriteHotKeyText(iniFile, CaptureModeKey, L"");
    EXPECT_EQ(ReadRawFile(path), "[HotKey]\r\nCaptureMode=\r\n");
    EXPECT_EQ(ReadCaptureMode(iniFile), L"") << "an empty value means no hotkey, not the default";
}

TEST_F(SettingsFile, AHandWrittenFileIsReadAsItStandsWhateverItHolds)
{
    std::string highBytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        highBytes += static_cast<char>(byte);
    std::wstring highBytesAnsi(highBytes.size() * 2, L'\0');
    highBytesAnsi.resize(::MultiByteToWideChar(CP_ACP, 0, highBytes.data(), static_cast<int>(highBytes.size()),
                                               highBytesAnsi.data(), static_cast<int>(highBytesAnsi.size())));

    struct Case { const char* state; std::string content; std::wstring read; };
    const Case cases[] = {
        {"section without the key", "[HotKey]\r\n", L"F8"},
        {"key in another section", "[Other]\r\nCaptureMode=ALT + F8\r\n", L"F8"},
        {"empty value", "[HotKey]\r\nCaptureMode=\r\n", L""},
        {"a text the codec rejects", "[HotKey]\r\nCaptureMode=ctrl+q \r\n", L"ctrl+q"}, // the service trims
        {"bytes 0x80-0xFF, in the ANSI code page", "[HotKey]\r\nCaptureMode=" + highBytes + "\r\n", highBytesAnsi},
        {"5,000 characters, cut to 2,047", "[HotKey]\r\nCaptureMode=" + std::string(5000, 'A') + "\r\n",
         std::wstring(ProfileReadCapacity - 1, L'A')},
    };
    TIniFile iniFile(service, path);
    for (const auto& c : cases) {
        WriteRawFile(path, c.content); // by hand, while the object lives
        EXPECT_EQ(ReadCaptureMode(iniFile), c.read) << c.state;
    }
}

TEST_F(SettingsFile, ARefusedWriteRaisesUnableToWriteToTheFullPath)
{
    // Under Wine run as root the read-only attribute does not stop a write, so the refusals here are
    // ones every system makes: the folder is gone, or "Setting.ini" is itself a folder.
    const std::wstring inMissingFolder = SettingsFileIn(folder.path() + L"\\gone");
    const std::wstring isAFolder = SettingsFileIn(folder.MakeSubfolders({L"app"}));
    ASSERT_TRUE(::CreateDirectoryW(isAFolder.c_str(), nullptr));

    for (const auto& refused : {inMissingFolder, isAFolder}) {
        TIniFile iniFile(service, refused);
        EXPECT_EQ(ErrorTextOf([&] { WriteHotKeyText(iniFile, CaptureModeKey, L"F9"); }),
                  L"Unable to write to " + refused);
        EXPECT_EQ(ReadCaptureMode(iniFile), L"F8");
    }
    EXPECT_FALSE(Exists(folder.path() + L"\\gone"));
}

TEST_F(SettingsFile, AReadOnlyFileRefusesTheWriteWhereTheSystemEnforcesIt)
{
    WriteRawFile(path, "[HotKey]\r\nCaptureMode=F7\r\n");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const UniqueKernelHandle probe(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (probe.get() != INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this system lets a read-only file be written (Wine run as root)";

    TIniFile iniFile(service, path);
    EXPECT_EQ(ErrorTextOf([&] { WriteHotKeyText(iniFile, CaptureModeKey, L"F9"); }), L"Unable to write to " + path);
    EXPECT_EQ(ReadCaptureMode(iniFile), L"F7");
}

TEST_F(SettingsFile, WorksFromAFolderOutsideTheAnsiCodePageOrBeyondMaxPath)
{
    struct Case { const char* state; std::vector<std::wstring> subfolders; };
    const Case cases[] = {
        {"Cyrillic folder with a blank", {L"Снимки экрана"}},
        {"path of more than 260 characters",
         {std::wstring(70, L'a'), std::wstring(70, L'b'), std::wstring(70, L'c'), L"Папка " + std::wstring(60, L'd')}},
    };
    for (const auto& c : cases) {
        const std::wstring file = SettingsFileIn(folder.MakeSubfolders(c.subfolders));
        {
            TIniFile iniFile(service, file);
            EXPECT_EQ(ReadCaptureMode(iniFile), L"F8") << c.state;
            WriteHotKeyText(iniFile, CaptureModeKey, L"ALT + F8");
            EXPECT_EQ(ReadCaptureMode(iniFile), L"ALT + F8") << c.state;
        }
        EXPECT_EQ(ReadRawFile(file), "[HotKey]\r\nCaptureMode=ALT + F8\r\n") << c.state << ", length " << file.size();
    }
}

TEST(ModuleFileName, IsTheWholePathOfTheRunningExecutable)
{
    std::wstring expected(32768, L'\0');
    expected.resize(::GetModuleFileNameW(nullptr, expected.data(), static_cast<DWORD>(expected.size())));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ModuleFileName(), expected);
    EXPECT_EQ(SettingsFilePath(ModuleFileName()), expected.substr(0, expected.find_last_of(L'\\') + 1) + L"Setting.ini");
}

// HKEY_LOCAL_MACHINE, for this process only, mapped to a private key under HKEY_CURRENT_USER
// (RegOverridePredefKey) that holds its own Run key: the code under test opens the machine-wide key
// exactly as the program does, and the machine's real Run key is never read or written. A marker
// value in the private Run key shows, through HKEY_LOCAL_MACHINE, that the mapping is in force.
class RedirectedMachineKey {
public:
    RedirectedMachineKey()
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); // left over by a run that was killed
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, root_.put(),
                              nullptr) != ERROR_SUCCESS)
            return;
        UniqueKey run;
        if (::RegCreateKeyExW(root_.get(), RunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, run.put(), nullptr) !=
                ERROR_SUCCESS ||
            ::RegSetValueExW(run.get(), MarkerName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&MarkerData),
                             sizeof(MarkerData)) != ERROR_SUCCESS)
            return;
        overridden_ = ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, root_.get()) == ERROR_SUCCESS;
    }
    ~RedirectedMachineKey()
    {
        if (overridden_)
            ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        root_.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, Parent); // only once no other run's key is under it
    }
    RedirectedMachineKey(const RedirectedMachineKey&) = delete;
    RedirectedMachineKey& operator=(const RedirectedMachineKey&) = delete;

    // Whether HKEY_LOCAL_MACHINE's Run key is the private one: its marker is seen through it.
    static bool InForce()
    {
        UniqueKey key;
        DWORD data = 0;
        DWORD size = sizeof(data);
        return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, RunKeyPath, 0, KEY_QUERY_VALUE, key.put()) == ERROR_SUCCESS &&
               ::RegQueryValueExW(key.get(), MarkerName, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) ==
                   ERROR_SUCCESS &&
               data == MarkerData;
    }

    // The private key that stands for HKEY_LOCAL_MACHINE, read past the mapping.
    HKEY root() const noexcept { return root_.get(); }

private:
    static constexpr wchar_t Parent[] = L"Software\\Snaprill tests";
    static constexpr wchar_t MarkerName[] = L"Snaprill tests: the machine key is redirected";
    static constexpr DWORD MarkerData = 0x5AC0FFEE;
    const std::wstring path_ = std::wstring(Parent) + L"\\machine " + std::to_wstring(::GetCurrentProcessId());
    UniqueKey root_;
    bool overridden_ = false;
};

// The autostart entry against the real registry functions, on the redirected machine key.
class AutostartRegistry : public testing::Test {
protected:
    // Every test body writes; none runs unless the mapping is in force.
    void SetUp() override
    {
        ASSERT_TRUE(RedirectedMachineKey::InForce())
            << "HKEY_LOCAL_MACHINE is not redirected: no test may write the machine's Run key";
    }

    struct RunValue { DWORD type = 0; std::vector<BYTE> data; };
    // The "Snaprill" value of the Run key under `machine` (HKEY_LOCAL_MACHINE as the process sees it,
    // unless another root is given).
    static std::optional<RunValue> ReadRunValue(HKEY machine = HKEY_LOCAL_MACHINE)
    {
        UniqueKey key;
        if (::RegOpenKeyExW(machine, RunKeyPath, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
            return std::nullopt;
        RunValue value;
        DWORD size = 0;
        if (::RegQueryValueExW(key.get(), AutostartValueName, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.data.resize(size);
        if (::RegQueryValueExW(key.get(), AutostartValueName, nullptr, &value.type, value.data.data(), &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        value.data.resize(size);
        return value;
    }

    RedirectedMachineKey machine; // made before the registry objects, undone after them
    Win32RegistryService registry;
    AutostartEntry entry{registry};
};

TEST_F(AutostartRegistry, WritesThroughTheMachineKeyLandInThePrivateCopy)
{
    EXPECT_FALSE(ReadRunValue(machine.root())) << "the private Run key starts without the value";
    entry.SwitchOn(L"C:\\x\\Snaprill.exe");
    ASSERT_TRUE(ReadRunValue(machine.root())) << "a write through HKEY_LOCAL_MACHINE went elsewhere";
    entry.SwitchOff();
    EXPECT_FALSE(ReadRunValue(machine.root()));
}

TEST_F(AutostartRegistry, SwitchOnStoresTheQuotedPathAndSwitchOffRemovesIt)
{
    const std::wstring exe = L"C:\\Program Files\\Snaprill Test\\Snaprill.exe";
    entry.SwitchOff();
    EXPECT_FALSE(entry.IsPresent());

    entry.SwitchOn(exe);
    EXPECT_TRUE(entry.IsPresent());
    const auto stored = ReadRunValue();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
    const std::wstring quoted = L"\"" + exe + L"\"";
    ASSERT_EQ(stored->data.size(), (quoted.size() + 1) * sizeof(wchar_t)) << "the size counts the zero";
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(stored->data.data()), quoted.size()), quoted);

    entry.SwitchOff();
    EXPECT_FALSE(entry.IsPresent());
    EXPECT_FALSE(ReadRunValue());
    EXPECT_NO_THROW(entry.SwitchOff()) << "switching off again is silent";
}

TEST_F(AutostartRegistry, AValueNamingAnotherProgramStillCountsAsOn)
{
    entry.SwitchOn(L"C:\\x\\Snaprill.exe");
    UniqueKey key;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, RunKeyPath, 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
    const wchar_t other[] = L"D:\\elsewhere\\other.exe";
    ASSERT_EQ(::RegSetValueExW(key.get(), AutostartValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(other),
                               sizeof(other)),
              ERROR_SUCCESS);
    EXPECT_TRUE(entry.IsPresent());
}

TEST_F(AutostartRegistry, EachOperationOpensTheKeyWithOnlyTheRightsItNeeds)
{
    // The system enforces a handle's rights: a query handle cannot write, a set handle cannot query.
    const auto queryKey = registry.OpenMachineKey(RunKeyPath, RegistryAccess::Query);
    ASSERT_TRUE(queryKey);
    EXPECT_FALSE(queryKey->SetString(AutostartValueName, L"\"C:\\x\\Snaprill.exe\""));
    EXPECT_FALSE(ReadRunValue());

    entry.SwitchOn(L"C:\\x\\Snaprill.exe");
    const auto setKey = registry.OpenMachineKey(RunKeyPath, RegistryAccess::Set);
    ASSERT_TRUE(setKey);
    EXPECT_FALSE(setKey->HasValue(AutostartValueName));
    EXPECT_TRUE(queryKey->HasValue(AutostartValueName));
}

TEST_F(AutostartRegistry, AMissingKeyIsNeverCreated)
{
    const std::wstring missing = L"Software\\Snaprill test key that does not exist";
    EXPECT_FALSE(registry.OpenMachineKey(missing, RegistryAccess::Set));
    UniqueKey key;
    EXPECT_NE(::RegOpenKeyExW(machine.root(), missing.c_str(), 0, KEY_QUERY_VALUE, key.put()), ERROR_SUCCESS);
}

} // namespace
} // namespace snaprill::win
