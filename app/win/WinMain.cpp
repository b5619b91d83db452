// The process's start-up: the single-instance guard, the application object, the hidden main
// window and the message loop.
#include "app/InstanceMarker.h"
#include "app/win/Main.h"
#include "platform/win/Application.h"
#include "platform/win/SystemLibrary.h"
#include "platform/ErrorBoundary.h"
#include "res/resource.h"

#include <windows.h>

#include <memory>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    using namespace snaprill::win;

    // Before anything can load a library: later loads look in the system folder only, never beside
    // the executable or in the current folder. (What the import table names is loaded before this
    // line runs, which is why it names KnownDLLs only.)
    RestrictLibrarySearchToSystemFolder();

    // Only its existence is used; the end of the process closes the handle.
    const HANDLE instanceMarker = ::CreateSemaphoreW(nullptr, 0, 1, L"Velmorta Snaprill");
    if (snaprill::DecideStart(instanceMarker != nullptr, ::GetLastError()) ==
        snaprill::StartDecision::AnotherInstanceRuns)
        return 0;

    std::unique_ptr<TFrmMain> mainWindow;
    {
        // Released once on every way out of the run, before the main window is destroyed.
        struct ReleaseMarker {
            HANDLE marker;
            ~ReleaseMarker() { ::ReleaseSemaphore(marker, 1, nullptr); }
        } releaseMarker{instanceMarker};

        try {
            Application& application = Application::Instance();
            application.Initialize(MAKEINTRESOURCEW(IDI_SNAPRILL));
            application.ShowMainForm = false;
            application.SetTitle(L"Snaprill");
            mainWindow = std::make_unique<TFrmMain>();
            application.SetMainForm(mainWindow.get());
            mainWindow->Create();
            application.Run();
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    mainWindow.reset(); // FormDestroy: the hotkey is released, the settings file object freed
    return 0;
}
