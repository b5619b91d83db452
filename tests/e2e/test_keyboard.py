"""The overlay by keyboard, end to end: the real program under Wine, real key presses (xdotool) in
the overlay once it has the X focus, the pointer read back from X, the screen with ImageMagick and
the image from the X clipboard. Every expected pixel comes from the screen as it was before the
hotkey."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import WineSession, wait_until  # noqa: E402
from test_capture import changed_pixels, normalized_corners, perimeter  # noqa: E402
from test_displays import DisplaySession  # noqa: E402
from test_every_monitor import EveryMonitorSession, with_black_outside  # noqa: E402


def wait_pointer(session, expected, when):
    seen = []

    def there():
        seen[:] = [session.pointer_location()]
        return seen[0] == expected
    try:
        wait_until(there, timeout=10, interval=0.05)
    except TimeoutError:
        raise AssertionError(f"{when}: the pointer is at {seen[0]}, not at {expected}") from None


class KeyboardSession(unittest.TestCase):
    """One Wine session for the class; each test starts from a hidden overlay with the pointer at a
    known place."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        cls.session.start_program()
        # Something with detail on the screen, so every comparison means something.
        cls.session.start_focus_window()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        s = self.session
        s.leave_overlay()
        s.own_clipboard_text("before the test")

    def show_overlay_with_pointer_at(self, x, y):
        """Puts the pointer there and presses F8 in another program; returns the screen as it was at
        the hotkey."""
        s = self.session
        s.mouse_move(x, y)
        before = s.show_frozen_overlay()
        self.assertEqual(s.pointer_location(), (x, y))
        return before

    def press(self, *keys):
        """Keys in the overlay (xdotool names), which is given the X focus first."""
        self.session.press_in_overlay(*keys)

    def assert_frame_shown(self, before, start, end, message):
        """Waits until the screen is the frozen picture with exactly the frame between these two
        corners inverted (looked at around the frame)."""
        s = self.session
        left, top, right, bottom = normalized_corners(start, end)
        area = (max(left - 30, 0), max(top - 30, 0), min(right + 30, s.screen_width), min(bottom + 30, s.screen_height))
        wait_until(lambda: changed_pixels(before, s.screenshot(), area) == perimeter(left, top, right, bottom),
                   timeout=10, message=message)

    def confirm_by_enter(self, before, start, end, key="Return"):
        s = self.session
        self.assertTrue(s.overlay_visible(), "the overlay went away before the confirming Enter")
        self.press(key)
        s.wait_overlay(False)
        image = s.wait_clipboard_image()
        self.assertEqual(image, before.crop(*normalized_corners(start, end)), "the image is not the framed rectangle")

    def test_arrows_and_enter_alone_frame_the_exact_rectangle_between_the_two_enters(self):
        s = self.session
        # (start, keys with Shift and where they take the pointer, single steps and the end, the Enter used)
        cases = [
            ((200, 150), ["shift+Right"] * 12 + ["shift+Down"] * 7, (320, 220), ["Right"] * 3 + ["Down"] * 2, (323, 222),
             "Return"),
            ((400, 300), ["shift+Left"] * 10 + ["shift+Up"] * 5, (300, 250), ["Left"] + ["Up"] * 4, (299, 246),
             "KP_Enter"),
        ]
        for start, shifted, shifted_to, single, end, enter in cases:
            with self.subTest(start=start, end=end, enter=enter):
                before = self.show_overlay_with_pointer_at(*start)
                self.press(enter, *shifted)
                wait_pointer(s, shifted_to, "after the steps with Shift")
                self.assert_frame_shown(before, start, shifted_to, "the frame does not follow the steps with Shift")
                self.press(*single)
                wait_pointer(s, end, "after the single steps")
                self.press(enter)
                self.assert_frame_shown(before, start, end, "the frame ended by Enter is not the one between the Enters")
                self.confirm_by_enter(before, start, end, enter)

    def test_the_pointer_stops_at_the_screens_edges(self):
        s = self.session
        right, bottom = s.screen_width - 1, s.screen_height - 1
        before = self.show_overlay_with_pointer_at(4, 6)
        self.press("shift+Left", "Left", "shift+Up", "Up")
        wait_pointer(s, (0, 0), "at the top left corner")
        self.press("Return")
        # The mouse takes the frame near the other corner, the keys take it the rest of the way.
        s.mouse_move(right - 4, bottom - 6)
        self.press("shift+Right", "Right", "shift+Down", "Down")
        wait_pointer(s, (right, bottom), "at the bottom right corner")
        self.press("Return")
        self.assert_frame_shown(before, (0, 0), (right, bottom), "the frame is not the screen's outermost pixels")
        self.confirm_by_enter(before, (0, 0), (right, bottom))

    def test_a_held_enter_takes_one_step_and_a_held_arrow_repeats_with_the_frame_following(self):
        s = self.session
        start = (500, 400)
        before = self.show_overlay_with_pointer_at(*start)
        s.focus_overlay()
        # Held for well beyond X's repeat delay (660 ms), so the keyboard repeats it a dozen times:
        # taken as three steps, they would start, end and confirm an empty frame.
        s.key_down("Return")
        time.sleep(1.5)
        s.key_up("Return")
        s.key_down("Right")
        try:
            wait_until(lambda: s.pointer_location()[0] >= start[0] + 20, timeout=10,
                       message="a held Right does not repeat (or the held Enter dismissed the overlay)")
        finally:
            s.key_up("Right")
        # Keys are handled in order: once the step down shows, every repeat of Right has been handled.
        self.press("shift+Down")
        wait_until(lambda: s.pointer_location()[1] == start[1] + 10, timeout=10, message="Shift+Down did not arrive")
        end = s.pointer_location()
        self.press("Return")
        self.assert_frame_shown(before, start, end, "the frame did not follow the held arrow to the pointer")
        self.confirm_by_enter(before, start, end)

    def test_a_mouse_drag_nudged_by_arrows_ends_at_the_nudged_corner_on_the_release(self):
        s = self.session
        before = self.show_overlay_with_pointer_at(100, 100)
        s.mouse_down()
        for step in range(1, 6):
            s.mouse_move(100 + 20 * step, 100 + 12 * step)
        self.press("Right", "Right", "Right", "shift+Down")
        wait_pointer(s, (203, 170), "after the arrows during the drag")
        self.assert_frame_shown(before, (100, 100), (203, 170), "the rubber band does not follow the arrows")
        s.mouse_up()
        self.assertTrue(s.overlay_visible())
        s.click_at(600, 500)
        s.wait_overlay(False)
        self.assertEqual(s.wait_clipboard_image(), before.crop(100, 100, 203, 170))

    def test_a_frame_started_by_enter_follows_the_mouse_and_ends_at_the_second_enter(self):
        s = self.session
        before = self.show_overlay_with_pointer_at(300, 200)
        self.press("KP_Enter")
        for step in range(1, 7):
            s.mouse_move(300 + 20 * step, 200 + 15 * step)
        self.press("Return")
        self.assert_frame_shown(before, (300, 200), (420, 290), "the frame did not follow the mouse")
        # Finished: the mouse moves on, the frame stays.
        s.mouse_move(700, 600)
        self.assert_frame_shown(before, (300, 200), (420, 290), "the finished frame moved with the mouse")
        self.confirm_by_enter(before, (300, 200), (420, 290))

    def test_a_frame_drawn_with_the_mouse_is_copied_by_enter(self):
        s = self.session
        before = self.show_overlay_with_pointer_at(50, 60)
        s.drag(50, 60, 170, 140, steps=8)
        self.assert_frame_shown(before, (50, 60), (170, 140), "the dragged frame is not shown")
        self.confirm_by_enter(before, (50, 60), (170, 140), key="KP_Enter")

    def test_enter_while_a_mouse_button_is_down_does_nothing(self):
        s = self.session
        before = self.show_overlay_with_pointer_at(100, 100)
        s.mouse_down()
        s.mouse_move(150, 140)
        self.press("Return")
        s.mouse_move(180, 170)
        s.mouse_up()
        # As a press, Enter would have begun a new frame at 150, 140; as a release, it would have
        # ended this one there.
        self.assert_frame_shown(before, (100, 100), (180, 170), "Enter acted during the drag")
        # The right button held over the finished frame: Enter does not confirm it. The step to the
        # right after it shows once both keys have been handled.
        s.mouse_down(3)
        try:
            self.press("Return", "Right")
            wait_pointer(s, (181, 170), "after Enter and Right with the right button held")
            self.assertTrue(s.overlay_visible(), "Enter confirmed the frame while a button was down")
            self.assertTrue(s.clipboard_still_owned("before the test"))
        finally:
            s.mouse_up(3)
        self.confirm_by_enter(before, (100, 100), (180, 170))

    def test_enter_starts_the_next_frame_after_a_capture_confirmed_by_a_click(self):
        s = self.session
        before = self.show_overlay_with_pointer_at(40, 40)
        s.drag(40, 40, 140, 100, steps=5)
        # The press confirms and hides the overlay; the release comes afterwards, over no window of
        # the program.
        s.mouse_move(600, 500)
        s.mouse_down()
        s.wait_overlay(False)
        s.mouse_up()
        self.assertEqual(s.wait_clipboard_image(), before.crop(40, 40, 140, 100))
        before = self.show_overlay_with_pointer_at(200, 150)
        self.press("Return", "shift+Right", "shift+Right", "shift+Down", "Return")
        self.assert_frame_shown(before, (200, 150), (220, 160), "the release that went elsewhere still holds Enter back")
        self.confirm_by_enter(before, (200, 150), (220, 160))

    def test_every_other_key_does_nothing_and_escape_leaves_a_frame_started_by_enter(self):
        s = self.session
        before = self.show_overlay_with_pointer_at(300, 300)
        self.press("Return", "shift+Right", "shift+Right", "shift+Right", "shift+Down", "shift+Down")
        self.assert_frame_shown(before, (300, 300), (330, 320), "the frame did not start")
        self.press("space", "Tab", "a", "ctrl+c", "Home", "End", "Prior", "Next", "Insert", "Delete", "BackSpace",
                   "F1", "F5", "shift+a")
        # Keys are handled in order: once the step down shows, the keys before it have been handled.
        self.press("Down")
        wait_pointer(s, (330, 321), "after the other keys and Down")
        self.assert_frame_shown(before, (300, 300), (330, 321), "another key changed the frame")
        self.assertTrue(s.overlay_visible())
        self.press("Escape")
        s.wait_overlay(False)
        self.assertTrue(s.clipboard_still_owned("before the test"), "Escape copied the frame")


