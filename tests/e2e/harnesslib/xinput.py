"""X input and screenshots: real keys and pointer moves through xdotool, X windows found and
focused as a window manager would, the screen read with ImageMagick's import, and the pointer's
image as X shows it (XFixes)."""

from __future__ import annotations

import ctypes
import dataclasses
import subprocess
import time
from pathlib import Path
from typing import Optional, Union

from .basics import HarnessError, wait_until
from .images import Image

@dataclasses.dataclass
class CursorImage:
    """The current pointer image: its size, hot spot and ARGB pixels, row by row from the top."""
    width: int
    height: int
    hotspot: tuple[int, int]
    argb: list[int]

    def opaque(self) -> set[tuple[int, int]]:
        return {(i % self.width, i // self.width) for i, p in enumerate(self.argb) if p >> 24}

    def rgb(self, x: int, y: int) -> tuple[int, int, int]:
        p = self.argb[y * self.width + x]
        return (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_XLIBS: Optional[tuple] = None


def _xfixes() -> tuple:
    """libX11 and libXfixes (Debian: libx11-6, libxfixes3), loaded on first use."""
    global _XLIBS
    if _XLIBS is None:
        x11 = ctypes.CDLL("libX11.so.6")
        xfixes = ctypes.CDLL("libXfixes.so.3")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        _XLIBS = (x11, xfixes)
    return _XLIBS


class _XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]


_CW_BACKING_STORE = 1 << 6
_WHEN_MAPPED = 1


def keep_window_pixels(display: str, window: int) -> None:
    """Asks the X server to keep the window's pixels while it is mapped (backing store), so that
    where a window above it goes away the server shows them again itself, at once, as a composed
    desktop shows every window's picture, instead of waiting for the window's program to put them
    again when it gets to the Expose event."""
    x11, _ = _xfixes()
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise HarnessError(f"cannot open the X display {display}")
    try:
        attributes = _XSetWindowAttributes(backing_store=_WHEN_MAPPED)
        x11.XChangeWindowAttributes(ctypes.c_void_p(connection), ctypes.c_ulong(window),
                                    ctypes.c_ulong(_CW_BACKING_STORE), ctypes.byref(attributes))
        x11.XSync(ctypes.c_void_p(connection), 0)
    finally:
        x11.XCloseDisplay(connection)


def read_cursor_image(display: str) -> CursorImage:
    x11, xfixes = _xfixes()
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise HarnessError(f"cannot open the X display {display}")
    try:
        image = xfixes.XFixesGetCursorImage(connection)
        if not image:
            raise HarnessError("XFixesGetCursorImage gave nothing")
        try:
            c = image.contents
            # Each pixel is one 32-bit ARGB value in an unsigned long.
            pixels = [c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height)]
            return CursorImage(c.width, c.height, (c.xhot, c.yhot), pixels)
        finally:
            x11.XFree(image)
    finally:
        x11.XCloseDisplay(connection)


class XInput:
    """Input and reading on the session's X display (part of WineSession)."""

    def xdotool(self, *args: Union[str, int], timeout: float = 15) -> subprocess.CompletedProcess:
        result = self.run(["xdotool", *[str(a) for a in args]], timeout=timeout)
        if result.returncode != 0:
            raise HarnessError(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.decode().strip()}")
        return result

    def x_windows(self, classname: Optional[str] = None, name: Optional[str] = None,
                  only_visible: bool = False) -> list[int]:
        """X window ids by WM_CLASS (regular expression; Wine uses the exe name in lower case) or title."""
        args = ["xdotool", "search"]
        if only_visible:
            args.append("--onlyvisible")
        if classname is not None:
            args += ["--classname", classname]
        elif name is not None:
            args += ["--name", name]
        else:
            raise ValueError("give classname or name")
        result = self.run(args, timeout=15)
        return [int(v) for v in result.stdout.split()]

    def program_x_windows(self, only_visible: bool = False) -> list[int]:
        return self.x_windows(classname=r"^snaprill\.exe$", only_visible=only_visible)

    def x_window_geometry(self, window: int) -> tuple[int, int, int, int]:
        """(x, y, width, height) of an X window."""
        out = self.xdotool("getwindowgeometry", "--shell", window).stdout.decode()
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def focus_x_window(self, window: int) -> None:
        """Gives an X window the input focus, as a window manager would on activation."""
        self.xdotool("windowfocus", "--sync", window, timeout=10)

    def key(self, *keys: str, delay_ms: int = 30) -> None:
        self.xdotool("key", "--delay", delay_ms, *keys)

    def key_down(self, *keys: str) -> None:
        self.xdotool("keydown", *keys)

    def key_up(self, *keys: str) -> None:
        self.xdotool("keyup", *keys)

    def pointer_location(self) -> tuple[int, int]:
        """Where X has the pointer now (root coordinates)."""
        out = self.xdotool("getmouselocation", "--shell").stdout.decode()
        here = dict(line.split("=", 1) for line in out.split())
        return int(here["X"]), int(here["Y"])

    def mouse_move(self, x: int, y: int) -> None:
        # `--sync` waits for the pointer to move, so it would wait forever for a move to where it is.
        if self.pointer_location() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def mouse_down(self, button: int = 1) -> None:
        self.xdotool("mousedown", button)

    def mouse_up(self, button: int = 1) -> None:
        self.xdotool("mouseup", button)

    def click(self, button: int = 1, repeat: int = 1, delay_ms: int = 100) -> None:
        self.xdotool("click", "--repeat", repeat, "--delay", delay_ms, button)

    def click_at(self, x: int, y: int, button: int = 1) -> None:
        self.mouse_move(x, y)
        self.click(button)

    def drag(self, x0: int, y0: int, x1: int, y1: int, steps: int = 8, button: int = 1,
             pause: float = 0.03) -> None:
        """Press at (x0, y0), move to (x1, y1) in steps, release there."""
        self.mouse_move(x0, y0)
        time.sleep(pause)
        self.mouse_down(button)
        for i in range(1, steps + 1):
            time.sleep(pause)
            self.mouse_move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(pause)
        self.mouse_up(button)

    def cursor_image(self) -> CursorImage:
        """The pointer's image as X shows it now (XFixes)."""
        return read_cursor_image(self.display)

    def screenshot(self, path: Optional[Union[str, Path]] = None) -> Image:
        """The whole screen exactly as X holds it (the pointer is not in it); saved as PNG when a path is given."""
        result = self.run(["import", "-window", "root", "-depth", "8", "ppm:-"], timeout=60)
        if result.returncode != 0:
            raise HarnessError(f"import failed: {result.stderr.decode().strip()}")
        image = Image.from_ppm(result.stdout)
        if path is not None:
            image.save_png(path)
        return image

    def focus_titled(self, title: str) -> None:
        """Gives the X focus to the program's window of that title, as a window manager would."""
        ids = wait_until(lambda: self.x_windows(name=f"^{title}$", only_visible=True), timeout=10,
                         message=f"no X window named {title!r}")
        self.focus_x_window(ids[-1])

    def save_window_screenshot(self, window: Union[int, str], path: Union[str, Path]) -> Path:
        """A window's rectangle of the screen as PNG, taken once the window has stopped
        repainting: two shots in a row agree."""
        left, top, right, bottom = wait_until(lambda: self.window_rect(window), timeout=10,
                                              message=f"{Path(path).name}: no rectangle for the window")
        shots = [self.screenshot().crop(left, top, right, bottom)]

        def settled():
            shots.append(self.screenshot().crop(left, top, right, bottom))
            return shots[-1] == shots[-2]
        wait_until(settled, timeout=10, interval=0.2, message=f"{Path(path).name}: the window kept changing")
        return shots[-1].save_png(path)

    def steady_screenshot(self) -> Image:
        """The screen once two screenshots a tenth of a second apart agree (at most two seconds)."""
        last = self.screenshot()
        for _ in range(20):
            time.sleep(0.1)
            shot = self.screenshot()
            if shot == last:
                return shot
            last = shot
        return last
