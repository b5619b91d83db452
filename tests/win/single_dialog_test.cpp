// The settings dialog and the about box opened once at most: a second request from the tray menu or
// the balloon, while the dialog runs, brings that one to the front instead of a second modal run.
#include "app/win/Main.h"
#include "platform/win/Application.h"
#include "platform/win/CentredMessage.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

BOOL WINAPI AcceptingRegisterHotKey(HWND, int, UINT, UINT)
{
    return TRUE; // the test's main window never takes the machine's F8
}

std::vector<HWND> VisibleWindowsOfClass(const wchar_t* className)
{
    struct Search {
        const wchar_t* name;
        std::vector<HWND> found;
    } search{className, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM context) noexcept -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t name[64]{};
            ::GetClassNameW(window, name, 64);
            if (std::wstring(name) == s->name && ::IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether a visible child of this class shows in the dialog (the hotkey list: the "Hot keys" page).
bool ShowsChildOfClass(HWND dialog, const wchar_t* className)
{
    struct Search {
        const wchar_t* name;
        bool found = false;
    } search{className};
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM context) noexcept -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t name[64]{};
            ::GetClassNameW(child, name, 64);
            if (std::wstring(name) == s->name && ::IsWindowVisible(child))
                s->found = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs one step inside whatever modal loop is running when the thread's timer fires.
struct InLoop {
    static inline std::vector<std::function<void()>> steps;
    static void CALLBACK Fire(HWND, UINT, UINT_PTR timer, DWORD) noexcept
    {
        ::KillTimer(nullptr, timer);
        if (steps.empty())
            return;
        auto step = std::move(steps.front());
        steps.erase(steps.begin());
        step();
    }
    static void Then(std::function<void()> step)
    {
        steps.push_back(std::move(step));
        ::SetTimer(nullptr, 0, 50, &Fire);
    }
};

// A second modal run would block inside the request: the safety closes every dialog of the class
// after a while and records that it had to.
struct NestedRunSafety {
    static inline const wchar_t* className = nullptr;
    static inline bool fired = false;
    static void CALLBACK Fire(HWND, UINT, UINT_PTR timer, DWORD) noexcept
    {
        ::KillTimer(nullptr, timer);
        fired = true;
        for (HWND dialog : VisibleWindowsOfClass(className))
            ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    static UINT_PTR Arm(const wchar_t* name)
    {
        className = name;
        fired = false;
        return ::SetTimer(nullptr, 0, 3000, &Fire);
    }
};

class SingleDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Application::Instance().OwnerWindow())
            Application::Instance().Initialize();
    }
    void SetUp() override
    {
        InLoop::steps.clear();
        main_.Create();
    }

    TFrmMain main_{&::BitBlt, &AcceptingRegisterHotKey};
};

