// The application object's modal runs and the exception firewall, against real windows.
#include "common/Error.h"
#include "platform/win/Application.h"
#include "platform/win/ErrorReport.h"
#include "platform/win/Form.h"
#include "platform/win/Handles.h"
#include "res/resource.h"
#include "tests/win/ProgramPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

std::vector<std::wstring> g_reported;

void Record(const std::wstring& text)
{
    g_reported.push_back(text);
}

class ApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialized = false;
        if (!initialized) {
            // The program's own icon, from the built program, as the entry point passes it.
            const std::wstring path = ProgramPath();
            programModule_.reset(::LoadLibraryExW(path.c_str(), nullptr,
                                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
            Application::Instance().Initialize(MAKEINTRESOURCEW(IDI_SNAPRILL), programModule_.get());
        }
        initialized = true;
    }
    static inline UniqueModule programModule_;
    void SetUp() override
    {
        g_reported.clear();
        SetErrorReportSink(&Record);
    }
    void TearDown() override { SetErrorReportSink(nullptr); }
};

// A form whose messages can be scripted: a user message runs the given action.
class ScriptedForm : public Form {
public:
    static constexpr UINT RunAction = WM_APP + 7;

    explicit ScriptedForm(HWND owner = Application::Instance().OwnerWindow())
    {
        CreateHandle(WindowSpec{.className = L"ScriptedForm", .title = L"scripted",
                                .style = WS_POPUP | WS_CAPTION, .width = 200, .height = 100,
                                .parentOrOwner = owner});
    }
    std::function<void()> action;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == RunAction) {
            action();
            return 1;
        }
        return Form::HandleMessage(message, wParam, lParam);
    }
};

TEST_F(ApplicationTest, AHandlerThatThrowsIsReportedAndTheWindowGoesOn)
{
    ScriptedForm form;
    form.action = [] { throw Error(L"Cannot open clipboard"); };
    EXPECT_EQ(::SendMessageW(form.Handle(), ScriptedForm::RunAction, 0, 0), 0);
    form.action = [] { throw SilentError(); };
    ::SendMessageW(form.Handle(), ScriptedForm::RunAction, 0, 0);
    form.action = [] {};
    EXPECT_EQ(::SendMessageW(form.Handle(), ScriptedForm::RunAction, 0, 0), 1) << "still answering";
    EXPECT_EQ(g_reported, std::vector<std::wstring>{L"Cannot open clipboard."});
}

TEST_F(ApplicationTest, AModalRunDisablesOnlyVisibleWindowsAndReturnsTheResult)
{
    ScriptedForm visible;
    ::ShowWindow(visible.Handle(), SW_SHOWNA);
    ScriptedForm hidden;
    ScriptedForm dialog;
    bool visibleEnabledDuringRun = true;
    bool hiddenEnabledDuringRun = false;
    dialog.action = [&] {
        visibleEnabledDuringRun = ::IsWindowEnabled(visible.Handle());
        hiddenEnabledDuringRun = ::IsWindowEnabled(hidden.Handle());
        dialog.Close(ModalOk);
    };
    ::PostMessageW(dialog.Handle(), ScriptedForm::RunAction, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalOk);
    EXPECT_FALSE(visibleEnabledDuringRun);
    EXPECT_TRUE(hiddenEnabledDuringRun) << "hidden windows (the tray's) stay usable";
    EXPECT_TRUE(::IsWindowEnabled(visible.Handle())) << "enabled again after the run";
    EXPECT_FALSE(dialog.Visible());
}

// A mask-only icon stores its two halves in one bitmap.
SIZE IconSize(HICON icon)
{
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info))
        return {};
    const UniqueGdiObject mask(info.hbmMask);
    const UniqueGdiObject colour(info.hbmColor);
    BITMAP bitmap{};
    ::GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap);
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

TEST_F(ApplicationTest, TheOwnerWindowsClassCarriesTheProgramIconInBothSizes)
{
    ASSERT_TRUE(programModule_) << "SNAPRILL_EXE must name the built Snaprill.exe";
    const HWND owner = Application::Instance().OwnerWindow();
    const SIZE big = IconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(owner, GCLP_HICON)));
    const SIZE small = IconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(owner, GCLP_HICONSM)));
    EXPECT_EQ(big.cx, ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(big.cy, ::GetSystemMetrics(SM_CYICON));
    EXPECT_EQ(small.cx, ::GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(small.cy, ::GetSystemMetrics(SM_CYSMICON));
}

TEST_F(ApplicationTest, ADialogOwnedByTheOwnerWindowRunsModallyAndGivesTheActivationBack)
{
    // A window the user worked in before, as the settings dialog is for the change-hotkey dialog.
    ScriptedForm opener;
    opener.Show();
    ASSERT_EQ(::GetActiveWindow(), opener.Handle());
    ScriptedForm dialog; // owned by the application's window, like every dialog
    ASSERT_EQ(::GetWindow(dialog.Handle(), GW_OWNER), Application::Instance().OwnerWindow());
    bool openerEnabledDuringRun = true;
    bool ownerEnabledDuringRun = true;
    HWND activeDuringRun = nullptr;
    dialog.action = [&] {
        openerEnabledDuringRun = ::IsWindowEnabled(opener.Handle());
        ownerEnabledDuringRun = ::IsWindowEnabled(Application::Instance().OwnerWindow());
        activeDuringRun = ::GetActiveWindow();
        dialog.Close(ModalOk);
    };
    ::PostMessageW(dialog.Handle(), ScriptedForm::RunAction, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalOk);
    EXPECT_EQ(activeDuringRun, dialog.Handle());
    EXPECT_FALSE(openerEnabledDuringRun);
    EXPECT_FALSE(ownerEnabledDuringRun) << "the visible owner window waits too, as on the taskbar";
    EXPECT_TRUE(::IsWindowEnabled(opener.Handle()));
    EXPECT_TRUE(::IsWindowEnabled(Application::Instance().OwnerWindow()));
    EXPECT_EQ(::GetActiveWindow(), opener.Handle()) << "the activation goes back where it came from";
    opener.Hide();
}

TEST_F(ApplicationTest, TheCloseBoxEndsAModalRunAsCancelled)
{
    ScriptedForm dialog;
    ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalCancel);
    EXPECT_TRUE(::IsWindow(dialog.Handle())) << "the opener destroys it, not the run";
}

