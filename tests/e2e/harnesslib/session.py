"""The display and the Wine session: a private X server (Xvfb, or Xorg with the dummy driver where
the mode or the monitors must change), a throwaway WINEPREFIX copied from a cached pristine one,
the session's processes and registry, and the teardown that ends them all by PID."""

from __future__ import annotations

import atexit
import contextlib
import fcntl
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from pathlib import Path
from typing import Optional, Sequence, Union

from .basics import ROOT, HarnessError
from .images import Clipboard
from .probe import FocusProbe, ProbeClient, find_probe
from .processes import (BackgroundProcess, _death_signal_hook, _end_process, _pid_alive,
                        _pids_with_environment, _read_line, keep_address_layout_fixed)
from .program import DEFAULT_INSTALL_FOLDER, DIST_EXE, ProgramControl
from .xinput import XInput

# The dummy Xorg server's configuration, and the outputs it offers (the first is the primary).
XORG_DUMMY_CONFIG = Path(__file__).resolve().parents[1] / "xorg-dummy.conf"
DUMMY_OUTPUTS = ("DUMMY0", "DUMMY1", "DUMMY2", "DUMMY3")
# Modes the dummy server does not know by itself, made with `xrandr --newmode` when first asked for
# (the dummy driver takes any timing within the configuration's ranges).
DUMMY_EXTRA_MODES = {"960x1060": "80.00 960 1000 1100 1200 1060 1063 1070 1100"}

SESSION_MARKER = "SNAPRILL_E2E_SESSION"
SESSION_DIR_PREFIX = "snaprill-e2e-"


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


