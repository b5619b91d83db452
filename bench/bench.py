#!/usr/bin/env python3
"""Footprint, latency and resilience figures of Snaprill, each beside a reference measured in the
same run (see bench/README.md for what each figure measures and why it is fair).

    bench.py [--build DIR] [--results FILE] [--quick] [--only NAME,...]

DIR is the Windows build folder that holds tools/probe.exe and bench/*.exe (default build/windows).
The program is $SNAPRILL_EXE or dist/Snaprill.exe. Every figure is the median of repeated runs, with
min and max. The table goes to stdout, and as Markdown to FILE when given.
"""

from __future__ import annotations

import argparse
import os
import re
import statistics
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import MAIN_CLASS, WM_CLOSE, WM_KEYDOWN, VK_ESCAPE, WineSession, wait_until  # noqa: E402
import xlib  # noqa: E402

WM_APP = 0x8000
MINIMAL_CLASS = "BenchMinimal"
BARE_OVERLAY_CLASS = "BenchBareOverlay"
# Windows system DLLs a statically linked MinGW program may import (msvcrt.dll is the system's C runtime).
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "advapi32.dll", "comctl32.dll",
               "version.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shlwapi.dll", "comdlg32.dll",
               "psapi.dll", "uxtheme.dll", "ntdll.dll", "imm32.dll", "winmm.dll"}


# --------------------------------------------------------------------------------------------
# Figures


@dataclass
class Stat:
    values: list[float]

    @property
    def median(self) -> float:
        return statistics.median(self.values)

    def text(self, unit: str, digits: int = 1) -> str:
        if not self.values:
            return "n/a"
        f = f"{{:.{digits}f}}"
        return f"{f.format(self.median)} {unit} ({f.format(min(self.values))}–{f.format(max(self.values))}, n={len(self.values)})"

    def short(self, unit: str, digits: int = 1) -> str:
        """The median with its range, for the README's table."""
        if not self.values:
            return "n/a"
        f = f"{{:.{digits}f}}"
        return f"{f.format(self.median)} {unit} ({f.format(min(self.values))}–{f.format(max(self.values))})".replace(
            "  (", " (")


@dataclass
class Row:
    figure: str
    measured: str
    reference: str
    ratio: str
    target: str
    verdict: str
    notes: list[str] = field(default_factory=list)
    readme: list[str] = field(default_factory=list)  # the README's cells: figure, Snaprill, reference, ratio, target


def ratio_row(figure: str, ours: Stat, ref: Stat, unit: str, target: float, digits: int = 1,
              ref_name: str = "", readme: Optional[tuple[str, str]] = None) -> Row:
    """readme: the figure's and the reference's names in the README's table, if it is shown there."""
    ratio = ours.median / ref.median if ref.values and ref.median > 0 else float("nan")
    row = Row(figure, ours.text(unit, digits), (ref_name + " " if ref_name else "") + ref.text(unit, digits),
              f"{ratio:.2f}×", f"≤ {target}×", "met" if ratio <= target else "NOT met")
    if readme:
        row.readme = [readme[0], ours.short(unit, digits), f"{readme[1]} {ref.short(unit, digits)}", row.ratio,
                      row.target]
    return row


def log(message: str) -> None:
    print(f"[bench {time.strftime('%H:%M:%S')}] {message}", file=sys.stderr, flush=True)


# --------------------------------------------------------------------------------------------
# Helpers on a session


class Bench:
    def __init__(self, build: Path, exe: Path, quick: bool, other: Optional[Path] = None):
        self.other = other  # another build of the program, timed beside it at start-up (before/after)
        self.build = build
        self.exe = exe
        self.probe = build / "tools" / "probe.exe"
        self.tools = build / "bench"
        self.quick = quick
        for path in (self.exe, self.probe, *(self.tools / f"bench_{n}.exe" for n in
                                             ("minimal", "bare_overlay", "ready_clock", "outline", "confirm", "snap",
                                              "procinfo", "paste", "snaprill_traced", "minimal_traced",
                                              "minimal_imports_traced", "snaprill_show_traced"))):
            if not path.exists():
                raise SystemExit(f"bench: missing {path} (run bench/run, which builds everything)")

    def runs(self, full: int, quick: int) -> int:
        return quick if self.quick else full

    def session(self, screen: str = "1280x800x24", server: str = "xvfb") -> WineSession:
        s = WineSession(screen=screen, exe=self.exe, probe=self.probe, server=server).start()
        s.install()
        # The reference programs sit beside the program: the same folder, the same start path.
        for name in ("minimal", "bare_overlay", "snaprill_traced", "minimal_traced", "minimal_imports_traced"):
            (s.install_dir / f"bench_{name}.exe").write_bytes((self.tools / f"bench_{name}.exe").read_bytes())
        if self.other:
            (s.install_dir / "bench_other_build.exe").write_bytes(self.other.read_bytes())
        return s

    def tool(self, s: WineSession, name: str) -> str:
        """A console tool copied into the prefix, as a Windows path."""
        target = s.drive_c / "snaprill-bench" / f"bench_{name}.exe"
        if not target.exists():
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes((self.tools / f"bench_{name}.exe").read_bytes())
        return s.windows_path(target)

    @staticmethod
    def beside(s: WineSession, name: str) -> str:
        return s.windows_path(s.install_dir / f"bench_{name}.exe")


def unix_pid(s: WineSession, exe_name: str) -> int:
    """The Unix process of a running Windows program of the session (by its command line)."""
    def find():
        for pid in s.session_pids():
            try:
                cmdline = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode("utf-8", "replace")
            except OSError:
                continue
            if exe_name.lower() in cmdline.lower():
                return pid
        return None
    return wait_until(find, timeout=10, message=f"no Unix process of {exe_name}")


def wineserver_pid(s: WineSession) -> Optional[int]:
    for pid in s.session_pids():
        try:
            if b"wineserver" in Path(f"/proc/{pid}/cmdline").read_bytes():
                return pid
        except OSError:
            continue
    return None


def windows_pid(s: WineSession, cls: str) -> int:
    for window in s.top_windows():
        if window.cls == cls:
            return window.pid
    raise RuntimeError(f"no window of class {cls}")


def close_window_program(s: WineSession, process: subprocess.Popen, cls: str) -> None:
    s.post_message(cls, WM_CLOSE)
    try:
        process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=5)


# --------------------------------------------------------------------------------------------
# Start of the process to "ready": the icon added and the capture combination held

VK_F8 = 0x77
VK_F9 = 0x78
TRAY_WINDOW_CLASS = "SnaprillTrayWindow"


@dataclass
class StartRun:
    started: int          # the driver's clock just before `wine <exe>`
    icon: int             # NIM_ADD reached the shell stand-in
    loop: int             # then the icon's window answered a sent message: the program is in its loop
    trace: Optional[list[tuple[str, str, int, int]]] = None  # (call, detail, began, ended)
    entry: int = 0        # the first code of the executable ran (traced builds)

    @property
    def ready_ms(self) -> float:
        return (self.loop - self.started) / 1e6


class BusyLoad:
    """Keeps `workers` cores busy while it is entered: one busy loop per core, each a process that
    stops by itself after `seconds` at the latest, and is ended by its PID on leaving."""

    LOOP = "import sys, time\nend = time.monotonic() + float(sys.argv[1])\nwhile time.monotonic() < end:\n    pass\n"

    def __init__(self, workers: int, seconds: float):
        self.workers, self.seconds = workers, seconds
        self.loops: list[subprocess.Popen] = []

    def __enter__(self) -> "BusyLoad":
        self.loops = [subprocess.Popen([sys.executable, "-c", self.LOOP, str(self.seconds)])
                      for _ in range(self.workers)]
        time.sleep(0.5)  # every loop spinning before anything is timed
        return self

    def __exit__(self, *_exc) -> None:
        for loop in self.loops:
            loop.terminate()
        for loop in self.loops:
            loop.wait(timeout=10)


def parse_trace(text: str) -> tuple[int, list[tuple[str, str, int, int]]]:
    parts = text.split(";")
    entry = int(parts[0].split()[1])
    calls = []
    for part in parts[1:]:
        fields = part.split(" ")
        call, detail, began, ended = fields[0], " ".join(fields[1:-2]), int(fields[-2]), int(fields[-1])
        calls.append((call, detail, began, ended))
    return entry, calls


NOT_USER32 = ("Shell_NotifyIconW", "GetModuleFileNameW", "GetPrivateProfileStringW", "CreateSemaphoreW")
PROCESS_START = "process start → first code of the executable"


