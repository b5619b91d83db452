"""Direct Xlib access for the benchmarks (ctypes, no extra packages): XTEST key presses with a
precise send time, map notifications and DAMAGE reports of the screen, and pixel reads."""

from __future__ import annotations

import ctypes
import ctypes.util
import select
import time
from typing import Optional

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
_xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_xdamage.XDamageCreate.restype = ctypes.c_ulong
_xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
_xdamage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xdamage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

UNMAP_NOTIFY = 18
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_RAW_RECTANGLES = 0
DAMAGE_NOTIFY = 0  # added to the extension's event base


class _XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", _XRectangle), ("geometry", _XRectangle)]


class _MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class Display:
    """One connection to an X display."""

    def __init__(self, name: str):
        self.handle = _x11.XOpenDisplay(name.encode())
        if not self.handle:
            raise RuntimeError(f"cannot open X display {name}")
        self.root = _x11.XDefaultRootWindow(self.handle)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _xdamage.XDamageQueryExtension(self.handle, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_event = event_base.value + DAMAGE_NOTIFY

    def close(self) -> None:
        if self.handle:
            _x11.XCloseDisplay(self.handle)
            self.handle = None

    def __enter__(self) -> "Display":
        return self

    def __exit__(self, *_exc) -> None:
        self.close()

    def keycode(self, name: str) -> int:
        return _x11.XKeysymToKeycode(self.handle, _x11.XStringToKeysym(name.encode()))

    def key(self, name: str, press: bool = True, release: bool = True) -> int:
        """Sends the key through XTEST (what `xdotool key` sends); returns the time_ns just before."""
        code = self.keycode(name)
        sent = time.time_ns()
        if press:
            _xtst.XTestFakeKeyEvent(self.handle, code, 1, 0)
        if release:
            _xtst.XTestFakeKeyEvent(self.handle, code, 0, 0)
        _x11.XFlush(self.handle)
        return sent

    def move(self, x: int, y: int) -> None:
        _xtst.XTestFakeMotionEvent(self.handle, -1, x, y, 0)
        _x11.XFlush(self.handle)

    def button(self, number: int, press: bool) -> None:
        _xtst.XTestFakeButtonEvent(self.handle, number, 1 if press else 0, 0)
        _x11.XFlush(self.handle)

    def sync(self) -> None:
        _x11.XSync(self.handle, 0)

    def focus(self, window: int) -> None:
        """Gives a window the input focus, as a window manager would on activation (RevertToParent)."""
        _x11.XSetInputFocus(self.handle, window, 2, 0)
        self.sync()

    def window_size(self, window: int) -> tuple[int, int]:
        attributes = _WindowAttributes()
        _x11.XGetWindowAttributes(self.handle, window, ctypes.byref(attributes))
        return attributes.width, attributes.height


class ScreenWatch:
    """Collects, with the moment each arrived, the maps and unmaps of top-level windows and the
    DAMAGE rectangles of the whole screen (raw rectangles: every drawing request reports its area)."""

    def __init__(self, display: Display, damage: bool = True):
        """With damage=False only the maps and unmaps are collected."""
        self.display = display
        _x11.XSelectInput(display.handle, display.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.damage = (_xdamage.XDamageCreate(display.handle, display.root, DAMAGE_REPORT_RAW_RECTANGLES)
                       if damage else 0)
        display.sync()
        self.drain()

    def close(self) -> None:
        if self.damage:
            _xdamage.XDamageDestroy(self.display.handle, self.damage)
        _x11.XSelectInput(self.display.handle, self.display.root, 0)
        self.display.sync()

    def events(self, timeout: float) -> list[tuple[int, str, tuple]]:
        """Waits up to timeout for events; returns [(time_ns, "map"|"unmap"|"damage", data)] in order."""
        out = []
        handle = self.display.handle
        fd = _x11.XConnectionNumber(handle)
        deadline = time.monotonic() + timeout
        while True:
            while _x11.XPending(handle):
                event = _XEvent()
                _x11.XNextEvent(handle, ctypes.byref(event))
                now = time.time_ns()
                if event.type in (MAP_NOTIFY, UNMAP_NOTIFY):
                    mapped = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_MapEvent)).contents
                    out.append((now, "map" if event.type == MAP_NOTIFY else "unmap", (mapped.window,)))
                elif event.type == self.display.damage_event:
                    damage = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_DamageNotify)).contents
                    a = damage.area
                    out.append((now, "damage", (a.x, a.y, a.width, a.height)))
            remaining = deadline - time.monotonic()
            if remaining <= 0 or out:
                return out
            select.select([fd], [], [], remaining)

    def drain(self) -> None:
        while self.events(0):
            pass