class KeyboardBesideAnotherMonitor(DisplaySession):
    """A second monitor beside the primary one, which is all the overlay covers: the arrows keep
    the pointer on the overlay, where X would let it go on."""

    other = (1024, 768)

    @classmethod
    def prepare_display(cls):
        cls.session.add_monitor(*cls.other, "right-of")
        wait_until(lambda: len(cls.session.monitors()) == 2, timeout=10,
                   message="Wine does not report the second monitor")

    def test_the_pointer_stops_at_the_overlays_edge_and_comes_back_onto_it_from_the_other_monitor(self):
        s = self.session
        width, height = self.server_mode
        s.mouse_move(width - 5, 400)
        before = s.show_frozen_overlay()
        s.press_in_overlay("shift+Right")
        wait_pointer(s, (width - 1, 400), "the pointer left the overlay")
        s.press_in_overlay("Right")
        s.press_in_overlay("Down")  # handled after the Right before it
        wait_pointer(s, (width - 1, 401), "the pointer left the overlay")
        # From the other monitor a step comes onto the overlay's nearest pixel.
        s.mouse_move(width + 300, 200)
        wait_until(lambda: s.wine_pointer_location() == (width + 300, 200), timeout=10,
                   message="Wine does not see the pointer on the other monitor")
        s.press_in_overlay("Left")
        wait_pointer(s, (width - 1, 200), "the pointer did not come back onto the overlay")
        # A frame to the overlay's last column: exact.
        s.mouse_move(width - 90, 500)
        s.press_in_overlay("Return", *["shift+Right"] * 10, *["shift+Down"] * 3, "Return")
        wait_pointer(s, (width - 1, 530), "after the frame's keys")
        wait_until(lambda: changed_pixels(before, s.screenshot(), (width - 120, 470, width, 560))
                   == perimeter(width - 90, 500, width - 1, 530), timeout=10,
                   message="the frame is not the one up to the overlay's edge")
        s.press_in_overlay("Return")
        s.wait_overlay(False)
        self.assertEqual(s.wait_clipboard_image(), before.crop(width - 90, 500, width - 1, 530))


