#pragma once
// The about box: the product's name and icon, the version from the executable's version resource,
// the maker with its mail and web links, the Windows version and the physical memory. Each opening
// builds it anew and reads every value at creation; nothing is kept.
#include "about/FileVersionInfo.h"
#include "platform/win/DialogForm.h"
#include "platform/win/Handles.h"
#include "platform/win/SingleForm.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace snaprill::win {

// One ShellExecuteW call as a link makes it; an empty optional is passed as a null pointer.
struct ShellRequest {
    HWND owner = nullptr;
    std::optional<std::wstring> verb;
    std::wstring file;
    std::optional<std::wstring> parameters;
    std::optional<std::wstring> directory;
    int show = SW_SHOWNORMAL;
};
using ShellLauncher = std::function<void(const ShellRequest&)>;

// Hands the request to ShellExecuteW. The result is not examined: with no mail program or browser
// nothing happens, and that is all.
void LaunchThroughShell(const ShellRequest& request);

class TAboutBox final : public DialogForm {
public:
    // Builds the window hidden and centred on the screen, owned by `owner` (the application's
    // window when null), and runs FormCreate. The links go through `launcher`.
    explicit TAboutBox(HWND owner, ShellLauncher launcher = LaunchThroughShell);
    ~TAboutBox() override;

    // The caption of LblVersion, from the record's four numbers.
    void SetVersionLine(const TFileVersionInfo& version);

    // The controls in the order of their declaration. Set at creation; the others only look.
    HWND ImgProgramIcon = nullptr;
    HWND LblVersion = nullptr;
    HWND LblCopyright = nullptr;
    HWND LblEMail = nullptr;
    HWND LblEMailZunti = nullptr;
    HWND LblCorporation = nullptr;
    HWND Bevel1 = nullptr;
    HWND Bevel2 = nullptr;
    HWND Bevel3 = nullptr;
    HWND LblOS = nullptr;
    HWND LblMemoryTitle = nullptr;
    HWND LblPhysMem = nullptr;
    HWND LblAppName = nullptr;
    HWND LblWWW = nullptr;
    HWND BtnOk = nullptr;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DefaultButtonId() const override { return IDOK; }
    void FormShow() override;
    void DpiChanged() override;

private:
    void CreateControls();
    // The program's icon at 32 x 32 pixels at 96 DPI, scaled for the box's DPI.
    void LoadIconPicture();
    void FormCreate();
    void FillOSVersion();
    void FillMemoryInfo();
    void LblEMailZuntiClick(HWND sender);
    void LblWWWClick(HWND sender);

    bool OnCommand(WORD id, WORD code, HWND control);
    void OnDrawItem(const DRAWITEMSTRUCT& item) noexcept;
    LRESULT OnControlColour(HDC dc, HWND control) noexcept;
    bool IsLink(HWND control) const noexcept { return control && (control == LblEMailZunti || control == LblWWW); }

    ShellLauncher launcher_;
    UniqueIcon programIcon_;
};

// The tray menu's "About": creates the box with `owner`, sets the version line from the running
// executable's version resource (a zeroed record when it has none), shows it modally and destroys
// it on every path. While `open` holds a box, that one comes to the front instead.
void RunAboutBox(HWND owner, OpenForm<TAboutBox>& open);

} // namespace snaprill::win