def start_phases(run: StartRun) -> dict[str, float]:
    """Milliseconds of each step of a traced start. Calls made inside a traced call (a window's
    WM_CREATE) are counted in it; the program's own code between the calls is what is left. The
    first call into user32 starts USER and loads the display driver, and the first window opens the
    thread's connection to X, whichever call comes first; they are steps of their own, so that the
    windows and the tray after them compare like with like."""
    calls = run.trace or []
    first_user = next((i for i, (c, *_rest) in enumerate(calls) if c not in NOT_USER32), None)
    first_window = next((i for i, (c, *_rest) in enumerate(calls) if c == "CreateWindowExW"), None)
    tray_calls = ("Shell_NotifyIconW", "LoadImageW", "LoadIconW", "CopyIcon", "DestroyIcon", "CreatePopupMenu",
                  "AppendMenuW", "RegisterWindowMessageW", "ChangeWindowMessageFilterEx")
    steps = {
        "USER and the display driver start (the first user32 call)": lambda i, c, d: i == first_user,
        "the first window (opens the thread's X connection)": lambda i, c, d: i == first_window,
        "further windows (main window, picture control)": lambda i, c, d: c in (
            "RegisterClassExW", "CreateWindowExW") and d != TRAY_WINDOW_CLASS,
        "tray (its window, the icon, NIM_ADD)": lambda i, c, d: c in tray_calls or d == TRAY_WINDOW_CLASS,
        "settings read (module path, Setting.ini)": lambda i, c, d: c in ("GetModuleFileNameW",
                                                                         "GetPrivateProfileStringW"),
        "registration (RegisterHotKey)": lambda i, c, d: c == "RegisterHotKey",
    }
    phases = {PROCESS_START: (run.entry - run.started) / 1e6}
    phases.update({name: 0.0 for name in steps})
    for i, (c, d, began, ended) in enumerate(calls):
        for name, picks in steps.items():  # the first step that takes a call has it
            if picks(i, c, d):
                phases[name] += (ended - began) / 1e6
                break
    ready = max((e for c, d, b_, e in calls if c == "RegisterHotKey"), default=run.entry)
    phases["other calls and the program's own code"] = (ready - run.entry) / 1e6 - sum(
        v for k, v in phases.items() if k != PROCESS_START)
    phases["ready, as seen inside (RegisterHotKey returned)"] = (ready - run.started) / 1e6
    return phases


def measure_start(b: Bench, s: WineSession) -> list[Row]:
    log("start-up to ready: program, minimal program and the traced builds, alternating")
    shell = s.background(["wine", b.tool(s, "ready_clock"), "0", "0", hex(VK_F8)], name="ready-clock")
    ready = shell.wait_for_line(r"^ready 0x[0-9a-f]+ first=(\d)", timeout=30)
    notes = []
    if ready.group(1) != "1":
        notes.append("the stand-in shell was not the first Shell_TrayWnd; figures may be missing")
    # (name, Windows path, main window class, traced)
    programs = [("program", s.exe_windows_path, MAIN_CLASS, False),
                ("minimal", b.beside(s, "minimal"), MINIMAL_CLASS, False),
                ("program traced", b.beside(s, "snaprill_traced"), MAIN_CLASS, True),
                ("minimal traced", b.beside(s, "minimal_traced"), MINIMAL_CLASS, True),
                ("minimal + imports traced", b.beside(s, "minimal_imports_traced"), MINIMAL_CLASS, True)]
    if b.other:
        programs.append(("other build", b.beside(s, "other_build"), MAIN_CLASS, False))
    runs: dict[str, list[StartRun]] = {name: [] for name, *_ in programs}

    def one_start(name: str, path: str, cls: str, traced: bool) -> Optional[StartRun]:
        seen = len(shell.lines())
        started = time.time_ns()
        process = s.wine(path, name=f"start-{name.replace(' ', '-')}")
        try:
            icon = shell.wait_for_line(r"^NIM_ADD (\d+)", timeout=30, start=seen)
            loop = shell.wait_for_line(r"^(NO)?LOOP (\d+)", timeout=30, start=seen)
            held = shell.wait_for_line(r"^(HELD|FREE) (\d+)", timeout=30, start=seen)
            trace = shell.wait_for_line(r"^TRACE (.*)$", timeout=15, start=seen) if traced else None
            wait_until(lambda: s.find_window(cls) is not None, timeout=15)
        except TimeoutError as error:
            raise RuntimeError(f"{name} gave no sign of being ready: {error}") from None
        finally:
            close_window_program(s, process, cls)
            if cls == MAIN_CLASS:
                # The next build of the program must not find the ended one's instance marker.
                wait_until(lambda: not s.semaphore_exists(), timeout=10)
        if loop.group(1) or held.group(1) != "HELD":
            raise RuntimeError(f"{name} did not reach its message loop holding the combination: "
                               f"{shell.lines()[seen:]}")
        run = StartRun(started, int(icon.group(1)), int(loop.group(2)))
        if trace:
            run.entry, run.trace = parse_trace(trace.group(1))
            registered = max(e for c, d, b_, e in run.trace if c == "RegisterHotKey")
            if registered > run.loop:
                raise RuntimeError(f"{name} answered in its loop before RegisterHotKey returned: the sign is "
                                   "not after the registration")
        return run

    # In some of the rounds the program and the minimal program start once more while every core is
    # kept busy (a program that starts with Windows starts on a loaded machine); interleaved with
    # the quiet starts, so that whatever else the machine does weighs on both alike.
    loaded: dict[str, list[StartRun]] = {"program": [], "minimal": []}
    workers = os.cpu_count() or 1
    rounds, loaded_rounds = b.runs(25, 4), b.runs(10, 3)
    log(f"(and in {loaded_rounds} of the rounds both again with every core busy: {workers} busy loops)")
    for round_ in range(rounds + 1):  # the first round warms the caches and is not counted
        for name, path, cls, traced in programs:
            run = one_start(name, path, cls, traced)
            if round_ > 0:
                runs[name].append(run)
        if 0 < round_ <= loaded_rounds:
            with BusyLoad(workers, seconds=60):
                for name, path, cls, traced in programs[:2]:
                    loaded[name].append(one_start(name, path, cls, traced))
    shell.end()

    ready = {name: Stat([r.ready_ms for r in rs]) for name, rs in runs.items()}
    row = ratio_row("Start of the process → ready: tray icon added (NIM_ADD reaches the shell), message loop "
                    "entered, capture combination held", ready["program"], ready["minimal"], "ms", 1.1,
                    ref_name="minimal program (hidden window, NIM_ADD, RegisterHotKey):",
                    readme=("Start → ready (icon added, message loop, hotkey held)",
                            "minimal program (hidden window, icon, hotkey)"))
    traced_ratio = ready["program traced"].median / ready["minimal traced"].median
    row.readme[3] += f" (traced builds {traced_ratio:.2f}×)"
    icon_to_loop = {name: Stat([(r.loop - r.icon) / 1e6 for r in runs[name]]) for name in ("program", "minimal")}
    notes.append(f"icon added → message loop answers: program {icon_to_loop['program'].text('ms', 2)}, minimal "
                 f"{icon_to_loop['minimal'].text('ms', 2)}; in every run the combination was then held")
    notes.append("traced bench builds, ready: " + "; ".join(f"{n} {ready[n].text('ms')}" for n in
                                                           ("program traced", "minimal traced",
                                                            "minimal + imports traced")))
    if b.other:
        notes.append(f"the other build ({b.other.name}), the same rounds: {ready['other build'].text('ms')}, "
                     f"{ready['other build'].median / ready['minimal'].median:.2f}× the minimal program")
    row.notes = notes
    busy = {name: Stat([r.ready_ms for r in rs]) for name, rs in loaded.items()}
    loaded_row = ratio_row(f"Start of the process → ready (as above) with every core kept busy ({workers} busy "
                           "loops)", busy["program"], busy["minimal"], "ms", 1.1,
                           ref_name="minimal program under the same load:",
                           readme=(f"… with every core kept busy ({workers} busy loops)",
                                   "minimal program, same load"))
    loaded_row.readme[3] += (f"; loaded/quiet {busy['program'].median / ready['program'].median:.1f}× and "
                             f"{busy['minimal'].median / ready['minimal'].median:.1f}×")
    loaded_row.target, loaded_row.verdict = "none set", "reported"
    loaded_row.readme[4] = "—"
    loaded_row.notes.append(f"against the quiet starts of this run: program {busy['program'].median / ready['program'].median:.1f}×, "
                            f"minimal program {busy['minimal'].median / ready['minimal'].median:.1f}× "
                            f"(quiet: {ready['program'].text('ms')} and {ready['minimal'].text('ms')})")

    # Where the time goes, from the traced builds of the same rounds; every traced call on the log.
    for name in ("program traced", "minimal traced", "minimal + imports traced"):
        calls: dict[str, list[float]] = {}
        for r in runs[name]:
            for i, (c, d, b_, e) in enumerate(r.trace or []):
                calls.setdefault(f"{i:2d} {c} {d}", []).append((e - b_) / 1e6)
        log(f"{name}, each traced call (ms): " + "; ".join(f"{k.strip()} {Stat(v).text('', 2)}"
                                                           for k, v in sorted(calls.items())))
    phases = {name: [start_phases(r) for r in runs[name]] for name in
              ("program traced", "minimal traced", "minimal + imports traced")}

    def median(name: str, key: str) -> Stat:
        return Stat([p[key] for p in phases[name]])
    rows = [row, loaded_row]
    for key in phases["program traced"][0]:
        ours, ref = median("program traced", key), median("minimal traced", key)
        rows.append(Row(f"Start-up step: {key}", ours.text("ms", 2), "minimal program: " + ref.text("ms", 2),
                        f"{ours.median - ref.median:+.2f} ms", "", "breakdown"))
        if key == PROCESS_START:
            imports = median("minimal + imports traced", key)
            rows.append(Row("Start-up step: … of it the manifest and the resources (the minimal program with "
                            "the program's resources; comctl32 and version.dll are loaded with the first "
                            "dialog)", "", "minimal + these: " + imports.text("ms", 2),
                            f"{imports.median - ref.median:+.2f} ms", "", "breakdown"))
    return rows


