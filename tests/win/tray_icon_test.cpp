#include "platform/win/Handles.h"
#include "tray/win/NotifyIconData.h"
#include "tray/win/PopupMenu.h"
#include "tray/win/TrayShell.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

const std::wstring ProgramHint = L"Захват изображения";

// True while the shell holds an icon for (window, 0): only an existing icon can be modified.
bool ShellHasIcon(HWND window)
{
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window;
    data.uID = 0;
    return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64]{};
    ::GetClassNameW(window, name, 64);
    return name;
}

void FillProgramMenu(TPopupMenu& menu, std::vector<std::wstring>& chosen)
{
    for (const wchar_t* caption : {L"Setting", L"-", L"About", L"Close"}) {
        TMenuItem item{.Caption = caption};
        if (!item.IsSeparator())
            item.OnClick = [&chosen, caption] { chosen.push_back(caption); };
        menu.Add(std::move(item));
    }
}

TEST(NotifyIconData, ABalloonTakesTheSecondLayoutWithItsTitleTextAndIconCutToFit)
{
    const NOTIFYICONDATAW data = ToNotifyIconData(NotifyRecord{.window = 0x1234,
                                                               .id = 0,
                                                               .flags = NIF_INFO,
                                                               .callbackMessage = 0,
                                                               .icon = 0,
                                                               .tip = L"",
                                                               .infoTitle = std::wstring(70, L'T'),
                                                               .info = std::wstring(300, L'Ж'),
                                                               .infoFlags = NIIF_WARNING});
    EXPECT_EQ(data.cbSize, NOTIFYICONDATAW_V2_SIZE);
    EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(data.hWnd, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(std::wstring(data.szInfoTitle), std::wstring(63, L'T'));
    EXPECT_EQ(std::wstring(data.szInfo), std::wstring(255, L'Ж'));
    EXPECT_EQ(data.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));

    // Without the balloon's flag the record keeps the first layout and carries no balloon.
    const NOTIFYICONDATAW plain = ToNotifyIconData(NotifyRecord{.flags = 7, .infoTitle = L"x", .info = L"y"});
    EXPECT_EQ(plain.cbSize, NOTIFYICONDATAW_V1_SIZE);
    EXPECT_EQ(plain.szInfo[0], L'\0');
}

class TrayIconWin : public ::testing::Test {
protected:
    void SetUp() override { image.reset(::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION))); }
    UniqueIcon image;
};

TEST(NotifyIconData, IsTheFirstWideLayoutWithTheTipCutTo63WideCharacters)
{
    const std::wstring seventy(70, L'Ж');
    const NOTIFYICONDATAW data = ToNotifyIconData(NotifyRecord{
        .window = 0x1234, .id = 0, .flags = 7, .callbackMessage = 45140, .icon = 0x77, .tip = seventy});

    EXPECT_EQ(data.cbSize, NOTIFYICONDATAW_V1_SIZE);
    EXPECT_EQ(data.cbSize, offsetof(NOTIFYICONDATAW, szTip) + 64 * sizeof(wchar_t));
    EXPECT_EQ(data.hWnd, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(data.uCallbackMessage, 45140u);
    EXPECT_EQ(data.hIcon, reinterpret_cast<HICON>(0x77));
    EXPECT_EQ(std::wstring(data.szTip), seventy.substr(0, 63));

    const NOTIFYICONDATAW program = ToNotifyIconData(NotifyRecord{.tip = ProgramHint});
    EXPECT_EQ(std::wstring(program.szTip), ProgramHint);
}

TEST_F(TrayIconWin, NotifyWindowIsAHiddenTopLevelToolWindowWithoutATitle)
{
    TTrayIcon tray;
    const HWND window = tray.NotifyWindow();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_EQ(ClassOf(window), L"SnaprillTrayWindow");
    EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(::GetAncestor(window, GA_PARENT), ::GetDesktopWindow());
    EXPECT_EQ(::GetWindowTextLengthW(window), 0);
    RECT rect{};
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
    EXPECT_TRUE(tray.Active());
    EXPECT_TRUE(tray.Enabled());
    EXPECT_FALSE(tray.IconAdded()) << "nothing is shown before an icon is set";
}

TEST_F(TrayIconWin, TheShellHoldsTheIconFromLoadedToDestruction)
{
    HWND window = nullptr;
    {
        TTrayIcon tray;
        window = tray.NotifyWindow();
        tray.SetIcon(image.get());
        tray.SetHint(ProgramHint);
        tray.Loaded();
        ASSERT_TRUE(tray.IconAdded()) << "the shell refused the icon";
        EXPECT_NE(tray.Icon(), image.get()) << "the component keeps its own copy";
        EXPECT_TRUE(ShellHasIcon(window));

        tray.SetIcon(nullptr);
        EXPECT_FALSE(tray.IconAdded());
        EXPECT_FALSE(ShellHasIcon(window));
        tray.SetIcon(image.get());
        EXPECT_TRUE(ShellHasIcon(window));
    }
    EXPECT_FALSE(ShellHasIcon(window)) << "destruction removes the icon";
}

TEST_F(TrayIconWin, TaskbarCreatedBringsBackAnIconTheShellHasLost)
{
    TTrayIcon tray;
    tray.SetIcon(image.get());
    tray.SetHint(ProgramHint);
    tray.Loaded();
    ASSERT_TRUE(tray.IconAdded());

    // A re-created shell has forgotten every icon.
    NOTIFYICONDATAW lost{};
    lost.cbSize = NOTIFYICONDATAW_V1_SIZE;
    lost.hWnd = tray.NotifyWindow();
    ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &lost));
    ASSERT_FALSE(ShellHasIcon(tray.NotifyWindow()));

    ::SendMessageW(tray.NotifyWindow(), ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(ShellHasIcon(tray.NotifyWindow()));
    EXPECT_TRUE(tray.IconAdded());
}

