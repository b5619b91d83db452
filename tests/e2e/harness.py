#!/usr/bin/env python3
"""Wine + Xvfb sessions for the end-to-end tests of Snaprill (standard library only).

A `WineSession` gives one test (or one test class) a private X display (Xvfb, or Xorg with the
dummy video driver where the display's mode or its monitors must change), a throwaway
WINEPREFIX, the program installed in a folder of its own inside that prefix, and helpers to drive
it with real X input and to observe it from another Wine process (the probe tool), from X
(xdotool, xclip, import) and from disk (Setting.ini, the registry through `wine reg`).

    with WineSession() as s:
        s.start_program()
        s.press_in_other_program("F8")
        s.wait_overlay()

Everything the session starts is ended by PID, followed by `wineserver -k` for its own prefix,
on every path out (normal end, exception, KeyboardInterrupt, SIGTERM, interpreter exit). Nothing
is ever killed by name.

    with WineSession(server="dummy") as s:     # Xorg's dummy driver: xrandr works
        s.start_program()
        s.set_screen_mode(1024, 768)
        s.add_monitor(1024, 768, "right-of")

Command line:
    harness.py exec [--screen WxHxD] [--server xvfb|dummy] [--no-cache] -- command [args...]
        runs the command with the session's WINEPREFIX and DISPLAY (ctest of the Windows side)
    harness.py prepare-prefix
        builds the cached pristine prefix now (sessions otherwise build it on first use)

Environment:
    SNAPRILL_EXE            the program to install (default: dist/Snaprill.exe)
    SNAPRILL_PROBE          probe.exe (default: build/windows/tools/probe.exe, else the newest build/*/tools)
    SNAPRILL_PREFIX_CACHE   folder of the pristine prefix cache (default: build/e2e-prefix-cache); "0" disables it
    SNAPRILL_E2E_KEEP=1     keep each session's folder (logs, prefix) after the processes are ended
    SNAPRILL_SCREENSHOTS    folder for the screenshots tests save (default: build/e2e-screenshots)
"""

from __future__ import annotations

import argparse
import atexit
import contextlib
import ctypes
import dataclasses
import fcntl
import hashlib
import os
import queue
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from pathlib import Path
from typing import Callable, Iterable, Optional, Sequence, TypeVar, Union

ROOT = Path(__file__).resolve().parents[2]
DIST_EXE = ROOT / "dist" / "Snaprill.exe"

# Facts of the program the tests rely on.
MAIN_CLASS = "TFrmMain"
APP_CLASS = "TApplication"
PROGRAM_TITLE = "Snaprill"
MENU_CLASS = "#32768"
SEMAPHORE_NAME = "Velmorta Snaprill"
CAPTURE_HOTKEY_ID = 170
SETTINGS_FILE = "Setting.ini"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
AUTOSTART_VALUE = "Snaprill"
DEFAULT_INSTALL_FOLDER = r"Program Files\Snaprill Test"

# The dummy Xorg server's configuration, and the outputs it offers (the first is the primary).
XORG_DUMMY_CONFIG = Path(__file__).resolve().parent / "xorg-dummy.conf"
DUMMY_OUTPUTS = ("DUMMY0", "DUMMY1")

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

# Colour of the probe's focus window, to find it in screenshots.
FOCUS_WINDOW_COLOUR = (0x20, 0xA0, 0x60)
# Colour of the probe's cover window (a topmost window of another process that takes no activation).
COVER_WINDOW_COLOUR = (0xC0, 0x30, 0xA0)

SESSION_MARKER = "SNAPRILL_E2E_SESSION"
SESSION_DIR_PREFIX = "snaprill-e2e-"

T = TypeVar("T")


class HarnessError(RuntimeError):
    """Something in the test environment did not happen as expected."""


# --------------------------------------------------------------------------------------------
# Waiting