class KeyboardAcrossEveryMonitor(EveryMonitorSession):
    """"Capture every monitor" on, a second monitor left of the primary one: the overlay is the
    whole virtual screen, whose origin is at a negative x, and the arrows go on across it onto the
    other monitor as far as its outermost pixel."""

    def test_the_arrows_cross_onto_the_other_monitor_and_stop_at_the_virtual_screens_edge(self):
        s = self.session
        s.write_settings("[Capture]\nMonitors=All\n")
        monitors, virtual = self.arrange("left-of", (1024, 768))
        origin = virtual[:2]
        expected = with_black_outside(s.steady_screenshot(), monitors, origin)
        # On the X screen the primary monitor's left edge (desktop x 0) is at x 1024.
        start = (1024 + 3, 300)
        s.mouse_move(*start)
        self.show_overlay(expected)
        s.press_in_overlay("Return", "shift+Left", "shift+Left", "shift+Down", "shift+Down")
        wait_pointer(s, (1024 - 17, 320), "the pointer did not cross onto the other monitor")
        # On to the virtual screen's left edge, desktop x -1024, and no further.
        s.mouse_move(6, 320)
        s.press_in_overlay("shift+Left", "Left")
        wait_pointer(s, (0, 320), "the pointer did not stop at the virtual screen's edge")
        s.press_in_overlay("Down")  # handled after the Left before it
        wait_pointer(s, (0, 321), "after the step down")
        s.press_in_overlay("Return")
        wait_until(lambda: changed_pixels(expected, s.screenshot(), (0, 280, 1100, 345)) == perimeter(0, 300, 1027, 321),
                   timeout=10, message="the frame is not the one between the two Enters")
        s.press_in_overlay("Return")
        s.wait_overlay(False)
        image = s.wait_clipboard_image()
        self.assertEqual(image, expected.crop(0, 300, 1027, 321), "the frame across the monitors")


    def test_the_frame_stays_with_the_pointer_where_no_monitor_is_below_it(self):
        s = self.session
        s.write_settings("[Capture]\nMonitors=All\n")
        monitors, virtual = self.arrange("left-of", (1024, 768))
        expected = with_black_outside(s.steady_screenshot(), monitors, virtual[:2])
        # The other monitor is 768 high, the virtual screen 800: below its last row no monitor is,
        # and the system keeps the pointer on the monitor.
        s.mouse_move(500, 760)
        self.show_overlay(expected)
        s.press_in_overlay("Return", "shift+Right", *["Down"] * 10)
        wait_pointer(s, (510, 767), "the pointer is not on the monitor's last row")
        s.press_in_overlay("Return")
        wait_until(lambda: changed_pixels(expected, s.screenshot(), (450, 700, 560, 800)) == perimeter(500, 760, 510, 767),
                   timeout=10, message="the frame is not where the pointer is")
        s.press_in_overlay("Return")
        s.wait_overlay(False)
        self.assertEqual(s.wait_clipboard_image(), expected.crop(500, 760, 510, 767))


if __name__ == "__main__":
    unittest.main()
