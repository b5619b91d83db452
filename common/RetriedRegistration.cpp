#include "common/RetriedRegistration.h"

#include "common/RetrySchedule.h"

namespace snaprill {

void RetriedRegistration::Start()
{
    if (!ended_ && !registered_ && !retrying_)
        Try();
}

void RetriedRegistration::RetryTimerElapsed()
{
    if (!retrying_)
        return; // a tick that was already on its way when the retries ended
    port_.StopRetryTimer();
    retrying_ = false;
    Try();
}

void RetriedRegistration::Try()
{
    if (port_.TryRegister()) {
        registered_ = true;
        refusals_ = 0;
        return;
    }
    ++refusals_;
    if (const auto delay = LogonRetryDelay(refusals_)) {
        retrying_ = true;
        port_.StartRetryTimer(*delay);
    }
}

void RetriedRegistration::End()
{
    if (ended_)
        return;
    ended_ = true;
    if (retrying_) {
        retrying_ = false;
        port_.StopRetryTimer();
    }
    if (registered_) {
        registered_ = false;
        port_.Unregister();
    }
}

} // namespace snaprill
