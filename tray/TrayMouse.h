#pragma once
// The mouse vocabulary of the tray icon: buttons, shift states, the mouse-message codes the shell
// reports in its callback, and the component's events.
#include "common/MouseButton.h"

#include <cstdint>
#include <functional>

namespace snaprill {

enum class ShiftFlag : std::uint8_t {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
};

// A set of ShiftFlag values.
class ShiftState {
public:
    constexpr ShiftState() = default;
    constexpr bool Has(ShiftFlag flag) const { return (bits_ & Bit(flag)) != 0; }
    constexpr ShiftState operator+(ShiftFlag flag) const { return ShiftState(bits_ | Bit(flag)); }
    constexpr std::uint8_t Bits() const { return bits_; }
    friend constexpr bool operator==(ShiftState, ShiftState) = default;

private:
    constexpr explicit ShiftState(unsigned bits) : bits_(static_cast<std::uint8_t>(bits)) {}
    static constexpr unsigned Bit(ShiftFlag flag) { return static_cast<unsigned>(flag); }
    std::uint8_t bits_ = 0;
};

// The buttons that went down on the icon and have not come up yet (left and right only).
class ButtonSet {
public:
    bool Contains(MouseButton button) const { return (bits_ & Bit(button)) != 0; }
    bool Empty() const { return bits_ == 0; }
    void Add(MouseButton button) { bits_ |= Bit(button); }
    void Remove(MouseButton button) { bits_ &= ~Bit(button); }
    void Clear() { bits_ = 0; }
    friend bool operator==(ButtonSet, ButtonSet) = default;

private:
    static unsigned Bit(MouseButton button) { return 1u << static_cast<unsigned>(button); }
    unsigned bits_ = 0;
};

// The mouse messages the shell names in the callback's lParam (the Win32 values).
namespace tray_mouse {
inline constexpr std::uint32_t MouseMove = 0x0200;
inline constexpr std::uint32_t LButtonDown = 0x0201;
inline constexpr std::uint32_t LButtonUp = 0x0202;
inline constexpr std::uint32_t LButtonDblClk = 0x0203;
inline constexpr std::uint32_t RButtonDown = 0x0204;
inline constexpr std::uint32_t RButtonUp = 0x0205;
inline constexpr std::uint32_t RButtonDblClk = 0x0206;
inline constexpr std::uint32_t MButtonDown = 0x0207;
inline constexpr std::uint32_t MButtonUp = 0x0208;
inline constexpr std::uint32_t MButtonDblClk = 0x0209;
} // namespace tray_mouse

// X and Y are screen coordinates. An empty function is an unassigned event and is skipped.
using TrayMouseEvent = std::function<void(MouseButton button, ShiftState shift, int x, int y)>;
using TrayMouseMoveEvent = std::function<void(ShiftState shift, int x, int y)>;
using TrayNotifyEvent = std::function<void()>;

struct TrayIconEvents {
    TrayMouseEvent OnClick;        // a completed click that opened no menu
    TrayNotifyEvent OnDblClick;    // a left double click when no enabled default item ran
    TrayMouseMoveEvent OnMouseMove;
    TrayMouseEvent OnMouseDown;
    TrayMouseEvent OnMouseUp;
};

} // namespace snaprill
