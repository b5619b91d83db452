#pragma once
// A registration with a system service that may not be ready yet (the session notifications at
// logon): a refusal is tried again on a timer, on the logon schedule (common/RetrySchedule.h),
// instead of leaving the program without the service for its whole run; what was registered is
// unregistered once, at the end.
#include <chrono>

namespace snaprill {

class RetriedRegistrationPort {
public:
    virtual ~RetriedRegistrationPort() = default;
    // True when the service took the registration.
    virtual bool TryRegister() = 0;
    virtual void Unregister() = 0;
    // A single tick after `delay`, delivered to RetriedRegistration::RetryTimerElapsed.
    virtual void StartRetryTimer(std::chrono::milliseconds delay) = 0;
    virtual void StopRetryTimer() = 0;
};

class RetriedRegistration {
public:
    // The port must outlive the object.
    explicit RetriedRegistration(RetriedRegistrationPort& port) : port_(port) {}
    ~RetriedRegistration() { End(); }
    RetriedRegistration(const RetriedRegistration&) = delete;
    RetriedRegistration& operator=(const RetriedRegistration&) = delete;

    // The first try; a refusal starts the retries.
    void Start();
    void RetryTimerElapsed();
    // Stops the retries and unregisters what was registered. Runs once; the destructor calls it.
    void End();

    bool Registered() const { return registered_; }
    // Refusals in a row so far.
    int Refusals() const { return refusals_; }

private:
    void Try();

    RetriedRegistrationPort& port_;
    bool registered_ = false;
    bool retrying_ = false;
    bool ended_ = false;
    int refusals_ = 0;
};

} // namespace snaprill