# --------------------------------------------------------------------------------------------
# Hotkey to the overlay's first complete paint


def first_full_paint(watch: xlib.ScreenWatch, display: xlib.Display, width: int, height: int, sent: int,
                     timeout: float = 5.0) -> float:
    """Milliseconds from the key to the moment the damage drawn into a newly mapped full-screen window
    covers the whole screen. Mapping alone draws nothing (Wine's windows have no background), so the
    first damage after the map is the window's own paint."""
    deadline = time.monotonic() + timeout
    overlay_mapped = False
    cell = 16
    columns, rows = (width + cell - 1) // cell, (height + cell - 1) // cell
    covered = bytearray(columns * rows)
    remaining = columns * rows
    while time.monotonic() < deadline:
        for when, kind, data in watch.events(0.05):
            if kind == "map" and display.window_size(data[0]) == (width, height):
                overlay_mapped = True
            elif kind == "damage" and overlay_mapped:
                x, y, w, h = data
                for r in range(max(0, y) // cell, min(rows, (y + h + cell - 1) // cell)):
                    for c in range(max(0, x) // cell, min(columns, (x + w + cell - 1) // cell)):
                        if not covered[r * columns + c]:
                            covered[r * columns + c] = 1
                            remaining -= 1
                if remaining == 0:
                    return (when - sent) / 1e6
    raise TimeoutError("the overlay was not painted in full within the timeout")


def hotkey_trial(s: WineSession, display: xlib.Display, focus_x: int, key: str, width: int, height: int) -> float:
    s.focus_x_window(focus_x)
    time.sleep(0.3)
    watch = xlib.ScreenWatch(display)
    try:
        sent = display.key(key)
        return first_full_paint(watch, display, width, height, sent)
    finally:
        watch.close()


# A showing whose time strays beyond this many times the median is one the user feels.
HOTKEY_SPREAD_LIMIT = 1.3


def measure_hotkey(b: Bench, s: WineSession, target: float = 2.0, every_monitor: bool = False) -> Row:
    """The program's F8 and the bare overlay's F9 alternate, each covering the whole X screen: the
    primary screen of an Xvfb, or with every monitor (Setting.ini [Capture] Monitors=All, the bare
    overlay told "virtual") the virtual screen of the dummy server's two monitors."""
    width, height = s.screen_width, s.screen_height
    log(f"hotkey → first complete paint at {width}×{height}: program (F8) and the bare overlay (F9), alternating")
    runs = b.runs(15, 5)
    if every_monitor:
        s.write_settings("[Capture]\nMonitors=All\n")
    program = s.start_program(wait_ready=True)
    bare = s.wine(b.beside(s, "bare_overlay"), hex(VK_F9), *(["virtual"] if every_monitor else []),
                  name="bare-overlay")
    wait_until(lambda: s.find_window(BARE_OVERLAY_CLASS) is not None, timeout=15)
    focus = s.start_focus_window()

    def hide_program():
        s.post_message(MAIN_CLASS, WM_KEYDOWN, VK_ESCAPE)
        s.wait_overlay(False)

    def hide_bare():
        s.post_message(BARE_OVERLAY_CLASS, WM_APP)
        wait_until(lambda: s.window_visible(BARE_OVERLAY_CLASS) is False, timeout=10)
    ours, reference = [], []
    with xlib.Display(s.display) as display:
        for run in range(runs + 1):  # the first round warms up
            latency = hotkey_trial(s, display, focus.x_window, "F8", width, height)
            hide_program()
            bare_latency = hotkey_trial(s, display, focus.x_window, "F9", width, height)
            hide_bare()
            if run > 0:
                ours.append(latency)
                reference.append(bare_latency)
    close_window_program(s, program, MAIN_CLASS)
    close_window_program(s, bare, BARE_OVERLAY_CLASS)
    if every_monitor:
        s.settings_path.unlink()
    where = "virtual screen of two 3840×2160 monitors, every monitor captured" if every_monitor else "one screen"
    row = ratio_row(f"F8 (XTEST key event) → overlay's first complete paint, {width}×{height} ({where})",
                    Stat(ours), Stat(reference), "ms", target,
                    ref_name="bare BitBlt overlay of the same size (on F9, alternating):",
                    readme=(f"F8 → overlay's first complete paint, {width}×{height}" +
                            (" (every monitor)" if every_monitor else ""), "bare BitBlt overlay"))
    spread, bare_spread = max(ours) / statistics.median(ours), max(reference) / statistics.median(reference)
    row.target += f"; max ≤ {HOTKEY_SPREAD_LIMIT}× median"
    row.readme[4] = row.target
    if spread > HOTKEY_SPREAD_LIMIT and row.verdict == "met":
        row.verdict = "NOT met (spread)"
    row.notes.append(f"max / median: program {spread:.2f}, bare {bare_spread:.2f}; every showing in order: "
                     f"program {' '.join(f'{v:.0f}' for v in ours)}; bare {' '.join(f'{v:.0f}' for v in reference)} ms")
    return row


def first_map(watch: xlib.ScreenWatch, display: xlib.Display, width: int, height: int, sent: int,
              timeout: float = 5.0) -> float:
    """Milliseconds from the key to the map of a window of the screen's size, as an eye would see the
    overlay come up (its paint follows)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for when, kind, data in watch.events(0.05):
            if kind == "map" and display.window_size(data[0]) == (width, height):
                return (when - sent) / 1e6
    raise TimeoutError("no window of the screen's size was mapped within the timeout")


# Showings of each program that warm up before the counted ones. In both programs alike the first
# two were the slow kind in every run here (about 55 ms at 3840×2160 instead of about 20), which
# fits Wine's Unix side taking the frozen picture's memory fresh from the system until glibc keeps
# it (bench/README.md, "Where a showing's time goes").
SHOWING_WARM_UPS = 2


def showings_in_order(s: WineSession, display: xlib.Display, focus_x: int, classname: str, visible: Callable[[], bool],
                      hide: Callable[[], None], runs: int) -> tuple[list[float], list[float]]:
    """One program's F8, showing after showing, alone on the X server beside the focus window: before
    each key the overlay is checked to be hidden on both sides (Win32 and X), so that a key that only
    brought a still-visible overlay to the front can never pass for a fast showing. (Without a window
    manager the program's overlay, which takes the foreground while still hidden, never gets the X
    focus under Wine, so an Escape pressed on the X side does not reach it: the driver hides it by a
    message and waits until it is gone.)"""
    width, height = s.screen_width, s.screen_height

    def full_screen_viewable() -> bool:
        return any(s.x_window_geometry(w)[2:] == (width, height)
                   for w in s.x_windows(classname=classname, only_visible=True))
    times = []
    for _ in range(runs + SHOWING_WARM_UPS):
        if visible() or full_screen_viewable():
            raise RuntimeError(f"{classname}'s overlay was still up before the key")
        s.focus_x_window(focus_x)
        time.sleep(0.3)
        watch = xlib.ScreenWatch(display, damage=False)
        try:
            sent = display.key("F8")
            times.append(first_map(watch, display, width, height, sent))
        finally:
            watch.close()
        time.sleep(0.3)
        hide()
        wait_until(lambda: not full_screen_viewable(), timeout=10, message=f"{classname}'s overlay stayed on X")
    return times[:SHOWING_WARM_UPS], times[SHOWING_WARM_UPS:]


def measure_showings(b: Bench, s: WineSession) -> Row:
    """The program's F8 and then, in a run of its own, the bare overlay's F8, each showing after
    showing with nothing else of theirs between: a cause that alternates within one program's
    showings (every other one slower) shows here, where the hotkey figure's alternation of the two
    programs would hide it."""
    width, height = s.screen_width, s.screen_height
    runs = b.runs(12, 4)
    log(f"F8 → overlay mapped at {width}×{height}: the program's showings in order, then the bare overlay's")
    focus = s.start_focus_window()
    with xlib.Display(s.display) as display:
        program = s.start_program(wait_ready=True)

        def hide_program():
            s.post_message(MAIN_CLASS, WM_KEYDOWN, VK_ESCAPE)
            s.wait_overlay(False)
        our_warm_ups, ours = showings_in_order(s, display, focus.x_window, r"^snaprill\.exe$",
                                               lambda: s.overlay_visible() is True, hide_program, runs)
        close_window_program(s, program, MAIN_CLASS)

        bare = s.wine(b.beside(s, "bare_overlay"), name="bare-overlay")  # F8, the program has ended
        wait_until(lambda: s.find_window(BARE_OVERLAY_CLASS) is not None, timeout=15)

        def hide_bare():
            s.post_message(BARE_OVERLAY_CLASS, WM_APP)
            wait_until(lambda: s.window_visible(BARE_OVERLAY_CLASS) is False, timeout=10)
        bare_warm_ups, reference = showings_in_order(s, display, focus.x_window, r"^bench_bare_overlay\.exe$",
                                                     lambda: s.window_visible(BARE_OVERLAY_CLASS) is True, hide_bare,
                                                     runs)
        close_window_program(s, bare, BARE_OVERLAY_CLASS)
    row = ratio_row(f"F8 (XTEST key event) → overlay's full-screen X window mapped, {width}×{height}, each program's "
                    "showings in order, alone", Stat(ours), Stat(reference), "ms", 1.5,
                    ref_name="bare BitBlt overlay, its own showings in order:",
                    readme=(f"F8 → overlay mapped, {width}×{height}, each program's showings in order",
                            "bare BitBlt overlay, its own run"))
    spread = max(ours) / statistics.median(ours)
    row.target += f"; max ≤ {HOTKEY_SPREAD_LIMIT}× median"
    row.readme[4] = row.target
    if spread > HOTKEY_SPREAD_LIMIT and row.verdict == "met":
        row.verdict = "NOT met (spread)"
    row.notes.append(f"max / median: program {spread:.2f}, bare {max(reference) / statistics.median(reference):.2f}; "
                     f"every showing in order: program {' '.join(f'{v:.0f}' for v in ours)}; "
                     f"bare {' '.join(f'{v:.0f}' for v in reference)} ms; the warm-ups before them: program "
                     f"{' '.join(f'{v:.0f}' for v in our_warm_ups)}, bare {' '.join(f'{v:.0f}' for v in bare_warm_ups)} ms")
    return row


SHOW_TRACE_CALLS = ("CreateCompatibleBitmap", "BitBlt", "ShowWindow", "SetForegroundWindow", "BringWindowToTop",
                    "EndPaint")


def measure_showing_stages(b: Bench, s: WineSession, runs: int) -> None:
    """Only the program's F8, showing after showing, from the showing-traced build: every showing in
    order with the calls it was made of (the grab, the window's showing, the paint), each with its
    wall time, the main thread's time on a CPU and waiting in the run queue, and the page faults it
    took. A showing that is slower than another can be pinned to one call; nothing is judged."""
    width, height = s.screen_width, s.screen_height
    log(f"the showing call by call at {width}×{height}: the showing-traced build's F8 alone, {runs} showings")
    name = "bench_snaprill_show_traced.exe"
    (s.install_dir / name).write_bytes((b.tools / name).read_bytes())
    program = s.wine(s.windows_path(s.install_dir / name), name="show-traced")
    wait_until(lambda: s.find_window(MAIN_CLASS) is not None, timeout=20)
    # Wine opens files in its server, where /proc/self is the server: the trace reads the program's
    # counters through the Unix pid written beside it.
    (s.install_dir / f"{name}.pid").write_text(str(unix_pid(s, name)))
    focus = s.start_focus_window()
    showings = []
    with xlib.Display(s.display) as display:
        for _ in range(runs + 1):  # the first one warms up
            s.focus_x_window(focus.x_window)
            time.sleep(0.3)
            watch = xlib.ScreenWatch(display)
            try:
                sent = display.key("F8")
                showings.append((sent, first_full_paint(watch, display, width, height, sent)))
            finally:
                watch.close()
            s.post_message(MAIN_CLASS, WM_KEYDOWN, VK_ESCAPE)
            s.wait_overlay(False)
    close_window_program(s, program, MAIN_CLASS)
    calls = [line.split() for line in (s.install_dir / f"{name}.trace").read_text().splitlines()]
    for index, (sent, total) in enumerate(showings):
        until = showings[index + 1][0] if index + 1 < len(showings) else float("inf")
        parts = []
        for call, detail, began, ended, depth, faults, run, wait in calls:
            if call in SHOW_TRACE_CALLS and sent <= int(began) < until and int(depth) <= 2 and \
                    (int(ended) - int(began) > 1_000_000 or int(faults) > 0):
                parts.append(f"{call}({detail}) at {(int(began) - sent) / 1e6:.0f} ms: {(int(ended) - int(began)) / 1e6:.1f} ms, "
                             f"CPU {int(run) / 1e6:.1f}, queued {int(wait) / 1e6:.1f}, {faults} faults")
        log(f"showing {index}{' (warm-up)' if index == 0 else ''}: {total:.0f} ms; " + "; ".join(parts))
    totals = [total for _, total in showings[1:]]
    log(f"every showing in order: {' '.join(f'{v:.0f}' for v in totals)} ms; median {statistics.median(totals):.0f}, "
        f"max {max(totals):.0f}")


def two_monitor_session(b: Bench) -> WineSession:
    """The dummy Xorg server with two 3840×2160 outputs side by side: a 7680×2160 virtual screen."""
    s = b.session(server="dummy")
    mode = ("3840x2160", "262.75", "3840", "3888", "3920", "4000", "2160", "2163", "2168", "2191", "+hsync", "-vsync")
    subprocess.run(["xrandr", "--display", s.display, "--newmode", *mode], capture_output=True, timeout=30)
    for command in (("--addmode", "DUMMY0", mode[0]), ("--output", "DUMMY0", "--mode", mode[0])):
        subprocess.run(["xrandr", "--display", s.display, *command], check=True, capture_output=True, timeout=30)
    s.add_monitor(3840, 2160, "right-of")
    wait_until(lambda: s.probe("screen").first.split()[2:6] == ["0", "0", "7680", "2160"], timeout=15,
               message="Wine does not report the 7680×2160 virtual screen")
    s.screen_width, s.screen_height = 7680, 2160
    return s


# --------------------------------------------------------------------------------------------
# Rubber-band move, clipboard


def tool_lines(s: WineSession, path: str, *args, timeout: float = 240) -> list[str]:
    result = s.run(["wine", path, *map(str, args)], timeout=timeout)
    lines = [line.strip() for line in result.stdout.decode("utf-8", "replace").splitlines() if line.strip()]
    errors = [line for line in lines if line.startswith("error")]
    if result.returncode != 0 or errors:
        raise RuntimeError(f"{path} failed ({result.returncode}): {errors or lines[-3:]}")
    return lines


def per_size(lines: list[str], mode: str) -> dict[str, list[float]]:
    """Microseconds per move of each screen size, without each series' first run (it warms up)."""
    sizes: dict[str, list[float]] = {}
    for line in lines:
        m = re.match(rf"^{mode} (\d+x\d+) run (\d+) ([\d.]+)$", line)
        if m and int(m.group(2)) > 0:
            sizes.setdefault(m.group(1), []).append(float(m.group(3)))
    return sizes


def within(figure: str, small: Stat, large: Stat, unit: str, limit: float, digits: int, readme: str) -> Row:
    spread = abs(large.median - small.median) / min(small.median, large.median)
    row = Row(figure, "3840×2160: " + large.text(unit, digits), "1280×800: " + small.text(unit, digits),
              f"{large.median / small.median:.2f}×", f"within {int(limit * 100)}%",
              "met" if spread <= limit else "NOT met")
    row.readme = [readme, "3840×2160: " + large.short(unit, digits), "1280×800: " + small.short(unit, digits),
                  row.ratio, row.target]
    return row


def measure_outline(b: Bench, s: WineSession, large: Optional[WineSession]) -> list[Row]:
    log("rubber-band move: in memory, then painted in a full-screen window at each screen size, "
        "then scaled with the screen beside the bare limit")
    runs = b.runs(12, 5)  # the first run of each series warms up
    if tool_lines(s, b.tool(s, "outline"), "check") != ["check same"]:
        raise RuntimeError("the bare outline does not flip the overlay's pixels: the reference is not the same work")
    memory = per_size(tool_lines(s, b.tool(s, "outline"), "memory", runs, 4000), "memory")
    rows = [within("One rubber-band move, outline only (InvertFrameOutline off + on, memory DC), the same frames",
                   Stat(memory["1280x800"]), Stat(memory["3840x2160"]), "µs", 0.30, 2,
                   "Rubber-band move, outline only, same frames, 3840×2160 vs 1280×800")]
    if large is None:
        return rows
    small_window = per_size(tool_lines(s, b.tool(s, "outline"), "window", runs, 400), "window")["1280x800"]
    large_window = per_size(tool_lines(large, b.tool(large, "outline"), "window", runs, 400), "window")["3840x2160"]
    rows.append(within("One rubber-band move with invalidation + immediate paint (PictureControl, real screen), "
                       "the same frames", Stat(small_window), Stat(large_window), "µs", 0.30, 1,
                       "… painted at once in a full-screen window"))
    # What a user feels: the same drag made on each screen in proportion to it (3× the frame on 4K),
    # beside a bare window that inverts the same segments and blits the same rectangles.
    for session, size in ((s, "1280x800"), (large, "3840x2160")):
        lines = tool_lines(session, b.tool(session, "outline"), "window-scaled", runs, 400)
        ours, bare = per_size(lines, "scaled")[size], per_size(lines, "bare")[size]
        rows.append(ratio_row(f"Rubber-band move as felt, {size.replace('x', '×')}: the frame scaled with the screen, "
                              "outline off + on, painted at once", Stat(ours), Stat(bare), "µs", 1.5, 1,
                              ref_name="bare PatBlt of the same segments + blit of the same rectangles:",
                              readme=(f"Rubber-band move as felt (frame scaled with the screen), {size.replace('x', '×')}",
                                      "bare PatBlt + blit of the same rectangles")))
    return rows


def measure_magnifier_hotkey(b: Bench, s: WineSession, target: float = 1.05) -> Row:
    """The program's F8 with [Capture] Magnifier=On and =Off in turn (the key is read at each
    hotkey), timed to the first complete paint of the overlay, which with the option on holds the
    magnifier's box from the first paint."""
    width, height = s.screen_width, s.screen_height
    log(f"hotkey → first complete paint at {width}×{height}: the magnifier on and off, alternating")
    runs = b.runs(15, 5)
    program = s.start_program(wait_ready=True)
    focus = s.start_focus_window()
    s.mouse_move(width // 3, height // 3)  # the box is below and right of the pointer

    def hide():
        s.post_message(MAIN_CLASS, WM_KEYDOWN, VK_ESCAPE)
        s.wait_overlay(False)
    on, off = [], []
    with xlib.Display(s.display) as display:
        for run in range(runs + 1):  # the first round warms up
            for value, series in (("Off", off), ("On", on)):
                s.write_settings(f"[Capture]\nMagnifier={value}\n")
                latency = hotkey_trial(s, display, focus.x_window, "F8", width, height)
                hide()
                if run > 0:
                    series.append(latency)
    close_window_program(s, program, MAIN_CLASS)
    s.settings_path.unlink()
    return ratio_row(f"F8 → overlay's first complete paint with the magnifier on, {width}×{height}", Stat(on),
                     Stat(off), "ms", target, ref_name="the same program with it off (alternating):",
                     readme=(f"F8 → first complete paint, magnifier on, {width}×{height}", "magnifier off"))


def measure_magnifier_move(b: Bench, sessions: list[WineSession]) -> list[Row]:
    """A pointer move during a drag (the outline off and on, painted at once), with the magnifier
    following it and without, on each screen size; then the move with the magnifier on each larger
    screen against 1280×800."""
    log("pointer move during a drag, magnifier off and on, alternating, at each screen size")
    runs = b.runs(12, 5)  # the first run of each series warms up
    rows, on_by_size = [], {}
    for session in sessions:
        lines = tool_lines(session, b.tool(session, "outline"), "magnifier", runs, 400)
        off, on = per_size(lines, "magnifier-off"), per_size(lines, "magnifier-on")
        size = next(iter(on))
        on_by_size[size] = Stat(on[size])
        rows.append(ratio_row(f"Pointer move during a drag with the magnifier on, {size.replace('x', '×')} "
                              "(outline off + on, the old and the new box, painted at once)", Stat(on[size]),
                              Stat(off[size]), "µs", 1.3, 1, ref_name="the same move with it off:",
                              readme=(f"Pointer move with the magnifier, {size.replace('x', '×')}", "without it")))
    small = on_by_size.pop("1280x800")
    for size, large in on_by_size.items():
        spread = abs(large.median - small.median) / min(small.median, large.median)
        name = size.replace("x", "×")
        row = Row(f"Pointer move with the magnifier, {name} vs 1280×800", f"{name}: " + large.text("µs", 1),
                  "1280×800: " + small.text("µs", 1), f"{large.median / small.median:.2f}×", "within 20%",
                  "met" if spread <= 0.2 else "NOT met")
        row.readme = [f"Pointer move with the magnifier, {name} vs 1280×800", f"{name}: " + large.short("µs", 1),
                      "1280×800: " + small.short("µs", 1), row.ratio, row.target]
        rows.append(row)
    return rows


def measure_confirm(b: Bench, s: WineSession) -> list[Row]:
    """The click as shipped beside the bare equivalent in the same process, and beside the program's
    click as it was before the PNG (the bitmap alone, the frozen picture freed on hiding), the two
    in processes of their own, alternating round by round."""
    log("confirming click → clipboard (erase, repaint, copy, hide), 1000×600: program and bare, alternating; "
        "rounds of the program as shipped and as it was before the PNG, alternating")
    clicks: dict[str, list[float]] = {"": [], "before": []}
    bare: list[float] = []
    for _round in range(b.runs(5, 2)):
        for variant in clicks:
            lines = tool_lines(s, b.tool(s, "confirm"), b.runs(9, 5), 1000, 600, *([variant] if variant else []))
            wrong = [line for line in lines if line.endswith("wrong")]
            if wrong:
                raise RuntimeError(f"the clipboard did not hold the image, or the overlay stayed: {wrong[:3]}")
            # Run 0 of each process warms up.
            clicks[variant] += [float(line.split()[1]) / 1000 for line in lines if line.startswith("program ")][1:]
            if not variant:
                bare += [float(line.split()[1]) / 1000 for line in lines if line.startswith("bare ")][1:]
    ours, before = Stat(clicks[""]), Stat(clicks["before"])
    return [ratio_row("Confirming click, whole (erase the frame, immediate repaint, copy to the clipboard, hide), "
                      "1000×600 frame, in process", ours, Stat(bare), "ms", 1.5, 2,
                      ref_name="bare PatBlt erase + paint + BitBlt + SetClipboardData + hide:",
                      readme=("Confirming click, whole (erase, repaint, copy, hide), 1000×600", "bare equivalent")),
            ratio_row("Confirming click with the PNG announced beside the bitmap, 1000×600 frame, in process",
                      ours, before, "ms", 1.1, 2,
                      ref_name="the program's click before the PNG (bitmap only, frozen picture freed on hiding):",
                      readme=("Confirming click beside the click before the PNG, 1000×600",
                              "the click before the PNG (bitmap only)"))]


# The reference encode: ImageMagick at the compression the system's PNG encoder uses by default
# (zlib level 6, every row's filter chosen adaptively, zlib's strategy for filtered data), from the
# very pixels the program encoded, written out by the tool as a PPM file.
IMAGEMAGICK_PNG = ("-define", "png:compression-level=6", "-define", "png:compression-filter=5",
                   "-define", "png:compression-strategy=1")


def measure_paste(b: Bench, s: WineSession) -> list[Row]:
    """The time a paste of "PNG" waits for the program's encode, beside ImageMagick's encode of the
    same pixels; the two alternate round by round (each round of the tool warms up once)."""
    rows = []
    for width, height in ((1000, 600), (7680, 2160)):
        log(f"a paste of PNG, {width}×{height}: the program's encode on request, and ImageMagick's, alternating")
        ppm = s.drive_c / "snaprill-bench" / f"paste-{width}x{height}.ppm"
        out = ppm.with_suffix(".png")
        ours, reference, sizes = [], [], []
        for round_index in range(b.runs(9, 3)):
            args = [2, width, height] + ([s.windows_path(ppm)] if round_index == 0 else [])
            lines = tool_lines(s, b.tool(s, "paste"), *args)
            pastes = [line.split() for line in lines if line.startswith("paste ")]
            if len(pastes) != 2 or any(p[-1] == "wrong" for p in pastes):
                raise RuntimeError(f"the paste did not get a PNG: {lines}")
            ours.append(float(pastes[1][1]) / 1000)
            sizes.append(int(pastes[1][2]))
            started = time.perf_counter()
            subprocess.run(["convert", str(ppm), *IMAGEMAGICK_PNG, str(out)], check=True, timeout=300)
            reference.append((time.perf_counter() - started) * 1000)
        size = f"{width}×{height}"
        ratio = statistics.median(ours) / statistics.median(reference)
        row = Row(f"A paste of \"PNG\" waits for the encode (WM_RENDERFORMAT on the owner's thread), {size}",
                  Stat(ours).text("ms", 1), "ImageMagick's encode of the same pixels, same zlib level, whole "
                  f"`convert` run: {Stat(reference).text('ms', 1)}", f"{ratio:.2f}×", "none set", "reported",
                  [f"{size}: the program's file {statistics.median(sizes):,.0f} bytes, ImageMagick's "
                   f"{out.stat().st_size:,} bytes"])
        row.readme = [f"A paste of \"PNG\" waits for the encode, {size}", Stat(ours).short("ms", 1),
                      f"ImageMagick, same pixels and zlib level {Stat(reference).short('ms', 1)}", row.ratio, "—"]
        rows.append(row)
    return rows


# --------------------------------------------------------------------------------------------
# Snapping to windows: the showing with the windows recorded, and a move of the mark


def snap_scene(s: WineSession, count: int = 50):
    """Another program's `count` top-level windows tiled over the screen, 10 to a row, above the
    focus window's corner; returns its process (end it when done)."""
    specs = [f"plain:{10 + 125 * (i % 10)},{40 + 120 * (i // 10)},115,110" for i in range(count)]
    scene = s.probe_background("snap-scene", *specs, name="snap-scene")
    scene.wait_for_line(r"^ready", timeout=30)
    return scene


def measure_snap(b: Bench, s: WineSession) -> list[Row]:
    log("snapping: F8 → first complete paint with \"Snap to windows\" on and off, alternating, 50 windows open; "
        "then a move of the mark beside a rubber-band move of the same rectangles")
    scene = snap_scene(s)
    runs = b.runs(15, 5)
    program = s.start_program(wait_ready=True)
    focus = s.start_focus_window()
    s.mouse_move(60, 90)  # over the first window: the mark is on the first paint
    width, height = s.screen_width, s.screen_height
    on, off = [], []
    with xlib.Display(s.display) as display:
        for run in range(runs + 1):  # the first round warms up
            for setting, series in (("On", on), ("Off", off)):
                s.write_settings(f"[Capture]\nSnapToWindows={setting}\n")
                latency = hotkey_trial(s, display, focus.x_window, "F8", width, height)
                s.post_message(MAIN_CLASS, WM_KEYDOWN, VK_ESCAPE)
                s.wait_overlay(False)
                if run > 0:
                    series.append(latency)
    close_window_program(s, program, MAIN_CLASS)
    s.settings_path.unlink()
    rows = [ratio_row(f"F8 (XTEST key event) → overlay's first complete paint, {width}×{height}, 50 top-level "
                      "windows of another program open, the pointer on one: snapping on (the windows recorded and "
                      "the mark painted once that paint is out)", Stat(on), Stat(off), "ms", 1.05,
                      ref_name="the same program with snapping off (alternating):",
                      readme=(f"F8 → overlay's first complete paint with snapping on, {width}×{height}, 50 windows open",
                              "snapping off"))]
    lines = tool_lines(s, b.tool(s, "snap"), "move", b.runs(12, 5), 400)
    scene.end()
    targets = next(int(line.split()[1]) for line in lines if line.startswith("targets "))
    if targets < 50:
        raise RuntimeError(f"the bench saw {targets} windows to snap to, not the scene's 50")
    mark = [float(line.split()[3]) for line in lines if line.startswith("mark run ") and line.split()[2] != "0"]
    frame = [float(line.split()[3]) for line in lines if line.startswith("frame run ") and line.split()[2] != "0"]
    records = [float(line.split()[2]) for line in lines if line.startswith("record ") and line.split()[1] != "0"]
    rows[0].notes.append(f"recording the {targets} windows in process: median {statistics.median(records) / 1000:.2f} ms "
                         f"(max {max(records) / 1000:.2f}), after the first paint")
    rows.append(ratio_row(f"A pointer move from one window to another with the mark ({targets} windows recorded): the "
                          "lookup, the old band off and the new one on, painted at once, in process", Stat(mark),
                          Stat(frame), "µs", 1.3, 1,
                          ref_name="a move without the mark, the rubber band between the same rectangles:",
                          readme=("Pointer move over windows with the mark, 1280×800", "rubber-band move of the same rectangles")))
    return rows


# --------------------------------------------------------------------------------------------
# A long residence: the footprint after a soak of capture cycles against the one after a warm-up


def proc_status(pid: int) -> dict[str, int]:
    values = {}
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        key, _, rest = line.partition(":")
        if key in ("VmRSS", "RssAnon", "VmSwap"):
            values[key] = int(rest.split()[0]) * 1024
    values["anon"] = values.get("RssAnon", 0) + values.get("VmSwap", 0)
    return values


def smaps_anonymous(pid: int) -> dict[tuple[str, str], int]:
    """The anonymous (private, written) KiB of each mapping of a process: {(address range, name): KiB}.
    Unnamed mappings under Wine are its Windows-side memory (heaps, stacks, the DLLs' views)."""
    out: dict[tuple[str, str], int] = {}
    key = None
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        fields = line.split()
        if not fields:
            continue
        if "-" in fields[0] and not fields[0].endswith(":"):
            key = (fields[0], fields[5] if len(fields) > 5 else "[unnamed]")
            out[key] = 0
        elif fields[0] == "Anonymous:" and key:
            out[key] += int(fields[1])
    return out


def smaps_growth(before: dict[tuple[str, str], int], after: dict[tuple[str, str], int], heap: int) -> list[str]:
    """Where anonymous memory grew or shrank between two snapshots, by mapping name (and by range
    for the unnamed ones, which the kernel merges and splits as they grow; the one that holds the
    process heap's start is marked)."""
    def label(address_range: str) -> str:
        low, high = (int(v, 16) for v in address_range.split("-"))
        return address_range + (" (the process heap)" if low <= heap < high else "")
    def by_name(snapshot):
        names: dict[str, int] = {}
        for (_range, name), kib in snapshot.items():
            names[name] = names.get(name, 0) + kib
        return names
    b, a = by_name(before), by_name(after)
    lines = [f"{name} {a.get(name, 0) - b.get(name, 0):+d} KiB" for name in sorted(set(a) | set(b))
             if a.get(name, 0) != b.get(name, 0)]
    changed = [f"{label(r)} {after.get((r, n), 0) - before.get((r, n), 0):+d} KiB"
               for r, n in sorted(set(before) | set(after))
               if n == "[unnamed]" and after.get((r, n), 0) != before.get((r, n), 0)]
    return lines + (["unnamed ranges: " + ", ".join(changed)] if changed else [])


def footprint_sample(b: Bench, s: WineSession, win_pid: int, unix: int) -> dict[str, int]:
    line = tool_lines(s, b.tool(s, "procinfo"), win_pid)[0]
    values = {k: int(v) for k, v in re.findall(r"(\w+)=(-?\d+)", line)}
    values.update(proc_status(unix))
    return values


# The frames of the capture cycles, in turn, from a small selection to nearly the whole screen. The
# warm-up draws each once, so that it copies the largest frame before the soak begins: copying a
# frame larger than any before it reaches heap pages the copies never touched (found when the frames
# of the soak grew beyond the warm-up's: +8 to 12 KiB of the process heap's committed pages became
# resident once, the commit unchanged), which is a high-water mark, not a leak.
SOAK_FRAMES = ((80, 50), (120, 90), (200, 120), (320, 200), (480, 300), (640, 400), (800, 500), (1000, 600),
               (160, 700), (1200, 100))


class SoakDriver:
    """Capture cycles with real X input and nothing else in the loop: the focus to another program's
    window (as a window manager gives it), F8 through XTEST, the overlay's full-screen X window
    mapped, a drag on it, the confirming click, the overlay's window unmapped. Every step is seen
    on X, so a cycle costs what the program takes, not what starting helper processes takes."""

    def __init__(self, s: WineSession, display: xlib.Display, focus_x: int):
        self.s, self.display, self.focus_x = s, display, focus_x
        self.watch = xlib.ScreenWatch(display, damage=False)
        self.overlay: Optional[int] = None
        self.last_frame = (0, 0)

    def close(self) -> None:
        self.watch.close()

    def _wait(self, kind: str, what: str, timeout: float = 10.0) -> int:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for _when, event, (window,) in self.watch.events(deadline - time.monotonic()):
                if event != kind:
                    continue
                if kind == "map" and self.overlay is None and \
                        self.display.window_size(window) == (self.s.screen_width, self.s.screen_height):
                    self.overlay = window
                if window == self.overlay:
                    return window
        raise RuntimeError(f"soak: {what} within {timeout} s")

    def cycle(self, index: int) -> None:
        self.display.focus(self.focus_x)
        self.display.key("F8")
        self._wait("map", "the overlay did not come up on F8")
        width, height = SOAK_FRAMES[index % len(SOAK_FRAMES)]
        x0, y0 = 20 + index // len(SOAK_FRAMES) % 40, 30 + index // len(SOAK_FRAMES) % 50
        x1, y1 = x0 + width, y0 + height
        self.display.move(x0, y0)
        self.display.button(1, True)
        for step in range(1, 6):
            time.sleep(0.002)  # each move its own motion event
            self.display.move(x0 + (x1 - x0) * step // 5, y0 + (y1 - y0) * step // 5)
        self.display.button(1, False)
        self.display.button(1, True)  # the confirming click
        self.display.button(1, False)
        self._wait("unmap", f"the overlay was not hidden by the confirming click of cycle {index}")
        self.last_frame = (x1 - x0, y1 - y0)


SOAK_FIGURES = (
    ("committed", "Private bytes: committed private memory (VirtualQueryEx over the process)", "KiB", 1024),
    ("anon", "Private memory of the Wine process, resident or swapped (RssAnon + VmSwap)", "KiB", 1024),
    ("gditable", "GDI objects: live entries of the process's GDI handle table", "", 1),
    ("windows", "USER objects another process can see: the program's windows", "", 1),
    ("gdi", "GDI objects (GetGuiResources)", "", 1),
    ("user", "USER objects (GetGuiResources)", "", 1),
    ("private", "Private bytes (GetProcessMemoryInfo PrivateUsage)", "KiB", 1024),
    ("handles", "Kernel handles (GetProcessHandleCount)", "", 1),
)


def measure_soak(b: Bench, s: WineSession) -> list[Row]:
    """The footprint idle after start, after ten capture cycles (the first ones make what every
    later one reuses: Wine's caches, and glibc's heap keeps the freed frozen picture's block for the
    next) and after a thousand more."""
    warm_up = len(SOAK_FRAMES)
    cycles = b.runs(1000, 100)
    checkpoint = cycles // 10
    log(f"soak: idle samples, {warm_up} capture cycles to warm up, samples, {cycles} more cycles, samples")
    program = s.start_program()
    focus = s.start_focus_window()
    win_pid = windows_pid(s, MAIN_CLASS)
    unix = unix_pid(s, "Snaprill.exe")
    time.sleep(2)
    idle_maps = smaps_anonymous(unix)

    def samples(count: int = 5) -> list[dict[str, int]]:
        out = []
        for _ in range(count):
            out.append(footprint_sample(b, s, win_pid, unix))
            time.sleep(0.5)
        return out
    idle = samples()
    trend = []
    with xlib.Display(s.display) as display:
        driver = SoakDriver(s, display, focus.x_window)
        try:
            for i in range(warm_up):
                driver.cycle(i)
            time.sleep(1)
            warmed = samples()
            warmed_maps = smaps_anonymous(unix)
            began = time.monotonic()
            for i in range(cycles):
                driver.cycle(warm_up + i)
                if (i + 1) % checkpoint == 0:
                    sample = footprint_sample(b, s, win_pid, unix)
                    trend.append((i + 1, sample))
                    log(f"soak: after {i + 1} cycles: committed {sample['committed'] // 1024} KiB, private memory "
                        f"{sample['anon'] // 1024} KiB, GDI {sample['gditable']}, windows {sample['windows']}")
            cycle_seconds = (time.monotonic() - began) / cycles
        finally:
            driver.close()
    time.sleep(1)
    after = samples()
    after_maps = smaps_anonymous(unix)
    clipboard = s.clipboard_image()
    close_window_program(s, program, MAIN_CLASS)
    if clipboard is None or clipboard.size != driver.last_frame:
        raise RuntimeError(f"soak: the clipboard does not hold the last frame {driver.last_frame}: "
                           f"{clipboard.size if clipboard else None}")

    heap = after[-1].get("heap", 0)
    warming = smaps_growth(idle_maps, warmed_maps, heap)
    growth_by_mapping = smaps_growth(warmed_maps, after_maps, heap)
    unix_heap_only = bool(growth_by_mapping) and all(line.startswith("[heap] ") for line in growth_by_mapping)
    rows = []
    for key, label, unit, scale in SOAK_FIGURES:
        a, w, c = ([v[key] / scale for v in group if key in v] for group in (idle, warmed, after))
        if not a or not c:
            continue
        noise = max(max(x) - min(x) for x in (a, w, c))
        growth = statistics.median(c) - statistics.median(w)
        first = statistics.median(w) - statistics.median(a)
        answered = any(v not in (0, -1) for v in a + w + c)
        u = f" {unit}" if unit else ""
        verdict = "met" if growth <= noise else "NOT met"
        notes = [f"idle after start {Stat(a).text(unit, 0)}; after {warm_up} cycles {Stat(w).text(unit, 0)}; "
                 f"after {warm_up + cycles} cycles {Stat(c).text(unit, 0)}; every {checkpoint} cycles: " +
                 ", ".join(f"{v[key] / scale:.0f}" for _n, v in trend)]
        last_change = 0
        if trend and growth > noise:
            # A leak grows with the count; a page touched once does not.
            last_change = max((n for (n, v), (_p, previous) in zip(trend[1:], trend) if v[key] != previous[key]),
                              default=trend[0][0])
            notes.append(f"the last change came by cycle {last_change} of {cycles}; unchanged after it")
        if not answered:
            verdict = "not reported by Wine"
            notes = ["Wine answers 0"]
        row = Row(f"{label}: after {warm_up} capture cycles vs after {cycles} more",
                  f"after {warm_up + cycles}: {Stat(c).text(unit, 0)}",
                  f"after {warm_up}: {Stat(w).text(unit, 0)}",
                  f"growth {growth:+.0f}{u} over {cycles} cycles (first {warm_up}: {first:+.0f}{u}); "
                  f"noise {noise:.0f}{u}", "equal: no growth beyond noise", verdict, notes)
        if answered:
            row.readme = [f"{label.split(':')[0]}, after {warm_up + cycles:,} captures vs after {warm_up}",
                          f"{statistics.median(c):,.0f}{u}", f"after {warm_up}: {statistics.median(w):,.0f}{u}",
                          f"{growth:+.0f}{u}" + (f" (by cycle {last_change}, then flat" +
                                                 (": glibc's heap, see RESULTS.md" if key == "anon" and unix_heap_only
                                                  else "") + ")" if growth > noise and trend else ""), "equal"]
        rows.append(row)
    rows[0].notes.append(f"{cycles} cycles at {cycle_seconds * 1000:.0f} ms each; the clipboard held the last "
                         f"frame ({driver.last_frame[0]}×{driver.last_frame[1]})")
    rows[0].notes.append(f"the Wine process's anonymous memory, after the {warm_up} warm-up cycles against idle "
                         "after start, by mapping: " + ("; ".join(warming) if warming else "unchanged in every mapping"))
    rows[0].notes.append("the Wine process's anonymous memory, after the soak against after the warm-up, by "
                         "mapping: " + ("; ".join(growth_by_mapping) if growth_by_mapping else
                                        "unchanged in every mapping"))
    return rows


# --------------------------------------------------------------------------------------------
# Idle CPU and wake-ups


def task_counters(pid: int) -> dict[int, tuple[int, int, str]]:
    """{tid: (cpu ticks, context switches, thread name)} of a process."""
    out = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            stat = (task / "stat").read_text()
            status = (task / "status").read_text()
        except OSError:
            continue
        fields = stat.rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])
        switches = sum(int(line.split()[1]) for line in status.splitlines()
                       if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        out[int(task.name)] = (ticks, switches, name)
    return out


def measure_idle(b: Bench, s: WineSession) -> Row:
    seconds = b.runs(60, 15)
    log(f"idle: the program and the minimal program side by side, {seconds} s with nothing happening")
    program = s.start_program()
    minimal = s.wine(b.beside(s, "minimal"), name="idle-minimal")
    wait_until(lambda: s.find_window(MINIMAL_CLASS) is not None, timeout=15)
    time.sleep(5)
    pids = {"program": unix_pid(s, "Snaprill.exe"), "minimal": unix_pid(s, "bench_minimal.exe")}
    server = wineserver_pid(s)
    if server:
        pids["wineserver"] = server
    start = {name: task_counters(pid) for name, pid in pids.items()}
    time.sleep(seconds)
    end = {name: task_counters(pid) for name, pid in pids.items()}
    hz = os.sysconf("SC_CLK_TCK")
    summary = {}
    for name in pids:
        cpu = sum(end[name][t][0] - start[name].get(t, (0, 0, ""))[0] for t in end[name])
        wakes = sum(end[name][t][1] - start[name].get(t, (0, 0, ""))[1] for t in end[name])
        busiest = sorted(((end[name][t][1] - start[name].get(t, (0, 0, ""))[1], end[name][t][2]) for t in end[name]),
                         reverse=True)[:3]
        summary[name] = (cpu * 1000 / hz, wakes, busiest)
    close_window_program(s, program, MAIN_CLASS)
    close_window_program(s, minimal, MINIMAL_CLASS)

    def text(name):
        cpu, wakes, _ = summary[name]
        return f"{cpu:.0f} ms CPU, {wakes} wake-ups"
    ours, ref = summary["program"], summary["minimal"]
    row = Row(f"Idle CPU and wake-ups (context switches, all threads) over {seconds} s",
              text("program"), "minimal program: " + text("minimal"),
              f"{ours[1] - ref[1]:+d} wake-ups vs minimal", "zero timers, no polling",
              "met" if ours[1] <= ref[1] + 2 and ours[0] <= ref[0] + 10 else "NOT met")
    row.readme = [f"Idle CPU / wake-ups over {seconds} s", f"{ours[0]:.0f} ms / {ours[1]}",
                  f"minimal program {ref[0]:.0f} ms / {ref[1]}", f"{ours[1] - ref[1]:+d}", "zero"]
    for name in summary:
        row.notes.append(f"{name}: {text(name)}; busiest threads {summary[name][2]}")
    return row


# --------------------------------------------------------------------------------------------
# Size


def measure_size(b: Bench) -> Row:
    """The file as shipped, byte for byte (it is linked stripped), and what it imports."""
    size = b.exe.stat().st_size
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(b.exe)], capture_output=True, text=True,
                          check=True).stdout
    dlls = sorted({m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)})
    foreign = [d for d in dlls if d not in SYSTEM_DLLS and not d.startswith("api-ms-win-")]
    ok = size <= 256 * 1024 and not foreign
    row = Row(f"Size of {b.exe.name} as shipped ({b.exe})", f"{size / 1024:.1f} KiB ({size:,} bytes)",
              "imports: " + ", ".join(dlls), "", "≤ 256 KiB, only system DLLs",
              "met" if ok else "NOT met" + (f" (imports {foreign})" if foreign else ""))
    shown = b.exe.relative_to(ROOT) if b.exe.is_relative_to(ROOT) else b.exe
    row.readme = [f"`{shown}` as shipped", f"{size / 1024:.1f} KiB ({size:,} bytes)" +
                  (", system DLLs only" if not foreign else f", imports {foreign}"), "—", "—", "≤ 256 KiB"]
    return row


# --------------------------------------------------------------------------------------------
# Output


def table(rows: list[Row]) -> str:
    lines = ["| Figure | Snaprill: median (min–max, n) | Reference in the same run | Ratio / growth | Target | Verdict |",
             "|---|---|---|---|---|---|"]
    for r in rows:
        lines.append(f"| {r.figure} | {r.measured} | {r.reference} | {r.ratio} | {r.target} | {r.verdict} |")
    notes = [f"- {r.figure}: {n}" for r in rows for n in r.notes]
    return "\n".join(lines) + ("\n\nNotes:\n" + "\n".join(notes) if notes else "") + "\n"


# --------------------------------------------------------------------------------------------
# The figures written into the tree: bench/RESULTS.md and the README's table, naming the commit

BEGIN_MARK = "<!-- bench/run --write: begin -->"
END_MARK = "<!-- bench/run --write: end -->"
WRITTEN_FILES = ("README.md", "bench/RESULTS.md")


def git(*args: str) -> str:
    return subprocess.run(["git", *args], cwd=ROOT, capture_output=True, text=True, check=True).stdout.strip()


def tree_changes() -> list[str]:
    """Tracked files that differ from the commit, other than the two this run writes."""
    lines = git("status", "--porcelain", "--untracked-files=no").splitlines()
    return [line for line in lines if line[3:] not in WRITTEN_FILES]


class LoadWatch:
    """The one-minute load average through the run, sampled every few seconds."""

    def __init__(self):
        self.samples = [os.getloadavg()[0]]
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self) -> None:
        while not self.stop.wait(5):
            self.samples.append(os.getloadavg()[0])

    def end(self) -> str:
        self.stop.set()
        self.thread.join()
        return (f"one-minute load average {min(self.samples):.1f}–{max(self.samples):.1f} during the run "
                f"({self.samples[0]:.1f} at its start, {self.samples[-1]:.1f} at its end) on {os.cpu_count()} cores")


