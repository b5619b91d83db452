// A registration with a service that may not be ready yet, retried on the logon schedule and
// unregistered once at the end; the service and the timer are a stand-in that records every call.
#include "common/RetriedRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snaprill {
namespace {

struct RecordingService final : RetriedRegistrationPort {
    int refusalsLeft = 0;
    std::vector<std::string> calls;
    std::vector<long long> timerDelays;
    bool timerRunning = false;

    bool TryRegister() override
    {
        calls.push_back("register");
        if (refusalsLeft > 0) {
            --refusalsLeft;
            return false;
        }
        return true;
    }
    void Unregister() override { calls.push_back("unregister"); }
    void StartRetryTimer(std::chrono::milliseconds delay) override
    {
        timerDelays.push_back(delay.count());
        timerRunning = true;
    }
    void StopRetryTimer() override { timerRunning = false; }

    // What the window's timer does: one tick, if it runs.
    void Tick(RetriedRegistration& registration)
    {
        if (timerRunning)
            registration.RetryTimerElapsed();
    }
};

TEST(RetriedRegistration, AnAcceptedRegistrationStartsNoTimerAndIsUnregisteredOnceAtTheEnd)
{
    RecordingService service;
    {
        RetriedRegistration registration(service);
        registration.Start();
        EXPECT_TRUE(registration.Registered());
        EXPECT_TRUE(service.timerDelays.empty());
        registration.End();
        EXPECT_FALSE(registration.Registered());
    } // the destructor's End does nothing more
    EXPECT_EQ(service.calls, (std::vector<std::string>{"register", "unregister"}));
}

TEST(RetriedRegistration, RefusalsAreTriedAgainOnTheTimerUntilTheServiceTakesIt)
{
    RecordingService service;
    service.refusalsLeft = 3;
    RetriedRegistration registration(service);
    registration.Start();
    EXPECT_FALSE(registration.Registered());
    ASSERT_TRUE(service.timerRunning) << "a refusal gave the registration up";
    for (int tick = 0; tick < 3; ++tick)
        service.Tick(registration);
    EXPECT_TRUE(registration.Registered());
    EXPECT_FALSE(service.timerRunning);
    EXPECT_EQ(service.calls.size(), 4u);
    EXPECT_EQ(service.timerDelays, (std::vector<long long>{1000, 2000, 4000}));
    EXPECT_EQ(registration.Refusals(), 0);

    registration.End();
    EXPECT_EQ(service.calls.back(), "unregister");
}

TEST(RetriedRegistration, TheTriesFollowTheLogonScheduleAndEndAfterTwentyTwo)
{
    // The same five minutes as the tray icon's retries: 1, 2, 4, 8 and then every 16 s.
    RecordingService service;
    service.refusalsLeft = 1000;
    RetriedRegistration registration(service);
    registration.Start();
    for (int tick = 0; tick < 100 && service.timerRunning; ++tick)
        service.Tick(registration);
    const std::vector<long long> expected = {1000,  2000,  4000,  8000,  16000, 16000, 16000, 16000,
                                             16000, 16000, 16000, 16000, 16000, 16000, 16000, 16000,
                                             16000, 16000, 16000, 16000, 16000, 16000};
    EXPECT_EQ(service.timerDelays, expected);
    EXPECT_EQ(service.calls.size(), 23u); // the first try and 22 retries
    EXPECT_FALSE(service.timerRunning);

    // Given up: nothing was registered, so nothing is unregistered.
    registration.End();
    EXPECT_EQ(service.calls.back(), "register");
}

TEST(RetriedRegistration, AnEndWhileRetryingStopsTheTimerAndALateTickDoesNothing)
{
    RecordingService service;
    service.refusalsLeft = 1;
    RetriedRegistration registration(service);
    registration.Start();
    ASSERT_TRUE(service.timerRunning);
    registration.End();
    EXPECT_FALSE(service.timerRunning);
    // A tick already in the window's queue when the retries ended.
    registration.RetryTimerElapsed();
    registration.Start();
    EXPECT_EQ(service.calls, std::vector<std::string>{"register"});
}

} // namespace
} // namespace snaprill
