#include "settings/CaptureMonitorsSetting.h"
#include "settings/IniFile.h"
#include "settings/OptionCheckBox.h"
#include "settings/SnapToWindowsSetting.h"
#include "tests/common/ErrorTextOf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace snaprill {
namespace {

using ::testing::ElementsAre;

const std::wstring IniPath = L"C:\\Snaprill\\Setting.ini";

// The settings file as "[section] key" to value, with a journal of the writes.
class ProfileFile final : public ProfileService {
public:
    std::map<std::wstring, std::wstring> values;
    std::vector<std::wstring> writes;
    bool refuseWrites = false;

    std::wstring ReadString(const std::wstring&, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, std::size_t) override
    {
        const auto found = values.find(L"[" + section + L"] " + key);
        return found == values.end() ? defaultValue : found->second;
    }
    bool WriteString(const std::wstring&, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override
    {
        writes.push_back(L"[" + section + L"] " + key + L"=" + value);
        if (refuseWrites)
            return false;
        values[L"[" + section + L"] " + key] = value;
        return true;
    }
    void Flush(const std::wstring&) noexcept override {}
};

TEST(CaptureMonitorsSetting, AllInAnyLetterCaseIsEveryMonitorAndAnythingElseThePrimaryScreen)
{
    struct Case { std::optional<std::wstring> stored; CaptureMonitors read; };
    const Case cases[] = {
        {std::nullopt, CaptureMonitors::Primary}, // no key, no file
        {L"All", CaptureMonitors::All},
        {L"all", CaptureMonitors::All},
        {L"ALL", CaptureMonitors::All},
        {L"aLl", CaptureMonitors::All},
        {L"Primary", CaptureMonitors::Primary},
        {L"", CaptureMonitors::Primary},
        {L"All ", CaptureMonitors::Primary},
        {L" All", CaptureMonitors::Primary},
        {L"Alle", CaptureMonitors::Primary},
        {L"1", CaptureMonitors::Primary},
        {L"yes", CaptureMonitors::Primary},
        {L"\u0410ll", CaptureMonitors::Primary}, // a Cyrillic A that looks like the Latin one
        {L"\u0131", CaptureMonitors::Primary},
    };
    for (const auto& c : cases) {
        ProfileFile file;
        if (c.stored)
            file.values[L"[Capture] Monitors"] = *c.stored;
        TIniFile iniFile(file, IniPath);
        EXPECT_EQ(ReadCaptureMonitors(iniFile), c.read) << testing::PrintToString(c.stored);
    }
}

TEST(CaptureMonitorsSetting, TheWriterStoresAllOrPrimaryUnderCaptureMonitors)
{
    ProfileFile file;
    TIniFile iniFile(file, IniPath);
    WriteCaptureMonitors(iniFile, CaptureMonitors::All);
    WriteCaptureMonitors(iniFile, CaptureMonitors::Primary);
    EXPECT_THAT(file.writes, ElementsAre(L"[Capture] Monitors=All", L"[Capture] Monitors=Primary"));
    file.refuseWrites = true;
    EXPECT_EQ(ErrorTextOf([&] { WriteCaptureMonitors(iniFile, CaptureMonitors::All); }),
              L"Unable to write to " + IniPath);
}

// The checkbox control: its state, and how often the logic set it.
class Box final : public CheckBoxState {
public:
    bool checked = false;
    int sets = 0;
    bool Checked() const override { return checked; }
    void SetChecked(bool value) override
    {
        checked = value;
        ++sets;
    }
};

TEST(MonitorsCheckBox, LoadingShowsWhatTheFileHoldsAndWritesNothing)
{
    struct Case { std::optional<std::wstring> stored; bool boxBefore; bool checked; };
    const Case cases[] = {
        {std::nullopt, true, false}, {L"all", false, true}, {L"ALL", false, true}, {L"Primary", true, false},
        {L"every", true, false},
    };
    for (const auto& c : cases) {
        ProfileFile file;
        if (c.stored)
            file.values[L"[Capture] Monitors"] = *c.stored;
        TIniFile iniFile(file, IniPath);
        Box box;
        box.checked = c.boxBefore;
        OptionCheckBox(box, iniFile, EveryMonitorOption).Load();
        EXPECT_EQ(box.checked, c.checked) << testing::PrintToString(c.stored);
        EXPECT_TRUE(file.writes.empty());
    }
}

TEST(MonitorsCheckBox, EachChangeOfTheBoxIsWrittenAtOnce)
{
    ProfileFile file;
    TIniFile iniFile(file, IniPath);
    Box box;
    OptionCheckBox monitors(box, iniFile, EveryMonitorOption);
    box.checked = true; // the user's click has changed the control
    monitors.Changed();
    EXPECT_EQ(ReadCaptureMonitors(iniFile), CaptureMonitors::All);
    box.checked = false;
    monitors.Changed();
    EXPECT_EQ(ReadCaptureMonitors(iniFile), CaptureMonitors::Primary);
    EXPECT_THAT(file.writes, ElementsAre(L"[Capture] Monitors=All", L"[Capture] Monitors=Primary"));
}

TEST(MonitorsCheckBox, ARefusedWriteIsReportedAndTheBoxShowsWhatTheFileHolds)
{
    struct Case { std::optional<std::wstring> stored; bool clickedTo; bool shown; };
    const Case cases[] = {
        {L"all", false, true},          // unchecking fails: the file still says every monitor
        {std::nullopt, true, false},    // checking fails: no key, the primary screen
        {L"Primary", true, false},
    };
    for (const auto& c : cases) {
        ProfileFile file;
        if (c.stored)
            file.values[L"[Capture] Monitors"] = *c.stored;
        file.refuseWrites = true;
        TIniFile iniFile(file, IniPath);
        Box box;
        box.checked = c.clickedTo;
        OptionCheckBox monitors(box, iniFile, EveryMonitorOption);
        EXPECT_EQ(ErrorTextOf([&] { monitors.Changed(); }), L"Unable to write to " + IniPath);
        EXPECT_EQ(file.writes.size(), 1u) << "the write was tried";
        EXPECT_EQ(box.checked, c.shown) << testing::PrintToString(c.stored);
        EXPECT_EQ(box.sets, 1) << "the box was set back from the file";
    }
}

TEST(SnapToWindowsSetting, OnInAnyLetterCaseIsOnAndAnythingElseOrNothingOff)
{
    const std::pair<std::optional<std::wstring>, bool> cases[] = {
        {std::nullopt, false}, {L"On", true},   {L"on", true},   {L"ON", true},    {L"oN", true},
        {L"Off", false},       {L"", false},    {L"On ", false}, {L" On", false},  {L"1", false},
        {L"yes", false},       {L"true", false}, {L"Onn", false}, {L"\u041En", false}, // a Cyrillic O
    };
    for (const auto& [stored, on] : cases) {
        ProfileFile file;
        if (stored)
            file.values[L"[Capture] SnapToWindows"] = *stored;
        TIniFile iniFile(file, IniPath);
        EXPECT_EQ(ReadSnapToWindows(iniFile), on) << testing::PrintToString(stored);
    }
}

TEST(SnapToWindowsSetting, TheBoxWritesOnOrOffAtOnceAndARefusedWriteShowsTheFileAgain)
{
    ProfileFile file;
    TIniFile iniFile(file, IniPath);
    Box box;
    OptionCheckBox snap(box, iniFile, SnapToWindowsOption);
    snap.Load();
    EXPECT_FALSE(box.checked);
    EXPECT_TRUE(file.writes.empty()) << "loading writes nothing";
    box.checked = true;
    snap.Changed();
    EXPECT_TRUE(ReadSnapToWindows(iniFile));
    box.checked = false;
    snap.Changed();
    EXPECT_THAT(file.writes, ElementsAre(L"[Capture] SnapToWindows=On", L"[Capture] SnapToWindows=Off"));

    file.values[L"[Capture] SnapToWindows"] = L"on";
    file.refuseWrites = true;
    box.checked = false; // the user unticks; the file refuses
    EXPECT_EQ(ErrorTextOf([&] { snap.Changed(); }), L"Unable to write to " + IniPath);
    EXPECT_TRUE(box.checked) << "the box shows what the file holds";
    EXPECT_EQ(ReadCaptureMonitors(iniFile), CaptureMonitors::Primary) << "the other option is untouched";
}

} // namespace
} // namespace snaprill