TEST(PopupMenu, BuildsTheProgramsMenuAndRunsTheChosenItemFromItsCommand)
{
    std::vector<std::wstring> chosen;
    TPopupMenu menu;
    FillProgramMenu(menu, chosen);
    menu.SetEnabled(3, false);
    menu.SetDefault(2, true);

    const HMENU handle = menu.Handle();
    ASSERT_EQ(::GetMenuItemCount(handle), 4);
    EXPECT_TRUE(::GetMenuState(handle, 1, MF_BYPOSITION) & MF_SEPARATOR);
    wchar_t caption[32]{};
    ::GetMenuStringW(handle, 0, caption, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), L"Setting");
    EXPECT_TRUE(::GetMenuState(handle, 3, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(::GetMenuDefaultItem(handle, TRUE, 0), 2u);

    TTrayIcon tray;
    tray.SetPopupMenu(&menu);
    ::SendMessageW(tray.MenuWindow(), WM_COMMAND, TPopupMenu::CommandId(2), 0);
    ::SendMessageW(tray.NotifyWindow(), WM_COMMAND, TPopupMenu::CommandId(0), 0); // not the menu's owner
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"About"}));
}

TEST(PopupMenu, ItsDestructionClearsTheTraysReference)
{
    TTrayIcon tray;
    {
        TPopupMenu menu;
        tray.SetPopupMenu(&menu);
        EXPECT_EQ(tray.PopupMenu(), &menu);
    }
    EXPECT_EQ(tray.PopupMenu(), nullptr);
}

// The menu opened by a right click runs its own modal loop; a timer inside it looks at the menu
// window and then chooses the first item with the keyboard.
struct OpenMenuProbe {
    static inline bool seen = false;
    static inline RECT rect{};
    static inline const TTrayIcon* tray = nullptr;
    static inline bool menuOpen = false;
    static inline HWND foreground = nullptr;
    static void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD) noexcept
    {
        ::KillTimer(nullptr, timer);
        menuOpen = tray && tray->MenuOpen();
        foreground = ::GetForegroundWindow();
        const HWND menuWindow = ::FindWindowW(L"#32768", nullptr); // the system's menu window class
        if (!menuWindow || !::IsWindowVisible(menuWindow)) {
            ::EndMenu();
            return;
        }
        seen = true;
        ::GetWindowRect(menuWindow, &rect);
        ::PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
    }
};

void DispatchPendingMessages()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&message);
}

// Whether this process may take the foreground now. The shell grants that right to the program for
// a click on its icon; a test process started by a console or a CI runner often has none, and
// Windows then refuses SetForegroundWindow (Wine never does). Found out by trying it on a window of
// the test's own.
bool MayTakeTheForeground()
{
    const UniqueWindow window(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"foreground right", WS_POPUP, 0, 0, 1, 1,
                                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    return window && ::SetForegroundWindow(window.get()) && ::GetForegroundWindow() == window.get();
}

TEST_F(TrayIconWin, ARightClickOpensTheMenuAtTheCursorAndTheChosenItemRunsAfterItCloses)
{
    std::vector<std::wstring> chosen;
    TPopupMenu menu;
    FillProgramMenu(menu, chosen);
    TTrayIcon tray;
    tray.SetIcon(image.get());
    tray.SetHint(ProgramHint);
    tray.SetPopupMenu(&menu);
    tray.Loaded();

    ASSERT_TRUE(::SetCursorPos(120, 130));
    DispatchPendingMessages();
    OpenMenuProbe::tray = &tray;
    ::SendMessageW(tray.NotifyWindow(), TrayCallbackMessage, 0, WM_RBUTTONDOWN);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, &OpenMenuProbe::Look);
    ASSERT_NE(timer, 0u);
    ::SendMessageW(tray.NotifyWindow(), TrayCallbackMessage, 0, WM_RBUTTONUP);

    ASSERT_TRUE(OpenMenuProbe::seen) << "no menu window while the menu was open";
    EXPECT_EQ(OpenMenuProbe::rect.left, 120);
    EXPECT_EQ(OpenMenuProbe::rect.top, 130);
    EXPECT_TRUE(OpenMenuProbe::menuOpen);
    // The recipe's order (foreground on the menu's owner, the menu, WM_NULL) is held by the native
    // tests; what the system makes of the request is seen here only where the process has the right.
    if (MayTakeTheForeground()) {
        EXPECT_EQ(OpenMenuProbe::foreground, tray.MenuWindow()) << "the menu's owner is in the foreground";
    } else {
        std::cout << "[          ] this process may not take the foreground here: the foreground is not checked\n";
    }
    EXPECT_FALSE(tray.MenuOpen());
    EXPECT_TRUE(chosen.empty()) << "the handler runs only once the command is dispatched";
    EXPECT_TRUE(tray.PressedButtons().Empty());
    MSG null{};
    EXPECT_TRUE(::PeekMessageW(&null, tray.MenuWindow(), WM_NULL, WM_NULL, PM_NOREMOVE))
        << "a WM_NULL for the menu's owner follows the menu";
    DispatchPendingMessages();
    OpenMenuProbe::tray = nullptr;
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"Setting"}));
}

} // namespace
} // namespace snaprill::win
