"""The start on a loaded machine, as when the program starts with Windows: every core this test may
use is kept busy by a loop that stops by itself, and the program, started meanwhile, comes up all
the same: its icon in the tray, its main thread answering, the capture hotkey held and working."""

import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import WineSession, wait_until  # noqa: E402

# Long enough to cover every start below, short enough to be harmless if it were left behind.
BUSY_SECONDS = 90
BUSY_LOOP = "import sys, time\nend = time.monotonic() + float(sys.argv[1])\nwhile time.monotonic() < end:\n    pass\n"
STARTS = 3


def cpu_seconds(pid):
    """User and system time a process has used (from /proc/PID/stat, in clock ticks)."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class StartUnderLoad(unittest.TestCase):
    # Its loops take every core: run_suites.py runs it after the other classes, so that the load it
    # asks for stretches no other test's waits.
    RUNS_ALONE = True

    def setUp(self):
        self.session = WineSession().start()
        self.session.install()
        self.session.start_focus_window()
        self.loops = []

    def tearDown(self):
        for loop in self.loops:
            loop.kill()
            loop.wait()
        self.session.close()

    def keep_every_core_busy(self):
        cores = len(os.sched_getaffinity(0))
        self.loops = [subprocess.Popen([sys.executable, "-c", BUSY_LOOP, str(BUSY_SECONDS)]) for _ in range(cores)]
        # The load is there before the program starts: every loop has been running on a core.
        wait_until(lambda: all(cpu_seconds(loop.pid) >= 0.2 for loop in self.loops), timeout=30,
                   message="the busy loops did not get going")

    def assert_still_loaded(self):
        self.assertTrue(all(loop.poll() is None for loop in self.loops), "a busy loop ended before the check")

    def assert_icon_shown(self):
        """The tray's first cell shows a picture, not the bare tray."""
        s = self.session
        x, y = s.tray_icon_position()
        half = s.scaled(20) // 2
        cell = s.screenshot().crop(x - half, y - half, x + half, y + half)
        colours = {cell.pixel(i, j) for i in range(cell.width) for j in range(cell.height)}
        self.assertGreater(len(colours), 8, "the tray's first cell shows no picture")

    def test_the_icon_and_the_hotkey_come_up_while_every_core_is_busy(self):
        s = self.session
        self.keep_every_core_busy()
        for start in range(STARTS):
            with self.subTest(start=start):
                begun = time.monotonic()
                # Ready: the main window, the icon in the tray, an answer from the main thread and F8 held.
                s.start_program(timeout=60)
                self.assert_still_loaded()
                self.assert_icon_shown()
                s.press_in_other_program("F8")
                s.wait_overlay(True, timeout=30)
                s.press_in_overlay("Escape")
                s.wait_overlay(False, timeout=30)
                self.assert_still_loaded()
                print(f"start {start}: ready and captured in {time.monotonic() - begun:.1f} s under load",
                      file=sys.stderr)
                self.assertEqual(s.close_program(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
