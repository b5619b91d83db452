// The application object's modal runs and the exception firewall, against real windows.
#include "common/Error.h"
#include "platform/win/Application.h"
#include "platform/win/ErrorReport.h"
#include "platform/win/Form.h"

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
        if (!initialized)
            Application::Instance().Initialize();
        initialized = true;
    }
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

TEST_F(ApplicationTest, TheCloseBoxEndsAModalRunAsCancelled)
{
    ScriptedForm dialog;
    ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalCancel);
    EXPECT_TRUE(::IsWindow(dialog.Handle())) << "the opener destroys it, not the run";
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
