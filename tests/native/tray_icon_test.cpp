#include "tray/TrayIconLogic.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace snaprill {
namespace {

namespace m = tray_mouse;
using enum ShiftFlag;

constexpr std::uintptr_t WindowToken = 0x1234;
constexpr std::uintptr_t IconToken = 0x77;
constexpr std::uint32_t TaskbarCreated = 0xC0DE;
const std::wstring ProgramHint = L"Захват изображения";

// One log for the shell, the menu and the events, so that tests can check the order of steps.
using Log = std::vector<std::string>;

} // namespace

void PrintTo(NotifyOperation operation, std::ostream* out)
{
    const char* names[] = {"Add", "Modify", "Delete"};
    *out << names[static_cast<int>(operation)];
}

namespace {

struct ShellCall {
    NotifyOperation operation;
    NotifyRecord record;
};

class StandInShell : public TrayShellPort {
public:
    explicit StandInShell(Log& log) : log_(log) {}

    bool NotifyIcon(NotifyOperation operation, const NotifyRecord& record) override
    {
        calls.push_back({operation, record});
        log_.push_back(operation == NotifyOperation::Add      ? "add"
                       : operation == NotifyOperation::Modify ? "modify"
                                                               : "delete");
        if (operation == NotifyOperation::Add) {
            // A refusal for a timeout that the shell carries out all the same (the icon arrives).
            const bool refused = refusedAdds > 0;
            if (refused)
                --refusedAdds;
            lastTimedOut = refused && addsTimeOut;
            if (refused && addsTimeOut && timedOutAddsArrive)
                iconThere = true;
            if (!refused && addSucceeds)
                iconThere = true;
            return !refused && addSucceeds;
        }
        if (operation == NotifyOperation::Delete)
            iconThere = false;
        // A modification is refused while the shell has no such icon.
        return operation == NotifyOperation::Modify && modifyNeedsIcon ? iconThere : true;
    }
    bool LastRequestTimedOut() override { return lastTimedOut; }
    void StartRetryTimer(std::chrono::milliseconds delay) override
    {
        timer = delay;
        log_.push_back("timer " + std::to_string(delay.count()) + " ms");
    }
    void StopRetryTimer() override { timer.reset(); }
    Point CursorPos() override { return cursor; }
    bool IsKeyDown(ModifierKey key) override
    {
        return (key == ModifierKey::Shift && shiftDown) || (key == ModifierKey::Ctrl && ctrlDown) ||
               (key == ModifierKey::Alt && altDown);
    }
    bool IsMenuOwnerEnabled() override { return windowEnabled; }
    void SetForegroundMenuOwner() override { log_.push_back("foreground"); }
    void PostNullToMenuOwner() override { log_.push_back("post null"); }
    void CancelMouseMode() override { log_.push_back("cancel mode"); }
    void ProcessPendingMessages() override { log_.push_back("process messages"); }
    void EndMenu() override
    {
        log_.push_back("end menu");
        if (onEndMenu)
            onEndMenu();
    }

    std::vector<NotifyOperation> Operations() const
    {
        std::vector<NotifyOperation> ops;
        for (const auto& c : calls)
            ops.push_back(c.operation);
        return ops;
    }

    std::vector<ShellCall> calls;
    bool addSucceeds = true;
    // The next adds refused, each as a timeout when addsTimeOut is set.
    int refusedAdds = 0;
    bool addsTimeOut = false;
    bool timedOutAddsArrive = false;
    bool modifyNeedsIcon = false;
    bool iconThere = false;
    bool lastTimedOut = false;
    std::optional<std::chrono::milliseconds> timer;
    Point cursor{};
    bool shiftDown = false, ctrlDown = false, altDown = false;
    bool windowEnabled = true;
    std::function<void()> onEndMenu;

private:
    Log& log_;
};

class StandInMenu : public TrayMenu {
public:
    explicit StandInMenu(Log& log) : log_(log) {}

    bool AutoPopup() const override { return autoPopup; }
    std::size_t ItemCount() const override { return items.size(); }
    TrayMenuItemState ItemState(std::size_t index) const override { return items.at(index); }
    void ClickItem(std::size_t index) override { log_.push_back("item " + std::to_string(index)); }
    void TrackPopup(Point at) override
    {
        log_.push_back("menu at " + std::to_string(at.x) + "," + std::to_string(at.y));
        // What arrives while the menu's own loop runs.
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        if (trackThrows)
            throw std::runtime_error("menu failed");
        log_.push_back("menu closed");
    }

