"""Win32 figures the tests send and compare: window messages, styles, hotkey modifiers, keys."""

# Window messages and hotkey modifiers used by tests.
WM_NULL = 0x0000
WM_CLOSE = 0x0010
WM_KEYDOWN = 0x0100
WM_KEYUP = 0x0101
WM_COMMAND = 0x0111
WM_HOTKEY = 0x0312
WS_EX_TOPMOST = 0x00000008
MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN = 1, 2, 4, 8
VK_ESCAPE = 0x1B
VK_F8 = 0x77