def run_description(commit: str, began: float, ended: float, load: str, subject: bool) -> str:
    title = git("log", "-1", "--format=%s", commit)
    date = git("log", "-1", "--format=%cd", "--date=format-local:%Y-%m-%d %H:%M UTC", commit)
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip() or "Wine"
    when = time.strftime("%Y-%m-%d %H:%M", time.gmtime(began)) + "–" + time.strftime("%H:%M UTC", time.gmtime(ended))
    named = f"commit {commit} (\"{title}\", {date})" if subject else f"commit {commit} ({date})"
    return (f"Measured with one full `bench/run --write` on {named}, {when}, under {wine} on Xvfb "
            f"(1280×800×24, and 3840×2160×24 for the large hotkey and rubber-band cases) and, for every "
            f"monitor, Xorg's dummy driver with two 3840×2160 outputs side by side; {load}.")


def readme_table(rows: list[Row]) -> str:
    lines = ["| Figure | Snaprill | Reference | Ratio | Target |", "|---|---|---|---|---|"]
    lines += ["| " + " | ".join(r.readme) + " |" for r in rows if r.readme]
    return "\n".join(lines) + "\n"


def replace_marked(path: Path, text: str) -> None:
    content = path.read_text()
    begin, end = content.find(BEGIN_MARK), content.find(END_MARK)
    if begin < 0 or end < begin:
        raise SystemExit(f"bench: {path} has no {BEGIN_MARK} ... {END_MARK} part to write")
    path.write_text(content[:begin + len(BEGIN_MARK)] + "\n" + text + content[end:])


