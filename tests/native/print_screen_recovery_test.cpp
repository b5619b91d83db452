#include "app/CaptureHotKey.h"
#include "app/PrintScreenRecovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace snaprill {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::wstring SwitchText = L"Windows отдаёт клавишу Print Screen своему инструменту для снимков экрана. "
                                L"Переключатель находится в параметрах Windows: «Специальные возможности» > "
                                L"«Клавиатура».";

class OneKeyProfile final : public ProfileService {
public:
    std::optional<std::wstring> stored; // [HotKey] CaptureMode; nullopt: missing
    std::wstring ReadString(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring& defaultValue, std::size_t) override
    {
        return stored.value_or(defaultValue);
    }
    bool WriteString(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override
    {
        return true;
    }
    void Flush(const std::wstring&) noexcept override {}
};

// Windows as far as the key goes: Windows' switch, which (while on) keeps Print Screen from every
// program, another program that may hold a combination, and one registration per identifier.
struct StandInWindows final : HotKeyService, PrintScreenRouting {
    bool switchOn = false;
    std::set<std::pair<uint16_t, uint16_t>> heldElsewhere; // modifiers, key
    std::optional<std::pair<uint16_t, uint16_t>> registered;
    std::vector<std::pair<uint16_t, uint16_t>> attempts;

    bool Register(int id, uint16_t modifiers, uint16_t key) override
    {
        EXPECT_EQ(id, CaptureHotKeyId);
        attempts.push_back({modifiers, key});
        if (registered || heldElsewhere.contains({modifiers, key}) || (switchOn && key == VirtualKeyPrintScreen))
            return false;
        registered = {modifiers, key};
        return true;
    }
    void Unregister(int) override { registered.reset(); }
    bool SystemToolTakesPrintScreen() override { return switchOn; }
};

class RecordingPort final : public PrintScreenSwitchPort {
public:
    bool watchPossible = true;
    bool watching = false;
    int watchesStarted = 0;
    std::optional<unsigned> timer;
    std::vector<unsigned> timersStarted;
    std::vector<std::wstring> told;

    bool WatchSwitch() override
    {
        EXPECT_FALSE(watching) << "a second watch while one runs";
        watching = watchPossible;
        watchesStarted += watchPossible ? 1 : 0;
        return watchPossible;
    }
    void StopWatchingSwitch() override { watching = false; }
    void StartRetryTimer(unsigned milliseconds) override
    {
        timer = milliseconds;
        timersStarted.push_back(milliseconds);
    }
    void StopRetryTimer() override { timer.reset(); }
    void Tell(const std::wstring& text) override { told.push_back(text); }
};

// The program's start with a stored combination, Windows' switch on by default.
class PrintScreenRecoveryTest : public ::testing::Test {
protected:
    PrintScreenRecoveryTest() { windows.switchOn = true; }

    std::optional<std::wstring> Start(const std::wstring& stored)
    {
        profile.stored = stored;
        return RegisterCaptureHotKey(iniFile, recovery, windows);
    }
    // The user flips the switch; Windows' tool lets go of the key (or takes it) with the value.
    void Flip(bool on)
    {
        windows.switchOn = on;
        recovery.SwitchChanged();
    }
    // The retry timer fires, as the window's timer would.
    void FireTimer()
    {
        ASSERT_TRUE(port.timer) << "no retry was due";
        recovery.RetryDue();
    }

