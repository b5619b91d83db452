"""Resilience of the real program under Wine + Xvfb: many captures in a row, a clipboard that
another program keeps opening, a storm of pointer moves during one drag, other screen sizes, and
hand-edited "Setting.ini" files of every kind."""

import contextlib
import random
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import MAIN_CLASS, WineSession, wait_until  # noqa: E402

ERROR_BOX = ("#32770", "Snaprill")


def perimeter(left, top, right, bottom):
    """The pixels of a frame between two corners, both inclusive."""
    pixels = set()
    for x in range(left, right + 1):
        pixels |= {(x, top), (x, bottom)}
    for y in range(top, bottom + 1):
        pixels |= {(left, y), (right, y)}
    return pixels


def changed_pixels(before, after):
    """Every pixel that differs between two screenshots of the same size."""
    changed = set()
    for y in range(before.height):
        a, b = before.row(y), after.row(y)
        if a == b:
            continue
        for x in range(before.width):
            if a[x * 3:x * 3 + 3] != b[x * 3:x * 3 + 3]:
                changed.add((x, y))
    return changed


def resident_anonymous_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("RssAnon:"):
            return int(line.split()[1])
    raise AssertionError("no RssAnon in /proc status")


def program_unix_pid(s):
    for pid in s.session_pids():
        try:
            if b"snaprill.exe" in Path(f"/proc/{pid}/cmdline").read_bytes().lower():
                return pid
        except OSError:
            continue
    raise AssertionError("no Unix process of the program")