def write_figures(rows: list[Row], describe: Callable[[bool], str]) -> None:
    replace_marked(ROOT / "bench" / "RESULTS.md", describe(True) + "\n\n" + table(rows))
    replace_marked(ROOT / "README.md", describe(False) + "\n\n" + readme_table(rows))
    log(f"wrote {' and '.join(WRITTEN_FILES)}: commit them together")


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "windows"))
    parser.add_argument("--results", help="also write the table as Markdown to this file")
    parser.add_argument("--quick", action="store_true", help="fewer repetitions (a smoke run, not for figures)")
    parser.add_argument("--other-build", help="another build of the program to time beside it at start-up "
                        "(for a before/after comparison)")
    parser.add_argument("--only", default="", help="comma-separated: size,start,hotkey,showings,snap,magnifier,"
                        "outline,clipboard,soak,idle; "
                        "showing (the showing call by call, traced build; only when named)")
    parser.add_argument("--write", action="store_true", help="write the figures into bench/RESULTS.md and the "
                        "README's table, naming the commit (a full run of a freshly built, unchanged tree only)")
    args = parser.parse_args(argv)
    commit = ""
    if args.write:
        if args.quick or args.only or args.other_build or os.environ.get("BENCH_SKIP_BUILD") == "1" or \
                os.environ.get("SNAPRILL_EXE") or os.environ.get("BENCH_BUILD"):
            raise SystemExit("bench: --write takes a full run of the tree's own build: no --quick, --only, "
                             "--other-build, BENCH_SKIP_BUILD, SNAPRILL_EXE or BENCH_BUILD")
        changes = tree_changes()
        if changes:
            raise SystemExit("bench: --write needs the tree as committed (the figures name the commit); changed: "
                             + ", ".join(changes))
        commit = git("rev-parse", "--short", "HEAD")
    exe = Path(os.environ.get("SNAPRILL_EXE") or ROOT / "dist" / "Snaprill.exe")
    b = Bench(Path(args.build), exe, args.quick, Path(args.other_build) if args.other_build else None)
    only = {n for n in args.only.split(",") if n}
    wanted = lambda name: not only or name in only  # noqa: E731

    rows: list[Row] = []
    started = time.monotonic()
    began = time.time()
    load = LoadWatch()
    if wanted("size"):
        rows.append(measure_size(b))
    if any(wanted(n) for n in ("start", "hotkey", "showings", "snap", "magnifier", "showing", "clipboard", "outline",
                               "soak", "footprint", "idle")):
        with b.session() as s:
            if wanted("start"):
                rows.extend(measure_start(b, s))
            if wanted("hotkey"):
                rows.append(measure_hotkey(b, s))
                with b.session("3840x2160x24") as large:
                    rows.append(measure_hotkey(b, large))
                with two_monitor_session(b) as wide:
                    rows.append(measure_hotkey(b, wide, target=1.0, every_monitor=True))
            if wanted("showings"):
                with b.session("3840x2160x24") as large:
                    rows.append(measure_showings(b, large))
            if wanted("snap"):
                with b.session() as quiet:
                    rows.extend(measure_snap(b, quiet))
            if "showing" in only:
                with b.session("3840x2160x24") as large:
                    measure_showing_stages(b, large, b.runs(12, 4))
            if wanted("clipboard"):
                rows.extend(measure_confirm(b, s))
                rows.extend(measure_paste(b, s))
            if wanted("outline"):
                with b.session("3840x2160x24") as large:
                    rows.extend(measure_outline(b, s, large))
            if wanted("magnifier"):
                rows.append(measure_magnifier_hotkey(b, s))
                with b.session("3840x2160x24") as large, two_monitor_session(b) as wide:
                    rows.append(measure_magnifier_hotkey(b, large))
                    rows.extend(measure_magnifier_move(b, [s, large, wide]))
            if wanted("soak") or wanted("footprint"):
                rows.extend(measure_soak(b, s))
            if wanted("idle"):
                rows.append(measure_idle(b, s))
    text = table(rows)
    load_text = load.end()
    print()
    print(text)
    log(f"done in {time.monotonic() - started:.0f} s; {load_text}")
    if args.results:
        Path(args.results).write_text(text)
    if args.write:
        if git("rev-parse", "--short", "HEAD") != commit or tree_changes():
            raise SystemExit("bench: the tree changed during the run; nothing written")
        ended = time.time()
        write_figures(rows, lambda subject: run_description(commit, began, ended, load_text, subject))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
