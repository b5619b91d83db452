// bench_procinfo.exe <process id>...: what the system reports about a process's footprint, one line
// per process: "<pid> private=<bytes> workingset=<bytes> gdi=<n> user=<n> handles=<n>". A figure the
// system does not answer is printed as -1 (GetGuiResources under Wine, for example, may answer 0).
#include "BenchOutput.h"
#include "platform/win/Handles.h"

#include <psapi.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const DWORD pid = static_cast<DWORD>(::wcstoul(argv[i], nullptr, 0));
        const snaprill::win::UniqueKernelHandle process(
            ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
        if (!process) {
            bench::Line("%lu absent", pid);
            ++failures;
            continue;
        }
        PROCESS_MEMORY_COUNTERS_EX memory{.cb = sizeof(PROCESS_MEMORY_COUNTERS_EX)};
        const bool haveMemory = ::GetProcessMemoryInfo(
            process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
        DWORD handles = 0;
        const bool haveHandles = ::GetProcessHandleCount(process.get(), &handles);
        bench::Line("%lu private=%lld workingset=%lld gdi=%lu user=%lu handles=%lld", pid,
                    haveMemory ? static_cast<long long>(memory.PrivateUsage) : -1LL,
                    haveMemory ? static_cast<long long>(memory.WorkingSetSize) : -1LL,
                    ::GetGuiResources(process.get(), GR_GDIOBJECTS), ::GetGuiResources(process.get(), GR_USEROBJECTS),
                    haveHandles ? static_cast<long long>(handles) : -1LL);
    }
    return failures ? 1 : 0;
}