class CaptureSession(unittest.TestCase):
    """One session and one program for the capture tests; each starts from a hidden overlay."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        cls.session.start_program()
        cls.focus = cls.session.start_focus_window()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        s = self.session
        self.assertTrue(s.program_running(), "the program ended")
        if s.overlay_visible():
            self.press_in_overlay("Escape", "Escape")
            s.wait_overlay(False)

    def press_in_overlay(self, *keys):
        self.session.press_in_overlay(*keys)

    def show_overlay(self):
        """F8 in another program; returns the frozen picture as the overlay shows it."""
        s = self.session
        s.focus_x_window(self.focus.x_window)
        s.key("F8")
        s.wait_overlay(True)
        return s.screenshot()

    def drag_and_click(self, left, top, right, bottom, steps=4):
        """One xdotool run: press at the first corner, move to the second, release, click to confirm,
        and move the pointer off to a quiet place (no tooltip may come up over the next capture)."""
        moves = []
        for i in range(1, steps + 1):
            moves += ["mousemove", str(left + (right - left) * i // steps), str(top + (bottom - top) * i // steps),
                      "sleep", "0.01"]
        self.session.xdotool("mousemove", left, top, "sleep", "0.02", "mousedown", 1, *moves, "sleep", "0.02",
                             "mouseup", 1, "sleep", "0.03", "click", 1, "sleep", "0.02", "mousemove", 640, 420)

    def clipboard_shows(self, expected, timeout=5.0):
        """Waits for the X side of the clipboard to offer exactly this image; the last one read."""
        s = self.session
        seen = [None]

        def matches():
            seen[0] = s.clipboard_image()
            return seen[0] == expected
        try:
            wait_until(matches, timeout=timeout, interval=0.1)
        except TimeoutError:
            pass
        return seen[0]

    def test_a_hundred_capture_cycles_in_a_row_each_image_exact_and_no_growth(self):
        s = self.session
        pid = program_unix_pid(s)
        windows_before = sorted(s.program_x_windows())
        memory = {}
        cycles = 100
        for cycle in range(cycles):
            # A different rectangle each time, over the tray's icon, so a stale image can never pass.
            left, top = 2 + cycle % 37, 4 + cycle % 19
            right, bottom = left + 60 + (cycle * 7) % 101, top + 20 + (cycle * 3) % 41
            frozen = self.show_overlay()
            self.drag_and_click(left, top, right, bottom)
            s.wait_overlay(False)
            expected = frozen.crop(left, top, right, bottom)
            got = self.clipboard_shows(expected)
            self.assertEqual(got, expected, f"cycle {cycle}: the clipboard does not hold the framed rectangle "
                                            f"({left}, {top}, {right}, {bottom}); got {got!r}")
            self.assertIsNone(s.find_window(*ERROR_BOX), f"cycle {cycle}: an error was reported")
            if cycle + 1 in (10, cycles):
                time.sleep(0.5)
                memory[cycle + 1] = resident_anonymous_kib(pid)
        self.assertTrue(s.program_running())
        self.assertEqual(sorted(s.program_x_windows()), windows_before, "the program's X windows changed")
        # The first captures make what the later ones reuse (the overlay's window surface, Wine's
        # caches: about one frozen frame). After that, 90 captures must not add memory beyond the
        # noise of a resident Wine process (a few hundred KiB; one 1280x800 frame alone is 4000 KiB).
        growth = memory[cycles] - memory[10]
        self.assertLess(growth, 1024, f"private resident memory grew {growth} KiB over {cycles - 10} captures "
                                      f"(after 10: {memory[10]} KiB, after {cycles}: {memory[cycles]} KiB)")

    def test_a_capture_while_another_program_keeps_opening_the_clipboard(self):
        s = self.session
        outcomes = []
        met_held = 0
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                left, top, right, bottom = 10 + attempt * 5, 8, 130 + attempt * 9, 50
                # The hog also watches the program: it counts the presses it saw being handled (the
                # program's thread holding the mouse capture) while it had the clipboard open. The
                # first is the drag, the second the confirming click. The second attempt's hog leaves
                # gaps of 10 ms, which the program's retries can find.
                gap = 10 if attempt == 1 else 0
                busy = s.probe_background("clipboard-busy", 2500, MAIN_CLASS, gap, name=f"clipboard-busy-{attempt}")
                busy.wait_for_line("^busy", timeout=15)
                frozen = self.show_overlay()
                self.drag_and_click(left, top, right, bottom)
                reported = False
                deadline = time.monotonic() + 10
                while time.monotonic() < deadline:
                    if s.overlay_visible() is False:
                        break
                    box = s.find_window(*ERROR_BOX)
                    if box:
                        reported = True
                        # The box's window comes before its texts: wait for them, and check what came.
                        texts = []

                        def report_shown():
                            texts[:] = [child.text for child in s.child_windows(box)]
                            return "Cannot open clipboard." in texts
                        with contextlib.suppress(TimeoutError):
                            wait_until(report_shown, timeout=10)
                        self.assertIn("Cannot open clipboard.", texts)
                        # Consistent: the overlay waits with the frame still drawn.
                        self.assertTrue(s.overlay_visible())
                        s.post_message(box, 0x0010)
                        wait_until(lambda: s.find_window(*ERROR_BOX) is None, timeout=10)
                        busy.wait_for_line("^done", timeout=15)
                        s.mouse_move(600, 420)
                        s.click()
                    time.sleep(0.1)
                s.wait_overlay(False)
                busy.wait_for_line("^done", timeout=15)
                if "capture 2" in busy.lines():
                    met_held += 1
                outcomes.append("reported, then retried" if reported else "waited for")
                expected = frozen.crop(left, top, right, bottom)
                got = self.clipboard_shows(expected)
                self.assertEqual(got, expected, f"a wrong image on the clipboard (reported busy: {reported})")
        # Otherwise every click may have fallen into a gap and the test proved nothing.
        self.assertGreater(met_held, 0, f"no confirming click met the held clipboard (outcomes: {outcomes})")

    def test_two_thousand_moves_in_one_drag_leave_one_outline_and_escape_restores_the_picture(self):
        s = self.session
        frozen = self.show_overlay()
        start, end = (100, 100), (700, 450)
        rng = random.Random(2000)
        moves = []
        for _ in range(1999):
            moves += ["mousemove", str(rng.randrange(5, s.screen_width - 5)), str(rng.randrange(5, s.screen_height - 5))]
        moves += ["mousemove", str(end[0]), str(end[1])]
        s.xdotool("mousemove", *start, "sleep", "0.05", "mousedown", 1, *moves, timeout=120)
        expected = perimeter(*start, *end)
        # The program may still be working through the queue of moves: wait for it to settle.
        framed = wait_until(lambda: (lambda shot: shot if changed_pixels(frozen, shot) == expected else None)(
            s.screenshot()), timeout=30, interval=0.3,
            message="after 2,000 moves the screen is not the frozen picture with exactly one outline")
        s.mouse_up()
        self.assertEqual(framed.pixel(*start), tuple(255 - c for c in frozen.pixel(*start)))
        self.press_in_overlay("Escape")
        wait_until(lambda: s.screenshot() == frozen, timeout=10,
                   message="Escape did not restore the frozen picture pixel for pixel")
        self.assertTrue(s.overlay_visible(), "the first Escape only removes the frame")
        self.press_in_overlay("Escape")
        s.wait_overlay(False)


class OtherScreenSizes(unittest.TestCase):
    """The overlay takes the screen's size at each showing; a run on another size shows it."""

    def test_the_overlay_covers_a_screen_of_another_size_exactly(self):
        for width, height in ((1024, 768), (1600, 900)):
            with self.subTest(screen=f"{width}x{height}"), WineSession(screen=f"{width}x{height}x24") as s:
                s.start_program()
                focus = s.start_focus_window()
                s.focus_x_window(focus.x_window)
                before = s.screenshot()
                s.key("F8")
                s.wait_overlay(True)
                self.assertEqual(s.window_rect(MAIN_CLASS), (0, 0, width, height))
                overlay = max(s.program_x_windows(only_visible=True), key=lambda w: s.x_window_geometry(w)[2])
                self.assertEqual(s.x_window_geometry(overlay), (0, 0, width, height))
                wait_until(lambda: s.screenshot() == before, timeout=10,
                           message="the overlay does not show the whole frozen screen")
                # The far corner belongs to the overlay too: a frame there captures those pixels.
                corner = (width - 150, height - 130, width - 1, height - 1)
                s.drag(*corner[:2], *corner[2:], steps=6)
                s.click_at(width // 2, height // 2)
                s.wait_overlay(False)
                self.assertEqual(s.wait_clipboard_image(), before.crop(*corner))


class HandEditedSettings(unittest.TestCase):
    """Whatever "Setting.ini" holds, the program starts, keeps running, registers what the system's
    private-profile reading yields (the first of duplicate keys and sections; nothing readable → F8)
    and never rewrites the user's file by reading it."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        cls.session.install()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def tearDown(self):
        s = self.session
        if s.program_running():
            s.close_program()
        # Each case reads which keys are held, so the next one may start only once the ended
        # program's combination is free again: the process's end alone does not say so.
        wait_until(lambda: self.taken() == [], timeout=10, interval=0.2,
                   message="a combination was still held after the program had ended")
        path = s.settings_path
        if path.is_dir():
            path.rmdir()
        else:
            path.unlink(missing_ok=True)

    def taken(self):
        """Which of F8, F9, F10 (without modifiers) the program holds."""
        return [key for key in ("F8", "F9", "F10") if not self.session.hotkey_free("none", key)]

    def test_files_of_every_kind(self):
        rng = random.Random(7)
        garbage = "".join(rng.choice("abcdefghij=;# \t\r\n0123456789]") for _ in range(100 * 1024))
        binary = bytes(b for b in (rng.randrange(256) for _ in range(8 * 1024)) if b != ord("["))
        cases = [
            ("a key outside any section", b"CaptureMode=F9\r\n", ["F8"]),
            ("the key in another section", b"[Other]\r\nCaptureMode=F9\r\n", ["F8"]),
            ("the section name in other case", b"[hotkey]\r\ncapturemode=F9\r\n", ["F9"]),
            ("duplicate keys: the first counts", b"[HotKey]\r\nCaptureMode=F9\r\nCaptureMode=F10\r\n", ["F9"]),
            ("duplicate sections: the first counts",
             b"[HotKey]\r\nCaptureMode=F9\r\n[HotKey]\r\nCaptureMode=F10\r\n", ["F9"]),
            ("100 KB of garbage", garbage.encode(), ["F8"]),
            ("100 KB of garbage, then the section", garbage.encode() + b"\r\n[HotKey]\r\nCaptureMode=F10\r\n",
             ["F10"]),
            ("binary bytes", binary, ["F8"]),
            ("UTF-16 with a byte-order mark", "\ufeff[HotKey]\r\nCaptureMode=F9\r\n".encode("utf-16-le"), ["F9"]),
            ("a directory named Setting.ini", None, ["F8"]),
        ]
        s = self.session
        for name, content, expected in cases:
            with self.subTest(name), contextlib.ExitStack() as cleanup:
                # A failed case must not leave its program or file behind for the next one.
                cleanup.callback(self.tearDown)
                if content is None:
                    s.settings_path.mkdir()
                else:
                    s.settings_path.write_bytes(content)
                s.start_program(hotkey=(0, expected[0]))
                self.assertTrue(s.program_running(), "the program ended")
                self.assertIsNone(s.find_window(*ERROR_BOX), "an error was reported at start")
                self.assertEqual(self.taken(), expected)
                self.assertEqual(s.close_program(), 0)
                if content is None:
                    self.assertTrue(s.settings_path.is_dir())
                else:
                    self.assertEqual(s.settings_path.read_bytes(), content, "reading the file changed it")


if __name__ == "__main__":
    unittest.main()
