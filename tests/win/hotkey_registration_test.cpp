// The capture hotkey's registration on the real main window, and Windows' Print Screen switch read
// from the real registry.
#include "app/win/Main.h"
#include "hotkeys/win/Win32PrintScreenRouting.h"
#include "platform/win/Application.h"
#include "platform/win/Handles.h"
#include "platform/win/ModulePath.h"
#include "settings/SettingsFilePath.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

struct Registration {
    int id;
    UINT modifiers;
    UINT key;
    friend bool operator==(const Registration&, const Registration&) = default;
};

std::vector<Registration> g_registrations;

BOOL WINAPI RecordingRegisterHotKey(HWND, int id, UINT modifiers, UINT key)
{
    g_registrations.push_back({id, modifiers, key});
    return TRUE;
}

// Setting.ini beside the test program for one test, removed again afterwards.
class StoredCaptureMode {
public:
    explicit StoredCaptureMode(const char* text) : path_(SettingsFilePath(ModuleFileName()))
    {
        const std::string content = std::string("[HotKey]\r\nCaptureMode=") + text + "\r\n";
        UniqueKernelHandle file(
            ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_NE(file.get(), INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
    }
    ~StoredCaptureMode() { ::DeleteFileW(path_.c_str()); }
    StoredCaptureMode(const StoredCaptureMode&) = delete;
    StoredCaptureMode& operator=(const StoredCaptureMode&) = delete;

private:
    std::wstring path_;
};

constexpr UINT NoRepeat = 0x4000; // MOD_NOREPEAT

TEST(CaptureHotKeyRegistration, EveryRegistrationCarriesNoRepeatBesideTheStoredModifiers)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    g_registrations.clear();
    {
        const StoredCaptureMode stored("CTRL + SHIFT + F8");
        TFrmMain main(&::BitBlt, &RecordingRegisterHotKey);
        main.Create();
        // At start, from the stored text.
        ASSERT_EQ(g_registrations.size(), 1u);
        EXPECT_EQ(g_registrations[0], (Registration{170, NoRepeat | MOD_CONTROL | MOD_SHIFT, VK_F8}));

        // What the settings dialog registers goes through the same window.
        main.HotKeys().Register(CaptureHotKeyId, MOD_WIN | MOD_ALT, 'A');
        main.HotKeys().Register(CaptureHotKeyId, 0, VK_SNAPSHOT);
        ASSERT_EQ(g_registrations.size(), 3u);
        EXPECT_EQ(g_registrations[1], (Registration{170, NoRepeat | MOD_WIN | MOD_ALT, 'A'}));
        EXPECT_EQ(g_registrations[2], (Registration{170, NoRepeat, VK_SNAPSHOT}));
    }
}

// HKEY_CURRENT_USER "Control Panel\Keyboard" for one test: the value as the test sets it, and the
// user's own value (if any) back afterwards.
class KeyboardSettings : public ::testing::Test {
protected:
    static constexpr wchar_t Path[] = L"Control Panel\\Keyboard";
    static constexpr wchar_t Value[] = L"PrintScreenKeyForSnippingEnabled";

    void SetUp() override
    {
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Path, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                                    key_.put(), nullptr),
                  ERROR_SUCCESS);
        DWORD type = 0;
        DWORD size = sizeof(saved_);
        if (::RegQueryValueExW(key_.get(), Value, nullptr, &type, saved_, &size) == ERROR_SUCCESS)
            savedType_ = type, savedSize_ = size;
    }
    void TearDown() override
    {
        if (savedType_)
            ::RegSetValueExW(key_.get(), Value, 0, *savedType_, saved_, savedSize_);
        else
            ::RegDeleteValueW(key_.get(), Value);
    }
    void SetDword(DWORD value)
    {
        ASSERT_EQ(::RegSetValueExW(key_.get(), Value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
                  ERROR_SUCCESS);
    }

    UniqueKey key_;
    BYTE saved_[64]{};
    std::optional<DWORD> savedType_;
    DWORD savedSize_ = 0;
};

TEST_F(KeyboardSettings, OnlyADwordOfOneGivesPrintScreenToWindowsOwnTool)
{
    Win32PrintScreenRouting routing;
    ::RegDeleteValueW(key_.get(), Value);
    EXPECT_FALSE(routing.SystemToolTakesPrintScreen()) << "no value: the key is the program's";

    SetDword(1);
    EXPECT_TRUE(routing.SystemToolTakesPrintScreen()) << "read afresh on every call";
    SetDword(0);
    EXPECT_FALSE(routing.SystemToolTakesPrintScreen());

    const wchar_t text[] = L"1";
    ASSERT_EQ(::RegSetValueExW(key_.get(), Value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)),
              ERROR_SUCCESS);
    EXPECT_FALSE(routing.SystemToolTakesPrintScreen()) << "a text is no switch";
}

} // namespace
} // namespace snaprill::win
