#pragma once
// Import-table hooks for the traced bench builds: before any other code of the process runs, the
// executable's import slots for the named calls are pointed at wrappers, and each wrapper's
// pointer to the real call is filled in. The shipped program carries none of this.
#include <windows.h>

#include <cstddef>
#include <cstring>

namespace bench {

struct Hook {
    const char* name;
    void* traced;
    void** real;
};

template <typename F>
Hook MakeHook(const char* name, F traced, F& real)
{
    return Hook{name, reinterpret_cast<void*>(traced), reinterpret_cast<void**>(&real)};
}

template <std::size_t N>
void PatchImports(const Hook (&hooks)[N])
{
    auto* const base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name; ++dll) {
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (dll->OriginalFirstThunk ? dll->OriginalFirstThunk : dll->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Hook& hook : hooks) {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), hook.name) != 0)
                    continue;
                DWORD protection = 0;
                ::VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection);
                *hook.real = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook.traced);
                ::VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
            }
        }
    }
}

} // namespace bench
