// MinGW only (not built with MSVC), linked into the program only. MinGW's GCC keeps a thread_local
// object (the C++ runtime's record of the exceptions in flight on a thread, and ours) through one
// call, __emutls_get_address, which returns this thread's copy of it, made on its first use there.
// libgcc's own, built for posix threads, keeps the copies with winpthreads' once, keys and mutex,
// which bring its whole thread emulation into the program (about 25 KB, and a score of kernel32
// imports). This one keeps them in Windows' own fiber-local storage: one slot for each object, and
// the slot's callback frees a thread's copy when the thread ends.
//
// The object's layout is the compiler's (libgcc's __emutls_object): its size and alignment, the
// number of its slot (0 until the first use in any thread, else the slot + 1) and the bytes a new
// copy starts from (null: zeros).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct EmulatedThreadLocal {
    std::uintptr_t size;
    std::uintptr_t alignment;
    std::uintptr_t slotPlusOne;
    const void* initialBytes;
};

SRWLOCK g_slotLock = SRWLOCK_INIT;

// A copy is allocated with room to align it and, just before it, the address that malloc gave.
void WINAPI FreeCopy(void* copy) noexcept
{
    if (copy)
        std::free(static_cast<void**>(copy)[-1]);
}

void* NewCopy(const EmulatedThreadLocal& object) noexcept
{
    const std::uintptr_t alignment = object.alignment > sizeof(void*) ? object.alignment : sizeof(void*);
    void* const block = std::malloc(object.size + alignment + sizeof(void*));
    if (!block)
        std::abort(); // as libgcc's: the caller (the exception runtime among them) cannot fail
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
    void** const copy = reinterpret_cast<void**>((start + alignment - 1) / alignment * alignment);
    copy[-1] = block;
    if (object.initialBytes)
        std::memcpy(copy, object.initialBytes, object.size);
    else
        std::memset(copy, 0, object.size);
    return copy;
}

DWORD SlotOf(EmulatedThreadLocal& object) noexcept
{
    std::uintptr_t slotPlusOne = __atomic_load_n(&object.slotPlusOne, __ATOMIC_ACQUIRE);
    if (slotPlusOne == 0) {
        ::AcquireSRWLockExclusive(&g_slotLock);
        slotPlusOne = object.slotPlusOne;
        if (slotPlusOne == 0) {
            const DWORD slot = ::FlsAlloc(&FreeCopy);
            if (slot == FLS_OUT_OF_INDEXES)
                std::abort();
            slotPlusOne = std::uintptr_t{slot} + 1;
            __atomic_store_n(&object.slotPlusOne, slotPlusOne, __ATOMIC_RELEASE);
        }
        ::ReleaseSRWLockExclusive(&g_slotLock);
    }
    return static_cast<DWORD>(slotPlusOne - 1);
}

} // namespace

// Leaves the thread's last error as it was, as libgcc's does: a catch block may still read it.
extern "C" void* __emutls_get_address(EmulatedThreadLocal* object) noexcept
{
    const DWORD lastError = ::GetLastError();
    const DWORD slot = SlotOf(*object);
    void* copy = ::FlsGetValue(slot);
    if (!copy) {
        copy = NewCopy(*object);
        if (!::FlsSetValue(slot, copy))
            std::abort();
    }
    ::SetLastError(lastError);
    return copy;
}
