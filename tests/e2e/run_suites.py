#!/usr/bin/env python3
"""Runs the end-to-end suites side by side: every test class in a process of its own (each class
already has its own X display and Wine prefix), as many at a time as there are cores to run on.
A class of many tests is split into parts of at most --per-process tests, each part a process with
its own session, so that no long class is left running alone at the end. A class that sets
RUNS_ALONE (one that keeps every core busy on purpose) runs once all the others have ended, so
that its load never starves a test that did not ask for it.

    run_suites.py [--workers N] [--per-process N] [--logs FOLDER] [--program NAME=EXE ...]
                  [PATTERN | TEST_NAME ...]

PATTERN is a file pattern (test_*.py by default); TEST_NAME is what unittest takes on its command
line (test_about_box.AboutBox, or test_about_box.AboutBox.test_x), to run only those tests.
--program runs every test on each program given (the GCC and the clang build, say), all in one
pool of workers; each program's logs go to FOLDER/NAME/ and its screenshots to NAME/ inside the
screenshot folder. Without it the tests run on $SNAPRILL_EXE (the harness's default program).

A process's whole output goes to FOLDER/<module.Class>.log (default build/e2e-logs) and is printed
in one piece when it fails, so that parallel logs never interleave; one that passes prints one
line. Fails when nothing was found: unittest before Python 3.12 reports success for a discovery
that found nothing, so a renamed folder or a broken pattern would otherwise pass as green.

Environment:
    SNAPRILL_E2E_WORKERS   how many processes run at once (default: the cores this process may use)
    SNAPRILL_SCREENSHOTS   the screenshot folder (default build/e2e-screenshots)
"""

from __future__ import annotations

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import threading
import time
import unittest
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
DEFAULT_LOGS = ROOT / "build" / "e2e-logs"
DEFAULT_SCREENSHOTS = ROOT / "build" / "e2e-screenshots"
DURATIONS_FILE = "durations.json"


@dataclass
class Program:
    """A build of the program the tests run on; name "" for the one the environment names."""
    name: str
    exe: str = ""

    def environment(self) -> dict[str, str]:
        env = dict(os.environ)
        if self.name:
            env["SNAPRILL_EXE"] = self.exe
            screenshots = Path(os.environ.get("SNAPRILL_SCREENSHOTS") or DEFAULT_SCREENSHOTS)
            env["SNAPRILL_SCREENSHOTS"] = str(screenshots / self.name)
        return env


@dataclass
class Unit:
    """Tests of one class that one worker process runs, in one session of the class."""
    name: str                      # module.Class, and which part of it
    tests: list[str]               # the full test ids, in the order unittest runs them
    program: Program = field(default_factory=lambda: Program(""))
    alone: bool = False            # runs beside no class but the other parts and programs of its own
    seconds: float = 0.0
    ran: int = 0
    passed: bool = False
    summary: str = ""
    log: Path = field(default_factory=Path)

    @property
    def key(self) -> str:
        """The unit's name with its program's: its log's path below the log folder."""
        return f"{self.program.name}/{self.name}" if self.program.name else self.name

    def command(self) -> list[str]:
        return [sys.executable, "-m", "unittest", "-v", *self.tests]


def default_workers() -> int:
    setting = os.environ.get("SNAPRILL_E2E_WORKERS", "")
    if setting:
        return max(1, int(setting))
    # The cores this process may run on: `taskset -c 0,1` gives two, whatever the machine has.
    return max(1, len(os.sched_getaffinity(0)))