    // The program's menu: "Setting", "-", "About", "Close"; no default item, all enabled.
    std::vector<TrayMenuItemState> items{{}, {}, {}, {}};
    bool autoPopup = true;
    bool trackThrows = false;
    std::function<void()> whileOpen;

private:
    Log& log_;
};

std::string Describe(const char* name, MouseButton button, ShiftState shift, int x, int y)
{
    const char* buttons[] = {"left", "right", "middle"};
    return std::string(name) + " " + buttons[static_cast<int>(button)] + " " +
           std::to_string(shift.Bits()) + " " + std::to_string(x) + "," + std::to_string(y);
}

class TrayIconTest : public ::testing::Test {
protected:
    // What the main window does at start (TFrmMain::CreateTrayIcon): inactive while hint, menu and
    // image are set, then active; nothing is assigned to the events.
    void StartLikeTheProgram()
    {
        tray->SetActive(false);
        tray->SetHint(ProgramHint);
        tray->SetPopupMenu(&menu);
        tray->SetIcon(IconToken);
        tray->SetActive(true);
    }

    void SetUpLikeTheProgram()
    {
        StartLikeTheProgram();
        log.clear();
        shell.calls.clear();
    }

    void AssignAllEvents()
    {
        events.OnClick = [this](MouseButton b, ShiftState s, int x, int y) {
            log.push_back(Describe("click", b, s, x, y));
        };
        events.OnDblClick = [this] { log.push_back("dblclick"); };
        events.OnMouseMove = [this](ShiftState s, int x, int y) {
            log.push_back("move " + std::to_string(s.Bits()) + " " + std::to_string(x) + "," +
                          std::to_string(y));
        };
        events.OnMouseDown = [this](MouseButton b, ShiftState s, int x, int y) {
            log.push_back(Describe("down", b, s, x, y));
        };
        events.OnMouseUp = [this](MouseButton b, ShiftState s, int x, int y) {
            log.push_back(Describe("up", b, s, x, y));
        };
    }

    void Notify(std::uint32_t mouseMessage, Point cursor = {})
    {
        shell.cursor = cursor;
        EXPECT_TRUE(tray->HandleTrayMessage(TrayCallbackMessage, mouseMessage));
    }

    int MenuOpenings() const
    {
        int count = 0;
        for (const auto& entry : log)
            count += entry.rfind("menu at", 0) == 0;
        return count;
    }

    Log log;
    StandInShell shell{log};
    StandInMenu menu{log};
    TrayIconEvents events;
    std::unique_ptr<TrayIconLogic> tray =
        std::make_unique<TrayIconLogic>(shell, events, NotifyWindowInfo{WindowToken, TaskbarCreated});
};

TEST_F(TrayIconTest, RightPressThenReleaseOpensTheMenuOnceAtThePositionReadAtRelease)
{
    SetUpLikeTheProgram();
    Notify(m::RButtonDown, {5, 5});
    Notify(m::RButtonUp, {640, 470});

    // The menu's owner is brought to the front before the menu, and gets a WM_NULL after it.
    EXPECT_EQ(log, (Log{"cancel mode", "foreground", "process messages", "menu at 640,470", "menu closed",
                        "post null"}));
    EXPECT_TRUE(tray->PressedButtons().Empty());
}

TEST_F(TrayIconTest, OnlyAPressOnTheIconFollowedByItsReleaseOpensTheMenu)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> messages;
        int openings;
    };
    const Case cases[] = {
        {"press and release", {m::RButtonDown, m::RButtonUp}, 1},
        {"release without a press", {m::RButtonUp}, 0},
        // A second right click soon after the first comes as a double click: still a press on
        // the icon, and the user's way back into the menu.
        {"double click then release", {m::RButtonDblClk, m::RButtonUp}, 1},
        {"two quick clicks", {m::RButtonDown, m::RButtonUp, m::RButtonDblClk, m::RButtonUp}, 2},
        {"a second release", {m::RButtonDown, m::RButtonUp, m::RButtonUp}, 1},
        {"left press then right release", {m::LButtonDown, m::RButtonUp}, 0},
        {"two clicks", {m::RButtonDown, m::RButtonUp, m::RButtonDown, m::RButtonUp}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tray = std::make_unique<TrayIconLogic>(shell, events, NotifyWindowInfo{WindowToken, TaskbarCreated});
        SetUpLikeTheProgram();
        for (auto message : c.messages)
            Notify(message);
        EXPECT_EQ(MenuOpenings(), c.openings);
    }
}

