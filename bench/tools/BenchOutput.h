#pragma once
// Output and clocks shared by the benchmark tools: one plain ASCII line per result on stdout,
// flushed at once so the driver reads it while the tool goes on.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace bench {

inline void Line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Wall-clock time in nanoseconds since 1970, comparable with the driver's time.time_ns():
// under Wine both read the host's CLOCK_REALTIME. The precise clock came with Windows 8, so it is
// looked up at run time; on Windows 7 the tools fall back to the coarser system clock.
inline int64_t UnixNanoseconds()
{
    using ReadClock = void(WINAPI*)(LPFILETIME);
    static const ReadClock readClock = [] {
        const FARPROC precise =
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime");
        // Through void*: FARPROC is a placeholder type that no function pointer matches.
        return precise ? reinterpret_cast<ReadClock>(reinterpret_cast<void*>(precise))
                       : &::GetSystemTimeAsFileTime;
    }();
    FILETIME now{};
    readClock(&now);
    const int64_t ticks = (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr int64_t EpochDifference = 116444736000000000LL; // 1601 to 1970 in 100 ns ticks
    return (ticks - EpochDifference) * 100;
}

// A monotonic stopwatch for in-process timings.
class Stopwatch {
public:
    Stopwatch() { ::QueryPerformanceCounter(&start_); }
    double Microseconds() const
    {
        LARGE_INTEGER now{}, frequency{};
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        return static_cast<double>(now.QuadPart - start_.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER start_{};
};

} // namespace bench
