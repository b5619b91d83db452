// The capture hotkey's registration on the real main window, and Windows' Print Screen switch read
// from the real registry.
#include "app/win/Main.h"
#include "hotkeys/win/Win32PrintScreenRouting.h"
#include "platform/win/Application.h"
#include "platform/win/Handles.h"
#include "platform/win/ModulePath.h"
#include "platform/win/RegistryWatch.h"
#include "settings/SettingsFilePath.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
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

// Pumps the thread's messages until `done` holds or the deadline passes; whether it held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

// A key of the test's own under HKEY_CURRENT_USER, removed afterwards.
class OwnKey : public ::testing::Test {
protected:
    static constexpr wchar_t Path[] = L"Software\\SnaprillTests\\RegistryWatch";
    void SetUp() override
    {
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key_.put(), nullptr),
                  ERROR_SUCCESS);
        window_.reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        ASSERT_TRUE(window_);
    }
    void TearDown() override
    {
        key_.reset();
        ::RegDeleteKeyW(HKEY_CURRENT_USER, Path);
    }
    void Set(DWORD value)
    {
        ASSERT_EQ(::RegSetValueExW(key_.get(), L"Switch", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof(value)),
                  ERROR_SUCCESS);
    }
    // Takes the watch's messages off the queue, counting them.
    int Take()
    {
        int taken = 0;
        MSG message;
        while (::PeekMessageW(&message, window_.get(), Changed, Changed, PM_REMOVE))
            ++taken;
        return taken;
    }
    bool WaitForChange(UINT posted = Changed)
    {
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        MSG message;
        while (!::PeekMessageW(&message, window_.get(), posted, posted, PM_REMOVE)) {
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_POSTMESSAGE);
        }
        return true;
    }

    static constexpr UINT Changed = WM_APP + 40;
    UniqueKey key_;
    UniqueWindow window_;
};

TEST_F(OwnKey, AWatchPostsOneMessagePerChangeOnceRenewedAndNoneOnceStopped)
{
    RegistryKeyWatch watch;
    ASSERT_TRUE(watch.Start(HKEY_CURRENT_USER, Path, window_.get(), Changed));
    Set(1);
    EXPECT_TRUE(WaitForChange()) << "setting the value posted nothing";

    ASSERT_TRUE(watch.Renew());
    ASSERT_EQ(::RegDeleteValueW(key_.get(), L"Switch"), ERROR_SUCCESS);
    EXPECT_TRUE(WaitForChange()) << "deleting the value posted nothing";

    // Stopped: a change afterwards is followed by a change the test watches itself, and only that
    // one arrives.
    ASSERT_TRUE(watch.Renew());
    watch.Stop();
    EXPECT_FALSE(watch.Running());
    Set(0);
    RegistryKeyWatch witness;
    ASSERT_TRUE(witness.Start(HKEY_CURRENT_USER, Path, window_.get(), Changed + 1));
    Set(1);
    EXPECT_TRUE(WaitForChange(Changed + 1)) << "the witness saw no change";
    EXPECT_EQ(Take(), 0) << "a stopped watch still posted";

    EXPECT_FALSE(watch.Start(HKEY_CURRENT_USER, L"Software\\SnaprillTests\\NoSuchKey", window_.get(), Changed));
    EXPECT_FALSE(watch.Running());
}

// Windows' tool holding Print Screen: the stand-in refuses the key while the flag says so.
bool g_toolHoldsPrintScreen = false;

BOOL WINAPI RefusingPrintScreenWhileHeld(HWND, int id, UINT modifiers, UINT key)
{
    g_registrations.push_back({id, modifiers, key});
    return g_toolHoldsPrintScreen && key == VK_SNAPSHOT ? FALSE : TRUE;
}

TEST_F(KeyboardSettings, APrintScreenRefusedWhileTheSwitchIsOnIsRegisteredOnceTheUserTurnsItOff)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    g_registrations.clear();
    SetDword(1);
    g_toolHoldsPrintScreen = true;
    const StoredCaptureMode stored("CTRL + Print Screen");
    TFrmMain main(&::BitBlt, &RefusingPrintScreenWhileHeld);
    main.Create();
    ASSERT_EQ(g_registrations.size(), 1u) << "refused at start";

    // Windows lets go of the key as the switch goes off, and the program hears of it from the
    // registry, with no restart and no polling.
    g_toolHoldsPrintScreen = false;
    SetDword(0);
    EXPECT_TRUE(PumpUntil([] { return g_registrations.size() >= 2; })) << "the switch going off registered nothing";
    ASSERT_EQ(g_registrations.size(), 2u);
    EXPECT_EQ(g_registrations[1], (Registration{170, NoRepeat | MOD_CONTROL, VK_SNAPSHOT}));
}

} // namespace
} // namespace snaprill::win