TEST_F(TrayIconTest, LeftAndMiddleActionsHaveNoVisibleEffectInTheProgram)
{
    SetUpLikeTheProgram();
    for (auto message : {m::MouseMove, m::LButtonDown, m::LButtonUp, m::LButtonDblClk, m::MButtonDown,
                         m::MButtonUp, m::MButtonDblClk, 0x020Au /* wheel: not a tray action */})
        Notify(message);

    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(TrayIconTest, NotificationsBecomeEventsWithButtonShiftStateAndCursorPosition)
{
    AssignAllEvents();
    SetUpLikeTheProgram();
    tray->SetPopupMenu(nullptr); // so that a right click ends in OnClick
    shell.shiftDown = true;
    shell.ctrlDown = true;
    const std::uint8_t keys = (ShiftState{} + ssShift + ssCtrl).Bits();
    auto with = [&](ShiftFlag flag) {
        return std::to_string((ShiftState{} + ssShift + ssCtrl + flag).Bits());
    };

    struct Case {
        std::uint32_t message;
        Log expected;
    };
    const Case cases[] = {
        {m::MouseMove, {"move " + std::to_string(keys) + " 3,4"}},
        {m::LButtonDown, {"down left " + with(ssLeft) + " 3,4"}},
        {m::LButtonUp, {"click left " + with(ssLeft) + " 3,4", "up left " + with(ssLeft) + " 3,4"}},
        {m::LButtonUp, {"up left " + with(ssLeft) + " 3,4"}},
        {m::LButtonDblClk, {"dblclick", "down left " + with(ssDouble) + " 3,4"}},
        {m::RButtonDown, {"down right " + with(ssRight) + " 3,4"}},
        {m::RButtonUp, {"click right " + with(ssRight) + " 3,4", "up right " + with(ssRight) + " 3,4"}},
        {m::RButtonDblClk, {"down right " + with(ssDouble) + " 3,4"}},
        {m::MButtonDown, {"down middle " + with(ssMiddle) + " 3,4"}},
        {m::MButtonUp, {"up middle " + with(ssMiddle) + " 3,4"}},
        {m::MButtonDblClk, {"down middle " + with(ssDouble) + " 3,4"}},
        {0x020A, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        log.clear();
        Notify(c.message, {3, 4});
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TrayIconTest, AltIsPartOfTheShiftStateAndTheMiddleButtonIsNeverRecorded)
{
    AssignAllEvents();
    SetUpLikeTheProgram();
    shell.altDown = true;
    Notify(m::MButtonDown);
    EXPECT_TRUE(tray->PressedButtons().Empty());
    EXPECT_EQ(log, (Log{"down middle " + std::to_string((ShiftState{} + ssAlt + ssMiddle).Bits()) + " 0,0"}));
}

TEST_F(TrayIconTest, AShownMenuIsTheWholeRightClickOtherwiseOnClickRuns)
{
    AssignAllEvents();
    SetUpLikeTheProgram();
    const std::string right = std::to_string((ShiftState{} + ssRight).Bits());

    menu.autoPopup = false;
    Notify(m::RButtonDown, {1, 2});
    log.clear();
    Notify(m::RButtonUp, {1, 2});
    EXPECT_EQ(log, (Log{"click right " + right + " 1,2", "up right " + right + " 1,2"}));

    menu.autoPopup = true;
    Notify(m::RButtonDown, {1, 2});
    log.clear();
    Notify(m::RButtonUp, {1, 2});
    EXPECT_EQ(MenuOpenings(), 1);
    EXPECT_EQ(log.back(), "up right " + right + " 1,2");
    for (const auto& entry : log)
        EXPECT_NE(entry.rfind("click", 0), 0u) << entry;
}

TEST_F(TrayIconTest, AnInactiveIconOpensNoMenuAndRunsNoDefaultItem)
{
    SetUpLikeTheProgram();
    menu.items[2].isDefault = true;
    tray->SetActive(false);
    log.clear();
    EXPECT_FALSE(tray->ShowMenuAt({1, 1}));
    EXPECT_FALSE(tray->ClickDefaultItem());
    EXPECT_TRUE(log.empty());
}

TEST_F(TrayIconTest, DoubleClickRunsTheFirstEnabledDefaultItemInsteadOfOnDblClick)
{
    AssignAllEvents();
    SetUpLikeTheProgram();
    const std::string dbl = std::to_string((ShiftState{} + ssDouble).Bits());

    Notify(m::LButtonDblClk);
    EXPECT_EQ(log, (Log{"dblclick", "down left " + dbl + " 0,0"}));

    menu.items[1] = {.isDefault = true, .enabled = false};
    menu.items[2] = {.isDefault = true, .enabled = true};
    menu.items[3] = {.isDefault = true, .enabled = true};
    log.clear();
    Notify(m::LButtonDblClk);
    EXPECT_EQ(log, (Log{"item 2", "down left " + dbl + " 0,0"}));
}

TEST_F(TrayIconTest, TheTipIsTheTextBeforeTheFirstBarCutTo63Characters)
{
    const std::wstring seventy(70, L'Ж');
    struct Case {
        std::wstring hint, tip;
    };
    const Case cases[] = {
        {ProgramHint, ProgramHint},
        {seventy, seventy.substr(0, 63)},
        {std::wstring(63, L'x'), std::wstring(63, L'x')},
        {L"Snap|long description", L"Snap"},
        {L"a|b|c", L"a"},
        {L"|after", L""},
        {seventy + L"|tail", seventy.substr(0, 63)},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrayTipText(c.hint), c.tip);
}

TEST_F(TrayIconTest, TheAddedRecordNamesTheWindowTheCallbackTheIconAndTheTip)
{
    tray->SetHint(L"Захват|изображения");
    tray->SetIcon(IconToken);

    ASSERT_FALSE(shell.calls.empty());
    const ShellCall& add = shell.calls.back();
    EXPECT_EQ(add.operation, NotifyOperation::Add);
    EXPECT_EQ(add.record, (NotifyRecord{.window = WindowToken,
                                        .id = 0,
                                        .flags = 7,
                                        .callbackMessage = 45140,
                                        .icon = IconToken,
                                        .tip = L"Захват"}));
    EXPECT_TRUE(tray->IconAdded());
}

TEST_F(TrayIconTest, StartUpAddsTheIconOnceWithEverythingInPlace)
{
    StartLikeTheProgram();

    // One request: nothing was ever added before, so nothing is deleted or modified first.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, NotifyOperation::Add);
    EXPECT_EQ(shell.calls[0].record, (NotifyRecord{.window = WindowToken,
                                                   .id = 0,
                                                   .flags = 7,
                                                   .callbackMessage = 45140,
                                                   .icon = IconToken,
                                                   .tip = L"Захват изображения"}));
    EXPECT_TRUE(tray->IconAdded());
    EXPECT_EQ(log, Log{"add"}) << "no menu, no foreground switch, no event at start";
}

TEST_F(TrayIconTest, AnEmptyTipIsSentOnceMoreAsAModificationAfterASuccessfulAdd)
{
    using enum NotifyOperation;
    tray->SetHint(L"|only a long part");
    shell.calls.clear();
    tray->SetIcon(IconToken);
    EXPECT_EQ(shell.Operations(), (std::vector{Add, Modify}));

    shell.calls.clear();
    shell.addSucceeds = false;
    tray->ShowTrayIcon();
    EXPECT_EQ(shell.Operations(), (std::vector{Delete, Add}));
}

TEST_F(TrayIconTest, AnIconWithoutAnImageIsNeverAddedAndLosingTheImageRemovesIt)
{
    tray->SetHint(ProgramHint);
    tray->Loaded();
    tray->SetActive(false);
    tray->SetActive(true);
    for (const auto& call : shell.calls)
        EXPECT_EQ(call.operation, NotifyOperation::Delete);
    EXPECT_FALSE(tray->IconAdded());

    tray->SetIcon(IconToken);
    ASSERT_TRUE(tray->IconAdded());
    shell.calls.clear();
    tray->SetIcon(0);
    EXPECT_EQ(shell.Operations(), (std::vector{NotifyOperation::Delete}));
    EXPECT_FALSE(tray->IconAdded());
}

TEST_F(TrayIconTest, AnAddTheShellRefusesAtStartIsMadeGoodWhenTheShellComesBack)
{
    // The shell is not up yet when the program starts (autostart at logon).
    shell.addSucceeds = false;
    StartLikeTheProgram();
    EXPECT_FALSE(tray->IconAdded());

    shell.addSucceeds = true;
    shell.calls.clear();
    EXPECT_TRUE(tray->HandleTrayMessage(TaskbarCreated, 0));
    using enum NotifyOperation;
    EXPECT_EQ(shell.Operations(), (std::vector{Delete, Add}));
    EXPECT_EQ(shell.calls.back().record.tip, L"Захват изображения");
    EXPECT_TRUE(tray->IconAdded());
}

TEST(TrayAddRetry, TheDelaysDoubleFromOneSecondToSixteenAndEndAfterAboutFiveMinutes)
{
    using std::chrono::milliseconds;
    const std::vector<long long> expected = {1000, 2000, 4000, 8000, 16000, 16000, 16000, 16000, 16000, 16000, 16000,
                                             16000, 16000, 16000, 16000, 16000, 16000, 16000, 16000, 16000, 16000, 16000};
    std::vector<long long> delays;
    for (int refusals = 1; const auto delay = TrayAddRetryDelay(refusals); ++refusals)
        delays.push_back(delay->count());
    EXPECT_EQ(delays, expected);
    EXPECT_FALSE(TrayAddRetryDelay(0).has_value());
}

TEST_F(TrayIconTest, ARefusedAddIsTriedAgainOnTheTimerUntilTheShellTakesIt)
{
    // At logon the shell may be up but still busy, and send no "TaskbarCreated" once it is ready.
    shell.refusedAdds = 3;
    StartLikeTheProgram();
    EXPECT_FALSE(tray->IconAdded());
    ASSERT_TRUE(shell.timer.has_value()) << "a refused add is not tried again";
    EXPECT_EQ(shell.timer->count(), 1000);

    using enum NotifyOperation;
    shell.calls.clear();
    tray->RetryTimerElapsed();
    EXPECT_EQ(shell.Operations(), (std::vector{Add})) << "no icon is there: nothing to delete first";
    EXPECT_EQ(shell.timer->count(), 2000);
    tray->RetryTimerElapsed();
    EXPECT_EQ(shell.timer->count(), 4000);
    EXPECT_EQ(tray->AddRefusals(), 3);
    tray->RetryTimerElapsed();
    EXPECT_TRUE(tray->IconAdded());
    EXPECT_FALSE(shell.timer.has_value()) << "the timer runs on after the icon arrived";
    EXPECT_EQ(shell.calls.back().record.tip, ProgramHint);
    EXPECT_EQ(tray->AddRefusals(), 0);
}

TEST_F(TrayIconTest, TheTriesEndAfterTheLastDelayAndTheShellsBroadcastStillBringsTheIcon)
{
    shell.addSucceeds = false;
    StartLikeTheProgram();
    int ticks = 0;
    while (shell.timer && ticks < 100) {
        tray->RetryTimerElapsed();
        ++ticks;
    }
    EXPECT_EQ(ticks, 22) << "the tries are not bounded as stated";
    EXPECT_FALSE(tray->IconAdded());

    shell.addSucceeds = true;
    EXPECT_TRUE(tray->HandleTrayMessage(TaskbarCreated, 0));
    EXPECT_TRUE(tray->IconAdded());
    EXPECT_FALSE(shell.timer.has_value());
}

TEST_F(TrayIconTest, AfterATimeoutTheShellIsAskedWhetherTheIconArrivedBeforeItIsAddedAgain)
{
    const struct {
        const char* name;
        bool arrived;
        std::vector<NotifyOperation> retry;
    } cases[] = {
        {"the icon arrived: kept, not added twice", true, {NotifyOperation::Modify}},
        {"the icon is missing: added again", false, {NotifyOperation::Modify, NotifyOperation::Add}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        StandInShell caseShell{caseLog};
        TrayIconEvents caseEvents;
        TrayIconLogic caseTray(caseShell, caseEvents, NotifyWindowInfo{WindowToken, TaskbarCreated});
        caseShell.refusedAdds = 1;
        caseShell.addsTimeOut = true;
        caseShell.timedOutAddsArrive = c.arrived;
        caseShell.modifyNeedsIcon = true;
        caseTray.SetHint(ProgramHint);
        caseTray.SetIcon(IconToken);
        ASSERT_FALSE(caseTray.IconAdded());
        ASSERT_TRUE(caseShell.timer.has_value());
        caseShell.calls.clear();
        caseTray.RetryTimerElapsed();
        EXPECT_EQ(caseShell.Operations(), c.retry);
        EXPECT_TRUE(caseTray.IconAdded());
        EXPECT_FALSE(caseShell.timer.has_value());
    }
}

TEST_F(TrayIconTest, HidingOrLosingTheImageStopsTheTries)
{
    shell.addSucceeds = false;
    StartLikeTheProgram();
    ASSERT_TRUE(shell.timer.has_value());
    tray->SetActive(false);
    EXPECT_FALSE(shell.timer.has_value());
    shell.calls.clear();
    tray->RetryTimerElapsed(); // a tick already queued does nothing
    EXPECT_TRUE(shell.calls.empty());

    tray->SetActive(true);
    ASSERT_TRUE(shell.timer.has_value());
    tray->SetIcon(0);
    EXPECT_FALSE(shell.timer.has_value());
}

TEST_F(TrayIconTest, ActiveAddsAndRemovesTheIconOnlyWhenItChanges)
{
    SetUpLikeTheProgram();
    using enum NotifyOperation;
    tray->SetActive(true);
    EXPECT_TRUE(shell.calls.empty());
    tray->SetActive(false);
    EXPECT_EQ(shell.Operations(), (std::vector{Delete}));
    EXPECT_FALSE(tray->IconAdded());
    tray->SetHint(L"other"); // not active: nothing is added
    tray->SetActive(true);
    EXPECT_EQ(shell.Operations(), (std::vector{Delete, Delete, Add}));
    EXPECT_EQ(shell.calls.back().record.tip, L"other");
}

TEST_F(TrayIconTest, TaskbarCreatedAddsTheIconAgain)
{
    SetUpLikeTheProgram();
    using enum NotifyOperation;
    tray->SetEnabled(false); // not a mouse notification: the icon comes back all the same
    EXPECT_TRUE(tray->HandleTrayMessage(TaskbarCreated, 0));
    EXPECT_EQ(shell.Operations(), (std::vector{Delete, Add}));
    EXPECT_EQ(shell.calls.back().record.tip, ProgramHint);
    EXPECT_TRUE(tray->IconAdded());

    shell.calls.clear();
    tray->SetActive(false);
    shell.calls.clear();
    EXPECT_TRUE(tray->HandleTrayMessage(TaskbarCreated, 0));
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_FALSE(tray->IconAdded());
}

TEST_F(TrayIconTest, MessagesGoToTheDefaultProcedureWhenDisabledOrNotTheCallback)
{
    AssignAllEvents();
    SetUpLikeTheProgram();
    EXPECT_FALSE(tray->HandleTrayMessage(0x0010 /* WM_CLOSE */, 0));
    EXPECT_FALSE(tray->HandleTrayMessage(TrayCallbackMessage + 1, m::RButtonDown));

    tray->SetEnabled(false);
    EXPECT_FALSE(tray->HandleTrayMessage(TrayCallbackMessage, m::RButtonDown));
    EXPECT_FALSE(tray->HandleTrayMessage(TrayCallbackMessage, m::RButtonUp));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(tray->PressedButtons().Empty());
}

TEST_F(TrayIconTest, AMenuThatFailsStillGetsItsWmNullAndCountsAsClosed)
{
    SetUpLikeTheProgram();
    int closings = 0;
    tray->SetOnMenuClosed([&] { ++closings; });
    menu.trackThrows = true;
    Notify(m::RButtonDown, {9, 9});
    EXPECT_THROW(tray->HandleTrayMessage(TrayCallbackMessage, m::RButtonUp), std::runtime_error);
    EXPECT_EQ(log, (Log{"cancel mode", "foreground", "process messages", "menu at 9,9", "post null"}));
    EXPECT_TRUE(tray->PressedButtons().Empty());
    EXPECT_FALSE(tray->MenuOpen());
    EXPECT_EQ(closings, 1);

    menu.trackThrows = false; // the next click opens it again
    Notify(m::RButtonDown);
    Notify(m::RButtonUp);
    EXPECT_EQ(MenuOpenings(), 2);
}

TEST_F(TrayIconTest, AClickOnTheIconWhileTheMenuIsOpenOpensTheMenuThereOnceTheLoopHasReturned)
{
    AssignAllEvents();
    SetUpLikeTheProgram();
    bool openDuringTracking = false;
    menu.whileOpen = [&] {
        openDuringTracking = tray->MenuOpen();
        // The menu's loop delivers the shell's notification of a second right click: the menu
        // may already be off the screen, its loop not yet returned.
        Notify(m::RButtonDown, {7, 7});
        Notify(m::RButtonUp, {7, 7});
    };
    Notify(m::RButtonDown, {1, 2});
    Notify(m::RButtonUp, {1, 2});
    EXPECT_TRUE(openDuringTracking);
    EXPECT_FALSE(tray->MenuOpen());
    // No menu from inside the first; the second opens, with the whole recipe, once the first
    // one's loop has returned and its WM_NULL is posted. Neither click is an OnClick.
    EXPECT_EQ(log, (Log{"down right 16 1,2", "cancel mode", "foreground", "process messages", "menu at 1,2",
                        "down right 16 7,7", "up right 16 7,7", "menu closed", "post null", "cancel mode",
                        "foreground", "process messages", "menu at 7,7", "menu closed", "post null",
                        "up right 16 1,2"}));
}

TEST_F(TrayIconTest, AClickWaitingForTheMenuToCloseOpensItOnceUnlessTheProgramClosesTheMenuOrTheIconGoes)
{
    struct Case {
        const char* name;
        // Runs inside the first menu's loop, after the waiting click has arrived.
        std::function<void(TrayIconLogic&)> then;
        Log expected;
    };
    const Case cases[] = {
        {"the program closes the menu (the capture hotkey)",
         [](TrayIconLogic& t) { t.CloseMenu(); },
         {"end menu", "menu closed", "post null"}},
        // The hotkey's closing is under way when the click comes: the overlay comes up next, and a
        // menu opened over it would take its foreground.
        {"a click after the program asked the menu to close",
         [](TrayIconLogic& t) {
             t.CloseMenu();
             EXPECT_TRUE(t.ShowMenuAt({9, 9}));
         },
         {"end menu", "menu closed", "post null"}},
        {"the icon is hidden", [](TrayIconLogic& t) { t.SetActive(false); }, {"delete", "menu closed", "post null"}},
        {"the icon is destroyed", [](TrayIconLogic& t) { t.Destroy(); }, {"delete", "menu closed", "post null"}},
        {"nothing: the click opens the menu",
         [](TrayIconLogic&) {},
         {"menu closed", "post null", "cancel mode", "foreground", "process messages", "menu at 7,7", "menu closed",
          "post null"}},
        // A quick second click (a double click on the icon) while the loop ends: one menu, where
        // the pointer was last.
        {"a second click: one menu",
         [](TrayIconLogic& t) { EXPECT_TRUE(t.ShowMenuAt({9, 9})); },
         {"menu closed", "post null", "cancel mode", "foreground", "process messages", "menu at 9,9", "menu closed",
          "post null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        tray = std::make_unique<TrayIconLogic>(shell, events, NotifyWindowInfo{WindowToken, TaskbarCreated});
        SetUpLikeTheProgram();
        menu.whileOpen = [&] {
            EXPECT_TRUE(tray->ShowMenuAt({7, 7}));
            log.clear();
            c.then(*tray);
        };
        EXPECT_TRUE(tray->ShowMenuAt({1, 2}));
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(tray->MenuOpen());
    }
}

TEST_F(TrayIconTest, OnlyAnOpenMenuIsAskedToEnd)
{
    SetUpLikeTheProgram();
    tray->CloseMenu();
    EXPECT_TRUE(log.empty());
    menu.whileOpen = [&] { tray->CloseMenu(); };
    EXPECT_TRUE(tray->ShowMenuAt({3, 3}));
    EXPECT_EQ(log, (Log{"cancel mode", "foreground", "process messages", "menu at 3,3", "end menu", "menu closed",
                        "post null"}));
}

TEST_F(TrayIconTest, TheClosedNotificationRunsAfterTheMenuHasClosedAndItsWmNullIsPosted)
{
    SetUpLikeTheProgram();
    tray->SetOnMenuClosed([&] { log.push_back(tray->MenuOpen() ? "closed while open" : "on closed"); });
    EXPECT_TRUE(tray->ShowMenuAt({3, 4}));
    EXPECT_EQ(log, (Log{"cancel mode", "foreground", "process messages", "menu at 3,4", "menu closed", "post null",
                        "on closed"}));
    log.clear();
    menu.autoPopup = false; // no menu shown: nothing closes either
    EXPECT_FALSE(tray->ShowMenuAt({3, 4}));
    EXPECT_TRUE(log.empty());
}

TEST_F(TrayIconTest, ADisabledMenuOwnerIsNotBroughtToTheFront)
{
    SetUpLikeTheProgram();
    shell.windowEnabled = false;
    EXPECT_TRUE(tray->ShowMenuAt({2, 3}));
    EXPECT_EQ(log, (Log{"cancel mode", "process messages", "menu at 2,3", "menu closed", "post null"}));
}

TEST_F(TrayIconTest, DestructionStopsEventsAndDeletesTheIconWithTheLastRecord)
{
    SetUpLikeTheProgram();
    const NotifyRecord shown = tray->NotifyData();
    tray->Destroy();
    EXPECT_FALSE(tray->Enabled());
    EXPECT_FALSE(tray->IconAdded());
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, NotifyOperation::Delete);
    EXPECT_EQ(shell.calls[0].record, shown);
    EXPECT_FALSE(tray->HandleTrayMessage(TrayCallbackMessage, m::RButtonDown));
    EXPECT_TRUE(tray->HandleTrayMessage(TaskbarCreated, 0));
    EXPECT_FALSE(tray->IconAdded()) << "a shell restart during destruction must not bring it back";

    tray.reset(); // the destructor does not delete twice
    EXPECT_EQ(shell.calls.size(), 1u);
}

TEST_F(TrayIconTest, TheDestructorDeletesTheIcon)
{
    SetUpLikeTheProgram();
    tray.reset();
    EXPECT_EQ(shell.Operations(), (std::vector{NotifyOperation::Delete}));
    EXPECT_EQ(shell.calls[0].record.window, WindowToken);
}

TEST_F(TrayIconTest, ABalloonIsOneModificationWithTheWarningIconLeavingTheIconAndTipAlone)
{
    SetUpLikeTheProgram();
    tray->ShowWarningBalloon(L"Snaprill", L"Ошибка регистрации горячих клавиш: F8\nвторая строка");
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, NotifyOperation::Modify);
    EXPECT_EQ(shell.calls[0].record, (NotifyRecord{.window = WindowToken,
                                                   .id = 0,
                                                   .flags = 0x10, // NIF_INFO alone
                                                   .callbackMessage = 0,
                                                   .icon = 0,
                                                   .tip = L"",
                                                   .infoTitle = L"Snaprill",
                                                   .info = L"Ошибка регистрации горячих клавиш: F8\nвторая строка",
                                                   .infoFlags = 2})); // NIIF_WARNING

    // Shown once: re-adding the icon later does not show it again.
    shell.calls.clear();
    EXPECT_TRUE(tray->HandleTrayMessage(TaskbarCreated, 0));
    for (const auto& call : shell.calls)
        EXPECT_EQ(call.record.flags & 0x10, 0u);
}

TEST_F(TrayIconTest, ABalloonAskedForBeforeTheIconIsAddedComesWithTheIcon)
{
    shell.addSucceeds = false;
    StartLikeTheProgram();
    shell.calls.clear();
    tray->ShowWarningBalloon(L"Snaprill", L"text");
    EXPECT_TRUE(shell.calls.empty()) << "no balloon without an icon to show it on";

    shell.addSucceeds = true;
    EXPECT_TRUE(tray->HandleTrayMessage(TaskbarCreated, 0));
    using enum NotifyOperation;
    ASSERT_EQ(shell.Operations(), (std::vector{Delete, Add, Modify}));
    EXPECT_EQ(shell.calls.back().record.info, L"text");
}

TEST_F(TrayIconTest, TheStartsBalloonWaitsAcrossATimedOutAddAndComesWhenTheRetryFindsTheIcon)
{
    // At logon the add can time out while the shell adds the icon all the same; the start's notice
    // (a hotkey that could not be registered) is asked for meanwhile, and must not be lost when
    // the retry finds the icon by a modification instead of an add.
    using enum NotifyOperation;
    const struct {
        const char* name;
        bool arrived;
        std::vector<NotifyOperation> retry;
    } cases[] = {
        {"found by the modification", true, {Modify, Modify}},
        {"missing, added again", false, {Modify, Add, Modify}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        StandInShell caseShell{caseLog};
        TrayIconEvents caseEvents;
        TrayIconLogic caseTray(caseShell, caseEvents, NotifyWindowInfo{WindowToken, TaskbarCreated});
        caseShell.refusedAdds = 1;
        caseShell.addsTimeOut = true;
        caseShell.timedOutAddsArrive = c.arrived;
        caseShell.modifyNeedsIcon = true;
        caseTray.SetHint(ProgramHint);
        caseTray.SetIcon(IconToken);
        caseTray.ShowWarningBalloon(L"Snaprill", L"hotkey refused");
        ASSERT_FALSE(caseTray.IconAdded());
        caseShell.calls.clear();
        caseTray.RetryTimerElapsed();
        ASSERT_EQ(caseShell.Operations(), c.retry);
        const NotifyRecord& balloon = caseShell.calls.back().record;
        EXPECT_EQ(balloon.flags, TrayBalloonFlag);
        EXPECT_EQ(balloon.info, L"hotkey refused");
        // Shown once: a later change of the icon sends no balloon again.
        caseTray.SetHint(L"other");
        EXPECT_EQ(caseShell.calls.back().record.flags, TrayNotifyFlags);
    }
}

TEST_F(TrayIconTest, TheBalloonsTitleAndTextAreCutToTheirPlaces)
{
    SetUpLikeTheProgram();
    tray->ShowWarningBalloon(std::wstring(70, L'T'), std::wstring(300, L'x'));
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].record.infoTitle, std::wstring(63, L'T'));
    EXPECT_EQ(shell.calls[0].record.info, std::wstring(255, L'x'));
}

TEST_F(TrayIconTest, AClickOnTheBalloonRunsItsHandlerAndNoMouseEvent)
{
    SetUpLikeTheProgram();
    AssignAllEvents();
    int clicks = 0;
    tray->SetOnBalloonClick([&] { ++clicks; });
    Notify(0x0405); // NIN_BALLOONUSERCLICK
    EXPECT_EQ(clicks, 1);
    Notify(0x0404); // NIN_BALLOONTIMEOUT
    Notify(0x0402); // NIN_BALLOONSHOW
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty()) << "a balloon's notification is no mouse event";

    tray->SetEnabled(false);
    EXPECT_FALSE(tray->HandleTrayMessage(TrayCallbackMessage, 0x0405));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace snaprill
