#include "common/Error.h"
#include "settings/ApplyHotKey.h"
#include "settings/CommandRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace snaprill {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::wstring IniPath = L"C:\\Snaprill\\Setting.ini";

// Every stand-in writes to one journal, so a test sees the order of the steps across all of them.
struct Journal {
    std::vector<std::wstring> entries;
    void Add(std::wstring entry) { entries.push_back(std::move(entry)); }
};

class JournalList final : public HotKeyList {
public:
    explicit JournalList(Journal& journal) : journal_(journal) {}
    std::optional<int> selected = 0;
    std::map<int, std::wstring> cells;

    void Clear() override { journal_.Add(L"clear list"); }
    void AddRow(std::wstring_view command) override { journal_.Add(L"add row " + std::wstring(command)); }
    std::optional<int> SelectedRow() const override { return selected; }
    std::wstring HotKeyCell(int row) const override { return cells.contains(row) ? cells.at(row) : L""; }
    void SetHotKeyCell(int row, const std::wstring& text) override
    {
        journal_.Add(L"cell " + std::to_wstring(row) + L"=" + text);
        cells[row] = text;
    }

private:
    Journal& journal_;
};

class JournalMessages final : public MessageWindow {
public:
    explicit JournalMessages(Journal& journal) : journal_(journal) {}
    void ShowMessage(const std::wstring& text) override { journal_.Add(L"message " + text); }

private:
    Journal& journal_;
};

// Like the system: one combination per identifier, an identifier in use is refused, and so is
// every combination another program holds.
class JournalHotKeys final : public HotKeyService {
public:
    explicit JournalHotKeys(Journal& journal) : journal_(journal) {}
    std::set<std::pair<uint16_t, uint16_t>> heldElsewhere; // modifiers, key
    std::optional<std::pair<uint16_t, uint16_t>> registered;

    bool Register(int id, uint16_t modifiers, uint16_t key) override
    {
        journal_.Add(L"register " + std::to_wstring(id) + L" modifiers=" + std::to_wstring(modifiers) +
                     L" key=" + std::to_wstring(key));
        if (registered || heldElsewhere.contains({modifiers, key}))
            return false;
        registered = {modifiers, key};
        return true;
    }
    void Unregister(int id) override
    {
        journal_.Add(L"unregister " + std::to_wstring(id));
        registered.reset();
    }

private:
    Journal& journal_;
};

class StandInPrintScreen final : public PrintScreenRouting {
public:
    explicit StandInPrintScreen(Journal& journal) : journal_(journal) {}
    bool takenBySystem = false;
    bool SystemToolTakesPrintScreen() override
    {
        journal_.Add(L"ask print screen");
        return takenBySystem;
    }

private:
    Journal& journal_;
};

class JournalProfile final : public ProfileService {
public:
    explicit JournalProfile(Journal& journal) : journal_(journal) {}
    std::optional<std::wstring> stored; // the value of [HotKey] CaptureMode; nullopt: no key
    bool refuseWrites = false;

    std::wstring ReadString(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring& defaultValue, std::size_t) override
    {
        return stored.value_or(defaultValue);
    }
    bool WriteString(const std::wstring&, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override
    {
        journal_.Add(L"write [" + section + L"] " + key + L"=" + value);
        if (refuseWrites)
            return false;
        if (section == L"HotKey" && key == L"CaptureMode")
            stored = value;
        return true;
    }
    void Flush(const std::wstring&) noexcept override {}

private:
    Journal& journal_;
};

// The settings dialog's world while the capture hotkey is F8: registered, stored, shown.
class ApplyHotKeyTest : public ::testing::Test {
protected:
    ApplyHotKeyTest()
    {
        list.cells[0] = L"F8";
        profile.stored = L"F8";
        hotKeys.registered = {{0, 119}};
    }

    void Apply(const std::wstring& text) { ApplyHotKey(change, text); }

    Journal journal;
    JournalList list{journal};
    JournalMessages messages{journal};
    JournalHotKeys hotKeys{journal};
    JournalProfile profile{journal};
    StandInPrintScreen printScreen{journal};
    TIniFile iniFile{profile, IniPath};
    HotKeyChange change{list, messages, hotKeys, iniFile, printScreen};

