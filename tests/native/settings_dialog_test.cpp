#include "common/Error.h"
#include "settings/AutostartEntry.h"
#include "settings/LoadSettings.h"
#include "settings/SettingsPages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace snaprill {
namespace {

using ::testing::ElementsAre;

// ---- Page selection by the tree node's text ----

TEST(SettingsPages, TheTreeNodesNameThePagesInOrder)
{
    EXPECT_THAT(SettingsPageNames, ElementsAre(L"General", L"Hot keys"));
    EXPECT_EQ(SettingsPageNames[GeneralPage], L"General");
    EXPECT_EQ(SettingsPageNames[HotKeysPage], L"Hot keys");
}

TEST(SettingsPages, ANodeSelectsThePageOfItsNameIgnoringCase)
{
    struct Case { std::wstring node; std::optional<std::size_t> page; };
    const Case cases[] = {
        {L"General", 0}, {L"general", 0}, {L"Hot keys", 1}, {L"HOT KEYS", 1}, {L"hOT kEYS", 1},
        {L"Hotkeys", std::nullopt}, {L"Hot keys ", std::nullopt}, {L"", std::nullopt}, {L"Gen", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageForNode(SettingsPageNames, c.node), c.page) << testing::PrintToString(c.node);
}

TEST(SettingsPages, TheFirstMatchingPageWins)
{
    const std::wstring_view names[] = {L"Other", L"Keys", L"KEYS"};
    EXPECT_EQ(PageForNode(names, L"keys"), 1u);
}

// ---- Loading the dialog ----

// The Run key with the autostart value or without it, journalling every call.
class RunKey final : public RegistryService {
public:
    std::vector<std::wstring> calls;
    std::optional<std::wstring> value;

    std::unique_ptr<RegistryKey> OpenMachineKey(const std::wstring&, RegistryAccess access) override
    {
        calls.push_back(access == RegistryAccess::Query ? L"open query" : L"open set");
        return std::make_unique<Key>(*this);
    }

private:
    class Key final : public RegistryKey {
    public:
        explicit Key(RunKey& run) : run_(run) {}
        ~Key() override { run_.calls.push_back(L"close"); }
        bool HasValue(const std::wstring& name) override
        {
            run_.calls.push_back(L"query " + name);
            return run_.value.has_value();
        }
        bool SetString(const std::wstring& name, const std::wstring& data) override
        {
            run_.calls.push_back(L"set " + name + L"=" + data);
            run_.value = data;
            return true;
        }
        bool DeleteValue(const std::wstring& name) override
        {
            run_.calls.push_back(L"delete " + name);
            const bool existed = run_.value.has_value();
            run_.value.reset();
            return existed;
        }
        void Flush() noexcept override { run_.calls.push_back(L"flush"); }

    private:
        RunKey& run_;
    };
};

class FakeCheckBox final : public CheckBoxState {
public:
    bool checked = true; // as the dialog builds it
    bool Checked() const override { return checked; }
    void SetChecked(bool value) override { checked = value; }
};

class FakeList final : public HotKeyList {
public:
    struct Row {
        std::wstring command;
        std::optional<std::wstring> hotKey;
    };
    std::vector<Row> rows{{L"stale row", L"stale"}};

    void Clear() override { rows.clear(); }
    void AddRow(std::wstring_view command) override { rows.push_back({std::wstring(command), std::nullopt}); }
    std::optional<int> SelectedRow() const override { return std::nullopt; }
    std::wstring HotKeyCell(int row) const override { return rows.at(row).hotKey.value_or(L""); }
    void SetHotKeyCell(int row, const std::wstring& text) override { rows.at(row).hotKey = text; }
};

class OneValueProfile final : public ProfileService {
public:
    std::optional<std::wstring> stored; // nullopt: no key
    bool written = false;
    std::wstring ReadString(const std::wstring&, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, std::size_t) override
    {
        return section == L"HotKey" && key == L"CaptureMode" && stored ? *stored : defaultValue;
    }
    bool WriteString(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override
    {
        written = true;
        return true;
    }
    void Flush(const std::wstring&) noexcept override {}
};

const std::wstring ExePath = L"C:\\Program Files\\Snaprill\\Snaprill.exe";

// The dialog as built: box checked, list filled, then loaded.
struct LoadedDialog {
    RunKey registry;
    AutostartEntry entry{registry};
    FakeCheckBox box;
    StartupCheckBox startup{box, entry, ExePath};
    FakeList list;
    OneValueProfile profile;
    TIniFile iniFile{profile, L"C:\\Program Files\\Snaprill\\Setting.ini"};

    void Load()
    {
        FillHotKeyList(list);
        LoadSettings(startup, entry, list, iniFile);
    }
};

TEST(LoadSettings, FillsTheOneCommandRowWithTheStoredTextOrF8)
{
    struct Case { const char* state; std::optional<std::wstring> stored; std::wstring cell; };
    const Case cases[] = {
        {"no key: the default", std::nullopt, L"F8"},
        {"an empty value: an empty cell", L"", L""},
        {"a text the codec rejects is shown as stored", L"ctrl + x ", L"ctrl + x "},
        {"a stored text", L"CTRL + SHIFT + F8", L"CTRL + SHIFT + F8"},
    };
    for (const auto& c : cases) {
        LoadedDialog dialog;
        dialog.profile.stored = c.stored;
        dialog.Load();
        ASSERT_EQ(dialog.list.rows.size(), 1u) << c.state;
        EXPECT_EQ(dialog.list.rows[0].command, L"Include capture mode") << c.state;
        EXPECT_EQ(dialog.list.rows[0].hotKey, c.cell) << c.state;
        EXPECT_FALSE(dialog.profile.written) << c.state;
    }
}

TEST(LoadSettings, APresentEntryKeepsTheBoxCheckedAndOnlyQueriesTheRegistry)
{
    LoadedDialog dialog;
    dialog.registry.value = L"D:\\elsewhere\\other.exe"; // its data is never compared
    dialog.Load();
    EXPECT_TRUE(dialog.box.checked);
    EXPECT_THAT(dialog.registry.calls, ElementsAre(L"open query", L"query Snaprill", L"close"));
    EXPECT_EQ(dialog.registry.value, L"D:\\elsewhere\\other.exe");
}

TEST(LoadSettings, AnAbsentEntryUnchecksTheBoxWhichDeletesAValueThatIsNotThere)
{
    LoadedDialog dialog;
    dialog.Load();
    EXPECT_FALSE(dialog.box.checked);
    EXPECT_THAT(dialog.registry.calls, ElementsAre(L"open query", L"query Snaprill", L"close", L"open set",
                                                   L"delete Snaprill", L"flush", L"close"));
    EXPECT_FALSE(dialog.registry.value);
}

TEST(StartupCheckBox, TheEntryFollowsEachChangeOfTheBox)
{
    LoadedDialog dialog;
    dialog.box.checked = true; // the user ticked it
    dialog.startup.Changed();
    EXPECT_EQ(dialog.registry.value, L"\"C:\\Program Files\\Snaprill\\Snaprill.exe\"");
    dialog.box.checked = false;
    dialog.startup.Changed();
    EXPECT_FALSE(dialog.registry.value);

    dialog.registry.calls.clear();
    dialog.startup.SetChecked(false); // no change: no reaction
    EXPECT_TRUE(dialog.registry.calls.empty());
    dialog.startup.SetChecked(true);
    EXPECT_TRUE(dialog.box.checked);
    EXPECT_EQ(dialog.registry.value, L"\"C:\\Program Files\\Snaprill\\Snaprill.exe\"");
}

} // namespace
} // namespace snaprill
