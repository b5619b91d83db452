#include "ProbeCommon.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>

namespace probe {
namespace {

void WriteLine(DWORD which, std::wstring_view line) noexcept
{
    try {
        HANDLE out = ::GetStdHandle(which);
        if (!out || out == INVALID_HANDLE_VALUE)
            return;
        std::wstring text(line);
        text += L"\n";
        DWORD written = 0;
        if (::GetFileType(out) == FILE_TYPE_CHAR &&
            ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return;
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                               nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                              nullptr, nullptr);
        ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::FlushFileBuffers(out);
    } catch (...) {
        // Output is best effort: a failed line must not end a message loop.
    }
}

struct NamedValue {
    const wchar_t* name;
    UINT value;
};

constexpr NamedValue MessageNames[] = {
    {L"WM_NULL", WM_NULL},           {L"WM_CLOSE", WM_CLOSE},         {L"WM_QUIT", WM_QUIT},
    {L"WM_HOTKEY", WM_HOTKEY},       {L"WM_KEYDOWN", WM_KEYDOWN},     {L"WM_KEYUP", WM_KEYUP},
    {L"WM_CHAR", WM_CHAR},           {L"WM_COMMAND", WM_COMMAND},     {L"WM_SYSCOMMAND", WM_SYSCOMMAND},
    {L"WM_ACTIVATE", WM_ACTIVATE},   {L"WM_SETTEXT", WM_SETTEXT},     {L"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {L"WM_LBUTTONUP", WM_LBUTTONUP}, {L"WM_MOUSEMOVE", WM_MOUSEMOVE}, {L"WM_RBUTTONDOWN", WM_RBUTTONDOWN},
    {L"WM_RBUTTONUP", WM_RBUTTONUP}, {L"WM_ENDSESSION", WM_ENDSESSION}, {L"BM_CLICK", BM_CLICK},
};

constexpr NamedValue KeyNames[] = {
    {L"ESC", VK_ESCAPE},   {L"ESCAPE", VK_ESCAPE}, {L"RETURN", VK_RETURN}, {L"ENTER", VK_RETURN},
    {L"SPACE", VK_SPACE},  {L"TAB", VK_TAB},       {L"BACK", VK_BACK},     {L"DELETE", VK_DELETE},
    {L"INSERT", VK_INSERT}, {L"HOME", VK_HOME},    {L"END", VK_END},       {L"PRIOR", VK_PRIOR},
    {L"NEXT", VK_NEXT},    {L"LEFT", VK_LEFT},     {L"RIGHT", VK_RIGHT},   {L"UP", VK_UP},
    {L"DOWN", VK_DOWN},    {L"SNAPSHOT", VK_SNAPSHOT}, {L"PAUSE", VK_PAUSE},
};

constexpr NamedValue ModifierNames[] = {
    {L"ALT", MOD_ALT},   {L"CTRL", MOD_CONTROL}, {L"CONTROL", MOD_CONTROL},
    {L"SHIFT", MOD_SHIFT}, {L"WIN", MOD_WIN},    {L"NONE", 0},
};

std::wstring Upper(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

template <size_t N>
bool Lookup(const NamedValue (&table)[N], const std::wstring& name, UINT& value)
{
    const std::wstring upper = Upper(name);
    for (const auto& entry : table)
        if (upper == entry.name) {
            value = entry.value;
            return true;
        }
    return false;
}

bool IsNumber(const std::wstring& text)
{
    if (text.empty())
        return false;
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        return text.find_first_not_of(L"0123456789abcdefABCDEF", 2) == std::wstring::npos;
    return text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

} // namespace

void Print(std::wstring_view line) noexcept { WriteLine(STD_OUTPUT_HANDLE, line); }
void PrintError(std::wstring_view line) noexcept { WriteLine(STD_ERROR_HANDLE, line); }

std::wstring Hex(unsigned long long value)
{
    wchar_t buffer[32];
    std::swprintf(buffer, std::size(buffer), L"0x%llx", value);
    return buffer;
}

std::wstring Hex(HWND window) { return Hex(reinterpret_cast<unsigned long long>(window)); }

std::wstring RectText(const RECT& rect)
{
    return std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " + std::to_wstring(rect.right) +
           L" " + std::to_wstring(rect.bottom);
}

std::wstring Escaped(std::wstring_view text)
{
    std::wstring result;
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': result += L"\\\\"; break;
        case L'\t': result += L"\\t"; break;
        case L'\n': result += L"\\n"; break;
        case L'\r': result += L"\\r"; break;
        default: result += c;
        }
    }
    return result;
}

unsigned long long ParseNumber(const std::wstring& text)
{
    if (!IsNumber(text))
        throw UsageError{L"not a number: " + text};
    return std::wcstoull(text.c_str(), nullptr, 0);
}

UINT ParseMessage(const std::wstring& text)
{
    UINT value = 0;
    if (Lookup(MessageNames, text, value))
        return value;
    return static_cast<UINT>(ParseNumber(text));
}

UINT ParseVirtualKey(const std::wstring& text)
{
    UINT value = 0;
    if (Lookup(KeyNames, text, value))
        return value;
    const std::wstring upper = Upper(text);
    if (upper.size() == 1 && ((upper[0] >= L'A' && upper[0] <= L'Z') || (upper[0] >= L'0' && upper[0] <= L'9')))
        return upper[0];
    if (upper.size() >= 2 && upper[0] == L'F' && IsNumber(upper.substr(1))) {
        const auto n = ParseNumber(upper.substr(1));
        if (n >= 1 && n <= 24)
            return static_cast<UINT>(VK_F1 + n - 1);
    }
    return static_cast<UINT>(ParseNumber(text));
}

UINT ParseModifiers(const std::wstring& text)
{
    if (IsNumber(text))
        return static_cast<UINT>(ParseNumber(text));
    UINT result = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(L'+', start), text.size());
        UINT value = 0;
        if (!Lookup(ModifierNames, text.substr(start, end - start), value))
            throw UsageError{L"unknown modifier in: " + text};
        result |= value;
        start = end + 1;
    }
    return result;
}

HWND ParseWindow(const std::wstring& text, const wchar_t* title)
{
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X') && IsNumber(text))
        return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(ParseNumber(text)));
    return ::FindWindowW(text.c_str(), title);
}

HWND WindowOrAbsent(const std::wstring& text, const wchar_t* title)
{
    HWND window = ParseWindow(text, title);
    if (!window || !::IsWindow(window)) {
        Print(L"absent");
        return nullptr;
    }
    return window;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                               SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    text.resize(std::min<size_t>(static_cast<size_t>(copied), text.size() - 1));
    return text;
}

const std::wstring& Arg(const Args& args, size_t index, const wchar_t* name)
{
    if (index >= args.size())
        throw UsageError{std::wstring(L"missing argument: ") + name};
    return args[index];
}

void RunMessageLoop(unsigned long long seconds)
{
    const UINT_PTR timer = seconds > 0 ? ::SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), nullptr) : 0;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (timer && message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == timer)
            break;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (timer)
        ::KillTimer(nullptr, timer);
}

win::UniqueWindow HiddenWindow(const wchar_t* className, WNDPROC procedure, DWORD exStyle, const wchar_t* title)
{
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = procedure,
        .hInstance = ::GetModuleHandleW(nullptr),
        .lpszClassName = className,
    };
    if (!::RegisterClassExW(&windowClass))
        return {};
    return win::UniqueWindow(::CreateWindowExW(exStyle, className, title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                               windowClass.hInstance, nullptr));
}

} // namespace probe
