#include "common/Error.h"
#include "settings/AutostartEntry.h"
#include "settings/CaptureModeSetting.h"
#include "settings/IniFile.h"
#include "settings/SettingsFilePath.h"
#include "settings/SettingsLayout.h"
#include "tests/common/ErrorTextOf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace snaprill {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- The settings file path ----

TEST(SettingsFilePath, KeepsTheFolderUpToTheLastBackslashOrDriveColon)
{
    struct Case { std::wstring exe, settings; };
    const Case cases[] = {
        {L"C:\\Program Files\\Snaprill\\Snaprill.exe", L"C:\\Program Files\\Snaprill\\Setting.ini"},
        {L"C:\\Snaprill.exe", L"C:\\Setting.ini"},
        {L"C:Snaprill.exe", L"C:Setting.ini"},                       // drive colon only
        {L"Snaprill.exe", L"Setting.ini"},                           // no delimiter at all
        {L"\\\\server\\share\\Snaprill.exe", L"\\\\server\\share\\Setting.ini"},
        {L"\\\\?\\C:\\very\\long\\Snaprill.exe", L"\\\\?\\C:\\very\\long\\Setting.ini"},
        {L"C:\\a/b/Snaprill.exe", L"C:\\Setting.ini"},               // '/' is no delimiter here
        {L"D:\\Программы\\Snaprill.exe", L"D:\\Программы\\Setting.ini"},
        {L"C:\\tools\\", L"C:\\tools\\Setting.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFilePath(c.exe), c.settings) << "exe path: " << testing::PrintToString(c.exe);
}

// ---- The settings file object ----

// The private-profile service as a map of (path, section, key) to value, with a journal of calls.
class FakeProfileService final : public ProfileService {
public:
    std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::wstring> file;
    std::vector<std::wstring> calls;
    bool refuseWrites = false;

    std::wstring ReadString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, std::size_t capacity) override
    {
        calls.push_back(L"read " + path + L" [" + section + L"] " + key + L" default=" + defaultValue +
                        L" capacity=" + std::to_wstring(capacity));
        const auto found = file.find({path, section, key});
        const std::wstring& text = found == file.end() ? defaultValue : found->second;
        return text.substr(0, capacity - 1);
    }

    bool WriteString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override
    {
        calls.push_back(L"write " + path + L" [" + section + L"] " + key + L"=" + value);
        if (refuseWrites)
            return false;
        file[{path, section, key}] = value;
        return true;
    }

    void Flush(const std::wstring& path) noexcept override { calls.push_back(L"flush " + path); }
};

const std::wstring IniPath = L"C:\\Program Files\\Snaprill\\Setting.ini";

TEST(IniFile, CreatingItTouchesNothingAndReleasingItFlushesTheFileOnce)
{
    FakeProfileService service;
    {
        TIniFile iniFile(service, IniPath);
        EXPECT_THAT(service.calls, IsEmpty());
        EXPECT_EQ(iniFile.FileName(), IniPath);
    }
    EXPECT_THAT(service.calls, ElementsAre(L"flush " + IniPath));
}

TEST(IniFile, ReadsTheCaptureModeWithTheDefaultF8AndTheFullCapacity)
{
    FakeProfileService service;
    TIniFile iniFile(service, IniPath);
    ReadCaptureMode(iniFile);
    EXPECT_THAT(service.calls,
                ElementsAre(L"read " + IniPath + L" [HotKey] CaptureMode default=F8 capacity=2048"));
}

TEST(IniFile, TheThreeStatesOfTheCaptureModeKey)
{
    struct Case { const char* state; std::optional<std::wstring> stored; std::wstring read; };
    const Case cases[] = {
        {"missing key means F8", std::nullopt, L"F8"},
        {"an empty value means no hotkey", L"", L""},
        {"a stored text comes back as stored", L"CTRL + SHIFT + F8", L"CTRL + SHIFT + F8"},
        {"a text the codec rejects comes back too", L"ctrl+q ", L"ctrl+q "},
        {"a stored None is not replaced by the default", L"None", L"None"},
    };
    for (const auto& c : cases) {
        FakeProfileService service;
        if (c.stored)
            service.file[{IniPath, L"HotKey", L"CaptureMode"}] = *c.stored;
        TIniFile iniFile(service, IniPath);
        EXPECT_EQ(ReadCaptureMode(iniFile), c.read) << c.state;
    }
}

TEST(IniFile, EveryReadGoesToTheFileSoWritesAndHandEditsShowAtOnce)
{
    FakeProfileService service;
    TIniFile iniFile(service, IniPath);
    WriteHotKeyText(iniFile, CaptureModeKey, L"");
    EXPECT_EQ(ReadCaptureMode(iniFile), L"");
    WriteHotKeyText(iniFile, CaptureModeKey, L"ALT + F8");
    EXPECT_EQ(ReadCaptureMode(iniFile), L"ALT + F8");
    service.file[{IniPath, L"HotKey", L"CaptureMode"}] = L"WIN + PRINT"; // edited by hand meanwhile
    EXPECT_EQ(ReadCaptureMode(iniFile), L"WIN + PRINT");
    EXPECT_EQ(service.calls.at(0), L"write " + IniPath + L" [HotKey] CaptureMode=");
}

TEST(IniFile, ARefusedWriteNamesTheFullPathAndTheFileIsStillFlushedOnRelease)
{
    FakeProfileService service;
    service.refuseWrites = true;
    {
        TIniFile iniFile(service, IniPath);
        EXPECT_EQ(ErrorTextOf([&] { WriteHotKeyText(iniFile, CaptureModeKey, L"F9"); }),
                  L"Unable to write to " + IniPath);
    }
    EXPECT_TRUE(service.file.empty());
    EXPECT_EQ(service.calls.back(), L"flush " + IniPath);
}

// ---- The autostart entry ----

// The registry as one key that may or may not open, with a journal shared by the service and its keys.
class FakeRegistry final : public RegistryService {
public:
    std::vector<std::wstring> calls;
    bool keyOpens = true;
    bool setSucceeds = true;
    std::optional<std::wstring> value; // the data of "Snaprill", when it exists

    std::unique_ptr<RegistryKey> OpenMachineKey(const std::wstring& path, RegistryAccess access) override
    {
        calls.push_back(L"open HKLM\\" + path + (access == RegistryAccess::Query ? L" query" : L" set"));
        if (!keyOpens)
            return nullptr;
        return std::make_unique<Key>(*this);
    }

private:
    class Key final : public RegistryKey {
    public:
        explicit Key(FakeRegistry& registry) : registry_(registry) {}
        ~Key() override { registry_.calls.push_back(L"close"); }
        bool HasValue(const std::wstring& name) override
        {
            registry_.calls.push_back(L"query " + name);
            return name == AutostartValueName && registry_.value.has_value();
        }
        bool SetString(const std::wstring& name, const std::wstring& data) override
        {
            registry_.calls.push_back(L"set " + name + L"=" + data);
            if (!registry_.setSucceeds)
                return false;
            registry_.value = data;
            return true;
        }
        bool DeleteValue(const std::wstring& name) override
        {
            registry_.calls.push_back(L"delete " + name);
            return std::exchange(registry_.value, std::nullopt).has_value();
        }
        void Flush() noexcept override { registry_.calls.push_back(L"flush"); }

    private:
        FakeRegistry& registry_;
    };
};

const std::wstring OpenForQuery = L"open HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run query";
const std::wstring OpenForSet = L"open HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run set";
const std::wstring ExeWithBlanks = L"C:\\Program Files\\Snaprill 1.1\\Snaprill.exe";
const std::wstring SetQuotedExe = L"set Snaprill=\"C:\\Program Files\\Snaprill 1.1\\Snaprill.exe\"";

TEST(AutostartEntry, PresenceOnlyAsksWhetherTheValueExistsWithReadAccess)
{
    struct Case { const char* state; bool keyOpens; std::optional<std::wstring> value; bool present;
                  std::vector<std::wstring> calls; };
    const Case cases[] = {
        {"our own entry", true, L"\"C:\\x\\Snaprill.exe\"", true, {OpenForQuery, L"query Snaprill", L"close"}},
        {"an entry naming another path", true, L"D:\\other.exe", true, {OpenForQuery, L"query Snaprill", L"close"}},
        {"no entry", true, std::nullopt, false, {OpenForQuery, L"query Snaprill", L"close"}},
        {"a key that cannot be opened", false, L"\"C:\\x\\Snaprill.exe\"", false, {OpenForQuery}},
    };
    for (const auto& c : cases) {
        FakeRegistry registry;
        registry.keyOpens = c.keyOpens;
        registry.value = c.value;
        EXPECT_EQ(AutostartEntry(registry).IsPresent(), c.present) << c.state;
        EXPECT_EQ(registry.calls, c.calls) << c.state;
    }
}

TEST(AutostartEntry, SwitchOnWritesTheQuotedPathThenFlushesAndCloses)
{
    FakeRegistry registry;
    AutostartEntry(registry).SwitchOn(ExeWithBlanks);
    EXPECT_THAT(registry.calls, ElementsAre(OpenForSet, SetQuotedExe, L"flush", L"close"));
    EXPECT_EQ(registry.value, L"\"" + ExeWithBlanks + L"\"");
}

TEST(AutostartEntry, SwitchOnThatWritesNothingRaisesFailedToSetData)
{
    struct Case { const char* state; bool keyOpens; bool setSucceeds; std::vector<std::wstring> calls; };
    const Case cases[] = {
        {"the set is refused", true, false, {OpenForSet, SetQuotedExe, L"close"}},
        {"the key cannot be opened", false, true, {OpenForSet}},
    };
    for (const auto& c : cases) {
        FakeRegistry registry;
        registry.keyOpens = c.keyOpens;
        registry.setSucceeds = c.setSucceeds;
        EXPECT_EQ(ErrorTextOf([&] { AutostartEntry(registry).SwitchOn(ExeWithBlanks); }),
                  L"Failed to set data for 'Snaprill'")
            << c.state;
        EXPECT_EQ(registry.calls, c.calls) << c.state;
        EXPECT_FALSE(registry.value.has_value()) << c.state;
    }
}

TEST(AutostartEntry, SwitchOffDeletesFlushesAndClosesAndIsSilentOnEveryFailure)
{
    struct Case { const char* state; bool keyOpens; std::optional<std::wstring> value;
                  std::vector<std::wstring> calls; };
    const Case cases[] = {
        {"an existing entry", true, L"\"C:\\x\\Snaprill.exe\"", {OpenForSet, L"delete Snaprill", L"flush", L"close"}},
        {"no entry", true, std::nullopt, {OpenForSet, L"delete Snaprill", L"flush", L"close"}},
        {"a key that cannot be opened", false, L"\"C:\\x\\Snaprill.exe\"", {OpenForSet}},
    };
    for (const auto& c : cases) {
        FakeRegistry registry;
        registry.keyOpens = c.keyOpens;
        registry.value = c.value;
        EXPECT_NO_THROW(AutostartEntry(registry).SwitchOff()) << c.state;
        EXPECT_EQ(registry.calls, c.calls) << c.state;
        EXPECT_EQ(registry.value.has_value(), !c.keyOpens) << c.state;
    }
}

TEST(AutostartEntry, TheCommandIsThePathInDoubleQuotesAndTheErrorNamesTheValue)
{
    EXPECT_EQ(AutostartCommand(L"C:\\Program Files\\x\\Snaprill.exe"), L"\"C:\\Program Files\\x\\Snaprill.exe\"");
    EXPECT_EQ(AutostartCommand(L"C:\\x\\Snaprill.exe"), L"\"C:\\x\\Snaprill.exe\"");
    EXPECT_EQ(SetDataFailedText(L"Other"), L"Failed to set data for 'Other'");
}

} // namespace
} // namespace snaprill
