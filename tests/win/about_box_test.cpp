#include "about/win/About.h"
#include "about/AboutTexts.h"
#include "platform/win/Application.h"
#include "platform/win/Controls.h"
#include "platform/win/WindowsVersion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snaprill::win {
namespace {

class AboutBox : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Application::Instance().OwnerWindow())
            Application::Instance().Initialize();
    }
};

POINT ClientTopLeft(HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(::GetParent(control), &corner);
    return corner;
}

SIZE SizeOf(HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The line the system's version record gives, written out here: platform, version and build, and
// the service-pack text after a colon when there is one.
std::wstring ExpectedWindowsLine()
{
    OSVERSIONINFOW info{};
    EXPECT_TRUE(ReadWindowsVersion(info));
    const std::wstring servicePack = info.szCSDVersion;
    return L"Windows NT " + std::to_wstring(info.dwMajorVersion) + L"." + std::to_wstring(info.dwMinorVersion) +
           L" (Build " + std::to_wstring(info.dwBuildNumber) + (servicePack.empty() ? L"" : L": " + servicePack) +
           L")";
}

TEST_F(AboutBox, FillsItsLabelsFromTheSystemAndTheVersionRecord)
{
    TAboutBox box(nullptr);
    EXPECT_EQ(WindowText(box.Handle()), L"About");
    EXPECT_EQ(WindowText(box.LblOS), ExpectedWindowsLine());
    const std::wstring memory = WindowText(box.LblPhysMem);
    ASSERT_GT(memory.size(), 3u);
    EXPECT_EQ(memory.substr(memory.size() - 3), L" KB");
    // The whole kilobytes the system reports, grouped in threes with the user's separator.
    MEMORYSTATUSEX status{.dwLength = sizeof(MEMORYSTATUSEX)};
    ASSERT_TRUE(::GlobalMemoryStatusEx(&status));
    const std::wstring digits = std::to_wstring(status.ullTotalPhys / 1024);
    wchar_t separator[8] = {};
    ASSERT_GT(::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8), 0);
    const std::wstring sep = separator;
    std::wstring bare = memory;
    for (auto at = sep.empty() ? std::wstring::npos : bare.find(sep); at != std::wstring::npos; at = bare.find(sep))
        bare.erase(at, sep.size());
    EXPECT_EQ(bare, digits + L" KB");
    EXPECT_EQ(memory.size(), digits.size() + sep.size() * ((digits.size() - 1) / 3) + 3) << "grouped in threes";

    box.SetVersionLine(TFileVersionInfo{.Major = 3, .Minor = 2, .Release = 1, .Build = 40});
    EXPECT_EQ(WindowText(box.LblVersion), L"Version 3.2.1  Build 40 ");
    EXPECT_EQ(WindowText(box.LblAppName), L"Snaprill");
    EXPECT_EQ(WindowText(box.LblCorporation), MakerName);
    EXPECT_EQ(WindowText(box.LblEMailZunti), SupportAddress);
    EXPECT_EQ(WindowText(box.LblWWW), WebSiteShown);
    EXPECT_EQ(WindowText(box.BtnOk), L"OK");
}

