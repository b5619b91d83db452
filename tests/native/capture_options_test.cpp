#include "settings/CaptureMonitorsSetting.h"
#include "settings/IniFile.h"
#include "settings/CaptureOption.h"
#include "settings/OptionBoxes.h"
#include "settings/OptionCheckBox.h"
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

// The options stored as "On" or "Off", each under its own key.
const std::pair<const CaptureOption*, std::wstring> OnOffOptions[] = {
    {&MagnifierOption, L"Magnifier"},
    {&SnapToWindowsOption, L"SnapToWindows"},
};

TEST(CaptureOptionSetting, OnInAnyLetterCaseIsOnAndAnythingElseOff)
{
    struct Case { std::optional<std::wstring> stored; bool on; };
    const Case cases[] = {
        {std::nullopt, false}, // no key, no file
        {L"On", true},   {L"on", true},   {L"ON", true},    {L"oN", true},
        {L"Off", false}, {L"", false},    {L"On ", false},  {L" On", false}, {L"1", false},
        {L"true", false}, {L"yes", false}, {L"Onn", false}, {L"\u041En", false}, // a Cyrillic O
    };
    for (const auto& [option, key] : OnOffOptions)
        for (const auto& c : cases) {
            ProfileFile file;
            if (c.stored)
                file.values[L"[Capture] " + key] = *c.stored;
            file.values[L"[Capture] Monitors"] = L"On"; // another key's text is not this one's
            TIniFile iniFile(file, IniPath);
            EXPECT_EQ(ReadCaptureOption(iniFile, *option), c.on) << testing::PrintToString(key) << " "
                                                                   << testing::PrintToString(c.stored);
        }
}

TEST(CaptureOptionSetting, TheWriterStoresOnOrOffUnderTheOptionsKey)
{
    for (const auto& [option, key] : OnOffOptions) {
        ProfileFile file;
        TIniFile iniFile(file, IniPath);
        WriteCaptureOption(iniFile, *option, true);
        WriteCaptureOption(iniFile, *option, false);
        EXPECT_THAT(file.writes, ElementsAre(L"[Capture] " + key + L"=On", L"[Capture] " + key + L"=Off"));
        file.refuseWrites = true;
        EXPECT_EQ(ErrorTextOf([&] { WriteCaptureOption(iniFile, *option, true); }), L"Unable to write to " + IniPath);
    }
}

TEST(OptionBoxes, TheGeneralPageShowsTheOptionsInThisOrderUnderTheirKeys)
{
    // The texts are the user's and the keys a file format: both are pinned here.
    ASSERT_EQ(OptionBoxes.size(), 3u);
    EXPECT_EQ(std::wstring(OptionBoxes[0].text), L"Capture every monitor");
    EXPECT_EQ(std::wstring(OptionBoxes[0].option.key), L"Monitors");
    EXPECT_EQ(std::wstring(OptionBoxes[1].text), L"Show magnifier and size");
    EXPECT_EQ(std::wstring(OptionBoxes[1].option.key), L"Magnifier");
    EXPECT_EQ(std::wstring(OptionBoxes[2].text), L"Snap to windows");
    EXPECT_EQ(std::wstring(OptionBoxes[2].option.key), L"SnapToWindows");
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

// Every option box follows the same rules; each is checked under its own key and words.
struct BoxedOption {
    const CaptureOption& option;
    std::wstring fileKey; // "[Capture] <key>"
    std::wstring on;      // the writer's words
    std::wstring off;
    std::wstring onOtherCase;
    std::wstring otherText;
};

const BoxedOption BoxedOptions[] = {
    {MonitorsOption, L"[Capture] Monitors", L"All", L"Primary", L"aLL", L"every"},
    {MagnifierOption, L"[Capture] Magnifier", L"On", L"Off", L"oN", L"yes"},
    {SnapToWindowsOption, L"[Capture] SnapToWindows", L"On", L"Off", L"ON", L"true"},
};

TEST(OptionCheckBox, LoadingShowsWhatTheFileHoldsAndWritesNothing)
{
    for (const BoxedOption& o : BoxedOptions) {
        struct Case { std::optional<std::wstring> stored; bool boxBefore; bool checked; };
        const Case cases[] = {
            {std::nullopt, true, false}, {o.on, false, true}, {o.onOtherCase, false, true},
            {o.off, true, false},        {o.otherText, true, false},
        };
        for (const auto& c : cases) {
            ProfileFile file;
            if (c.stored)
                file.values[o.fileKey] = *c.stored;
            TIniFile iniFile(file, IniPath);
            Box box;
            box.checked = c.boxBefore;
            OptionCheckBox(box, iniFile, o.option).Load();
            EXPECT_EQ(box.checked, c.checked) << testing::PrintToString(o.fileKey + L"=" + c.stored.value_or(L"-"));
            EXPECT_TRUE(file.writes.empty());
        }
    }
}

TEST(OptionCheckBox, EachChangeOfTheBoxIsWrittenAtOnce)
{
    for (const BoxedOption& o : BoxedOptions) {
        ProfileFile file;
        TIniFile iniFile(file, IniPath);
        Box box;
        OptionCheckBox boxed(box, iniFile, o.option);
        box.checked = true; // the user's click has changed the control
        boxed.Changed();
        EXPECT_TRUE(ReadCaptureOption(iniFile, o.option));
        box.checked = false;
        boxed.Changed();
        EXPECT_FALSE(ReadCaptureOption(iniFile, o.option));
        EXPECT_THAT(file.writes, ElementsAre(o.fileKey + L"=" + o.on, o.fileKey + L"=" + o.off));
    }
    // The "every monitor" box is what the capture reads.
    ProfileFile file;
    TIniFile iniFile(file, IniPath);
    Box box;
    box.checked = true;
    OptionCheckBox(box, iniFile, MonitorsOption).Changed();
    EXPECT_EQ(ReadCaptureMonitors(iniFile), CaptureMonitors::All);
}

TEST(OptionCheckBox, ARefusedWriteIsReportedAndTheBoxShowsWhatTheFileHolds)
{
    for (const BoxedOption& o : BoxedOptions) {
        struct Case { std::optional<std::wstring> stored; bool clickedTo; bool shown; };
        const Case cases[] = {
            {o.onOtherCase, false, true}, // unchecking fails: the file still says on
            {std::nullopt, true, false},  // checking fails: no key, off
            {o.off, true, false},
        };
        for (const auto& c : cases) {
            ProfileFile file;
            if (c.stored)
                file.values[o.fileKey] = *c.stored;
            file.refuseWrites = true;
            TIniFile iniFile(file, IniPath);
            Box box;
            box.checked = c.clickedTo;
            OptionCheckBox boxed(box, iniFile, o.option);
            EXPECT_EQ(ErrorTextOf([&] { boxed.Changed(); }), L"Unable to write to " + IniPath);
            EXPECT_EQ(file.writes.size(), 1u) << "the write was tried";
            EXPECT_EQ(box.checked, c.shown) << testing::PrintToString(o.fileKey + L"=" + c.stored.value_or(L"-"));
            EXPECT_EQ(box.sets, 1) << "the box was set back from the file";
        }
    }
}

} // namespace
} // namespace snaprill
