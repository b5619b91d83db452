"""The display as it changes under a running program, end to end on Xorg's dummy driver (Xvfb keeps
its start mode and shows no faithful second monitor): a mode change from outside (xrandr) and the
Windows way (ChangeDisplaySettingsExW from another program), and a second monitor beside the primary
one. Each class runs one program in one session; the screen is read back with ImageMagick and the
image from the X clipboard."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import MAIN_CLASS, WineSession, wait_until  # noqa: E402


class DisplaySession(unittest.TestCase):
    """A dummy-Xorg session with the program running and a window of another program to press the
    hotkey in (it also puts something on the screen to compare)."""

    server_mode = (1280, 800)

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(server="dummy", screen="{}x{}x24".format(*cls.server_mode)).start()
        cls.prepare_display()
        cls.session.start_program()
        cls.session.start_focus_window()

    @classmethod
    def prepare_display(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        if self.session.overlay_visible():
            self.session.press_in_overlay("Escape", "Escape")
            self.session.wait_overlay(False)

    def restart_focus_window(self):
        """A new focus window at the bottom-right of the screen as it is now."""
        s = self.session
        if s.focus_probe is not None:
            s.focus_probe.end()
            s.focus_probe = None
        s.start_focus_window()

    def overlay_x_geometry(self):
        s = self.session
        overlay = max(s.program_x_windows(only_visible=True), key=lambda w: s.x_window_geometry(w)[2])
        return s.x_window_geometry(overlay)

    def capture(self, start, end, confirm_at):
        s = self.session
        s.drag(*start, *end, steps=8)
        s.click_at(*confirm_at)
        s.wait_overlay(False)
        return s.wait_clipboard_image()


class ModeChangeWhileRunning(DisplaySession):
    """One running program follows every mode the display is switched to: the overlay covers the new
    screen exactly and a frame at its far corner is captured pixel for pixel."""

    def setUp(self):
        super().setUp()
        # A process that was running before the change, watching what Wine tells it.
        if getattr(self, "watch", None) is None or not self.watch.alive():
            type(self).watch = self.session.probe_background("display-watch", name="display-watch")
            self.watch.wait_for_line(r"^ready ", timeout=20)

    def switch_mode(self, width, height):
        """xrandr switches the mode; returns once a process that was already running reads the new
        screen metrics."""
        s = self.session
        seen = len(self.watch.lines())
        s.set_screen_mode(width, height)
        self.watch.wait_for_line(rf"^metrics {width} {height}$", timeout=10, start=seen)
        self.restart_focus_window()

    def assert_follows_the_screen(self, width, height):
        s = self.session
        before = self.session.show_frozen_overlay()
        self.assertEqual(before.size, (width, height), "the X screen is not in the mode asked for")
        self.assertEqual(s.window_rect(MAIN_CLASS), (0, 0, width, height))
        self.assertEqual(self.overlay_x_geometry(), (0, 0, width, height))
        # Dragged to the last pixel: the pointer cannot leave the screen, so the frame ends there.
        corner = (width - 150, height - 130, width - 1, height - 1)
        image = self.capture(corner[:2], corner[2:], confirm_at=(width // 2, height // 2))
        self.assertEqual(image, before.crop(*corner), f"the far-corner capture at {width}x{height} is not exact")

    def test_each_new_mode_is_covered_exactly_and_captured_exactly_at_its_far_corner(self):
        self.assert_follows_the_screen(*self.server_mode)
        for width, height in ((1024, 768), (1600, 1000), self.server_mode):
            with self.subTest(mode=f"{width}x{height}"):
                self.switch_mode(width, height)
                self.assert_follows_the_screen(width, height)

    def test_a_mode_change_under_the_overlay_dismisses_it_without_copying(self):
        # The Windows way, from another program: every top-level window gets WM_DISPLAYCHANGE.
        s = self.session
        s.own_clipboard_text("before the change")
        self.session.show_frozen_overlay()
        s.drag(200, 150, 500, 400, steps=6)  # a finished frame, waiting for the confirming click
        seen = len(self.watch.lines())
        changed = s.probe("set-mode", 1024, 768)
        self.assertEqual(changed.first, "changed 1024 768", changed.stderr)
        self.watch.wait_for_line(r"^displaychange \d+ 1024 768 ", timeout=10, start=seen)
        s.screen_width, s.screen_height = 1024, 768
        s.wait_overlay(False)
        self.assertTrue(s.clipboard_still_owned("before the change"), "the dismissed overlay copied something")
        self.restart_focus_window()
        self.assert_follows_the_screen(1024, 768)
        s.set_screen_mode(*self.server_mode)
        self.watch.wait_for_line(r"^metrics {} {}$".format(*self.server_mode), timeout=10, start=seen)
        self.restart_focus_window()


class SecondMonitor(DisplaySession):
    """A second monitor of another size beside the primary one (both at their own origins, as Wine
    reports them): the overlay covers exactly the primary monitor, and a frame dragged onto the other
    one is clamped to the primary screen, which is all the overlay shows."""

    other = (1024, 768)

    @classmethod
    def prepare_display(cls):
        s = cls.session
        s.add_monitor(*cls.other, "right-of")
        wait_until(lambda: len(s.monitors()) == 2, timeout=10, message="Wine does not report the second monitor")

    def place_other_monitor(self, position):
        s = self.session
        s.add_monitor(*self.other, position)
        width, height = self.server_mode
        other_left = width if position == "right-of" else -self.other[0]
        wanted = [((0, 0, width, height), True), ((other_left, 0, other_left + self.other[0], self.other[1]), False)]
        wait_until(lambda: sorted((m.rect, m.primary) for m in s.monitors()) == sorted(wanted), timeout=10,
                   message=f"Wine does not report the monitor {position} the primary one")
        self.restart_focus_window()
        # Where the primary monitor's origin lies on the X screen.
        return (self.other[0] if position == "left-of" else 0), 0

    def test_the_overlay_covers_exactly_the_primary_monitor(self):
        s = self.session
        width, height = self.server_mode
        for position in ("right-of", "left-of"):
            with self.subTest(other=position):
                origin = self.place_other_monitor(position)
                before = self.session.show_frozen_overlay()
                self.assertEqual(before.size, (width + self.other[0], height), "the X screen spans both monitors")
                self.assertEqual(s.window_rect(MAIN_CLASS), (0, 0, width, height))
                self.assertEqual(self.overlay_x_geometry(), (*origin, width, height))
                s.press_in_overlay("Escape")
                s.wait_overlay(False)

    def test_a_frame_dragged_onto_the_other_monitor_is_clamped_to_the_primary_screen(self):
        s = self.session
        width, height = self.server_mode
        cases = (
            # the other monitor's position, press and release on the X screen, the frame's part on the
            # primary monitor, and the widths the image may have: at the primary screen's right border
            # the frame may keep the border line or end at the last column inside it
            ("right-of", (width - 180, 500), (width + 300, 700), (width - 180, 500, width, 700), (180, 179)),
            ("left-of", (self.other[0] + 120, 300), (self.other[0] - 400, 450), (0, 300, 120, 450), (120,)),
        )
        for position, press, release, on_primary, widths in cases:
            with self.subTest(other=position):
                ox, oy = self.place_other_monitor(position)
                before = self.session.show_frozen_overlay()
                image = self.capture(press, release, confirm_at=(ox + width // 2, oy + height // 2))
                left, top, _right, bottom = on_primary
                self.assertEqual(image.height, bottom - top)
                self.assertIn(image.width, widths, f"the image reaches beyond the primary screen: {image.size}")
                expected = before.crop(ox + left, oy + top, ox + left + image.width, oy + bottom)
                self.assertEqual(image, expected, "the image is not the framed part of the primary screen")


if __name__ == "__main__":
    unittest.main()
