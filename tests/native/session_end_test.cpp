// Which session and power notifications end a capture, by the numbers Windows sends: a changed
// number would leave the overlay up over a lock, a disconnect or a sleep.
#include "app/SessionEnd.h"

#include <gtest/gtest.h>

namespace snaprill {
namespace {

TEST(SessionEnd, ALockOrADisconnectEndsTheCaptureAndNoOtherSessionChangeDoes)
{
    const struct {
        const char* change;
        std::uintptr_t code;
        bool ends;
    } cases[] = {
        {"console connect", 0x1, false},  {"console disconnect", 0x2, true}, {"remote connect", 0x3, false},
        {"remote disconnect", 0x4, true}, {"logon", 0x5, false},             {"logoff", 0x6, false},
        {"lock", 0x7, true},              {"unlock", 0x8, false},            {"remote control", 0x9, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionChangeEndsCapture(c.code), c.ends) << c.change;
}

TEST(SessionEnd, TheSuspendEndsTheCaptureAndTheResumeOrAPowerChangeDoesNot)
{
    const struct {
        const char* event;
        std::uintptr_t code;
        bool ends;
    } cases[] = {
        {"suspend", 0x4, true},
        {"resume after a suspend the user started", 0x7, false},
        {"power status change", 0xA, false},
        {"resume automatic", 0x12, false},
        {"power setting change", 0x8013, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerEventEndsCapture(c.code), c.ends) << c.event;
}

} // namespace
} // namespace snaprill