TEST_F(AboutBox, IsAFixedDialogFrameWithTheLayoutsClientSize)
{
    TAboutBox box(nullptr);
    ASSERT_EQ(box.Dpi(), 96) << "the figures below are the layout at 96 DPI";
    const LONG_PTR style = ::GetWindowLongPtrW(box.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    RECT client{};
    ::GetClientRect(box.Handle(), &client);
    EXPECT_EQ(client.right, 283);
    EXPECT_EQ(client.bottom, 265);

    RECT frame{};
    ::GetWindowRect(box.Handle(), &frame);
    EXPECT_NEAR((frame.left + frame.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(AboutBox, PutsEveryControlAtItsPlace)
{
    TAboutBox box(nullptr);
    ASSERT_EQ(box.Dpi(), 96) << "the figures below are the layout at 96 DPI";
    struct Place {
        HWND control;
        int x, y;
        int width, height; // 0: sized to its text
    };
    const Place places[] = {
        {box.ImgProgramIcon, 8, 8, 32, 32}, {box.LblVersion, 83, 96, 0, 0},
        {box.LblCopyright, 83, 112, 0, 0},  {box.LblEMail, 83, 146, 0, 0},
        {box.LblEMailZunti, 123, 146, 0, 0}, {box.LblCorporation, 83, 70, 0, 0},
        {box.Bevel1, 83, 60, 156, 10},      {box.Bevel2, 83, 89, 111, 7},
        {box.Bevel3, 10, 181, 266, 2},      {box.LblOS, 10, 190, 0, 0},
        {box.LblMemoryTitle, 10, 207, 0, 0}, {box.LblPhysMem, 168, 207, 0, 0},
        {box.LblAppName, 83, -4, 0, 0},     {box.LblWWW, 83, 130, 0, 0},
        {box.BtnOk, 200, 233, 75, 25},
    };
    for (const Place& place : places) {
        ASSERT_NE(place.control, nullptr);
        SCOPED_TRACE(WindowText(place.control));
        const POINT corner = ClientTopLeft(place.control);
        EXPECT_EQ(corner.x, place.x);
        EXPECT_EQ(corner.y, place.y);
        const SIZE size = SizeOf(place.control);
        if (place.width != 0) {
            EXPECT_EQ(size.cx, place.width);
            EXPECT_EQ(size.cy, place.height);
        } else {
            EXPECT_GT(size.cx, 0);
            EXPECT_GT(size.cy, 0);
        }
    }
    // The button comes first in the tab order.
    EXPECT_EQ(::GetWindow(box.Handle(), GW_CHILD), box.BtnOk);
}

TEST_F(AboutBox, LabelsFollowTheWidthOfTheirText)
{
    TAboutBox box(nullptr);
    ASSERT_EQ(box.Dpi(), 96);
    box.SetVersionLine(TFileVersionInfo{.Major = 1, .Minor = 1, .Release = 0, .Build = 15});
    const SIZE shortLine = SizeOf(box.LblVersion);
    box.SetVersionLine(TFileVersionInfo{.Major = 65535, .Minor = 65535, .Release = 65535, .Build = 65535});
    const SIZE longLine = SizeOf(box.LblVersion);
    EXPECT_GT(longLine.cx, shortLine.cx);
    EXPECT_EQ(longLine.cy, shortLine.cy);
    EXPECT_EQ(ClientTopLeft(box.LblVersion).x, 83);
    // The product name's large font makes a taller label than the body text's.
    EXPECT_GT(SizeOf(box.LblAppName).cy, 2 * SizeOf(box.LblOS).cy);
}

TEST_F(AboutBox, LinksAreBlueWithAHandPointerAndTheProductNameIsGreen)
{
    TAboutBox box(nullptr);
    struct Look {
        HWND control;
        COLORREF colour;
        bool hand;
    };
    const Look looks[] = {
        {box.LblEMailZunti, RGB(0, 0, 255), true},
        {box.LblWWW, RGB(0, 0, 255), true},
        {box.LblAppName, RGB(0, 128, 0), false},
        {box.LblOS, RGB(0, 0, 0), false},
        {box.LblCorporation, RGB(0, 0, 0), false},
    };
    const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    for (const Look& look : looks) {
        SCOPED_TRACE(WindowText(look.control));
        ::SendMessageW(box.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(look.control));
        EXPECT_EQ(::GetTextColor(dc), look.colour);
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        ::SendMessageW(look.control, WM_SETCURSOR, reinterpret_cast<WPARAM>(look.control),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor() == hand, look.hand);
    }
    ::DeleteDC(dc);
}

TEST_F(AboutBox, LinksOpenTheMailAndWebAddressesThroughTheShell)
{
    std::vector<ShellRequest> requests;
    TAboutBox box(nullptr, [&](const ShellRequest& request) { requests.push_back(request); });
    // A notifying static reports a click as soon as the button goes down.
    ::SendMessageW(box.LblEMailZunti, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ::SendMessageW(box.LblEMailZunti, WM_LBUTTONUP, 0, 0);
    ::SendMessageW(box.LblWWW, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ::SendMessageW(box.LblWWW, WM_LBUTTONUP, 0, 0);
    ::SendMessageW(box.LblOS, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ASSERT_EQ(requests.size(), 2u);

    const ShellRequest& mail = requests[0];
    EXPECT_EQ(mail.owner, nullptr);
    EXPECT_EQ(mail.verb, L"open");
    EXPECT_EQ(mail.file, L"mailto:support@velmorta.example?subject=Velmorta");
    EXPECT_EQ(mail.parameters, L"");
    EXPECT_EQ(mail.directory, L"");
    EXPECT_EQ(mail.show, SW_SHOWNORMAL);

    const ShellRequest& web = requests[1];
    EXPECT_EQ(web.owner, box.Handle());
    EXPECT_FALSE(web.verb.has_value());
    EXPECT_EQ(web.file, WebSiteOpened);
    EXPECT_FALSE(web.parameters.has_value());
    EXPECT_FALSE(web.directory.has_value());
    EXPECT_EQ(web.show, SW_SHOW);
}

// How the user ends the box in a modal run.
enum class Gesture { Enter, Escape, CloseBox };

// What a timer saw inside a modal run before it made the gesture on the focused control. A second
// timer closes the box if the gesture did not, so that a fault fails the test instead of hanging it.
struct InsideModalRun {
    static inline HWND box = nullptr;
    static inline HWND focus = nullptr;
    static inline Gesture gesture = Gesture::Enter;
    static inline bool watchdogFired = false;
    static void CALLBACK Watchdog(HWND, UINT, UINT_PTR timer, DWORD) noexcept
    {
        ::KillTimer(nullptr, timer);
        watchdogFired = true;
        ::PostMessageW(box, WM_CLOSE, 0, 0);
    }
    static void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD) noexcept
    {
        ::KillTimer(nullptr, timer);
        focus = ::GetFocus();
        if (gesture == Gesture::CloseBox) {
            ::PostMessageW(box, WM_CLOSE, 0, 0);
            return;
        }
        const WPARAM key = gesture == Gesture::Enter ? VK_RETURN : VK_ESCAPE;
        ::PostMessageW(focus, WM_KEYDOWN, key, 1);
        ::PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
    }
};

TEST_F(AboutBox, OpensWithTheFocusOnOkAndClosesByEnterEscapeOrTheCloseBox)
{
    struct Case {
        Gesture gesture;
        int result;
    };
    for (const Case& c : {Case{Gesture::Enter, ModalOk}, Case{Gesture::Escape, ModalCancel},
                          Case{Gesture::CloseBox, ModalCancel}}) {
        SCOPED_TRACE(static_cast<int>(c.gesture));
        TAboutBox box(nullptr);
        InsideModalRun::box = box.Handle();
        InsideModalRun::focus = nullptr;
        InsideModalRun::gesture = c.gesture;
        InsideModalRun::watchdogFired = false;
        ::SetTimer(nullptr, 0, 50, &InsideModalRun::Look);
        const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 5000, &InsideModalRun::Watchdog);
        const int result = box.ShowModal();
        ::KillTimer(nullptr, watchdog);
        EXPECT_FALSE(InsideModalRun::watchdogFired) << "the gesture did not close the box";
        EXPECT_EQ(InsideModalRun::focus, box.BtnOk);
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(box.Visible());
    }
}

BOOL CALLBACK CollectAboutBoxes(HWND window, LPARAM boxes) noexcept
{
    wchar_t name[32]{};
    ::GetClassNameW(window, name, 32);
    if (std::wstring(name) == L"TAboutBox")
        reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
    return TRUE;
}

std::vector<HWND> AboutBoxes()
{
    std::vector<HWND> boxes;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectAboutBoxes, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

struct VersionLineSeen {
    static inline std::wstring text;
    static BOOL CALLBACK FindVersion(HWND child, LPARAM) noexcept
    {
        const std::wstring caption = WindowText(child);
        if (caption.rfind(L"Version ", 0) == 0)
            text = caption;
        return TRUE;
    }
    static void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD) noexcept
    {
        ::KillTimer(nullptr, timer);
        const std::vector<HWND> boxes = AboutBoxes();
        if (boxes.size() == 1)
            ::EnumChildWindows(boxes[0], &FindVersion, 0);
        for (HWND box : boxes)
            ::PostMessageW(box, WM_CLOSE, 0, 0);
    }
};

TEST_F(AboutBox, RunsModallyWithTheVersionOfTheRunningFileAndIsGoneAfterwards)
{
    // This test program carries no version resource, so the zeroed record is what shows.
    VersionLineSeen::text.clear();
    ::SetTimer(nullptr, 0, 50, &VersionLineSeen::Look);
    OpenForm<TAboutBox> open;
    RunAboutBox(Application::Instance().OwnerWindow(), open);
    EXPECT_EQ(open.Get(), nullptr) << "the box is not held as open after its run";
    EXPECT_EQ(VersionLineSeen::text, L"Version 0.0.0  Build 0 ");
    EXPECT_TRUE(AboutBoxes().empty());
}

} // namespace
} // namespace snaprill::win