    // F8 is still what is in force everywhere.
    void ExpectF8Kept()
    {
        EXPECT_EQ(hotKeys.registered, (std::pair<uint16_t, uint16_t>{0, 119}));
        EXPECT_EQ(profile.stored, L"F8");
        EXPECT_EQ(list.HotKeyCell(0), L"F8");
    }
};

const std::wstring RefusedMessage = L"message Ошибка регистрации горячих клавиш";
const std::wstring PrintScreenMessage =
    L"message Windows отдаёт клавишу Print Screen своему инструменту для снимков экрана. "
    L"Переключатель находится в параметрах Windows: «Специальные возможности» > «Клавиатура».";

TEST(CommandRows, RowZeroIsTheCaptureCommandAndNoOtherRowHasAnEntry)
{
    ASSERT_EQ(CommandRows.size(), 1u);
    const auto row = CommandRowAt(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->command, L"Include capture mode");
    EXPECT_EQ(row->hotKeyId, 170);
    EXPECT_EQ(row->settingsKey, L"CaptureMode");
    EXPECT_FALSE(CommandRowAt(1));
    EXPECT_FALSE(CommandRowAt(-1));
}

TEST_F(ApplyHotKeyTest, AnAcceptedCombinationIsStoredAndShownOnlyAfterTheSystemTookIt)
{
    struct Case { std::wstring text; uint16_t modifiers, key; };
    const Case cases[] = {{L"CTRL + SHIFT + F8", 6, 119}, {L"F9", 0, 120}, {L"WIN + Pause", 8, 0x13}, {L"F8", 0, 119}};
    for (const auto& c : cases) {
        journal.entries.clear();
        Apply(c.text);
        EXPECT_THAT(journal.entries,
                    ElementsAre(L"unregister 170",
                                L"register 170 modifiers=" + std::to_wstring(c.modifiers) +
                                    L" key=" + std::to_wstring(c.key),
                                L"write [HotKey] CaptureMode=" + c.text, L"cell 0=" + c.text))
            << testing::PrintToString(c.text);
        EXPECT_EQ(hotKeys.registered, (std::pair<uint16_t, uint16_t>{c.modifiers, c.key}));
        EXPECT_EQ(profile.stored, c.text);
        EXPECT_EQ(list.HotKeyCell(0), c.text);
    }
}

TEST_F(ApplyHotKeyTest, NoneOrTheEmptyTextLeavesTheCommandWithoutAHotKey)
{
    for (const std::wstring text : {L"None", L""}) {
        journal.entries.clear();
        Apply(text);
        EXPECT_THAT(journal.entries, ElementsAre(L"unregister 170", L"write [HotKey] CaptureMode=", L"cell 0="))
            << testing::PrintToString(text);
        EXPECT_FALSE(hotKeys.registered);
        EXPECT_EQ(profile.stored, L"");
        EXPECT_EQ(list.HotKeyCell(0), L"");
    }
}

TEST_F(ApplyHotKeyTest, ARefusedCombinationIsReportedAndThePreviousOneStaysInForce)
{
    hotKeys.heldElsewhere = {{6, 119}};
    Apply(L"CTRL + SHIFT + F8");
    EXPECT_THAT(journal.entries, ElementsAre(L"unregister 170", L"register 170 modifiers=6 key=119",
                                             L"register 170 modifiers=0 key=119", RefusedMessage));
    ExpectF8Kept();
}

TEST_F(ApplyHotKeyTest, ARefusedCombinationAfterNoHotKeyLeavesNone)
{
    list.cells[0] = L"";
    profile.stored = L"";
    hotKeys.registered.reset();
    hotKeys.heldElsewhere = {{2, 120}};
    Apply(L"CTRL + F9");
    EXPECT_THAT(journal.entries, ElementsAre(L"unregister 170", L"register 170 modifiers=2 key=120", RefusedMessage));
    EXPECT_FALSE(hotKeys.registered);
    EXPECT_EQ(profile.stored, L"");
    EXPECT_EQ(list.HotKeyCell(0), L"");
}

TEST_F(ApplyHotKeyTest, ASettingsFileThatCannotBeWrittenPutsThePreviousCombinationBack)
{
    profile.refuseWrites = true;
    struct Case { std::wstring text; std::vector<std::wstring> steps; };
    const Case cases[] = {
        {L"CTRL + F9",
         {L"unregister 170", L"register 170 modifiers=2 key=120", L"write [HotKey] CaptureMode=CTRL + F9",
          L"unregister 170", L"register 170 modifiers=0 key=119"}},
        {L"None", {L"unregister 170", L"write [HotKey] CaptureMode=", L"register 170 modifiers=0 key=119"}},
    };
    for (const auto& c : cases) {
        journal.entries.clear();
        std::wstring error;
        try {
            Apply(c.text);
        } catch (const Error& e) {
            error = e.text();
        }
        EXPECT_EQ(error, L"Unable to write to " + IniPath) << "the write error goes on to the report";
        EXPECT_EQ(journal.entries, c.steps) << testing::PrintToString(c.text);
        ExpectF8Kept();
    }
}

TEST_F(ApplyHotKeyTest, PrintScreenThatWindowsKeepsForItselfIsStillTakenAndTheUserIsTold)
{
    printScreen.takenBySystem = true;
    Apply(L"CTRL + Print Screen");
    EXPECT_THAT(journal.entries,
                ElementsAre(L"unregister 170", L"register 170 modifiers=2 key=44",
                            L"write [HotKey] CaptureMode=CTRL + Print Screen", L"cell 0=CTRL + Print Screen",
                            L"ask print screen", PrintScreenMessage));
    EXPECT_EQ(profile.stored, L"CTRL + Print Screen");

    // Not a word when Windows leaves the key alone, nor for another key.
    journal.entries.clear();
    printScreen.takenBySystem = false;
    Apply(L"Print Screen");
    EXPECT_EQ(journal.entries.back(), L"ask print screen");
    EXPECT_EQ(profile.stored, L"Print Screen");

    journal.entries.clear();
    printScreen.takenBySystem = true;
    Apply(L"F8");
    EXPECT_EQ(journal.entries.back(), L"cell 0=F8");

    // Refused: F8 stays in force; the switch is named while it is on, since Windows refuses the key
    // for it, and the generic refusal is told while it is off.
    struct Case { bool takenBySystem; std::wstring told; };
    for (const Case& c : {Case{true, PrintScreenMessage}, Case{false, RefusedMessage}}) {
        journal.entries.clear();
        hotKeys.heldElsewhere = {{0, 44}};
        printScreen.takenBySystem = c.takenBySystem;
        Apply(L"Print Screen");
        EXPECT_THAT(journal.entries, ElementsAre(L"unregister 170", L"register 170 modifiers=0 key=44",
                                                 L"register 170 modifiers=0 key=119", L"ask print screen", c.told));
        ExpectF8Kept();
    }
}

TEST_F(ApplyHotKeyTest, AnUnfinishedCombinationIsRejectedBeforeAnythingChanges)
{
    for (const std::wstring text : {L"CTRL ", L"CTRL + SHIFT ", L" "}) {
        journal.entries.clear();
        Apply(text);
        EXPECT_THAT(journal.entries,
                    ElementsAre(std::wstring(L"message ") + L"Неверная комбинация горячих клавиш"))
            << testing::PrintToString(text);
    }
    EXPECT_EQ(hotKeys.registered, (std::pair<uint16_t, uint16_t>{0, 119}));
    EXPECT_EQ(profile.stored, L"F8");
    EXPECT_EQ(list.HotKeyCell(0), L"F8");
}

TEST_F(ApplyHotKeyTest, ARowWithoutAnEntryIsReportedAfterTheTextWasValidated)
{
    list.selected = 1;
    Apply(L"CTRL + F9");
    Apply(L"CTRL ");
    EXPECT_THAT(journal.entries,
                ElementsAre(std::wstring(L"message ") + L"Неверный дескриптор горячих клавиш",
                            std::wstring(L"message ") + L"Неверная комбинация горячих клавиш"));
    EXPECT_EQ(profile.stored, L"F8");
}

TEST_F(ApplyHotKeyTest, WithNoRowSelectedNothingHappensAtAll)
{
    list.selected.reset();
    for (const std::wstring text : {L"CTRL + F9", L"None", L"CTRL "})
        Apply(text);
    EXPECT_THAT(journal.entries, IsEmpty());
}

} // namespace
} // namespace snaprill
