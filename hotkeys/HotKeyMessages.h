#pragma once
// What the program tells the user about its hotkeys, in one place: the texts are shown exactly as
// they stand here.
#include <string>
#include <string_view>

namespace snaprill {

// The settings dialog's messages about a change.
inline constexpr wchar_t InvalidHotKeyMessage[] = L"Неверная комбинация горячих клавиш";
inline constexpr wchar_t UnknownHotKeyIdMessage[] = L"Неверный дескриптор горячих клавиш";
inline constexpr wchar_t RegistrationFailedMessage[] = L"Ошибка регистрации горячих клавиш";

// Where the user goes to choose another combination.
inline constexpr wchar_t ChangeHotKeyHint[] = L"Изменить сочетание можно в окне «Setting».";

// Told once when the capture key is Print Screen and Windows hands that key to its own screen tool:
// the hotkey is kept, but it only works once the user turns Windows' switch off.
inline constexpr wchar_t PrintScreenTakenBySystemMessage[] =
    L"Windows отдаёт клавишу Print Screen своему инструменту для снимков экрана. "
    L"Переключатель находится в параметрах Windows: «Специальные возможности» > «Клавиатура».";

// The start's report of a stored combination the system refused: "Ошибка регистрации горячих
// клавиш: F8", then, on a line of its own, where to change it.
inline std::wstring RegistrationFailedAtStartText(std::wstring_view storedText)
{
    return std::wstring(RegistrationFailedMessage) + L": " + std::wstring(storedText) + L"\n" + ChangeHotKeyHint;
}

} // namespace snaprill