TEST_F(SingleDialog, ASecondSettingFromTheMenuOrTheBalloonBringsTheOpenDialogForwardOnTheAskedPage)
{
    struct Seen {
        std::size_t dialogs = 0;
        bool hotKeysPage = false;
        bool generalPage = false;
        bool active = false;
        bool nested = false;
    };
    Seen afterMenu, afterBalloon;
    const auto look = [](Seen& seen, const std::function<void()>& request) {
        const std::vector<HWND> before = VisibleWindowsOfClass(L"TFrmSetting");
        ASSERT_EQ(before.size(), 1u) << "the dialog is open before the request";
        // Another window of the thread takes the activation, as another program would.
        ::SetActiveWindow(Application::Instance().OwnerWindow());
        const UINT_PTR safety = NestedRunSafety::Arm(L"TFrmSetting");
        request();
        ::KillTimer(nullptr, safety);
        seen.nested = NestedRunSafety::fired;
        const std::vector<HWND> after = VisibleWindowsOfClass(L"TFrmSetting");
        seen.dialogs = after.size();
        if (after.size() == 1) {
            seen.hotKeysPage = ShowsChildOfClass(after[0], L"SysListView32");
            seen.generalPage = ShowsChildOfClass(after[0], L"Button") &&
                               !ShowsChildOfClass(after[0], L"SysListView32");
            seen.active = ::GetActiveWindow() == after[0];
        }
    };
    InLoop::Then([&] { look(afterMenu, [&] { main_.PISettingClick(); }); });
    InLoop::Then([&] { look(afterBalloon, [&] { main_.OpenHotKeySettings(); }); });
    InLoop::Then([] {
        for (HWND dialog : VisibleWindowsOfClass(L"TFrmSetting"))
            ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    main_.PISettingClick(); // opens on "General"

    EXPECT_FALSE(afterMenu.nested) << "the menu's request ran a second dialog";
    EXPECT_EQ(afterMenu.dialogs, 1u);
    EXPECT_TRUE(afterMenu.generalPage) << "the menu asks for no page: the open one stays";
    EXPECT_TRUE(afterMenu.active) << "the open dialog was not brought forward";

    EXPECT_FALSE(afterBalloon.nested) << "the balloon's request ran a second dialog";
    EXPECT_EQ(afterBalloon.dialogs, 1u);
    EXPECT_TRUE(afterBalloon.hotKeysPage) << "the balloon asks for \"Hot keys\"";
    EXPECT_TRUE(afterBalloon.active);
    EXPECT_TRUE(VisibleWindowsOfClass(L"TFrmSetting").empty());

    // Closed, it opens anew.
    bool openedAgain = false;
    InLoop::Then([&] {
        const std::vector<HWND> dialogs = VisibleWindowsOfClass(L"TFrmSetting");
        openedAgain = dialogs.size() == 1 && ShowsChildOfClass(dialogs[0], L"SysListView32");
        for (HWND dialog : dialogs)
            ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    main_.OpenHotKeySettings();
    EXPECT_TRUE(openedAgain);
}

TEST_F(SingleDialog, WhileAMessageWaitsAboveTheDialogTheMessageComesForwardAndThePageStays)
{
    HWND message = nullptr;
    bool generalPage = false;
    std::size_t dialogs = 0;
    HWND active = nullptr;
    InLoop::Then([&] {
        const std::vector<HWND> open = VisibleWindowsOfClass(L"TFrmSetting");
        ASSERT_EQ(open.size(), 1u);
        // Inside the message's own loop: the balloon's request.
        InLoop::Then([&, dialog = open[0]] {
            const std::vector<HWND> boxes = VisibleWindowsOfClass(L"#32770");
            message = boxes.size() == 1 ? boxes[0] : nullptr;
            ::SetActiveWindow(Application::Instance().OwnerWindow());
            const UINT_PTR safety = NestedRunSafety::Arm(L"TFrmSetting");
            main_.OpenHotKeySettings();
            ::KillTimer(nullptr, safety);
            dialogs = VisibleWindowsOfClass(L"TFrmSetting").size();
            active = ::GetActiveWindow();
            generalPage = !ShowsChildOfClass(dialog, L"SysListView32");
            for (HWND box : boxes)
                ::PostMessageW(box, WM_CLOSE, 0, 0);
        });
        ShowCentredMessage(open[0], L"a message about the input", L"Snaprill");
        ::PostMessageW(open[0], WM_CLOSE, 0, 0);
    });
    main_.PISettingClick();

    ASSERT_NE(message, nullptr) << "the message window never showed";
    EXPECT_EQ(dialogs, 1u);
    EXPECT_EQ(active, message) << "the disabled dialog came forward instead of the message it waits on";
    EXPECT_TRUE(generalPage) << "the page changed under the message";
}

TEST_F(SingleDialog, ASecondAboutBringsTheOpenBoxForward)
{
    std::size_t boxes = 0;
    bool nested = false;
    bool active = false;
    InLoop::Then([&] {
        ::SetActiveWindow(Application::Instance().OwnerWindow());
        const UINT_PTR safety = NestedRunSafety::Arm(L"TAboutBox");
        main_.PIAboutClick();
        ::KillTimer(nullptr, safety);
        nested = NestedRunSafety::fired;
        const std::vector<HWND> open = VisibleWindowsOfClass(L"TAboutBox");
        boxes = open.size();
        active = open.size() == 1 && ::GetActiveWindow() == open[0];
        for (HWND box : open)
            ::PostMessageW(box, WM_CLOSE, 0, 0);
    });
    main_.PIAboutClick();
    EXPECT_FALSE(nested) << "a second about box ran inside the first one's loop";
    EXPECT_EQ(boxes, 1u);
    EXPECT_TRUE(active);
}

} // namespace
} // namespace snaprill::win
