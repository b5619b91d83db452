#include "platform/win/CommonControls.h"

#include "platform/win/SystemError.h"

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
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    if (!function)
        ThrowLastError();
}

CommonControlsLibrary LoadLibraryOnce()
{
    // Only from the system folder; the activation context still redirects it to version 6. Windows 7
    // without the update that brought the search flags refuses the flag: then by name.
    HMODULE library = ::LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library && ::GetLastError() == ERROR_INVALID_PARAMETER)
        library = ::LoadLibraryW(L"comctl32.dll");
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
