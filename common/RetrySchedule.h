#pragma once
// How long to wait before asking a system service once more when it turned the program away at
// logon. Autostart can run the program while the shell or the session services are up but still
// busy, and nothing need tell the program once they are ready.
#include <chrono>
#include <optional>

namespace snaprill {

// The delay before the try after the `failures`-th failure in a row, or none once the tries are
// given up: the delays double from 1 s to 16 s and stay there, 22 tries in about five minutes
// (1 + 2 + 4 + 8 + 16 + 17 x 16 s = 303 s).
std::optional<std::chrono::milliseconds> LogonRetryDelay(int failures);

} // namespace snaprill
