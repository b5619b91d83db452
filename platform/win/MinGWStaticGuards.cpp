// MinGW only (not built with MSVC), linked into the program only. The first use of a function's
// static object is guarded by these three calls of the C++ ABI. libstdc++'s own, built for posix
// threads, wait on winpthreads' once, mutex and condition, which bring its whole thread emulation
// into the program (about 25 KB, and a score of kernel32 imports); these wait on a slim
// reader/writer lock and a condition variable of Windows itself.
//
// The compiler tests the guard's first byte inline and calls here only while it is zero. The second
// byte marks an initialisation running, its thread in the upper half: another thread waits for it
// to end, and the initialising thread itself, reaching the same static again, ends the program as
// libstdc++'s does (the standard leaves such a recursion undefined).
#include <windows.h>

#include <cstdint>
#include <cxxabi.h>
#include <exception>

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_ended = CONDITION_VARIABLE_INIT;

struct GuardBytes {
    unsigned char done;
    unsigned char running;
    unsigned char unused[2];
    std::uint32_t thread;
};
static_assert(sizeof(GuardBytes) == sizeof(__cxxabiv1::__guard));

GuardBytes* Bytes(__cxxabiv1::__guard* guard) noexcept
{
    return reinterpret_cast<GuardBytes*>(guard);
}

// Ends an initialisation, done or not, and wakes every thread that waits for one.
void End(__cxxabiv1::__guard* guard, bool done) noexcept
{
    ::AcquireSRWLockExclusive(&g_lock);
    Bytes(guard)->running = 0;
    Bytes(guard)->thread = 0;
    if (done)
        __atomic_store_n(&Bytes(guard)->done, 1, __ATOMIC_RELEASE);
    ::ReleaseSRWLockExclusive(&g_lock);
    ::WakeAllConditionVariable(&g_ended);
}

} // namespace

namespace __cxxabiv1 {

extern "C" int __cxa_guard_acquire(__guard* guard)
{
    GuardBytes* bytes = Bytes(guard);
    if (__atomic_load_n(&bytes->done, __ATOMIC_ACQUIRE))
        return 0;
    const std::uint32_t self = ::GetCurrentThreadId();
    ::AcquireSRWLockExclusive(&g_lock);
    while (!bytes->done && bytes->running) {
        if (bytes->thread == self)
            std::terminate();
        ::SleepConditionVariableSRW(&g_ended, &g_lock, INFINITE, 0);
    }
    const bool mine = !bytes->done;
    if (mine) {
        bytes->running = 1;
        bytes->thread = self;
    }
    ::ReleaseSRWLockExclusive(&g_lock);
    return mine ? 1 : 0;
}

extern "C" void __cxa_guard_release(__guard* guard) noexcept
{
    End(guard, true);
}

// The initialiser threw: the next use tries again.
extern "C" void __cxa_guard_abort(__guard* guard) noexcept
{
    End(guard, false);
}

} // namespace __cxxabiv1
