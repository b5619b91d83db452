#include "platform/win/CommonControls.h"

#include "platform/win/SystemError.h"
#include "platform/win/SystemLibrary.h"

namespace snaprill::win {
namespace {

struct CommonControlsLibrary {
    decltype(&::InitCommonControlsEx) initCommonControlsEx = nullptr;
    decltype(&::SetWindowSubclass) setWindowSubclass = nullptr;
    decltype(&::RemoveWindowSubclass) removeWindowSubclass = nullptr;
    decltype(&::DefSubclassProc) defSubclassProc = nullptr;
};

template <typename Function>
void Resolve(HMODULE library, const char* name, Function& function)
{
    function = LibraryFunction<Function>(library, name);
    if (!function)
        ThrowLastError();
}

CommonControlsLibrary LoadLibraryOnce()
{
    // Only from the system folder. The manifest's dependency on version 6 puts the request through
    // the activation context first, which names the side-by-side copy of Windows: a comctl32.dll
    // beside the executable is never the one loaded.
    const HMODULE library = LoadSystemLibrary(L"comctl32.dll");
    if (!library)
        ThrowLastError();
    CommonControlsLibrary functions;
    Resolve(library, "InitCommonControlsEx", functions.initCommonControlsEx);
    Resolve(library, "SetWindowSubclass", functions.setWindowSubclass);
    Resolve(library, "RemoveWindowSubclass", functions.removeWindowSubclass);
    Resolve(library, "DefSubclassProc", functions.defSubclassProc);
    const INITCOMMONCONTROLSEX controls{.dwSize = sizeof(INITCOMMONCONTROLSEX),
                                        .dwICC = ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    functions.initCommonControlsEx(&controls);
    return functions;
}

// Filled in by the first LoadCommonControls; a failed load is tried again at the next dialog.
CommonControlsLibrary loaded;

} // namespace

void LoadCommonControls()
{
    if (!loaded.initCommonControlsEx)
        loaded = LoadLibraryOnce();
}

BOOL SetControlSubclass(HWND control, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) noexcept
{
    return loaded.setWindowSubclass ? loaded.setWindowSubclass(control, procedure, id, data) : FALSE;
}

BOOL RemoveControlSubclass(HWND control, SUBCLASSPROC procedure, UINT_PTR id) noexcept
{
    return loaded.removeWindowSubclass ? loaded.removeWindowSubclass(control, procedure, id) : FALSE;
}

LRESULT DefControlSubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return loaded.defSubclassProc ? loaded.defSubclassProc(control, message, wParam, lParam)
                                  : ::DefWindowProcW(control, message, wParam, lParam);
}

} // namespace snaprill::win