class WineSession(ProgramControl, ProbeClient, XInput, Clipboard):
    """One X display, one throwaway WINEPREFIX, and everything started in them.

    The display is Xvfb (server="xvfb"), which keeps its start mode, or Xorg with the dummy video
    driver (server="dummy"), whose mode and monitors change through xrandr while programs run.
    Use as a context manager (or call start() and close()); close() is safe to call more than once.

    Here: the session's lifetime, its set-up, paths, processes, the display's mode and monitors and
    the registry. What a test drives comes in from the parts: ProgramControl (program.py), ProbeClient
    (probe.py), XInput (xinput.py) and Clipboard (images.py)."""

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
        self._log_paths: dict[int, Path] = {}
        self._clipboard_owner: Optional[subprocess.Popen] = None
        self._keeper: Optional[subprocess.Popen] = None
        self._log_counter = 0
        self._started = False
        self._closed = False
        self._copy_seconds: Optional[float] = None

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
        keep_address_layout_fixed()
        _remove_stale_sessions(self.tmp_root)
        self.session_dir = Path(tempfile.mkdtemp(prefix=SESSION_DIR_PREFIX, dir=self.tmp_root))
        (self.session_dir / "owner.pid").write_text(str(os.getpid()))
        (self.session_dir / "logs").mkdir()
        (self.session_dir / "tmp").mkdir()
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
                self._warm_up()
        except BaseException:
            self.close()
            raise
        return self

    def _warm_up(self) -> None:
        """The session's first GUI process starts Wine's desktop process; it ends once that is up."""
        started = time.monotonic()
        probe = self.popen(self._probe_args(["find", "SnaprillWarmUp"]), name="warm-up")
        try:
            probe.wait(timeout=60)
        except subprocess.TimeoutExpired:
            # What each process waits in, read while the probe still waits, tells what it waits for.
            states = self._process_states()
            _end_process(probe, grace=0.5)
            copy = f" after a prefix copy of {self._copy_seconds:.1f} s" if self._copy_seconds is not None else ""
            raise HarnessError(f"the session's first GUI process (probe.exe find) did not end within "
                               f"{time.monotonic() - started:.0f} s{copy}; the session's processes then: "
                               f"{states}") from None
        finally:
            with contextlib.suppress(ValueError):
                self._processes.remove(probe)

    def _process_states(self) -> str:
        """Each process of the session with its state (R running, S sleeping, D waiting on the disk)
        and the kernel function it waits in."""
        states = []
        for pid in sorted(_pids_with_environment(SESSION_MARKER, str(self.session_dir))):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    argv = [a.decode("utf-8", "replace") for a in f.read().split(b"\0") if a]
                with open(f"/proc/{pid}/stat", "rb") as f:
                    state = f.read().rsplit(b")", 1)[1].split()[0].decode()
                with open(f"/proc/{pid}/wchan") as f:
                    wchan = f.read().strip()
            except OSError:
                continue
            name = " ".join(Path(a.replace("\\", "/")).name for a in argv[:2])
            states.append(f"{pid} {name} {state} {wchan or '-'}")
        return "; ".join(states) or "none"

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
            # Debian's Wine keeps the server's socket in the folder of TMPDIR that the prefix's file
            # "wineserver" names; the session's own TMPDIR keeps that folder its own.
            "TMPDIR": str(self.session_dir / "tmp"),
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
        started = time.monotonic()
        try:
            _copy_prefix(pristine, self.prefix)
        except OSError as error:
            raise HarnessError(f"copying the pristine prefix failed: {error}") from None
        self._copy_seconds = time.monotonic() - started
        (self.prefix / ".snaprill-complete").unlink(missing_ok=True)
        # The copy names the pristine prefix's server folder, which Wine looks for in TMPDIR: made in
        # the session's own TMPDIR before any Wine process starts, it is the session's alone. (Left
        # to Wine, each of two processes starting at once would make a folder and a server of its own.)
        server_file = self.prefix / "wineserver"
        if server_file.exists():
            (self.session_dir / "tmp" / server_file.read_text().strip()).mkdir(mode=0o700)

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
        # The server folder of the prefix being made lies beside it, so that a cached prefix made by
        # one session leaves nothing in that session's own TMPDIR.
        env["TMPDIR"] = str(prefix.parent / "tmp")
        (prefix.parent / "tmp").mkdir(exist_ok=True)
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
        if log:
            self._log_paths[process.pid] = Path(log.name)
        return process

    def output_of(self, process: subprocess.Popen, last: int = 2000) -> str:
        """The end of what a process started by popen() wrote to its log ("" when it had none)."""
        path = self._log_paths.get(process.pid)
        try:
            return path.read_bytes()[-last:].decode("utf-8", "replace").strip() if path else ""
        except OSError:
            return ""

    def x_server_running(self) -> bool:
        """Whether the session's own X server is still there (a program loses its display without it)."""
        return self.x_server is not None and self.x_server.poll() is None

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

    def place_monitor(self, width: int, height: int, x: int, y: int, output: int = 1) -> None:
        """Switches on another output (DUMMY1 to DUMMY3) with its top-left at x, y of the X screen,
        which need not touch another monitor: a gap between monitors. The X screen grows to the
        bounding rectangle of every output."""
        self._require_dummy("another monitor")
        name = DUMMY_OUTPUTS[output]
        mode = f"{width}x{height}"
        if mode in DUMMY_EXTRA_MODES:
            # Made once per server; a second --newmode of the same name fails harmlessly.
            subprocess.run(["xrandr", "--display", self.display, "--newmode", mode, *DUMMY_EXTRA_MODES[mode].split()],
                           capture_output=True, timeout=30)
        subprocess.run(["xrandr", "--display", self.display, "--addmode", name, mode], capture_output=True,
                       timeout=30)
        self._xrandr("--output", name, "--mode", mode, "--pos", f"{x}x{y}")
        self._settle_monitors()

    def _settle_monitors(self) -> None:
        # Wine 8 sees a second output only once a client has asked the server for its monitor list
        # (RandR 1.5); until then it keeps reporting one monitor, however long it waits.
        self._xrandr("--listmonitors")

    def remove_monitor(self, output: int = 1) -> None:
        self._require_dummy("a second monitor")
        self._xrandr("--output", DUMMY_OUTPUTS[output], "--off")
        self._settle_monitors()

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
            raise HarnessError(f"reg add {key} {value} failed (exit code {result.returncode}): "
                               f"{result.stderr.decode('utf-8', 'replace').strip()[-500:]}")

    def reg_delete(self, key: str, value: str) -> bool:
        return self.run_wine("reg", "delete", key, "/v", value, "/f").returncode == 0


# The prefix's system libraries (nearly all of its 700 MB), which Wine only reads once the prefix is
# set up: a session's copy links them instead of copying, so that thirty sessions starting at once
# do not write 20 GB. Everything else is copied, the registry files above all: Wine's server
# writes a registry file with more than one link in place, which would reach every copy.
_LINKED_FOLDERS = (Path("drive_c", "windows", "system32"), Path("drive_c", "windows", "winsxs"))


def _copy_prefix(pristine: Path, target: Path) -> None:
    def copy(source: str, destination: str) -> None:
        relative = Path(source).relative_to(pristine)
        if any(folder in relative.parents for folder in _LINKED_FOLDERS):
            os.link(source, destination)
        else:
            shutil.copy2(source, destination)
    shutil.copytree(pristine, target, symlinks=True, copy_function=copy)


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
