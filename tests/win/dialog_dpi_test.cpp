// Each dialog told by WM_DPICHANGED that it moved to a 144 DPI monitor and back: the window takes
// the suggested rectangle, the controls and fonts take their places at 144 DPI (the figures are
// stated here, worked out by hand from the 96 DPI layout) and then return exactly to 96 DPI.
#include "about/win/About.h"
#include "hotkeys/HotKeyService.h"
#include "hotkeys/win/HotKey_Frm.h"
#include "platform/win/Application.h"
#include "platform/win/Controls.h"
#include "platform/win/Dpi.h"
#include "settings/IniFile.h"
#include "settings/win/Setting_Frm.h"
#include "settings/win/Win32ProfileService.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

// A window's place in its parent's client area (a top-level window's on the screen).
struct Place {
    int x, y, width, height;
    friend bool operator==(const Place&, const Place&) = default;
};

void PrintTo(const Place& place, std::ostream* out)
{
    *out << "{" << place.x << ", " << place.y << ", " << place.width << " x " << place.height << "}";
}

Place PlaceOf(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    if (const HWND parent = ::GetParent(window); parent && (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return Place{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

SIZE ClientSize(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

int FontHeight(HWND control)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    if (!handle || ::GetObjectW(handle, sizeof(font), &font) != sizeof(font))
        return 0;
    return font.lfHeight;
}

// The face of the font the control draws with, as the dialog asked for it.
std::wstring FontFace(HWND control)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    if (!handle || ::GetObjectW(handle, sizeof(font), &font) != sizeof(font))
        return {};
    return font.lfFaceName;
}

// Every window inside the dialog with its place, in the order EnumChildWindows gives them.
std::vector<std::pair<HWND, Place>> Layout(HWND dialog)
{
    std::vector<std::pair<HWND, Place>> layout;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) -> BOOL {
            reinterpret_cast<std::vector<std::pair<HWND, Place>>*>(out)->emplace_back(child, PlaceOf(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&layout));
    return layout;
}

HWND ChildWithId(HWND dialog, int id)
{
    for (const auto& [child, place] : Layout(dialog))
        if (::GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

HWND ChildOfClass(HWND dialog, const wchar_t* className)
{
    for (const auto& [child, place] : Layout(dialog)) {
        wchar_t name[64]{};
        ::GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, className) == 0)
            return child;
    }
    return nullptr;
}

// What Windows does when the window reaches a monitor of another DPI: WM_DPICHANGED with the DPI
// in both words of wParam and the suggested window rectangle. The suggestion here is the window's
// own frame (as the system draws it now) around the client size given.
RECT SendDpiChanged(HWND dialog, int dpi, SIZE client)
{
    RECT window{};
    ::GetWindowRect(dialog, &window);
    const SIZE now = ClientSize(dialog);
    const RECT suggested{window.left + 7, window.top + 5,
                         window.right + 7 + (client.cx - now.cx), window.bottom + 5 + (client.cy - now.cy)};
    ::SendMessageW(dialog, DpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return suggested;
}

struct Expected {
    HWND control;
    Place at144;
};

// Sends 96 -> 144 -> 96 and checks what every dialog must do; `checks144` adds the dialog's own
// figures at 144 DPI.
void RoundTrip(DialogForm& dialog, SIZE client96, SIZE client144, int fontHeight144, const std::vector<Expected>& places,
               const std::function<void()>& checks144 = {})
{
    const HWND window = dialog.Handle();
    ASSERT_EQ(dialog.Dpi(), 96) << "the figures below start from the layout at 96 DPI";
    ASSERT_EQ(ClientSize(window).cx, client96.cx);
    ASSERT_EQ(ClientSize(window).cy, client96.cy);
    const Place frame96 = PlaceOf(window);
    const auto layout96 = Layout(window);
    ASSERT_FALSE(layout96.empty());
    const int font96 = FontHeight(layout96.back().first);
    EXPECT_EQ(font96, -11);
    // The bitmap face is exact at its own size; scaled, its TrueType design takes over.
    EXPECT_EQ(FontFace(layout96.back().first), L"MS Sans Serif");

    const RECT suggested = SendDpiChanged(window, 144, client144);
    EXPECT_EQ(dialog.Dpi(), 144);
    EXPECT_EQ(PlaceOf(window), (Place{suggested.left, suggested.top, suggested.right - suggested.left,
                                      suggested.bottom - suggested.top}))
        << "the window takes the suggested rectangle";
    EXPECT_EQ(ClientSize(window).cx, client144.cx);
    EXPECT_EQ(ClientSize(window).cy, client144.cy);
    for (const Expected& expected : places) {
        ASSERT_NE(expected.control, nullptr);
        wchar_t name[64]{};
        ::GetClassNameW(expected.control, name, 64);
        SCOPED_TRACE(testing::Message() << "control of class " << testing::PrintToString(std::wstring(name))
                                        << " id " << ::GetDlgCtrlID(expected.control));
        EXPECT_EQ(PlaceOf(expected.control), expected.at144);
    }
    EXPECT_EQ(FontHeight(layout96.back().first), fontHeight144);
    EXPECT_EQ(FontFace(layout96.back().first), L"Microsoft Sans Serif");
    if (checks144)
        checks144();

    // Back on a 96 DPI monitor, at the place the window came from.
    const RECT back{frame96.x, frame96.y, frame96.x + frame96.width, frame96.y + frame96.height};
    ::SendMessageW(window, DpiChangedMessage, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(dialog.Dpi(), 96);
    EXPECT_EQ(PlaceOf(window), frame96);
    EXPECT_EQ(Layout(window), layout96) << "not back at the 96 DPI layout";
    EXPECT_EQ(FontHeight(layout96.back().first), font96);
    EXPECT_EQ(FontFace(layout96.back().first), L"MS Sans Serif");
}

// Every Windows has "Microsoft Sans Serif"; Wine does not ship it, so the build puts a copy of a
// scalable face of Wine's under that name beside the tests, loaded here for this process only.
std::wstring StandInScalableFace()
{
    wchar_t path[MAX_PATH]{};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring font(path, length);
    font.erase(font.find_last_of(L'\\') + 1);
    return font + L"microsoft_sans_serif.ttf";
}

class DialogDpi : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Application::Instance().OwnerWindow())
            Application::Instance().Initialize();
        if (!FaceInstalled(L"Microsoft Sans Serif")) {
            standInFace_ = StandInScalableFace();
            ::AddFontResourceExW(standInFace_.c_str(), FR_PRIVATE, nullptr);
        }
        ASSERT_TRUE(FaceInstalled(L"Microsoft Sans Serif")) << "the scaled dialogs' face is missing";
    }
    static void TearDownTestSuite()
    {
        if (!standInFace_.empty())
            ::RemoveFontResourceExW(standInFace_.c_str(), FR_PRIVATE, nullptr);
    }

    static std::wstring standInFace_;
};

std::wstring DialogDpi::standInFace_;

TEST_F(DialogDpi, TheChangeHotkeyDialogScalesAndReturns)
{
    TFrmShortCut dialog(nullptr);
    // The labels in creation order: "New Hotkey:", then "Current Hotkey:".
    std::vector<HWND> labels;
    for (const auto& [child, place] : Layout(dialog.Handle())) {
        wchar_t name[32]{};
        ::GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"Static") == 0)
            labels.push_back(child);
    }
    ASSERT_EQ(labels.size(), 2u);
    const HWND newField = ChildOfClass(dialog.Handle(), L"Edit");
    const HWND currentField = ::GetWindow(newField, GW_HWNDNEXT);
    RoundTrip(dialog, SIZE{274, 115}, SIZE{411, 173}, -17,
              {
                  {newField, {12, 36, 254, 32}},
                  {currentField, {12, 108, 254, 32}},
                  {ChildWithId(dialog.Handle(), IDOK), {284, 33, 112, 38}},
                  {ChildWithId(dialog.Handle(), 102), {284, 105, 112, 38}},
              },
              [&] {
                  // The labels keep their corners and heights and widen to their text at the new font.
                  const Place newLabel = PlaceOf(labels[0]);
                  const Place currentLabel = PlaceOf(labels[1]);
                  EXPECT_EQ((Place{newLabel.x, newLabel.y, 0, newLabel.height}), (Place{12, 12, 0, 20}));
                  EXPECT_EQ((Place{currentLabel.x, currentLabel.y, 0, currentLabel.height}), (Place{12, 84, 0, 20}));
                  EXPECT_GE(newLabel.width, 93);
                  EXPECT_GE(currentLabel.width, 111);
              });
}

