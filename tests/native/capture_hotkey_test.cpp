#include "app/CaptureHotKey.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace snaprill {
namespace {

class OneKeyProfile : public ProfileService {
public:
    std::optional<std::wstring> stored; // nullopt: the key is missing
    std::wstring ReadString(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring& defaultValue, std::size_t) override
    {
        return stored ? *stored : defaultValue;
    }
    bool WriteString(const std::wstring&, const std::wstring&, const std::wstring&,
                     const std::wstring&) override
    {
        return true;
    }
    void Flush(const std::wstring&) noexcept override {}
};

struct Registration {
    int id;
    uint16_t modifiers;
    uint16_t key;
    friend bool operator==(const Registration&, const Registration&) = default;
};

class RecordingHotKeys : public HotKeyService {
public:
    bool accept = true;
    std::vector<Registration> registered;
    std::vector<int> unregistered;
    bool Register(int id, uint16_t modifiers, uint16_t key) override
    {
        registered.push_back({id, modifiers, key});
        return accept;
    }
    void Unregister(int id) override { unregistered.push_back(id); }
};

class StandInPrintScreen : public PrintScreenRouting {
public:
    bool takenBySystem = false;
    int asked = 0;
    bool SystemToolTakesPrintScreen() override
    {
        ++asked;
        return takenBySystem;
    }
};

TEST(CaptureHotKey, RegistersWhatTheStoredTextYields)
{
    struct Case {
        std::optional<std::wstring> stored;
        std::vector<Registration> expected;
    };
    const Case cases[] = {
        {std::nullopt, {{170, 0, 119}}},                // missing key: F8
        {L"CTRL + SHIFT + F8", {{170, 6, 119}}},
        {L"ALT+Page Down", {{170, 1, 34}}},
        {L"CTRL + Bogus", {{170, 2, 0}}},                // parses, key 0 is passed on as it comes
        {L"", {}},                                       // present and empty: no hotkey
        {L"None", {}},
        {L"CTRL + ", {}},                                // unfinished
        {L"CTRL + \x0424", {{170, 2, 0}}},               // foreign characters never name a key
    };
    for (const auto& c : cases) {
        OneKeyProfile profile;
        profile.stored = c.stored;
        TIniFile ini(profile, L"C:\\x\\Setting.ini");
        RecordingHotKeys hotKeys;
        StandInPrintScreen printScreen;
        EXPECT_EQ(RegisterCaptureHotKey(ini, hotKeys, printScreen), std::nullopt) << "accepted or unparsed: silent";
        EXPECT_EQ(hotKeys.registered, c.expected) << (c.stored ? "stored" : "missing");
        EXPECT_EQ(printScreen.asked, 0) << "asked about Windows' switch for a key that is not Print Screen";
    }
}

TEST(CaptureHotKey, ARefusedRegistrationIsToldWithTheStoredTextAndReleaseUsesTheSameId)
{
    // Print Screen refused while Windows' switch is off: another program holds it.
    struct Case { std::optional<std::wstring> stored; bool takenBySystem; std::wstring told; };
    const Case cases[] = {
        {std::nullopt, true, L"Ошибка регистрации горячих клавиш: F8\nИзменить сочетание можно в окне «Setting»."},
        {L"CTRL+ALT + Print Screen", false,
         L"Ошибка регистрации горячих клавиш: CTRL+ALT + Print Screen\nИзменить сочетание можно в окне «Setting»."},
    };
    for (const auto& c : cases) {
        OneKeyProfile profile;
        profile.stored = c.stored;
        TIniFile ini(profile, L"C:\\x\\Setting.ini");
        RecordingHotKeys hotKeys;
        hotKeys.accept = false;
        StandInPrintScreen printScreen;
        printScreen.takenBySystem = c.takenBySystem;
        EXPECT_EQ(RegisterCaptureHotKey(ini, hotKeys, printScreen), c.told);
        EXPECT_EQ(hotKeys.registered.size(), 1u) << "one attempt";
        UnregisterCaptureHotKey(hotKeys);
        EXPECT_EQ(hotKeys.unregistered, std::vector<int>{CaptureHotKeyId});
    }
}

TEST(CaptureHotKey, PrintScreenThatWindowsKeepsForItselfIsRegisteredOrRefusedAndTheSwitchIsNamed)
{
    const std::wstring switchText = L"Windows отдаёт клавишу Print Screen своему инструменту для снимков экрана. "
                                    L"Переключатель находится в параметрах Windows: «Специальные возможности» > "
                                    L"«Клавиатура».";
    // Windows may take the registration all the same or refuse it outright: the switch is named
    // either way.
    struct Case { std::wstring stored; bool takenBySystem; bool accepted; std::optional<std::wstring> told; Registration made; };
    const Case cases[] = {
        {L"Print Screen", true, true, switchText, {170, 0, 44}},
        {L"CTRL + Print Screen", true, true, switchText, {170, 2, 44}},
        {L"Print Screen", true, false, switchText, {170, 0, 44}},
        {L"CTRL + Print Screen", true, false, switchText, {170, 2, 44}},
        {L"Print Screen", false, true, std::nullopt, {170, 0, 44}},
        {L"CTRL + F8", true, true, std::nullopt, {170, 2, 119}},
    };
    for (const auto& c : cases) {
        OneKeyProfile profile;
        profile.stored = c.stored;
        TIniFile ini(profile, L"C:\\x\\Setting.ini");
        RecordingHotKeys hotKeys;
        hotKeys.accept = c.accepted;
        StandInPrintScreen printScreen;
        printScreen.takenBySystem = c.takenBySystem;
        EXPECT_EQ(RegisterCaptureHotKey(ini, hotKeys, printScreen), c.told) << testing::PrintToString(c.stored);
        EXPECT_EQ(hotKeys.registered, std::vector<Registration>{c.made}) << testing::PrintToString(c.stored);
    }
}

} // namespace
} // namespace snaprill