def _tests(suite: unittest.TestSuite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from _tests(item)
        else:
            yield item


def split(cls: str, tests: list[str], per_process: int, alone: bool = False) -> list[Unit]:
    """A class's tests in as few parts of at most per_process tests as can be, of even sizes."""
    parts = max(1, -(-len(tests) // per_process))
    if parts == 1:
        return [Unit(cls, tests, alone=alone)]
    size, extra = divmod(len(tests), parts)
    units, start = [], 0
    for i in range(parts):
        end = start + size + (1 if i < extra else 0)
        units.append(Unit(f"{cls}-{i + 1}of{parts}", tests[start:end], alone=alone))
        start = end
    return units


def collect(selectors: list[str], per_process: int) -> tuple[list[Unit], list[str]]:
    """The units to run and the loader's errors (an import that failed, a name that is not there)."""
    loader = unittest.TestLoader()
    sys.path.insert(0, str(HERE))
    patterns = [s for s in selectors if s.endswith(".py") or "*" in s] or ([] if selectors else ["test_*.py"])
    names = [s for s in selectors if s not in patterns]
    whole: dict[str, list[str]] = {}
    alone: set[str] = set()

    def add(into: dict[str, list[str]], test: unittest.TestCase) -> None:
        cls = test.id().rsplit(".", 1)[0]
        into.setdefault(cls, []).append(test.id())
        if getattr(type(test), "RUNS_ALONE", False):
            alone.add(cls)
    for pattern in patterns:
        for test in _tests(loader.discover(str(HERE), pattern=pattern, top_level_dir=str(HERE))):
            add(whole, test)
    named: dict[str, list[str]] = {}
    for name in names:
        try:
            tests = list(_tests(loader.loadTestsFromName(name)))
        except (ImportError, AttributeError) as error:
            loader.errors.append(f"{name}: {error}")
            continue
        for test in tests:
            add(named, test)
    errors = list(loader.errors)
    # Discovery reports a module that fails to import as a test of its own; run_suites counts that as an error.
    for cls in [c for c in whole if c.startswith("unittest.loader.")]:
        errors.append(f"{cls}: {whole.pop(cls)}")
    for cls, tests in named.items():
        whole.setdefault(cls, []).extend(tests)
    units = []
    for cls, tests in whole.items():
        units += split(cls, sorted(set(tests)), per_process, cls in alone)
    return units, errors


def _durations(logs: Path) -> dict[str, float]:
    try:
        return json.loads((logs / DURATIONS_FILE).read_text())
    except (OSError, ValueError):
        return {}


class Runner:
    def __init__(self, units: list[Unit], workers: int, logs: Path):
        self.units = units
        self.workers = workers
        self.logs = logs
        self.print_lock = threading.Lock()
        self.children: set[subprocess.Popen] = set()
        self.children_lock = threading.Lock()
        self.stopping = False

    def run_unit(self, unit: Unit) -> Unit:
        if self.stopping:
            unit.summary = "not run (stopped)"
            return unit
        unit.log = self.logs / f"{unit.key}.log"
        unit.log.parent.mkdir(parents=True, exist_ok=True)
        start = time.monotonic()
        with open(unit.log, "wb") as log:
            # Its own session: Ctrl+C in the terminal reaches the runner, which ends each class by PID.
            process = subprocess.Popen(unit.command(), cwd=str(HERE), stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True,
                                       env=unit.program.environment())
            with self.children_lock:
                self.children.add(process)
            code = process.wait()
            with self.children_lock:
                self.children.discard(process)
        unit.seconds = time.monotonic() - start
        text = unit.log.read_text(encoding="utf-8", errors="replace")
        ran = re.findall(r"^Ran (\d+) tests? in ", text, re.MULTILINE)
        unit.ran = int(ran[-1]) if ran else 0
        unit.passed = code == 0 and unit.ran == len(unit.tests)
        last = [line for line in text.splitlines() if line.startswith(("OK", "FAILED"))]
        unit.summary = last[-1] if last else f"exit code {code}"
        if unit.ran != len(unit.tests):
            unit.summary += f"; ran {unit.ran} of {len(unit.tests)} tests"
        with self.print_lock:
            status = "ok  " if unit.passed else "FAIL"
            print(f"{status} {unit.key:<50} {unit.ran:>3} tests {unit.seconds:6.1f} s  {unit.summary}", flush=True)
            if not unit.passed:
                print(f"---- {unit.key}: the whole log ({unit.log}) " + "-" * 20)
                print(text.rstrip())
                print(f"---- end of {unit.key} " + "-" * 40, flush=True)
        return unit

    def stop(self) -> None:
        """Ends every running class by its PID (SIGTERM: the harness ends its own sessions on it)."""
        self.stopping = True
        with self.children_lock:
            children = list(self.children)
        for child in children:
            if child.poll() is None:
                child.terminate()
        for child in children:
            try:
                child.wait(timeout=30)
            except subprocess.TimeoutExpired:
                child.kill()

    def run(self) -> list[Unit]:
        known = _durations(self.logs)
        # The longest first (by the last run's times, else by the number of tests), so that no long
        # class starts last while the other workers idle.
        order = sorted(self.units, key=lambda u: (known.get(u.key, 0.0), len(u.tests)), reverse=True)
        done = []
        for batch in ([u for u in order if not u.alone], [u for u in order if u.alone]):
            with ThreadPoolExecutor(max_workers=self.workers) as pool:
                try:
                    done += pool.map(self.run_unit, batch)
                except BaseException:
                    self.stop()
                    raise
        known.update({u.key: round(u.seconds, 1) for u in done if u.ran})
        (self.logs / DURATIONS_FILE).write_text(json.dumps(known, indent=1, sort_keys=True) + "\n")
        return done


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Runs the end-to-end test classes side by side")
    parser.add_argument("--workers", type=int, default=None, help="classes at once (default: the usable cores)")
    parser.add_argument("--per-process", type=int, default=3,
                        help="most tests of one class in one process (default 3)")
    parser.add_argument("--logs", type=Path, default=DEFAULT_LOGS, help="folder for each class's log")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=EXE",
                        help="run the tests on this build too (repeatable)")
    parser.add_argument("selectors", nargs="*", help="file patterns (test_*.py) or unittest test names")
    args = parser.parse_args(argv)

    programs = []
    for given in args.program:
        name, _, exe = given.partition("=")
        if not name or not exe or not Path(exe).is_file():
            parser.error(f"--program {given}: give NAME=EXE of a built program")
        programs.append(Program(name, str(Path(exe).resolve())))
    units, errors = collect(args.selectors, max(1, args.per_process))
    if programs:
        units = [Unit(u.name, u.tests, program, alone=u.alone) for program in programs for u in units]
    if errors:
        for error in errors:
            print(error, file=sys.stderr)
        return 1
    if not units:
        print(f"run_suites.py: no end-to-end test found for {args.selectors or ['test_*.py']} in {HERE}",
              file=sys.stderr)
        return 5
    workers = max(1, args.workers or default_workers())
    args.logs.mkdir(parents=True, exist_ok=True)
    for old in args.logs.glob("**/*.log"):
        old.unlink()
    total = sum(len(u.tests) for u in units)
    print(f"run_suites.py: {total} tests in {len(units)} processes, {workers} at a time; logs in {args.logs}",
          flush=True)

    runner = Runner(units, workers, args.logs)

    def terminate(signum, _frame):
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, terminate)
    signal.signal(signal.SIGHUP, terminate)

    start = time.monotonic()
    done = runner.run()
    failed = [u for u in done if not u.passed]
    ran = sum(u.ran for u in done)
    print(f"\nrun_suites.py: {ran} of {total} tests in {len(done)} processes, {time.monotonic() - start:.0f} s "
          f"with {workers} workers: " + ("all passed" if not failed else f"{len(failed)} processes FAILED"))
    for unit in failed:
        print(f"  FAILED {unit.key}: {unit.summary} (log: {unit.log})")
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