class NoHotKeys final : public HotKeyService {
public:
    bool Register(int, uint16_t, uint16_t) override { return true; }
    void Unregister(int) override {}
};

TEST_F(DialogDpi, TheSettingsDialogScalesItsPanelsTreeAndListAndReturns)
{
    wchar_t temp[MAX_PATH + 1]{};
    ::GetTempPathW(MAX_PATH + 1, temp);
    Win32ProfileService profiles;
    TIniFile iniFile(profiles, std::wstring(temp) + L"snaprill-dpi-test-absent\\Setting.ini"); // only read
    NoHotKeys hotKeys;
    TFrmSetting dialog({.owner = nullptr, .iniFile = iniFile, .hotKeys = hotKeys});
    const HWND window = dialog.Handle();
    const HWND tree = ChildOfClass(window, WC_TREEVIEWW);
    const HWND list = ChildOfClass(window, WC_LISTVIEWW);
    const HWND checkBox = ChildWithId(window, 101);
    const HWND commonPanel = ::GetParent(checkBox);
    const HWND notebook = ::GetParent(::GetParent(commonPanel));
    const HWND close = ChildWithId(window, 103);
    // The option boxes, "Capture every monitor", "Show magnifier and size", "Snap to windows": each
    // the next row below the box above it, on the startup box's left edge, as wide as its box and
    // its text, next in the tab order; at 144 DPI each edge scaled, the width fitted again.
    struct OptionRow {
        int id;
        Place at96;  // width 0: checked apart
        Place at144;
    };
    const OptionRow rows[] = {
        {104, {14, 29, 0, 17}, {21, 44, 0, 25}},
        {105, {14, 50, 0, 17}, {21, 75, 0, 26}},
        {106, {14, 71, 0, 17}, {21, 107, 0, 25}},
    };
    std::vector<Place> options96;
    HWND above = checkBox;
    for (const OptionRow& row : rows) {
        SCOPED_TRACE(row.id);
        const HWND option = ChildWithId(window, row.id);
        ASSERT_NE(option, nullptr);
        const Place at = PlaceOf(option);
        EXPECT_EQ(::GetParent(option), commonPanel);
        EXPECT_EQ((Place{at.x, at.y, 0, at.height}), row.at96);
        EXPECT_GT(at.width, 17);
        EXPECT_LT(at.width, 211);
        EXPECT_EQ(::GetWindow(above, GW_HWNDNEXT), option) << "next in the tab order";
        options96.push_back(at);
        above = option;
    }
    EXPECT_EQ(::SendMessageW(tree, TVM_GETINDENT, 0, 0), 19);
    EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 170);

    RoundTrip(dialog, SIZE{454, 210}, SIZE{681, 315}, -17,
              {
                  {tree, {0, 0, 242, 260}},
                  {notebook, {242, 0, 439, 260}},
                  {commonPanel, {0, 0, 439, 260}},
                  {list, {0, 0, 439, 260}},
                  {checkBox, {21, 12, 316, 26}},
                  {::GetParent(close), {0, 260, 681, 55}},
                  {ChildWithId(window, 102), {11, 9, 133, 37}},
                  {close, {558, 9, 113, 37}},
              },
              [&] {
                  EXPECT_EQ(::SendMessageW(tree, TVM_GETINDENT, 0, 0), 29);
                  EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 255);
                  EXPECT_EQ(FontHeight(tree), -17);
                  // Their edges scaled like every other control's; each width fitted again to the larger text.
                  for (std::size_t i = 0; i < std::size(rows); ++i) {
                      SCOPED_TRACE(rows[i].id);
                      const HWND option = ChildWithId(window, rows[i].id);
                      const Place at = PlaceOf(option);
                      EXPECT_EQ((Place{at.x, at.y, 0, at.height}), rows[i].at144);
                      EXPECT_GT(at.width, options96[i].width * 13 / 10);
                      EXPECT_LT(at.width, options96[i].width * 17 / 10);
                      EXPECT_EQ(FontHeight(option), -17);
                  }
              });
    EXPECT_EQ(::SendMessageW(tree, TVM_GETINDENT, 0, 0), 19);
    EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 170);
}

