// Hotkey and named-semaphore checks: what other programs see of the program's system-wide objects.
#include "Commands.h"

namespace probe {
namespace {

constexpr int ProbeHotKeyId = 0x5150;

} // namespace

// hold-hotkey <mods> <vk> [seconds]: keeps the combination registered in this process.
int HoldHotKeyCommand(const Args& args)
{
    const UINT modifiers = ParseModifiers(Arg(args, 0, L"modifiers"));
    const UINT key = ParseVirtualKey(Arg(args, 1, L"key"));
    const auto seconds = args.size() > 2 ? ParseNumber(args[2]) : 0;
    // The registration belongs to this thread; WM_HOTKEY arrives in its queue with no window.
    if (!::RegisterHotKey(nullptr, ProbeHotKeyId, modifiers, key)) {
        Print(L"refused " + std::to_wstring(::GetLastError()));
        return No;
    }
    Print(L"held");
    const UINT_PTR timer = seconds > 0 ? ::SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), nullptr) : 0;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_HOTKEY)
            Print(L"hotkey " + std::to_wstring(message.wParam));
        else if (timer && message.message == WM_TIMER && message.wParam == timer)
            break;
        ::DispatchMessageW(&message);
    }
    ::UnregisterHotKey(nullptr, ProbeHotKeyId);
    Print(L"released");
    return Ok;
}

// try-hotkey <mods> <vk>: "free" when this process could register the combination, else "taken".
int TryHotKeyCommand(const Args& args)
{
    const UINT modifiers = ParseModifiers(Arg(args, 0, L"modifiers"));
    const UINT key = ParseVirtualKey(Arg(args, 1, L"key"));
    if (!::RegisterHotKey(nullptr, ProbeHotKeyId, modifiers, key)) {
        Print(L"taken");
        return No;
    }
    ::UnregisterHotKey(nullptr, ProbeHotKeyId);
    Print(L"free");
    return Ok;
}

// hold-semaphore <name> <open|closed> [seconds]: creates the named semaphore and keeps it. "closed"
// gives it an empty access list, so that another start may not open it: what a normal start meets
// when the instance that made the marker runs elevated.
int HoldSemaphoreCommand(const Args& args)
{
    const std::wstring& name = Arg(args, 0, L"name");
    const std::wstring& access = Arg(args, 1, L"open|closed");
    if (access != L"open" && access != L"closed")
        throw UsageError{L"say open or closed: " + access};
    const auto seconds = args.size() > 2 ? ParseNumber(args[2]) : 0;
    ACL emptyList{};
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{.nLength = sizeof(attributes), .lpSecurityDescriptor = &descriptor};
    if (!::InitializeAcl(&emptyList, sizeof(emptyList), ACL_REVISION) ||
        !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, &emptyList, FALSE))
        return Failed;
    win::UniqueKernelHandle semaphore(
        ::CreateSemaphoreW(access == L"closed" ? &attributes : nullptr, 0, 1, name.c_str()));
    if (!semaphore || ::GetLastError() == ERROR_ALREADY_EXISTS) {
        Print(L"refused " + std::to_wstring(::GetLastError()));
        return No;
    }
    Print(L"held");
    RunMessageLoop(seconds);
    Print(L"released");
    return Ok;
}

// semaphore <name>: whether a named semaphore exists.
int SemaphoreCommand(const Args& args)
{
    win::UniqueKernelHandle semaphore(::OpenSemaphoreW(SYNCHRONIZE, FALSE, Arg(args, 0, L"name").c_str()));
    if (semaphore) {
        Print(L"exists");
        return Ok;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
        Print(L"absent");
        return No;
    }
    Print(L"error " + std::to_wstring(error));
    return Failed;
}

} // namespace probe