TEST_F(ApplicationTest, ClosingTheTaskbarEntryClosesTheDialogItShowsAndKeepsEveryWindow)
{
    const HWND owner = Application::Instance().OwnerWindow();
    ScriptedForm dialog;
    bool ownerAlive = false;
    dialog.action = [&] {
        ASSERT_TRUE(::IsWindowVisible(owner)) << "a visible dialog gives the program its taskbar entry";
        // What the taskbar's "Close window" sends to the window that carries the entry.
        ::SendMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
        ownerAlive = ::IsWindow(owner) != FALSE;
        if (!::IsWindow(dialog.Handle()))
            dialog.Close(ModalOk); // only to end the run when the dialog was destroyed with its owner
    };
    ::PostMessageW(dialog.Handle(), ScriptedForm::RunAction, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalCancel) << "the dialog was closed as by its own close box";
    EXPECT_TRUE(ownerAlive);
    EXPECT_TRUE(::IsWindow(owner));
    EXPECT_TRUE(::IsWindow(dialog.Handle())) << "the opener destroys it, not the taskbar";
}

// A form that keeps the program off the taskbar while it is up, as the capture overlay does.
class EntryHidingForm final : public Form {
public:
    EntryHidingForm()
    {
        CreateHandle(WindowSpec{.className = L"EntryHidingForm", .title = L"", .style = WS_POPUP, .width = 50,
                                .height = 50, .parentOrOwner = Application::Instance().OwnerWindow()});
    }

protected:
    bool NeedsTaskbarEntry() const override { return false; }
    void FormShow() override { ::ShowWindow(Application::Instance().OwnerWindow(), SW_HIDE); }
};

TEST_F(ApplicationTest, TheTaskbarEntryOfAnOpenDialogComesBackWhenAFormThatHidItHides)
{
    const HWND owner = Application::Instance().OwnerWindow();
    ScriptedForm dialog;
    EntryHidingForm overlay;
    bool hiddenWhileUp = false;
    bool backAfter = false;
    dialog.action = [&] {
        ASSERT_TRUE(::IsWindowVisible(owner));
        overlay.Show();
        hiddenWhileUp = ::IsWindowVisible(overlay.Handle()) && !::IsWindowVisible(owner);
        overlay.Hide();
        backAfter = ::IsWindowVisible(owner) != FALSE;
        dialog.Close(ModalOk);
    };
    ::PostMessageW(dialog.Handle(), ScriptedForm::RunAction, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalOk);
    EXPECT_TRUE(hiddenWhileUp) << "the form did not hide the entry: nothing to come back";
    EXPECT_TRUE(backAfter) << "the dialog is left without a taskbar entry";
    EXPECT_FALSE(::IsWindowVisible(owner)) << "no form is up: no entry";

    // With no dialog open, the form's hiding leaves the program off the taskbar.
    overlay.Show();
    overlay.Hide();
    EXPECT_FALSE(::IsWindowVisible(owner));
}

// Keep last: it ends the application's loop, as "Close" does.
TEST_F(ApplicationTest, TerminatingEndsNestedModalRunsAsCancelledAndReachesTheOuterLoop)
{
    ScriptedForm outer;
    ScriptedForm inner(outer.Handle());
    int innerResult = -1;
    outer.action = [&] { innerResult = inner.ShowModal(); };
    inner.action = [] { Application::Instance().Terminate(); };
    ::PostMessageW(outer.Handle(), ScriptedForm::RunAction, 0, 0);
    ::PostMessageW(inner.Handle(), ScriptedForm::RunAction, 0, 0);
    EXPECT_EQ(outer.ShowModal(), ModalCancel);
    EXPECT_EQ(innerResult, ModalCancel);
    MSG message;
    EXPECT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the main loop sees the quit";
    EXPECT_TRUE(Application::Instance().Terminated());
}

} // namespace
} // namespace snaprill::win
