#include "common/RetrySchedule.h"

#include <algorithm>

namespace snaprill {

std::optional<std::chrono::milliseconds> LogonRetryDelay(int failures)
{
    constexpr int MaxTries = 22;
    constexpr int Doublings = 4; // 1, 2, 4, 8, then 16 s
    if (failures < 1 || failures > MaxTries)
        return std::nullopt;
    return std::chrono::seconds(1 << std::min(failures - 1, Doublings));
}

} // namespace snaprill
