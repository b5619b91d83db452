// bench_procinfo.exe <process id>...: what the system reports about a process's footprint, one line
// per process: "<pid> private=<bytes> workingset=<bytes> gdi=<n> user=<n> handles=<n>
// committed=<bytes> gditable=<n> windows=<n> heap=<address>". A figure the system does not answer is
// printed as -1.
//
// The first five are the system's own answers (GetProcessMemoryInfo, GetGuiResources,
// GetProcessHandleCount). Wine 8 answers 0 to them (GetGuiResources even for the calling process),
// so three more are read from the process itself, each the same on Windows:
//   committed: the process's committed private memory, region by region (VirtualQueryEx): what
//     Windows counts as its private bytes;
//   gditable: the live entries of the process's GDI handle table, the table gdi32 allocates every
//     GDI object from (the PEB's GdiSharedHandleTable, read with ReadProcessMemory). On Windows the
//     table is the session's: there the entries that name the process count, and those that name
//     none (the stock objects); under Wine the table is the process's own and names none;
//   windows: the windows the process owns (top-level, message-only and all their descendants), the
//     USER objects another process can see;
// and heap, the address of the process heap (the PEB's ProcessHeap), to tell where memory grew.
#include "BenchOutput.h"
#include "platform/win/Handles.h"

#include <psapi.h>
#include <winternl.h>

#include <cstdint>
#include <cwchar>
#include <vector>

namespace {

long long CommittedPrivateBytes(HANDLE process)
{
    long long total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (auto* address = static_cast<char*>(nullptr);
         ::VirtualQueryEx(process, address, &region, sizeof(region)) == sizeof(region);
         address = static_cast<char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += static_cast<long long>(region.RegionSize);
    }
    return total;
}

// One entry of the GDI handle table as the 64-bit system lays it out.
struct GdiHandleEntry {
    uint64_t object;
    uint16_t processId;
    uint16_t count;
    uint16_t unique;
    uint8_t type; // 0 for a free entry
    uint8_t flags;
    uint64_t user;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr size_t GdiHandleCount = 0x10000;
constexpr size_t PebGdiSharedHandleTable = 0xF8; // the field's offset in the 64-bit PEB

constexpr size_t PebProcessHeap = 0x30;

// A pointer-sized field of the process's PEB, 0 if it cannot be read.
uint64_t PebField(HANDLE process, size_t offset)
{
    using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    uint64_t value = 0;
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0 ||
        !::ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + offset, &value,
                             sizeof(value), nullptr))
        return 0;
    return value;
}

long long LiveGdiHandles(HANDLE process, DWORD pid)
{
    const uint64_t table = PebField(process, PebGdiSharedHandleTable);
    if (!table)
        return -1;
    std::vector<GdiHandleEntry> entries(GdiHandleCount);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                             entries.size() * sizeof(GdiHandleEntry), nullptr))
        return -1;
    long long live = 0;
    for (const GdiHandleEntry& entry : entries)
        live += entry.type != 0 && (entry.processId == 0 || entry.processId == static_cast<uint16_t>(pid));
    return live;
}

struct WindowCount {
    DWORD pid;
    long long count = 0;
};

BOOL CALLBACK CountChild(HWND window, LPARAM context)
{
    auto& counted = *reinterpret_cast<WindowCount*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    counted.count += owner == counted.pid;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM context)
{
    CountChild(window, context);
    ::EnumChildWindows(window, CountChild, context); // every descendant, not only the direct children
    return TRUE;
}

long long WindowsOf(DWORD pid)
{
    WindowCount counted{pid};
    ::EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&counted));
    for (HWND window = nullptr; (window = ::FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
        CountTopLevel(window, reinterpret_cast<LPARAM>(&counted));
    return counted.count;
}

} // namespace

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
        bench::Line("%lu private=%lld workingset=%lld gdi=%lu user=%lu handles=%lld committed=%lld gditable=%lld "
                    "windows=%lld heap=%llu",
                    pid, haveMemory ? static_cast<long long>(memory.PrivateUsage) : -1LL,
                    haveMemory ? static_cast<long long>(memory.WorkingSetSize) : -1LL,
                    ::GetGuiResources(process.get(), GR_GDIOBJECTS), ::GetGuiResources(process.get(), GR_USEROBJECTS),
                    haveHandles ? static_cast<long long>(handles) : -1LL, CommittedPrivateBytes(process.get()),
                    LiveGdiHandles(process.get(), pid), WindowsOf(pid),
                    static_cast<unsigned long long>(PebField(process.get(), PebProcessHeap)));
    }
    return failures ? 1 : 0;
}
