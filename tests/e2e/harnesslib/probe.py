"""The probe's client: probe.exe, a Wine program of ours, reads what other programs would see
through Win32 (windows, messages, the hotkey table, the clipboard's formats, the monitors) and
shows windows of another process (a focus window that logs its keys, a topmost cover)."""

from __future__ import annotations

import dataclasses
import os
import re
import subprocess
from pathlib import Path
from typing import Iterable, Optional, Union

from .basics import ROOT, HarnessError, wait_until
from .processes import BackgroundProcess
from .program import SEMAPHORE_NAME

# The probe's exit codes (tests/e2e/tools/ProbeCommon.h): yes, wrong arguments, a failed system call,
# no. Any other code means the probe did not run to an answer, such as Wine's 1 for a process its
# loader could not start.
PROBE_YES, PROBE_USAGE, PROBE_FAILED, PROBE_NO = 0, 2, 3, 10
PROBE_EXIT_CODES = (PROBE_YES, PROBE_USAGE, PROBE_FAILED, PROBE_NO)

# Colour of the probe's focus window, to find it in screenshots.
FOCUS_WINDOW_COLOUR = (0x20, 0xA0, 0x60)
# Colour of the probe's cover window (a topmost window of another process that takes no activation).
COVER_WINDOW_COLOUR = (0xC0, 0x30, 0xA0)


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
        return self.returncode == PROBE_YES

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


class ProbeClient:
    """Win32 as another program sees it, through probe.exe in the session's prefix (part of WineSession)."""

    def _probe_args(self, args: Iterable[Union[str, int]]) -> list[str]:
        if not self.probe_path:
            raise HarnessError("probe.exe is not built (build the Windows configuration, target probe)")
        return ["wine", str(self.probe_path), *[str(a) for a in args]]

    def probe(self, *args: Union[str, int], timeout: float = 30) -> ProbeResult:
        """Runs one probe command and returns its exit code and output lines; raises when the probe
        did not run to an answer, so that no failure of Wine reads as a "no"."""
        result = self.run(self._probe_args(args), timeout=timeout)
        lines = result.stdout.decode("utf-8", "replace").splitlines()
        stderr = result.stderr.decode("utf-8", "replace")
        if result.returncode not in PROBE_EXIT_CODES:
            raise HarnessError(f"probe {' '.join(map(str, args))} did not run to an answer "
                               f"(exit code {result.returncode}): {stderr.strip()[-500:]}")
        return ProbeResult(result.returncode, [line.rstrip("\r") for line in lines], stderr)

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

    def wine_pointer_location(self) -> Optional[tuple[int, int]]:
        """Where a Wine program reads the pointer now (GetCursorInfo, desktop coordinates), or None.
        Within 100 ms of the last change Wine answers its own record of the pointer instead of asking
        X, and a move to where no Wine window is (a monitor the overlay does not cover) reaches that
        record only by such a question: wait for this before a key that reads the pointer there."""
        result = self.probe("cursor")
        if not result.ok:
            return None
        x, y = result.first.split()[2:4]
        return int(x), int(y)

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

    def in_menu_mode(self, window: Union[int, str]) -> Optional[bool]:
        """Whether the thread that owns the window is in a menu's modal loop (GetGUIThreadInfo's
        menu flags): its menu may already be off the screen while the loop is still ending. None
        when there is no such window."""
        result = self.probe("menu-mode", _hex(window))
        if result.returncode == PROBE_FAILED and result.lines == ["absent"]:
            return None
        if result.returncode not in (PROBE_YES, PROBE_NO):
            raise HarnessError(f"probe menu-mode failed: {result.lines} {result.stderr}")
        return result.ok

    def semaphore_exists(self, name: str = SEMAPHORE_NAME) -> bool:
        result = self.probe("semaphore", name)
        if result.returncode not in (PROBE_YES, PROBE_NO):
            raise HarnessError(f"probe semaphore failed: {result.lines} {result.stderr}")
        return result.ok

    def hotkey_free(self, modifiers: Union[int, str], key: Union[int, str]) -> bool:
        """Whether another process could register the combination now (RegisterHotKey + Unregister)."""
        result = self.probe("try-hotkey", modifiers, key)
        if result.returncode not in (PROBE_YES, PROBE_NO):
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

    def windows_clipboard_text(self) -> tuple[int, Optional[str]]:
        """The Windows clipboard's sequence number and its text (None without text), as a Windows
        program reads them: through Wine's bridge when X holds the clipboard."""
        result = self.probe("clipboard-text")
        sequence, _, text = result.first.partition("\t")
        if not sequence.isdigit():
            raise HarnessError(f"probe clipboard-text failed: {result.lines}")
        return int(sequence), (None if text == "none" and not result.ok else _unescape(text))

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

    def wait_window(self, cls: str, present: bool = True, timeout: float = 10) -> Optional[int]:
        """Waits for a visible top-level window of the class and returns it, or (present=False)
        for there to be none."""
        if present:
            return wait_until(lambda: self.find_window(cls) if self.window_visible(cls) else None, timeout=timeout,
                              message=f"no visible {cls} window")
        wait_until(lambda: self.find_window(cls) is None, timeout=timeout, message=f"the {cls} window stayed")
        return None

    # ---- windows of another program ------------------------------------------------------

    def start_focus_window(self, seconds: int = 0, geometry: Optional[tuple[int, int, int, int]] = None) -> FocusProbe:
        """Starts the probe's "probe-focus" window (bottom-right by default) and waits until it is mapped."""
        if self.focus_probe is not None and self.focus_probe.alive():
            return self.focus_probe
        args = ["focus-window", str(seconds)] + ([str(v) for v in geometry] if geometry else [])
        process = self.popen(self._probe_args(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        focus = FocusProbe(process, "focus-window")
        try:
            ready = focus.wait_for_line(r"^ready (0x[0-9a-f]+)", timeout=20)
        except TimeoutError as error:
            # What each process waits in, read while the window's process still waits, tells what for.
            raise HarnessError(f"{error}; the session's processes then: {self._process_states()}") from None
        focus.hwnd = int(ready.group(1), 16)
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