def wait_until(predicate: Callable[[], T], timeout: float = 10.0, interval: float = 0.1,
               message: Optional[str] = None) -> T:
    """Calls predicate until it returns a truthy value and returns that value.

    Raises TimeoutError with the message (or a generic one) when the timeout passes first."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(message or f"condition not met within {timeout:.1f} s")
        time.sleep(interval)


# --------------------------------------------------------------------------------------------
# The project version


def project_version() -> tuple[int, int, int, int]:
    """The four numbers of the project line in CMakeLists.txt, the one place the version is written."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"^project\(\s*Snaprill\s+VERSION\s+(\d+)\.(\d+)\.(\d+)\.(\d+)\b", text, re.MULTILINE)
    if match is None:
        raise HarnessError("CMakeLists.txt has no project(Snaprill VERSION a.b.c.d) line")
    major, minor, release, build = (int(n) for n in match.groups())
    return major, minor, release, build


# --------------------------------------------------------------------------------------------
# Images


class Image:
    """An RGB picture with a pixel accessor; made from BMP, PPM or by cropping."""

    def __init__(self, width: int, height: int, rgb: bytes):
        if len(rgb) != width * height * 3:
            raise ValueError("pixel data does not match the size")
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)

    @property
    def size(self) -> tuple[int, int]:
        return self.width, self.height

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def row(self, y: int) -> bytes:
        return self.rgb[y * self.width * 3:(y + 1) * self.width * 3]

    def crop(self, left: int, top: int, right: int, bottom: int) -> "Image":
        """Columns left..right-1 and rows top..bottom-1, like a Windows RECT."""
        if not (0 <= left <= right <= self.width and 0 <= top <= bottom <= self.height):
            raise IndexError(f"crop ({left}, {top}, {right}, {bottom}) outside {self.width}x{self.height}")
        rows = [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom)]
        return Image(right - left, bottom - top, b"".join(rows))

    def count(self, colour: tuple[int, int, int]) -> int:
        """Number of pixels of exactly this colour."""
        wanted = bytes(colour)
        return sum(1 for i in range(0, len(self.rgb), 3) if self.rgb[i:i + 3] == wanted)

    def diff_count(self, other: "Image", fuzz: int = 0) -> int:
        """Number of pixels that differ by more than fuzz in any channel (like `compare -metric AE`)."""
        if self.size != other.size:
            raise ValueError(f"sizes differ: {self.size} and {other.size}")
        differing = 0
        for y in range(self.height):
            a, b = self.row(y), other.row(y)
            if a == b:
                continue
            for x in range(0, len(a), 3):
                if (abs(a[x] - b[x]) > fuzz or abs(a[x + 1] - b[x + 1]) > fuzz or abs(a[x + 2] - b[x + 2]) > fuzz):
                    differing += 1
        return differing

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Image) and self.size == other.size and self.rgb == other.rgb

    def __repr__(self) -> str:
        return f"Image({self.width}x{self.height})"

    def png_bytes(self) -> bytes:
        def chunk(kind: bytes, data: bytes) -> bytes:
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        raw = b"".join(b"\x00" + self.row(y) for y in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")

    def save_png(self, path: Union[str, Path]) -> Path:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(self.png_bytes())
        return path

    @staticmethod
    def from_ppm(data: bytes) -> "Image":
        """Binary PPM (P6, maxval 255), as `import ... ppm:-` writes it."""
        tokens: list[bytes] = []
        pos = 0
        while len(tokens) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            tokens.append(data[start:pos])
        if tokens[0] != b"P6" or int(tokens[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(tokens[1]), int(tokens[2])
        pos += 1  # the single whitespace after maxval
        return Image(width, height, data[pos:pos + width * height * 3])


def screenshot_path(name: str) -> Path:
    """Where a test saves the screenshot it takes: in $SNAPRILL_SCREENSHOTS when set (tools/screenshots
    points it at the README's docs/screenshots), else in build/e2e-screenshots, so that a test run
    never writes over a tracked file."""
    folder = Path(os.environ.get("SNAPRILL_SCREENSHOTS") or ROOT / "build" / "e2e-screenshots")
    folder.mkdir(parents=True, exist_ok=True)
    return folder / name


def _mask_shift(mask: int) -> tuple[int, int]:
    if mask == 0:
        return 0, 0
    shift = (mask & -mask).bit_length() - 1
    return shift, (mask >> shift).bit_length()


def _scale(value: int, bits: int) -> int:
    if bits == 0:
        return 0
    if bits >= 8:
        return value >> (bits - 8)
    return (value * 255) // ((1 << bits) - 1)


def decode_bmp(data: bytes) -> Image:
    """Decodes a BMP file (or a bare DIB): 1/4/8-bit palette, 16/24/32-bit, BI_RGB or BI_BITFIELDS,
    bottom-up or top-down rows."""
    offset = 0
    pixel_offset = None
    if data[:2] == b"BM":
        pixel_offset = struct.unpack_from("<I", data, 10)[0]
        offset = 14
    header_size = struct.unpack_from("<I", data, offset)[0]
    if header_size == 12:
        width, height, _planes, bpp = struct.unpack_from("<HhHH", data, offset + 4)
        compression, colours_used, palette_entry = 0, 0, 3
    else:
        width, height, _planes, bpp, compression = struct.unpack_from("<iiHHI", data, offset + 4)
        colours_used = struct.unpack_from("<I", data, offset + 32)[0]
        palette_entry = 4
    if compression not in (0, 3):
        raise ValueError(f"compressed BMP (compression {compression}) is not supported")
    top_down = height < 0
    height = abs(height)
    after_header = offset + header_size
    masks = None
    if compression == 3:
        if header_size >= 52:
            masks = struct.unpack_from("<III", data, offset + 40)
        else:
            masks = struct.unpack_from("<III", data, after_header)
            after_header += 12
    elif bpp == 16:
        masks = (0x7C00, 0x03E0, 0x001F)
    elif bpp == 32:
        masks = (0x00FF0000, 0x0000FF00, 0x000000FF)
    palette: list[tuple[int, int, int]] = []
    if bpp <= 8:
        entries = colours_used or (1 << bpp)
        for i in range(entries):
            b, g, r = data[after_header + i * palette_entry:after_header + i * palette_entry + 3]
            palette.append((r, g, b))
        after_header += entries * palette_entry
    if pixel_offset is None:
        pixel_offset = after_header
    stride = ((width * bpp + 31) // 32) * 4
    out = bytearray(width * height * 3)
    fields = [_mask_shift(m) for m in masks] if masks else []
    for row in range(height):
        src = pixel_offset + row * stride
        y = row if top_down else height - 1 - row
        line = data[src:src + stride]
        if len(line) < (width * bpp + 7) // 8:
            raise ValueError("BMP pixel data is truncated")
        dst = y * width * 3
        if bpp == 24:
            for x in range(width):
                b, g, r = line[x * 3:x * 3 + 3]
                out[dst + x * 3:dst + x * 3 + 3] = bytes((r, g, b))
        elif bpp == 32 and masks == (0x00FF0000, 0x0000FF00, 0x000000FF):
            for x in range(width):
                b, g, r = line[x * 4:x * 4 + 3]
                out[dst + x * 3:dst + x * 3 + 3] = bytes((r, g, b))
        elif bpp in (16, 32):
            size = bpp // 8
            for x in range(width):
                value = int.from_bytes(line[x * size:x * size + size], "little")
                rgb = [_scale((value & m) >> s, n) for m, (s, n) in zip(masks, fields)]
                out[dst + x * 3:dst + x * 3 + 3] = bytes(rgb)
        elif bpp in (1, 4, 8):
            per_byte = 8 // bpp
            for x in range(width):
                byte = line[x // per_byte]
                shift = 8 - bpp * (x % per_byte + 1)
                out[dst + x * 3:dst + x * 3 + 3] = bytes(palette[(byte >> shift) & ((1 << bpp) - 1)])
        else:
            raise ValueError(f"unsupported BMP depth {bpp}")
    return Image(width, height, bytes(out))


def imagemagick_ae(path_a: Union[str, Path], path_b: Union[str, Path], fuzz_percent: float = 0) -> int:
    """The count of differing pixels by ImageMagick's `compare -metric AE`."""
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", f"{fuzz_percent}%", str(path_a), str(path_b),
                             "null:"], capture_output=True, text=True, timeout=60)
    if result.returncode not in (0, 1):
        raise HarnessError(f"compare failed: {result.stderr.strip()}")
    return int(float(result.stderr.split()[0]))


# --------------------------------------------------------------------------------------------
# The pointer's image, as X shows it (XFixes)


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


# --------------------------------------------------------------------------------------------
# Settings file


def _decode_profile(data: bytes) -> str:
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le")
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be")
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252")


def parse_ini(text: str) -> dict[str, dict[str, str]]:
    """Sections and keys as written (case kept); values stripped like the private-profile API does."""
    sections: dict[str, dict[str, str]] = {}
    current: Optional[dict[str, str]] = None
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and "]" in line:
            current = sections.setdefault(line[1:line.index("]")].strip(), {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return sections


# --------------------------------------------------------------------------------------------
# Processes


def _load_prctl():
    try:
        return ctypes.CDLL(None, use_errno=True).prctl
    except (OSError, AttributeError):
        return None


# Looked up once here: the child between fork and exec must not load libraries.
_PRCTL = _load_prctl()


def _die_with_parent() -> None:
    """Runs in the child before exec: SIGKILL it when the harness dies without cleaning up."""
    if _PRCTL is not None:
        _PRCTL(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def _death_signal_hook():
    # The death signal follows the thread that forked; only the main thread lives as long as the harness.
    return _die_with_parent if threading.current_thread() is threading.main_thread() else None


def _pid_alive(pid: int) -> bool:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A zombie counts as ended.
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except OSError:
        return False


def _pids_with_environment(name: str, value: str) -> list[int]:
    """PIDs of this user's processes whose environment holds name=value."""
    wanted = f"{name}={value}".encode()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            continue
    return pids


def _end_process(process: subprocess.Popen, grace: float = 2.0) -> None:
    if process.poll() is not None:
        return
    with contextlib.suppress(ProcessLookupError):
        process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        with contextlib.suppress(ProcessLookupError):
            process.kill()
        with contextlib.suppress(subprocess.TimeoutExpired):
            process.wait(timeout=5)


def _read_line(fd: int, timeout: float) -> Optional[str]:
    """The first line written to a pipe, without its end; None at end of file or at the timeout."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            return None
        chunk = os.read(fd, 64)
        if not chunk:
            return None
        data += chunk
    return data.decode("ascii", "replace").strip()


class BackgroundProcess:
    """A running process whose stdout lines are collected by a reader thread."""

    def __init__(self, process: subprocess.Popen, name: str):
        self.process = process
        self.name = name
        self._lines: list[str] = []
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, name=f"reader-{name}", daemon=True)
        self._reader.start()

    def _read(self) -> None:
        assert self.process.stdout is not None
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            with self._changed:
                self._lines.append(line)
                self._changed.notify_all()
        self.process.stdout.close()
        with self._changed:
            self._changed.notify_all()

    @property
    def pid(self) -> int:
        return self.process.pid

    def alive(self) -> bool:
        return self.process.poll() is None

    def lines(self) -> list[str]:
        with self._changed:
            return list(self._lines)

    def wait_for_line(self, pattern: str, timeout: float = 10.0, start: int = 0) -> re.Match:
        """The first line from index start on that matches the regular expression (re.search)."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        exited_at = None
        with self._changed:
            while True:
                for line in self._lines[start:]:
                    match = regex.search(line)
                    if match:
                        return match
                remaining = deadline - time.monotonic()
                if self.process.poll() is not None:
                    # Ended: allow the reader a moment for its last lines (a child may keep the pipe open).
                    if exited_at is None:
                        exited_at = time.monotonic()
                    elif time.monotonic() - exited_at > 0.5:
                        remaining = 0
                if remaining <= 0:
                    raise TimeoutError(f"{self.name}: no line matching {pattern!r} within {timeout:.1f} s; "
                                       f"got {self._lines!r}")
                self._changed.wait(min(remaining, 0.2))

    def end(self) -> None:
        _end_process(self.process)


class FocusProbe(BackgroundProcess):
    """The probe's "probe-focus" window: a window of another Wine process that logs its keys."""

    hwnd: int = 0
    x_window: int = 0

    def key_downs(self) -> list[int]:
        return [int(line.split()[1]) for line in self.lines() if line.startswith("keydown ")]

    def wait_key_down(self, vk: int, timeout: float = 5.0, start: int = 0) -> re.Match:
        return self.wait_for_line(rf"^keydown {vk} ", timeout, start)


@dataclasses.dataclass
class ProbeResult:
    returncode: int
    lines: list[str]
    stderr: str

    @property
    def ok(self) -> bool:
        return self.returncode == 0

    @property
    def first(self) -> str:
        return self.lines[0] if self.lines else ""


@dataclasses.dataclass
class MonitorInfo:
    """A monitor as a Wine process enumerates it (EnumDisplayMonitors)."""
    rect: tuple[int, int, int, int]
    primary: bool
    device: str


@dataclasses.dataclass
class WindowInfo:
    """A window as the probe lists it (children: id and parent; top-level windows: pid and owner)."""
    hwnd: int
    cls: str
    rect: tuple[int, int, int, int]
    visible: bool
    enabled: bool
    text: str
    id: Optional[int] = None
    parent: Optional[int] = None
    pid: Optional[int] = None
    owner: Optional[int] = None


def _unescape(text: str) -> str:
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), text)


def _parse_window_record(line: str, top_level: bool) -> WindowInfo:
    hwnd, cls, third, fourth, rect, visible, enabled, text = line.split("\t", 7)
    info = WindowInfo(hwnd=int(hwnd, 16), cls=_unescape(cls), rect=tuple(int(v) for v in rect.split()),
                      visible=visible == "1", enabled=enabled == "1", text=_unescape(text))
    if top_level:
        info.pid, info.owner = int(third), int(fourth, 16)
    else:
        info.id, info.parent = int(third), int(fourth, 16)
    return info


def _hex(value: Union[int, str]) -> str:
    return hex(value) if isinstance(value, int) else value


def find_probe() -> Optional[Path]:
    """probe.exe: $SNAPRILL_PROBE, the preset's build, or the newest build of any build folder."""
    if os.environ.get("SNAPRILL_PROBE"):
        return Path(os.environ["SNAPRILL_PROBE"])
    preset = ROOT / "build" / "windows" / "tools" / "probe.exe"
    if preset.exists():
        return preset
    candidates = sorted((ROOT / "build").glob("*/tools/probe.exe"), key=lambda p: p.stat().st_mtime)
    return candidates[-1] if candidates else None


# --------------------------------------------------------------------------------------------
# Pristine prefix cache


def _wine_identity() -> str:
    """Changes whenever Wine is updated, so a cached prefix from another Wine is never used."""
    parts = [subprocess.run(["wine", "--version"], capture_output=True, text=True, timeout=30).stdout.strip()]
    for path in ("/usr/share/wine/wine.inf", "/usr/lib/wine/wineserver64", "/usr/lib/x86_64-linux-gnu/wine"):
        with contextlib.suppress(OSError):
            parts.append(f"{path}:{os.stat(path).st_mtime_ns}")
    return hashlib.sha256("\n".join(parts).encode()).hexdigest()[:16]


def _cache_root() -> Optional[Path]:
    setting = os.environ.get("SNAPRILL_PREFIX_CACHE", "")
    if setting == "0":
        return None
    return Path(setting) if setting else ROOT / "build" / "e2e-prefix-cache"


# --------------------------------------------------------------------------------------------
# The session

_LIVE_SESSIONS: "set[WineSession]" = set()
_SIGNALS_INSTALLED = False


def _close_live_sessions() -> None:
    for session in list(_LIVE_SESSIONS):
        with contextlib.suppress(Exception):
            session.close()


def _install_signal_handlers() -> None:
    """SIGTERM and SIGHUP become an exception in the main thread, so that every `with` block and the
    atexit hook get to end the session's processes."""
    global _SIGNALS_INSTALLED
    if _SIGNALS_INSTALLED:
        return
    _SIGNALS_INSTALLED = True
    atexit.register(_close_live_sessions)
    if threading.current_thread() is not threading.main_thread():
        return

    def raise_exit(signum, _frame):
        raise SystemExit(128 + signum)

    for signum in (signal.SIGTERM, signal.SIGHUP):
        if signal.getsignal(signum) in (signal.SIG_DFL, None):
            signal.signal(signum, raise_exit)


class WineSession:
    """One X display, one throwaway WINEPREFIX, and everything started in them.

    The display is Xvfb (server="xvfb"), which keeps its start mode, or Xorg with the dummy video
    driver (server="dummy"), whose mode and monitors change through xrandr while programs run.
    Use as a context manager (or call start() and close()); close() is safe to call more than once."""

    def __init__(self, screen: str = "1280x800x24", install_folder: str = DEFAULT_INSTALL_FOLDER,
                 exe: Optional[Union[str, Path]] = None, probe: Optional[Union[str, Path]] = None,
                 use_prefix_cache: bool = True, keep: Optional[bool] = None, tmp_root: Optional[str] = None,
                 server: str = "xvfb", log_pixels: int = 96):
        if server not in ("xvfb", "dummy"):
            raise ValueError(f"unknown X server {server!r} (xvfb or dummy)")
        self.server = server
        self.screen = screen
        # The display's DPI as Wine reports it to every program of the session (HKCU\Control
        # Panel\Desktop LogPixels); 96 leaves the prefix as it is.
        self.log_pixels = log_pixels
        self.screen_width, self.screen_height = (int(v) for v in screen.split("x")[:2])
        self.install_folder = install_folder
        self.exe_source = Path(exe or os.environ.get("SNAPRILL_EXE") or DIST_EXE)
        self.probe_source = Path(probe) if probe else find_probe()
        self.use_prefix_cache = use_prefix_cache
        self.keep = keep if keep is not None else os.environ.get("SNAPRILL_E2E_KEEP") == "1"
        self.tmp_root = tmp_root or tempfile.gettempdir()
        self.session_dir: Optional[Path] = None
        self.prefix: Optional[Path] = None
        self.display: Optional[str] = None
        self.display_number: Optional[int] = None
        self.env: dict[str, str] = {}
        self.x_server: Optional[subprocess.Popen] = None
        self.program: Optional[subprocess.Popen] = None
        self.install_dir: Optional[Path] = None
        self.exe_path: Optional[Path] = None
        self.exe_windows_path: Optional[str] = None
        self.probe_path: Optional[Path] = None
        self.focus_probe: Optional[FocusProbe] = None
        self._processes: list[subprocess.Popen] = []
        self._clipboard_owner: Optional[subprocess.Popen] = None
        self._keeper: Optional[subprocess.Popen] = None
        self._log_counter = 0
        self._started = False
        self._closed = False

    # ---- lifetime -------------------------------------------------------------------------

    def __enter__(self) -> "WineSession":
        self.start()
        return self

    def __exit__(self, *_exc) -> None:
        self.close()

    def start(self) -> "WineSession":
        if self._started:
            return self
        self._started = True
        _install_signal_handlers()
        _remove_stale_sessions(self.tmp_root)
        self.session_dir = Path(tempfile.mkdtemp(prefix=SESSION_DIR_PREFIX, dir=self.tmp_root))
        (self.session_dir / "owner.pid").write_text(str(os.getpid()))
        (self.session_dir / "logs").mkdir()
        _LIVE_SESSIONS.add(self)
        try:
            self._start_x_server()
            self.prefix = self.session_dir / "prefix"
            self.env = self._environment(self.prefix)
            self._prepare_prefix()
            if self.log_pixels != 96:
                self._set_log_pixels(self.log_pixels)
            # A resident Wine process keeps the server and Wine's system processes up, so that every
            # later start takes ~50 ms instead of ~600 ms. It waits on a pipe only the harness writes
            # to: if the harness dies, the pipe closes, cmd ends and the server winds down by itself.
            self._keeper = self.popen(["wine", "cmd.exe", "/k"], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, name="keeper")
            # Xvfb runs no window manager, so Wine must not treat windows as managed: a managed
            # window's hiding waits ~2 s for a window manager to withdraw it, and the program is
            # blocked meanwhile (each capture's overlay would stay on the X screen that long).
            self.reg_add(r"HKCU\Software\Wine\X11 Driver", "Managed", "N")
            self._install_wine_fonts()
            self._install_probe()
            if self.probe_path:
                self.probe("find", "SnaprillWarmUp", timeout=60)
        except BaseException:
            self.close()
            raise
        return self

    def close(self) -> None:
        """Ends every process of the session by PID, then `wineserver -k`, then removes the folder."""
        if self._closed or not self._started:
            return
        self._closed = True
        try:
            if self.prefix is not None and self.prefix.exists():
                with contextlib.suppress(Exception):
                    subprocess.run(["wineserver", "-k"], env=self.env, timeout=15,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for process in reversed(self._processes):
                if process is not self.x_server:
                    _end_process(process)
            if self._keeper is not None and self._keeper.stdin:
                with contextlib.suppress(OSError):
                    self._keeper.stdin.close()
            if self.prefix is not None and self.prefix.exists():
                with contextlib.suppress(Exception):
                    subprocess.run(["wineserver", "-w"], env=self.env, timeout=15,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self._kill_leftovers()
            if self.x_server is not None:
                _end_process(self.x_server, grace=5)
        finally:
            _LIVE_SESSIONS.discard(self)
            if self.session_dir is not None and not self.keep:
                shutil.rmtree(self.session_dir, ignore_errors=True)

    def _kill_leftovers(self) -> None:
        """Any process that still carries this session's marker (a daemon Wine forked) ends by PID."""
        deadline = time.monotonic() + 10
        while True:
            pids = [p for p in _pids_with_environment(SESSION_MARKER, str(self.session_dir))
                    if self.x_server is None or p != self.x_server.pid]
            pids = [p for p in pids if _pid_alive(p)]
            if not pids or time.monotonic() > deadline:
                return
            for pid in pids:
                with contextlib.suppress(ProcessLookupError, PermissionError):
                    os.kill(pid, signal.SIGKILL)
            time.sleep(0.1)

    def session_pids(self) -> list[int]:
        """Live PIDs of the session: the X server and every process carrying the session's marker."""
        pids = [p for p in _pids_with_environment(SESSION_MARKER, str(self.session_dir)) if _pid_alive(p)]
        if self.x_server is not None and _pid_alive(self.x_server.pid):
            pids.append(self.x_server.pid)
        return sorted(set(pids))

    # ---- set-up ---------------------------------------------------------------------------

    def _environment(self, prefix: Path) -> dict[str, str]:
        env = dict(os.environ)
        env.update({
            "WINEPREFIX": str(prefix),
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "WINEDEBUG": "-all",
            "LANG": "C.UTF-8",
            "DISPLAY": self.display or "",
            SESSION_MARKER: str(self.session_dir),
        })
        env.pop("LC_ALL", None)
        return env

    def _log_file(self, name: str):
        self._log_counter += 1
        safe = re.sub(r"[^A-Za-z0-9_.-]+", "_", name)[:40]
        return open(self.session_dir / "logs" / f"{self._log_counter:03d}-{safe}.log", "wb")

    def _x_server_command(self, number: int, ready_fd: int) -> list[str]:
        # -displayfd: the server writes its display number to that descriptor once it accepts
        # clients, so readiness is learnt from this very server, never from another one that
        # answers on the same number.
        if self.server == "xvfb":
            return ["Xvfb", f":{number}", "-displayfd", str(ready_fd), "-screen", "0", self.screen,
                    "-nolisten", "tcp", "-noreset"]
        # The server binary itself, not Debian's console wrapper, so that it also starts without a
        # console and for a user who is not root. An empty configuration folder keeps the
        # machine's own snippets out; the log goes beside the session's other logs.
        binary = "/usr/lib/xorg/Xorg" if Path("/usr/lib/xorg/Xorg").exists() else "Xorg"
        empty = self.session_dir / "xorg.conf.d"
        empty.mkdir(exist_ok=True)
        return [binary, f":{number}", "-displayfd", str(ready_fd), "-config", str(XORG_DUMMY_CONFIG),
                "-configdir", str(empty), "-logfile", str(self.session_dir / "logs" / f"xorg-{number}.log"),
                "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts"]

    def _start_x_server(self) -> None:
        # Numbers from 100 up stay clear of the displays people pick by hand; a random start keeps
        # parallel runs apart. The claim itself is the server's: its lock file is made atomically
        # (a hard link), so of two servers started on one number the second ends at once, and
        # this session moves on to the next number.
        start = random.randint(0, 799)
        candidates = [100 + (start + i) % 800 for i in range(800)]
        tried = 0
        for number in candidates:
            if tried >= 30:
                break
            if Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
                continue
            tried += 1
            log = self._log_file(f"{self.server}-{number}")
            ready_read, ready_write = os.pipe()
            try:
                process = subprocess.Popen(self._x_server_command(number, ready_write), stdout=log,
                                           stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                           pass_fds=(ready_write,), preexec_fn=_death_signal_hook())
            finally:
                os.close(ready_write)
                log.close()
            try:
                answer = _read_line(ready_read, timeout=30)
            finally:
                os.close(ready_read)
            if answer == str(number) and process.poll() is None:
                self.x_server = process
                self._processes.append(process)
                self.display_number = number
                self.display = f":{number}"
                if self.server == "dummy":
                    self._xrandr("--output", DUMMY_OUTPUTS[0], "--primary", "--mode",
                                 f"{self.screen_width}x{self.screen_height}")
                return
            _end_process(process)  # another server holds that number, or it hung: try the next one
        raise HarnessError(f"could not start {'Xvfb' if self.server == 'xvfb' else 'Xorg'} on any free display")

    def _prepare_prefix(self) -> None:
        cache = _cache_root() if self.use_prefix_cache else None
        if cache is None:
            self._wineboot(self.prefix)
            return
        pristine = self._pristine_prefix(cache)
        result = subprocess.run(["cp", "-a", str(pristine), str(self.prefix)], capture_output=True, text=True)
        if result.returncode != 0:
            raise HarnessError(f"copying the pristine prefix failed: {result.stderr.strip()}")
        (self.prefix / ".snaprill-complete").unlink(missing_ok=True)

    def _pristine_prefix(self, cache: Path) -> Path:
        """The cached prefix that `wineboot -i` made once; built under a lock by whoever needs it first."""
        cache.mkdir(parents=True, exist_ok=True)
        name = f"pristine-{_wine_identity()}"
        pristine = cache / name
        with open(cache / ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if (pristine / ".snaprill-complete").exists():
                return pristine
            shutil.rmtree(pristine, ignore_errors=True)
            building = Path(tempfile.mkdtemp(prefix="building-", dir=cache))
            try:
                self._wineboot(building / "prefix")
                (building / "prefix" / ".snaprill-complete").write_text("wineboot -i done\n")
                os.rename(building / "prefix", pristine)
            finally:
                shutil.rmtree(building, ignore_errors=True)
            for old in cache.glob("pristine-*"):
                if old != pristine:
                    shutil.rmtree(old, ignore_errors=True)
            return pristine

    def _wineboot(self, prefix: Path) -> None:
        env = self._environment(prefix)
        log = self._log_file("wineboot")
        try:
            result = subprocess.run(["wineboot", "-i"], env=env, stdout=log, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, timeout=300)
            # The registry reaches the disk when the server ends; wait for that before it is copied.
            subprocess.run(["wineserver", "-w"], env=env, timeout=60, stdout=log, stderr=subprocess.STDOUT)
        finally:
            log.close()
        if result.returncode != 0 or not (prefix / "system.reg").exists():
            raise HarnessError(f"wineboot -i failed in {prefix} (exit code {result.returncode})")

    def _set_log_pixels(self, dpi: int) -> None:
        """Programs started after the server has ended once see the new DPI (checked under Wine 8)."""
        self.reg_add(r"HKCU\Control Panel\Desktop", "LogPixels", str(dpi), kind="REG_DWORD")
        for flag in ("-k", "-w"):
            subprocess.run(["wineserver", flag], env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def scaled(self, pixels_at_96: int) -> int:
        """A figure of 96 DPI at the session's DPI, rounded half away from zero as MulDiv does."""
        product = pixels_at_96 * self.log_pixels
        return (product + 48) // 96 if product >= 0 else -((-product + 48) // 96)

    def _install_wine_fonts(self) -> None:
        """Debian's Wine does not load its own fonts (MS Sans Serif, Tahoma, Marlett) from its data
        folder and draws every face in DejaVu Sans, about 20% wider; from the prefix's Fonts folder
        it does, and the dialogs show in the faces they were laid out for."""
        fonts = self.drive_c / "windows" / "Fonts"
        fonts.mkdir(parents=True, exist_ok=True)
        source = Path("/usr/share/wine/fonts")
        for font in source.iterdir() if source.is_dir() else []:
            if font.suffix.lower() in (".ttf", ".fon") and not (fonts / font.name).exists():
                shutil.copy2(font, fonts / font.name)

    def _install_probe(self) -> None:
        if not self.probe_source or not self.probe_source.exists():
            self.probe_source = None
            return
        tools = self.prefix / "drive_c" / "snaprill-tools"
        tools.mkdir(parents=True, exist_ok=True)
        self.probe_path = tools / "probe.exe"
        shutil.copy2(self.probe_source, self.probe_path)

    # ---- paths ----------------------------------------------------------------------------

    @property
    def drive_c(self) -> Path:
        return self.prefix / "drive_c"

    def windows_path(self, unix_path: Union[str, Path]) -> str:
        """C:\\... for a path inside drive_c."""
        relative = Path(unix_path).resolve().relative_to(self.drive_c.resolve())
        return "C:\\" + "\\".join(relative.parts)

    def unix_path(self, windows_path: str) -> Path:
        if not re.match(r"^[cC]:\\", windows_path):
            raise ValueError(f"not a path on C: {windows_path}")
        return self.drive_c.joinpath(*[p for p in windows_path[3:].split("\\") if p])

    # ---- processes ------------------------------------------------------------------------

    def popen(self, args: Sequence[str], *, name: Optional[str] = None, cwd: Optional[Union[str, Path]] = None,
              stdin=subprocess.DEVNULL, stdout=None, stderr=None, env: Optional[dict] = None) -> subprocess.Popen:
        """Starts a process in the session's environment and remembers it for the teardown.
        Without stdout/stderr, both go to a log file in the session folder."""
        if not self._started or self._closed:
            raise HarnessError("the session is not running")
        log = None
        if stdout is None or stderr is None:
            log = self._log_file(name or Path(args[-1] if args[0] == "wine" else args[0]).name)
        try:
            process = subprocess.Popen(list(args), cwd=str(cwd) if cwd else str(self.drive_c), env=env or self.env,
                                       stdin=stdin, stdout=stdout if stdout is not None else log,
                                       stderr=stderr if stderr is not None else log,
                                       preexec_fn=_death_signal_hook())
        finally:
            if log:
                log.close()
        self._processes.append(process)
        return process

    def wine(self, *args: str, **kwargs) -> subprocess.Popen:
        """Starts a Windows program: wine <args>."""
        return self.popen(["wine", *args], **kwargs)

    def run(self, args: Sequence[str], timeout: float = 60, input: Optional[bytes] = None,
            cwd: Optional[Union[str, Path]] = None) -> subprocess.CompletedProcess:
        """Runs a command to its end (killed by PID at the timeout) and returns its output as bytes.

        The output goes through files, not pipes: the first Wine process of a prefix starts Wine's
        system processes, which inherit its standard handles and would hold a pipe open."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = self.popen(args, stdin=subprocess.PIPE if input is not None else subprocess.DEVNULL,
                                 stdout=out, stderr=err, cwd=cwd)
            try:
                if input is not None:
                    process.stdin.write(input)
                    process.stdin.close()
                process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                _end_process(process, grace=0.5)
                raise TimeoutError(f"{' '.join(map(str, args))} did not end within {timeout} s")
            finally:
                with contextlib.suppress(ValueError):
                    self._processes.remove(process)
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(args, process.returncode, out.read(), err.read())

    def run_wine(self, *args: str, timeout: float = 60) -> subprocess.CompletedProcess:
        return self.run(["wine", *args], timeout=timeout)

    def background(self, args: Sequence[str], name: str) -> BackgroundProcess:
        """Starts a process whose stdout lines are collected (stderr goes to the session's log)."""
        with self._log_file(name + "-stderr") as log:
            process = self.popen(args, stdout=subprocess.PIPE, stderr=log)
        return BackgroundProcess(process, name)

    # ---- the probe ------------------------------------------------------------------------

    def _probe_args(self, args: Iterable[Union[str, int]]) -> list[str]:
        if not self.probe_path:
            raise HarnessError("probe.exe is not built (build the Windows configuration, target probe)")
        return ["wine", str(self.probe_path), *[str(a) for a in args]]

    def probe(self, *args: Union[str, int], timeout: float = 30) -> ProbeResult:
        """Runs one probe command and returns its exit code and output lines."""
        result = self.run(self._probe_args(args), timeout=timeout)
        lines = result.stdout.decode("utf-8", "replace").splitlines()
        return ProbeResult(result.returncode, [line.rstrip("\r") for line in lines],
                           result.stderr.decode("utf-8", "replace"))

    def probe_background(self, *args: Union[str, int], name: str = "probe") -> BackgroundProcess:
        """Starts a long-running probe command (hold-hotkey, tray-shell, clipboard-hold, ...)."""
        return self.background(self._probe_args(args), name)

    # ---- Win32 windows, through the probe ------------------------------------------------

    def find_window(self, cls: str, title: Optional[str] = None) -> Optional[int]:
        result = self.probe("find", cls, *([title] if title is not None else []))
        return int(result.first, 16) if result.ok else None

    def window_visible(self, window: Union[int, str]) -> Optional[bool]:
        """IsWindowVisible of a window (handle or class); None when there is no such window."""
        result = self.probe("visible", _hex(window))
        return result.first == "1" if result.ok else None

    def window_rect(self, window: Union[int, str]) -> Optional[tuple[int, int, int, int]]:
        result = self.probe("rect", _hex(window))
        return tuple(int(v) for v in result.first.split()) if result.ok else None

    def client_rect(self, window: Union[int, str]) -> Optional[tuple[int, int, int, int]]:
        """The window's client area in screen coordinates (left, top, right, bottom)."""
        result = self.probe("client", _hex(window))
        return tuple(int(v) for v in result.first.split()) if result.ok else None

    def post_message(self, window: Union[int, str], message: Union[int, str], wparam: int = 0, lparam: int = 0) -> bool:
        return self.probe("post", _hex(window), _hex(message), hex(wparam), hex(lparam)).ok

    def send_message(self, window: Union[int, str], message: Union[int, str], wparam: int = 0,
                     lparam: int = 0) -> Optional[int]:
        result = self.probe("send", _hex(window), _hex(message), hex(wparam), hex(lparam))
        return int(result.first) if result.ok else None

    def window_text(self, window: Union[int, str]) -> Optional[str]:
        result = self.probe("window-text", _hex(window))
        return "\n".join(result.lines) if result.ok else None

    def child_windows(self, window: Union[int, str]) -> list[WindowInfo]:
        result = self.probe("children", _hex(window))
        return [_parse_window_record(line, top_level=False) for line in result.lines if "\t" in line]

    def top_windows(self) -> list[WindowInfo]:
        result = self.probe("windows")
        return [_parse_window_record(line, top_level=True) for line in result.lines if "\t" in line]

    def foreground_window(self) -> Optional[tuple[int, str, str]]:
        """(hwnd, class, title) of the foreground window, or None."""
        result = self.probe("foreground")
        if not result.ok:
            return None
        hwnd, cls, title = result.first.split("\t", 2)
        return int(hwnd, 16), _unescape(cls), _unescape(title)

    def cursor_info(self) -> Optional[tuple[bool, int]]:
        """(shown, handle) of the pointer shape the foreground thread has set (GetCursorInfo), or None.
        Each process loads its own copy of a system cursor, so a handle means something only beside
        other handles read while the same program is in front."""
        result = self.probe("cursor")
        if not result.ok:
            return None
        state, handle = result.first.split()[:2]
        return state == "shown", int(handle, 16)

    def window_above(self, window: Union[int, str], other: Union[int, str]) -> bool:
        """Whether the window is above the other in the z-order (a GW_HWNDNEXT walk in the probe)."""
        result = self.probe("above", _hex(window), _hex(other))
        if result.first not in ("above", "below"):
            raise HarnessError(f"probe above failed: {result.lines} {result.stderr}")
        return result.ok

    def window_styles(self, window: Union[int, str]) -> tuple[int, int]:
        """(style, extended style) of a window."""
        result = self.probe("style", _hex(window))
        if not result.ok:
            raise HarnessError(f"probe style failed: {result.lines} {result.stderr}")
        style, ex_style = result.first.split()
        return int(style, 16), int(ex_style, 16)

    def focused(self, window: Union[int, str]) -> Optional[tuple[int, str, str]]:
        """(hwnd, class, text) of the keyboard focus in the thread that owns the window, or None."""
        result = self.probe("focused", _hex(window))
        if not result.ok:
            return None
        hwnd, cls, text = result.first.split("\t", 2)
        return int(hwnd, 16), _unescape(cls), _unescape(text)

    def semaphore_exists(self, name: str = SEMAPHORE_NAME) -> bool:
        result = self.probe("semaphore", name)
        if result.returncode not in (0, 1):
            raise HarnessError(f"probe semaphore failed: {result.lines} {result.stderr}")
        return result.ok

    def hotkey_free(self, modifiers: Union[int, str], key: Union[int, str]) -> bool:
        """Whether another process could register the combination now (RegisterHotKey + Unregister)."""
        result = self.probe("try-hotkey", modifiers, key)
        if result.returncode not in (0, 1):
            raise HarnessError(f"probe try-hotkey failed: {result.lines} {result.stderr}")
        return result.ok

    def hold_hotkey(self, modifiers: Union[int, str], key: Union[int, str]) -> BackgroundProcess:
        """Keeps the combination registered by another process until the returned process is ended."""
        holder = self.probe_background("hold-hotkey", modifiers, key, name="hold-hotkey")
        match = holder.wait_for_line(r"^(held|refused)", timeout=15)
        if match.group(1) != "held":
            holder.end()
            raise HarnessError(f"the combination {modifiers}+{key} is already taken")
        return holder

    def clipboard_formats(self) -> list[tuple[int, str]]:
        result = self.probe("clipboard-formats")
        if not result.ok:
            raise HarnessError(f"probe clipboard-formats failed: {result.lines}")
        return [(int(i), name) for i, name in (line.split("\t", 1) for line in result.lines)]

    # ---- the display's mode and monitors ----------------------------------------------------

    def _xrandr(self, *args: str) -> None:
        result = subprocess.run(["xrandr", "--display", self.display, *args], capture_output=True, text=True,
                                timeout=30)
        if result.returncode != 0:
            raise HarnessError(f"xrandr {' '.join(args)} failed: {result.stderr.strip()}")

    def _require_dummy(self, what: str) -> None:
        if self.server != "dummy":
            raise HarnessError(f"{what} needs a session on the dummy Xorg server (server=\"dummy\")")

    def set_screen_mode(self, width: int, height: int) -> None:
        """Switches the primary output to another mode from outside, as the user's display settings
        would; running programs are not told by a message (Wine sends no WM_DISPLAYCHANGE for it)."""
        self._require_dummy("changing the mode")
        self._xrandr("--output", DUMMY_OUTPUTS[0], "--mode", f"{width}x{height}")
        self.screen_width, self.screen_height = width, height

    def add_monitor(self, width: int, height: int, position: str = "right-of") -> None:
        """Switches on a second output beside the primary one ("right-of", "left-of", "above",
        "below"); the mode must be one the server knows (the configuration's modes or its defaults)."""
        self._require_dummy("a second monitor")
        if position not in ("right-of", "left-of", "above", "below"):
            raise ValueError(f"unknown position {position!r}")
        output = DUMMY_OUTPUTS[1]
        mode = f"{width}x{height}"
        # Outputs other than the first start without modes; adding one that is already there fails harmlessly.
        subprocess.run(["xrandr", "--display", self.display, "--addmode", output, mode], capture_output=True,
                       timeout=30)
        self._xrandr("--output", output, "--mode", mode, f"--{position}", DUMMY_OUTPUTS[0])
        self._settle_monitors()

    def _settle_monitors(self) -> None:
        # Wine 8 sees a second output only once a client has asked the server for its monitor list
        # (RandR 1.5); until then it keeps reporting one monitor, however long it waits.
        self._xrandr("--listmonitors")

    def remove_monitor(self) -> None:
        self._require_dummy("a second monitor")
        self._xrandr("--output", DUMMY_OUTPUTS[1], "--off")
        self._settle_monitors()

    def monitors(self) -> list[MonitorInfo]:
        """The monitors as a Wine process started now enumerates them."""
        result = self.probe("monitors")
        if not result.ok:
            raise HarnessError(f"probe monitors failed: {result.lines} {result.stderr}")
        records = [line.split("\t") for line in result.lines if "\t" in line]
        return [MonitorInfo(rect=tuple(int(v) for v in rect.split()), primary=kind == "primary",
                            device=_unescape(device)) for rect, kind, device in records]

    def screen_metrics(self) -> tuple[int, int]:
        """SM_CXSCREEN and SM_CYSCREEN as a Wine process started now reads them."""
        result = self.probe("screen")
        if not result.ok:
            raise HarnessError(f"probe screen failed: {result.lines} {result.stderr}")
        width, height = result.first.split()[:2]
        return int(width), int(height)

    # ---- X side ---------------------------------------------------------------------------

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

    def start_focus_window(self, seconds: int = 0, geometry: Optional[tuple[int, int, int, int]] = None) -> FocusProbe:
        """Starts the probe's "probe-focus" window (bottom-right by default) and waits until it is mapped."""
        if self.focus_probe is not None and self.focus_probe.alive():
            return self.focus_probe
        args = ["focus-window", str(seconds)] + ([str(v) for v in geometry] if geometry else [])
        process = self.popen(self._probe_args(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        focus = FocusProbe(process, "focus-window")
        focus.hwnd = int(focus.wait_for_line(r"^ready (0x[0-9a-f]+)", timeout=20).group(1), 16)
        ids = wait_until(lambda: self.x_windows(name="^probe-focus$", only_visible=True), timeout=10,
                         message="the probe-focus window did not appear on the X side")
        focus.x_window = ids[0]
        self.focus_probe = focus
        return focus

    def cover_screen(self, left: int, top: int, right: int, bottom: int) -> BackgroundProcess:
        """Changes the real screen: another process's topmost tool window, shown without taking the
        activation, comes up over that rectangle (above a topmost full-screen window too) in
        COVER_WINDOW_COLOUR. Returns once X shows it there; end the returned process to remove it."""
        cover = self.probe_background("cover-window", left, top, right - left, bottom - top, name="cover-window")
        cover.wait_for_line(r"^shown ", timeout=20)
        wait_until(lambda: self.screenshot().crop(left, top, right, bottom).count(COVER_WINDOW_COLOUR)
                   == (right - left) * (bottom - top), timeout=10,
                   message="the cover window did not come up on the screen")
        return cover

    def focus_probe_window(self) -> FocusProbe:
        """Gives the X focus to the probe's window (started if needed): keys then reach Wine in
        another program, and a registered hotkey of the program fires."""
        focus = self.start_focus_window()
        self.focus_x_window(focus.x_window)
        return focus

    def activate_another_program(self, seconds: int = 60) -> FocusProbe:
        """Starts a new window of another process, which takes the activation as a window manager's
        click would give it, and waits until it is the foreground window. End it with .end()."""
        process = self.popen(self._probe_args(["focus-window", str(seconds), "40", "60", "160", "80"]),
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        other = FocusProbe(process, "other-program")
        other.hwnd = int(other.wait_for_line(r"^ready (0x[0-9a-f]+)", timeout=20).group(1), 16)
        wait_until(lambda: (self.foreground_window() or (0,))[0] == other.hwnd, timeout=10,
                   message="the other program's new window did not take the activation")
        return other

    def press_seen_by_other_program(self, keys: str, vk: int, timeout: float = 5.0) -> FocusProbe:
        """Presses the keys in the probe's window and waits until it got the key down of vk: the
        keys reached the system, and no program holds the combination (a held one is swallowed)."""
        focus = self.focus_probe_window()
        start = len(focus.lines())
        self.key(keys)
        focus.wait_key_down(vk, timeout=timeout, start=start)
        return focus

    def press_in_other_program(self, *keys: str) -> FocusProbe:
        """Focuses the probe window and presses the keys there (xdotool key names, e.g. "F8", "ctrl+shift+F8")."""
        focus = self.focus_probe_window()
        self.key(*keys)
        return focus

    def key(self, *keys: str, delay_ms: int = 30) -> None:
        self.xdotool("key", "--delay", delay_ms, *keys)

    def key_down(self, *keys: str) -> None:
        self.xdotool("keydown", *keys)

    def key_up(self, *keys: str) -> None:
        self.xdotool("keyup", *keys)

    def mouse_move(self, x: int, y: int) -> None:
        # `--sync` waits for the pointer to move, so it would wait forever for a move to where it is.
        out = self.xdotool("getmouselocation", "--shell").stdout.decode()
        here = dict(line.split("=", 1) for line in out.split())
        if (int(here["X"]), int(here["Y"])) != (x, y):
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

    def wait_window(self, cls: str, present: bool = True, timeout: float = 10) -> Optional[int]:
        """Waits for a visible top-level window of the class and returns it, or (present=False)
        for there to be none."""
        if present:
            return wait_until(lambda: self.find_window(cls) if self.window_visible(cls) else None, timeout=timeout,
                              message=f"no visible {cls} window")
        wait_until(lambda: self.find_window(cls) is None, timeout=timeout, message=f"the {cls} window stayed")
        return None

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

    # ---- clipboard (X side) ---------------------------------------------------------------

    def _xclip_out(self, target: str, timeout: float = 10) -> Optional[bytes]:
        result = self.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], timeout=timeout)
        return result.stdout if result.returncode == 0 else None

    def clipboard_targets(self) -> list[str]:
        data = self._xclip_out("TARGETS")
        return data.decode("utf-8", "replace").split() if data else []

    def clipboard_text(self) -> Optional[str]:
        data = self._xclip_out("UTF8_STRING")
        return data.decode("utf-8", "replace") if data is not None else None

    def clipboard_bmp(self) -> Optional[bytes]:
        """The clipboard's image/bmp bytes (Wine offers CF_BITMAP that way), or None."""
        if "image/bmp" not in self.clipboard_targets():
            return None
        return self._xclip_out("image/bmp", timeout=20)

    def clipboard_image(self) -> Optional[Image]:
        data = self.clipboard_bmp()
        return decode_bmp(data) if data else None

    def own_clipboard_text(self, text: str) -> None:
        """xclip takes the clipboard with a known text and serves it until someone else takes it."""
        if self._clipboard_owner is not None:
            _end_process(self._clipboard_owner)
        owner = self.popen(["xclip", "-selection", "clipboard", "-quiet", "-i"], stdin=subprocess.PIPE,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, name="xclip-owner")
        owner.stdin.write(text.encode())
        owner.stdin.close()
        self._clipboard_owner = owner
        wait_until(lambda: self.clipboard_text() == text, timeout=10, message="xclip did not take the clipboard")

    def clipboard_still_owned(self, text: str) -> bool:
        """True while the text put there by own_clipboard_text is still the clipboard's content."""
        return (self._clipboard_owner is not None and self._clipboard_owner.poll() is None
                and self.clipboard_text() == text)

    # ---- registry -------------------------------------------------------------------------

    def reg_query(self, key: str, value: Optional[str] = None) -> Optional[dict[str, tuple[str, str]]]:
        """{name: (type, data)} of a key (only the one value when given); None when absent."""
        args = ["reg", "query", key] + (["/v", value] if value is not None else [])
        result = self.run_wine(*args, timeout=60)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("cp437", "replace").splitlines():
            match = re.match(r"^ {4}(.*?) {4}(REG_[A-Z_]+) {4}(.*)$", line.rstrip("\r")) or \
                re.match(r"^ {4}(.*?) {4}(REG_[A-Z_]+)$", line.rstrip("\r"))
            if match:
                values[match.group(1)] = (match.group(2), match.group(3) if match.lastindex == 3 else "")
        return values

    def reg_value(self, key: str, value: str) -> Optional[str]:
        values = self.reg_query(key, value)
        return values.get(value, (None, None))[1] if values else None

    def reg_add(self, key: str, value: str, data: str, kind: str = "REG_SZ") -> None:
        result = self.run_wine("reg", "add", key, "/v", value, "/t", kind, "/d", data, "/f")
        if result.returncode != 0:
            raise HarnessError(f"reg add {key} {value} failed")

    def reg_delete(self, key: str, value: str) -> bool:
        return self.run_wine("reg", "delete", key, "/v", value, "/f").returncode == 0

    def autostart_value(self) -> Optional[str]:
        """The data of the program's autostart entry, or None when there is none."""
        return self.reg_value(RUN_KEY, AUTOSTART_VALUE)

    # ---- the program ----------------------------------------------------------------------

    def install(self, exe: Optional[Union[str, Path]] = None, folder: Optional[str] = None) -> Path:
        """Copies the program into a folder of its own under C: (default "Program Files\\Snaprill Test")."""
        source = Path(exe) if exe else self.exe_source
        if not source.exists():
            raise HarnessError(f"the program is not built: {source}")
        folder = folder or self.install_folder
        self.install_dir = self.drive_c.joinpath(*folder.replace("/", "\\").split("\\"))
        self.install_dir.mkdir(parents=True, exist_ok=True)
        self.exe_path = self.install_dir / source.name
        shutil.copy2(source, self.exe_path)
        self.exe_windows_path = self.windows_path(self.exe_path)
        return self.exe_path

    @property
    def settings_path(self) -> Path:
        if self.install_dir is None:
            raise HarnessError("the program is not installed yet")
        return self.install_dir / SETTINGS_FILE

    def read_settings_text(self) -> Optional[str]:
        path = self.settings_path
        return _decode_profile(path.read_bytes()) if path.exists() else None

    def read_settings(self) -> Optional[dict[str, dict[str, str]]]:
        text = self.read_settings_text()
        return parse_ini(text) if text is not None else None

    def setting(self, section: str, key: str) -> Optional[str]:
        """One value of Setting.ini (section and key compared without case), or None."""
        for name, values in (self.read_settings() or {}).items():
            if name.lower() == section.lower():
                for k, v in values.items():
                    if k.lower() == key.lower():
                        return v
        return None

    def write_settings(self, content: Union[str, dict[str, dict[str, str]]]) -> None:
        """Seeds Setting.ini beside the program (ANSI, CRLF line ends)."""
        if isinstance(content, dict):
            content = "".join(f"[{section}]\n" + "".join(f"{k}={v}\n" for k, v in values.items())
                              for section, values in content.items())
        self.settings_path.write_bytes(content.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252"))

    def start_program(self, wait_ready: bool = True, timeout: float = 30,
                      cwd: Optional[Union[str, Path]] = None,
                      hotkey: Optional[tuple[Union[int, str], Union[int, str]]] = (0, VK_F8)) -> subprocess.Popen:
        """Starts the installed program (installing it first if needed) and, by default, waits until
        it is ready: its icon is in the tray, its main thread answers messages, and it holds the
        capture combination `hotkey` ((modifiers, key) as hotkey_free takes them; None when the
        settings give it none or another program holds it). The current directory is C:\\ unless
        cwd is given."""
        if self.exe_path is None:
            self.install()
        process = self.wine(self.exe_windows_path, cwd=cwd, name="snaprill")
        if self.program is None or self.program.poll() is not None:
            self.program = process
        if wait_ready:
            self._wait_ready(process, timeout, hotkey)
        return process

    def _wait_ready(self, process: subprocess.Popen, timeout: float,
                    hotkey: Optional[tuple[Union[int, str], Union[int, str]]]) -> None:
        deadline = time.monotonic() + timeout

        def running(sign: Callable[[], bool], what: str) -> Callable[[], bool]:
            def check() -> bool:
                if process.poll() is not None:
                    raise HarnessError(f"the program ended (exit code {process.returncode}) before {what}")
                return sign()
            return check

        def wait(sign: Callable[[], bool], what: str) -> None:
            wait_until(running(sign, what), timeout=max(deadline - time.monotonic(), 0.5), interval=0.1,
                       message=f"the program was not ready within {timeout} s: no sign of {what}")

        wait(lambda: self.find_window(MAIN_CLASS) is not None, f"its main window {MAIN_CLASS} appeared")
        # The icon is added while the main window is made, before the settings are read.
        wait(lambda: bool(self.x_windows(name="^Wine System Tray$", only_visible=True)), "its icon in the tray")
        # A sent message is answered once the start-up code has run to the message loop; only after
        # that is the combination tried, so that the try cannot take it from a program still starting.
        wait(lambda: self.send_message(MAIN_CLASS, WM_NULL) is not None, "an answer from its main thread")
        if hotkey is not None:
            wait(lambda: not self.hotkey_free(*hotkey), f"the capture combination {hotkey} held")

    def program_running(self) -> bool:
        return self.program is not None and self.program.poll() is None

    def wait_program_exit(self, process: Optional[subprocess.Popen] = None, timeout: float = 15) -> Optional[int]:
        """The exit code once the program (or the given process) has ended, None at the timeout."""
        process = process or self.program
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def close_program(self, timeout: float = 15) -> int:
        """Ends the program cleanly (WM_CLOSE to its main window) and returns its exit code."""
        if not self.program_running():
            raise HarnessError("the program is not running")
        self.post_message(MAIN_CLASS, WM_CLOSE)
        code = self.wait_program_exit(timeout=timeout)
        if code is None:
            raise HarnessError(f"the program did not end within {timeout} s of WM_CLOSE")
        return code

    def end_program(self, timeout: float = 15) -> None:
        """Ends the program if it runs: cleanly (WM_CLOSE) when it answers, else by its PID."""
        if not self.program_running():
            return
        try:
            self.close_program(timeout=timeout)
        except HarnessError:
            self.program.kill()
            self.program.wait(10)

    def overlay_visible(self) -> Optional[bool]:
        """Whether the overlay (the main window) is visible in Win32 terms; None without a main window."""
        return self.window_visible(MAIN_CLASS)

    def wait_overlay(self, visible: bool = True, timeout: float = 10) -> None:
        wait_until(lambda: self.overlay_visible() is visible, timeout=timeout, interval=0.15,
                   message=f"the overlay did not become {'visible' if visible else 'hidden'} within {timeout} s")

    # ---- the tray ---------------------------------------------------------------------------

    def tray_icon_position(self, timeout: float = 15) -> tuple[int, int]:
        """The centre of the program's icon cell in Wine's system tray (its only icon)."""
        trays = wait_until(lambda: self.x_windows(name="^Wine System Tray$", only_visible=True), timeout=timeout,
                           message="Wine's system tray shows no icon")
        x, y, _w, h = self.x_window_geometry(trays[0])
        # The first cell sits at the bottom left; cells are 20 pixels square at 96 DPI and grow with it.
        cell = self.scaled(20)
        return x + cell // 2, y + h - cell // 2

    def open_tray_menu(self) -> tuple[int, int, int, int]:
        """Right-clicks the tray icon; the open menu's window rect (left, top, right, bottom)."""
        self.click_at(*self.tray_icon_position(), button=3)
        menu = wait_until(lambda: self.find_window(MENU_CLASS) if self.window_visible(MENU_CLASS) else None,
                          timeout=10, message="the tray menu did not open")
        return self.window_rect(menu)

    def choose_tray_item(self, item: str) -> None:
        """Opens the tray menu and clicks "Setting", "About" or "Close" (the items' menu cannot be read
        under Wine, so they are clicked where they stand: Setting, a separator, About, Close)."""
        left, top, _right, bottom = self.open_tray_menu()
        # The rows grow with the DPI, as the menu's font does.
        row = {"Setting": top + self.scaled(11), "About": top + self.scaled(37), "Close": bottom - self.scaled(12)}[item]
        self.click_at(left + self.scaled(25), row)
        wait_until(lambda: not self.window_visible(MENU_CLASS), timeout=10, message="the tray menu stayed open")

    def press_in_overlay(self, *keys: str) -> None:
        """Presses keys in the overlay: it gets the X focus first (the program's widest X window),
        as a window manager would give it, since Wine hands keys only to a focused X window."""
        overlay = max(self.program_x_windows(only_visible=True), key=lambda w: self.x_window_geometry(w)[2])
        self.focus_x_window(overlay)
        self.key(*keys)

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

    def show_frozen_overlay(self, key: str = "F8") -> Image:
        """Presses the capture key in another program and waits until the overlay shows the frozen
        screen; returns the screen as it was at the key."""
        self.focus_probe_window()
        before = self.steady_screenshot()
        self.key(key)
        self.wait_overlay(True)
        wait_until(lambda: self.screenshot() == before, timeout=10,
                   message="the overlay never showed the frozen screen")
        return before


def _remove_stale_sessions(tmp_root: str) -> None:
    """Folders of sessions whose harness died without cleaning up: end their processes, remove them."""
    for folder in Path(tmp_root).glob(SESSION_DIR_PREFIX + "*"):
        try:
            owner = int((folder / "owner.pid").read_text())
        except (OSError, ValueError):
            continue
        if _pid_alive(owner) or folder.stat().st_uid != os.getuid():
            continue
        for pid in _pids_with_environment(SESSION_MARKER, str(folder)):
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.kill(pid, signal.SIGKILL)
        shutil.rmtree(folder, ignore_errors=True)


# --------------------------------------------------------------------------------------------
# Command line


def _main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Wine + Xvfb sessions for Snaprill's tests")
    commands = parser.add_subparsers(dest="command", required=True)
    run = commands.add_parser("exec", help="run a command inside one session (WINEPREFIX and DISPLAY set)")
    run.add_argument("--screen", default="1280x800x24")
    run.add_argument("--server", choices=("xvfb", "dummy"), default="xvfb",
                     help="Xvfb, or Xorg with the dummy driver (its mode changes through xrandr)")
    run.add_argument("--no-cache", action="store_true", help="wineboot a fresh prefix instead of copying")
    run.add_argument("cmd", nargs=argparse.REMAINDER)
    commands.add_parser("prepare-prefix", help="build the cached pristine prefix now")
    args = parser.parse_args(argv)

    if args.command == "prepare-prefix":
        with WineSession():
            pass
        return 0

    cmd = args.cmd[1:] if args.cmd[:1] == ["--"] else args.cmd
    if not cmd:
        parser.error("exec needs a command after --")
    with WineSession(screen=args.screen, use_prefix_cache=not args.no_cache, server=args.server) as session:
        env = dict(session.env)
        if session.probe_path:
            env["SNAPRILL_PROBE"] = str(session.probe_path)
        process = session.popen(cmd, cwd=os.getcwd(), stdin=None, stdout=sys.stdout, stderr=sys.stderr, env=env)
        return process.wait()


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
