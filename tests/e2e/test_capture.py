"""The capture road end to end: the real program under Wine, the hotkey pressed with real X input
while another program has the focus, the rubber band dragged with the real mouse, the image read
back from the X clipboard, the screen read back with ImageMagick."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import MAIN_CLASS, WineSession, wait_until  # noqa: E402

SCREENSHOTS = Path(__file__).resolve().parents[2] / "docs" / "screenshots"


def perimeter(left, top, right, bottom):
    """The pixels of a frame between two corners, both inclusive."""
    pixels = set()
    for x in range(left, right + 1):
        pixels |= {(x, top), (x, bottom)}
    for y in range(top, bottom + 1):
        pixels |= {(left, y), (right, y)}
    return pixels


def changed_pixels(before, after, area):
    left, top, right, bottom = area
    return {(x, y) for y in range(top, bottom) for x in range(left, right)
            if before.pixel(x, y) != after.pixel(x, y)}


def inverted(rgb):
    return tuple(255 - c for c in rgb)


class CaptureSession(unittest.TestCase):
    """One Wine session for the class; each test starts from a hidden overlay."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        cls.session.start_program()
        # Something with detail on the screen, so every comparison means something.
        cls.focus = cls.session.start_focus_window()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        if self.session.overlay_visible():
            self.press_in_overlay("Escape", "Escape")
            self.session.wait_overlay(False)

    def press_in_overlay(self, *keys):
        self.session.press_in_overlay(*keys)

    def show_overlay(self):
        """Presses F8 in another program; returns the screen as it was at that moment."""
        return self.session.show_frozen_overlay()

    def finish_frame(self, start, end):
        self.session.drag(*start, *end, steps=10)

    def confirm(self, at=(600, 500)):
        s = self.session
        s.click_at(*at)
        s.wait_overlay(False)

    def test_the_framed_rectangle_reaches_the_clipboard_pixel_for_pixel_in_every_direction(self):
        s = self.session
        corners = [((10, 10), (110, 60)), ((110, 60), (10, 10)), ((110, 10), (10, 60)), ((10, 60), (110, 10))]
        for start, end in corners:
            with self.subTest(start=start, end=end):
                before = self.show_overlay()
                self.finish_frame(start, end)
                framed = s.screenshot()
                # The frame is the inverted outline, each pixel exactly once, and nothing else changed.
                self.assertEqual(changed_pixels(before, framed, (0, 0, 200, 120)), perimeter(10, 10, 110, 60))
                self.assertEqual(framed.pixel(10, 10), inverted(before.pixel(10, 10)))
                if start == (10, 10):
                    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
                    framed.crop(0, 0, 400, 250).save_png(SCREENSHOTS / "overlay-frame.png")
                self.confirm()
                image = s.clipboard_image()
                self.assertIsNotNone(image, "no bitmap on the clipboard")
                self.assertEqual(image.size, (100, 50))
                self.assertEqual(image, before.crop(10, 10, 110, 60), "the image is not the frozen rectangle")

    def test_an_empty_frame_hides_the_overlay_and_leaves_the_clipboard_alone(self):
        s = self.session
        s.own_clipboard_text("kept by the user")
        self.show_overlay()
        s.mouse_move(400, 300)
        s.click(repeat=2, delay_ms=80)  # a press and release without movement, then the confirming click
        s.wait_overlay(False)
        self.assertTrue(s.clipboard_still_owned("kept by the user"))

    def test_escape_removes_the_frame_exactly_then_hides(self):
        s = self.session
        before = self.show_overlay()
        self.finish_frame((50, 50), (250, 180))
        self.press_in_overlay("Escape")
        wait_until(lambda: s.screenshot() == before, timeout=5,
                   message="Escape did not restore the frozen picture pixel for pixel")
        self.assertTrue(s.overlay_visible(), "the first Escape only removes the frame")
        # Right and middle buttons change nothing, in any state.
        s.mouse_move(300, 300)
        s.click(button=3)
        s.click(button=2)
        self.assertEqual(s.screenshot(), before)
        self.press_in_overlay("Escape")
        s.wait_overlay(False)

    def test_losing_activation_hides_the_overlay_and_the_next_showing_starts_fresh(self):
        s = self.session
        self.show_overlay()
        self.finish_frame((20, 20), (220, 220))
        # Another program comes to the front: a new window of its own takes the activation.
        other = s.probe_background("focus-window", 0, 900, 100, 200, 150, name="other-program")
        other.wait_for_line(r"^ready", timeout=20)
        s.wait_overlay(False)
        other.end()
        before = self.show_overlay()
        self.assertEqual(s.screenshot(), before, "the new showing carries no old outline")
        # The next press starts a new frame: the overlay was returned to the selecting state.
        self.finish_frame((30, 30), (80, 70))
        self.confirm()
        self.assertEqual(s.clipboard_image(), before.crop(30, 30, 80, 70))

    def test_a_busy_clipboard_is_reported_and_a_retry_captures_without_outline(self):
        s = self.session
        before = self.show_overlay()
        self.finish_frame((40, 40), (140, 100))
        holder = s.probe_background("clipboard-hold", 3000, name="clipboard-hold")
        holder.wait_for_line("^holding", timeout=10)
        s.click_at(600, 500)
        box = wait_until(lambda: s.find_window("#32770", "Snaprill"), timeout=10,
                         message="no error report appeared")
        texts = [child.text for child in s.child_windows(box)]
        self.assertIn("Cannot open clipboard.", texts)
        holder.wait_for_line("^released", timeout=10)
        s.post_message(box, 0x0010)  # the user closes the report
        wait_until(lambda: s.find_window("#32770", "Snaprill") is None, timeout=10)
        self.assertTrue(s.overlay_visible(), "the overlay waits for another try")
        s.click_at(610, 510)
        s.wait_overlay(False)
        self.assertEqual(s.clipboard_image(), before.crop(40, 40, 140, 100))


class StartUpSession(unittest.TestCase):

    def test_start_is_invisible_single_instance_and_close_frees_the_marker(self):
        with WineSession() as s:
            first = s.start_program()
            self.assertTrue(s.semaphore_exists())
            time.sleep(1)
            self.assertFalse(s.window_visible(MAIN_CLASS))
            self.assertFalse(s.window_visible("TApplication"), "no taskbar entry at start")
            self.assertEqual(s.program_x_windows(only_visible=True), [], "a window of the program is on screen")

            second = s.start_program(wait_ready=False)
            self.assertEqual(s.wait_program_exit(second, timeout=20), 0, "a second start must end at once")
            self.assertTrue(first.poll() is None, "the running instance goes on")

            s.program = first
            self.assertEqual(s.close_program(), 0)
            wait_until(lambda: not s.semaphore_exists(), timeout=10,
                       message="the single-instance marker outlived the program")
            s.start_program()
            self.assertTrue(s.program_running(), "a new start after the end succeeds")


if __name__ == "__main__":
    unittest.main()
