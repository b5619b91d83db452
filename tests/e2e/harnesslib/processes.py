"""Unix processes of a session: started so that they die with the harness, watched line by line,
ended by their PID (never by name)."""

from __future__ import annotations

import contextlib
import ctypes
import os
import re
import select
import signal
import subprocess
import threading
import time
from typing import Optional

from .basics import HarnessError


def _load_libc_call(name: str):
    try:
        return getattr(ctypes.CDLL(None, use_errno=True), name)
    except (OSError, AttributeError):
        return None


# Looked up once here: the child between fork and exec must not load libraries.
_PRCTL = _load_libc_call("prctl")
_PERSONALITY = _load_libc_call("personality")
_ADDR_NO_RANDOMIZE = 0x0040000
_QUERY_PERSONALITY = 0xFFFFFFFF


def keep_address_layout_fixed() -> None:
    """Every process the harness starts from now on gets the address layout of its executable
    without the kernel's randomisation.

    Debian's Wine runs without Wine's preloader, which would reserve Wine's fixed addresses before
    anything else is mapped. The kernel places a non-PIE program's heap anywhere in the gigabyte
    after its image, which for wine64 (at 0x7d000000) covers the page every Wine process maps at
    0x7ffe0000 (the shared user data). A process whose heap starts there ends at once with exit
    code 1 ("failed to map the shared user data: c0000018") before any of its own code runs: a
    probe that seemed to answer "no", a reg.exe that failed, a program that ended at its start.
    Without the randomisation the heap follows wine64's image, far below that page."""
    if _PERSONALITY is None:
        raise HarnessError("personality() is not available: Wine's processes would start at random addresses")
    current = _PERSONALITY(ctypes.c_ulong(_QUERY_PERSONALITY))
    if current == -1 or _PERSONALITY(ctypes.c_ulong(current | _ADDR_NO_RANDOMIZE)) == -1:
        raise HarnessError(f"personality(ADDR_NO_RANDOMIZE) failed: {os.strerror(ctypes.get_errno())}")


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
