#!/usr/bin/env python3
"""Runs a Windows-side test executable through Wine (CTest's emulator for the cross builds), passing
its output and exit code on.

A test process that has printed GoogleTest's last result line but does not end is reported
within seconds, with what each of its threads and each process of the Wine session waits in,
instead of sitting out CTest's timeout and leaving no trace of its cause. It still fails.
"""
import os
import subprocess
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from harnesslib.processes import _pids_with_environment  # noqa: E402

# A test process ends well within a second of its last line; the margin is for a loaded machine.
EXIT_GRACE_SECONDS = float(os.environ.get("RUN_IN_WINE_EXIT_GRACE", "30"))
LAST_LINES = ("[  PASSED  ]", "[  FAILED  ]")


def kernel_view(pid: int, task: str = "") -> str:
    """State, the kernel function waited in and the system call (number first) of a process or thread."""
    base = Path(f"/proc/{pid}") / (f"task/{task}" if task else "")
    try:
        comm = (base / "comm").read_text().strip()
        state = (base / "stat").read_bytes().rsplit(b")", 1)[1].split()[0].decode()
        wchan = (base / "wchan").read_text().strip() or "-"
        syscall = (base / "syscall").read_text().split()[0]
    except (OSError, IndexError):
        return f"{task or pid} gone"
    return f"{task or pid} {comm} {state} {wchan} syscall {syscall}"


def report_hang(process: subprocess.Popen) -> None:
    lines = [f"run_in_wine: the test process did not end within {EXIT_GRACE_SECONDS:g} s of its last result line",
             "its threads:"]
    try:
        tasks = sorted(os.listdir(f"/proc/{process.pid}/task"), key=int)
    except OSError:
        tasks = []
    lines += ["  " + kernel_view(process.pid, task) for task in tasks]
    prefix = os.environ.get("WINEPREFIX")
    if prefix:
        lines.append("the Wine session's processes:")
        lines += ["  " + kernel_view(pid) for pid in sorted(_pids_with_environment("WINEPREFIX", prefix))]
    print("\n".join(lines), file=sys.stderr, flush=True)


def main() -> int:
    process = subprocess.Popen(["wine", *sys.argv[1:]], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    finished = threading.Event()

    def forward() -> None:
        for raw in iter(process.stdout.readline, b""):
            sys.stdout.buffer.write(raw)
            sys.stdout.buffer.flush()
            if raw.lstrip().startswith(tuple(line.encode() for line in LAST_LINES)):
                finished.set()

    reader = threading.Thread(target=forward, daemon=True)
    reader.start()
    while not finished.is_set() and process.poll() is None:
        finished.wait(0.2)
    try:
        code = process.wait(timeout=EXIT_GRACE_SECONDS)
    except subprocess.TimeoutExpired:
        report_hang(process)
        process.kill()
        process.wait()
        return 124
    # A Wine system process started by this one may hold the pipe open after it ended.
    reader.join(timeout=5)
    return code


if __name__ == "__main__":
    sys.exit(main())