    OneKeyProfile profile;
    TIniFile iniFile{profile, L"C:\\Snaprill\\Setting.ini"};
    StandInWindows windows;
    RecordingPort port;
    PrintScreenRecovery recovery{windows, windows, iniFile, port};
};

using Combination = std::pair<uint16_t, uint16_t>;

TEST_F(PrintScreenRecoveryTest, ARefusalWhileTheSwitchIsOnIsToldAsTheSwitchAndTurningItOffRegistersTheKey)
{
    EXPECT_EQ(Start(L"CTRL + Print Screen"), SwitchText) << "the switch, not the generic refusal";
    EXPECT_FALSE(windows.registered);
    EXPECT_TRUE(port.watching);

    // A change that leaves the switch on (another value of the key) registers nothing.
    Flip(true);
    EXPECT_EQ(windows.attempts.size(), 1u);
    EXPECT_TRUE(port.watching);

    Flip(false);
    EXPECT_EQ(windows.registered, (Combination{2, 44}));
    EXPECT_FALSE(port.watching) << "once the key is in, the watch ends";
    EXPECT_FALSE(port.timer);

    // On again: nothing changes until the next refusal.
    Flip(true);
    Flip(false);
    EXPECT_EQ(windows.attempts.size(), 2u);
    EXPECT_EQ(windows.registered, (Combination{2, 44}));
    EXPECT_THAT(port.told, IsEmpty()) << "the recovery itself is silent";
    EXPECT_EQ(port.watchesStarted, 1);
}

TEST_F(PrintScreenRecoveryTest, OnlyARefusedPrintScreenWithTheSwitchOnWaitsForTheSwitch)
{
    struct Case {
        std::wstring stored;
        bool switchOn;
        bool heldElsewhere;
        std::optional<std::wstring> told;
        bool registered;
    };
    const std::wstring refused = L"Ошибка регистрации горячих клавиш: Print Screen\n"
                                 L"Изменить сочетание можно в окне «Setting».";
    const Case cases[] = {
        {L"Print Screen", false, true, refused, false},    // another program holds it
        {L"F8", true, true,
         L"Ошибка регистрации горячих клавиш: F8\nИзменить сочетание можно в окне «Setting».", false},
        {L"Print Screen", false, false, std::nullopt, true}, // registered: nothing to wait for
        {L"None", true, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        StandInWindows windows;
        windows.switchOn = c.switchOn;
        if (c.heldElsewhere)
            windows.heldElsewhere = {{0, 44}, {0, 119}};
        OneKeyProfile profile;
        profile.stored = c.stored;
        TIniFile ini(profile, L"C:\\Snaprill\\Setting.ini");
        RecordingPort port;
        PrintScreenRecovery recovery(windows, windows, ini, port);
        EXPECT_EQ(RegisterCaptureHotKey(ini, recovery, windows), c.told) << testing::PrintToString(c.stored);
        EXPECT_EQ(windows.registered.has_value(), c.registered) << testing::PrintToString(c.stored);
        EXPECT_FALSE(recovery.Waiting()) << testing::PrintToString(c.stored);
        EXPECT_FALSE(port.watching) << testing::PrintToString(c.stored);
    }
}

TEST_F(PrintScreenRecoveryTest, AKeyStillRefusedAfterTheSwitchIsTriedAgainAFewTimesAndThenTold)
{
    Start(L"Print Screen");
    // Windows' tool keeps the key a moment after the value changed.
    windows.heldElsewhere = {{0, 44}};
    Flip(false);
    EXPECT_EQ(port.timer, 250u);
    FireTimer();
    FireTimer();
    EXPECT_EQ(port.timer, 1000u);
    windows.heldElsewhere.clear(); // let go
    FireTimer();
    EXPECT_EQ(windows.registered, (Combination{0, 44}));
    EXPECT_FALSE(port.timer);
    EXPECT_FALSE(port.watching);
    EXPECT_THAT(port.told, IsEmpty());

    // Held for good: four tries after the first, then the user hears of it as at a start.
    recovery.Unregister(CaptureHotKeyId);
    Flip(true);
    EXPECT_FALSE(recovery.Register(CaptureHotKeyId, 0, 44));
    ASSERT_TRUE(port.watching);
    windows.heldElsewhere = {{0, 44}};
    port.timersStarted.clear();
    Flip(false);
    while (port.timer)
        FireTimer();
    EXPECT_THAT(port.timersStarted, ElementsAre(250u, 500u, 1000u, 2000u));
    EXPECT_THAT(port.told, ElementsAre(L"Ошибка регистрации горячих клавиш: Print Screen\n"
                                       L"Изменить сочетание можно в окне «Setting»."));
    EXPECT_FALSE(port.watching);
    EXPECT_FALSE(recovery.Waiting());
}

TEST_F(PrintScreenRecoveryTest, TheSwitchOnAgainDuringTheTriesStopsThemUntilItsNextChange)
{
    Start(L"Print Screen");
    windows.heldElsewhere = {{0, 44}};
    Flip(false);
    ASSERT_TRUE(port.timer);
    Flip(true);
    EXPECT_FALSE(port.timer);
    EXPECT_TRUE(port.watching);
    windows.heldElsewhere.clear();
    Flip(false);
    EXPECT_EQ(windows.registered, (Combination{0, 44}));
}

TEST_F(PrintScreenRecoveryTest, TheDialogsRegistrationEndsTheWaitAndIsNeverRegisteredOver)
{
    // The settings dialog replaces the refused key with F9 while the program waits.
    Start(L"Print Screen");
    ASSERT_TRUE(port.watching);
    recovery.Unregister(CaptureHotKeyId);
    EXPECT_FALSE(port.watching);
    ASSERT_TRUE(recovery.Register(CaptureHotKeyId, 0, 120));
    profile.stored = L"F9";
    Flip(false);
    EXPECT_EQ(windows.registered, (Combination{0, 120}));
    EXPECT_EQ(windows.attempts.size(), 2u) << "nothing registered over F9";

    // A refused Print Screen in the dialog after no hotkey: the file still names none, so the
    // switch going off registers nothing.
    recovery.Unregister(CaptureHotKeyId);
    profile.stored = L"";
    windows.switchOn = true;
    EXPECT_FALSE(recovery.Register(CaptureHotKeyId, 0, 44));
    ASSERT_TRUE(port.watching);
    Flip(false);
    EXPECT_FALSE(windows.registered);
    EXPECT_FALSE(port.watching);

    // The file changed by hand to another key while the program waited: that key was never asked
    // for at the switch, and is left to the next start.
    windows.switchOn = true;
    profile.stored = L"Print Screen";
    EXPECT_FALSE(recovery.Register(CaptureHotKeyId, 0, 44));
    ASSERT_TRUE(port.watching);
    profile.stored = L"F9";
    const std::size_t attempts = windows.attempts.size();
    Flip(false);
    EXPECT_EQ(windows.attempts.size(), attempts) << "registered a key other than Print Screen";
    EXPECT_FALSE(port.watching);
}

TEST_F(PrintScreenRecoveryTest, WithoutAWatchNothingWaitsAndTheEndStopsAWatch)
{
    port.watchPossible = false;
    EXPECT_EQ(Start(L"Print Screen"), SwitchText) << "told all the same";
    EXPECT_FALSE(recovery.Waiting());

    RecordingPort ownPort;
    {
        PrintScreenRecovery ending(windows, windows, iniFile, ownPort);
        EXPECT_FALSE(ending.Register(CaptureHotKeyId, 0, 44));
        EXPECT_TRUE(ownPort.watching);
    }
    EXPECT_FALSE(ownPort.watching) << "the watch outlived its owner";
}

} // namespace
} // namespace snaprill