TEST_F(DialogDpi, TheAboutBoxScalesItsPictureBevelsAndLabelsAndReturns)
{
    TAboutBox box(nullptr);
    box.SetVersionLine(TFileVersionInfo{.Major = 1, .Minor = 1, .Release = 0, .Build = 15});
    const Place versionAt96 = PlaceOf(box.LblVersion);
    const Place nameAt96 = PlaceOf(box.LblAppName);
    RoundTrip(box, SIZE{283, 265}, SIZE{425, 398}, -17,
              {
                  {box.ImgProgramIcon, {12, 12, 48, 48}},
                  {box.Bevel1, {125, 90, 234, 15}},
                  {box.Bevel2, {125, 134, 166, 10}},
                  {box.Bevel3, {15, 272, 399, 3}},
                  {box.BtnOk, {300, 350, 113, 37}},
              },
              [&] {
                  struct Corner {
                      HWND label;
                      int x, y;
                  };
                  for (const Corner& c : {Corner{box.LblVersion, 125, 144}, Corner{box.LblCopyright, 125, 168},
                                          Corner{box.LblEMail, 125, 219}, Corner{box.LblEMailZunti, 185, 219},
                                          Corner{box.LblCorporation, 125, 105}, Corner{box.LblOS, 15, 285},
                                          Corner{box.LblMemoryTitle, 15, 311}, Corner{box.LblPhysMem, 252, 311},
                                          Corner{box.LblAppName, 125, -6}, Corner{box.LblWWW, 125, 195}}) {
                      const Place place = PlaceOf(c.label);
                      EXPECT_EQ((Place{place.x, place.y, 0, 0}), (Place{c.x, c.y, 0, 0}));
                  }
                  // Sized to their text in the larger fonts.
                  EXPECT_GT(PlaceOf(box.LblVersion).width, versionAt96.width * 5 / 4);
                  EXPECT_GT(PlaceOf(box.LblVersion).height, versionAt96.height);
                  EXPECT_GT(PlaceOf(box.LblAppName).height, nameAt96.height * 5 / 4);
                  EXPECT_EQ(FontHeight(box.LblVersion), -17);
                  EXPECT_EQ(FontHeight(box.LblCorporation), -20);
                  EXPECT_EQ(FontHeight(box.LblAppName), -60);
              });
    EXPECT_EQ(FontHeight(box.LblCorporation), -13);
    EXPECT_EQ(FontHeight(box.LblAppName), -40);
}

