#include "app/CaptureHotKey.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace snaprill {
namespace {

class OneKeyProfile : public ProfileService {
public:
    std::optional<std::wstring> stored; // nullopt: the key is missing
    std::wstring ReadString(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring& defaultValue, std::size_t) override
    {
        return stored ? *stored : defaultValue;
    }
    bool WriteString(const std::wstring&, const std::wstring&, const std::wstring&,
                     const std::wstring&) override
    {
        return true;
    }
    void Flush(const std::wstring&) noexcept override {}
};

struct Registration {
    int id;
    uint16_t modifiers;
    uint16_t key;
    friend bool operator==(const Registration&, const Registration&) = default;
};

class RecordingHotKeys : public HotKeyService {
public:
    bool accept = true;
    std::vector<Registration> registered;
    std::vector<int> unregistered;
    bool Register(int id, uint16_t modifiers, uint16_t key) override
    {
        registered.push_back({id, modifiers, key});
        return accept;
    }
    void Unregister(int id) override { unregistered.push_back(id); }
};

TEST(CaptureHotKey, RegistersWhatTheStoredTextYields)
{
    struct Case {
        std::optional<std::wstring> stored;
        std::vector<Registration> expected;
    };
    const Case cases[] = {
        {std::nullopt, {{170, 0, 119}}},                // missing key: F8
        {L"CTRL + SHIFT + F8", {{170, 6, 119}}},
        {L"ALT+Page Down", {{170, 1, 34}}},
        {L"CTRL + Bogus", {{170, 2, 0}}},                // parses, key 0 is passed on as it comes
        {L"", {}},                                       // present and empty: no hotkey
        {L"None", {}},
        {L"CTRL + ", {}},                                // unfinished
        {L"CTRL + \x0424", {{170, 2, 0}}},               // foreign characters never name a key
    };
    for (const auto& c : cases) {
        OneKeyProfile profile;
        profile.stored = c.stored;
        TIniFile ini(profile, L"C:\\x\\Setting.ini");
        RecordingHotKeys hotKeys;
        RegisterCaptureHotKey(ini, hotKeys);
        EXPECT_EQ(hotKeys.registered, c.expected) << (c.stored ? "stored" : "missing");
    }
}

TEST(CaptureHotKey, ARefusedRegistrationIsSilentAndReleaseUsesTheSameId)
{
    OneKeyProfile profile;
    TIniFile ini(profile, L"C:\\x\\Setting.ini");
    RecordingHotKeys hotKeys;
    hotKeys.accept = false;
    EXPECT_NO_THROW(RegisterCaptureHotKey(ini, hotKeys));
    UnregisterCaptureHotKey(hotKeys);
    EXPECT_EQ(hotKeys.unregistered, std::vector<int>{CaptureHotKeyId});
}

} // namespace
} // namespace snaprill