TEST_F(DialogDpi, ADialogAsksForTheFrameOfItsClientAreaScaledExactly)
{
    TFrmShortCut dialog(nullptr);
    ASSERT_EQ(dialog.Dpi(), 96);
    const Place frame = PlaceOf(dialog.Handle());
    SIZE size{};
    EXPECT_TRUE(::SendMessageW(dialog.Handle(), GetDpiScaledSizeMessage, 96, reinterpret_cast<LPARAM>(&size)));
    EXPECT_EQ(size.cx, frame.width);
    EXPECT_EQ(size.cy, frame.height);
    // At 144 DPI the client area is 411 x 173 and the frame is drawn for 144 DPI, so the window
    // grows by more than the client does.
    EXPECT_TRUE(::SendMessageW(dialog.Handle(), GetDpiScaledSizeMessage, 144, reinterpret_cast<LPARAM>(&size)));
    EXPECT_GE(size.cx - frame.width, 411 - 274);
    EXPECT_GE(size.cy - frame.height, 173 - 115);
}

TEST_F(DialogDpi, TheSmallIconSizeFollowsTheDpiAndEveryWayOfAskingAgreesAt96)
{
    // 100, 125, 150 and 200 %: the sizes the program's icons are drawn at (see the resources test).
    EXPECT_EQ(SmallIconSize(96), 16);
    EXPECT_EQ(SmallIconSize(120), 20);
    EXPECT_EQ(SmallIconSize(144), 24);
    EXPECT_EQ(SmallIconSize(192), 32);
    // This suite runs on a 96 DPI display, where every way of asking agrees.
    EXPECT_EQ(SystemDpi(), 96);
    EXPECT_EQ(DpiForPoint(POINT{0, 0}), 96);
    ASSERT_NE(Application::Instance().OwnerWindow(), nullptr);
    EXPECT_EQ(DpiForWindow(Application::Instance().OwnerWindow()), 96);
}

} // namespace
} // namespace snaprill::win
