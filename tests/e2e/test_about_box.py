"""The about box end to end: the real program under Wine, opened from the tray menu with the real
mouse, read through the probe (window texts, places, enabled states) and the screen."""

import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (APP_CLASS, WS_EX_TOPMOST, WineSession, project_version, screenshot_path,  # noqa: E402
                     wait_until)

ABOUT_CLASS = "TAboutBox"

# The version line the box shows for the version CMakeLists.txt gives the program.
_MAJOR, _MINOR, _RELEASE, _BUILD = project_version()
VERSION_LINE = f"Version {_MAJOR}.{_MINOR}.{_RELEASE}  Build {_BUILD} "


class AboutBox(unittest.TestCase):
    """One Wine session for the class; every test starts the program afresh and ends it again."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        cls.session.install()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.session.start_program()

    def tearDown(self):
        self.session.end_program()

    # ---- helpers --------------------------------------------------------------------------

    def open_about_from_the_tray(self):
        self.session.choose_tray_item("About")

    def about_boxes(self):
        """The program's about boxes, topmost first (EnumWindows goes down the z-order)."""
        return [w for w in self.session.top_windows() if w.cls == ABOUT_CLASS and w.visible]

    def wait_about_boxes(self, count):
        """Waits until exactly `count` boxes are up and returns them."""
        seen = []

        def exactly():
            seen[:] = self.about_boxes()
            return len(seen) == count
        try:
            wait_until(exactly, timeout=15)
        except TimeoutError:
            raise AssertionError(f"expected {count} about box(es), found {len(seen)}") from None
        return seen

    def labels(self, box):
        return [c for c in self.session.child_windows(box.hwnd) if c.cls.lower() == "static"]

    def label(self, box, pattern):
        found = [c for c in self.labels(box) if re.search(pattern, c.text)]
        self.assertEqual(len(found), 1, f"labels matching {pattern!r}: {[c.text for c in self.labels(box)]}")
        return found[0]

    def ok_button(self, box):
        buttons = [c for c in self.session.child_windows(box.hwnd) if c.cls.lower() == "button"]
        self.assertEqual([b.text for b in buttons], ["OK"])
        return buttons[0]

    def click_ok(self, box):
        left, top, right, bottom = self.ok_button(box).rect
        self.session.click_at((left + right) // 2, (top + bottom) // 2)

    # ---- tests ----------------------------------------------------------------------------

    def test_about_shows_the_version_and_the_memory_and_ok_closes_it(self):
        s = self.session
        self.open_about_from_the_tray()
        box = self.wait_about_boxes(1)[0]
        self.assertEqual(box.text, "About")
        self.assertEqual(self.label(box, r"^Version ").text, VERSION_LINE)
        self.assertRegex(self.label(box, r" KB$").text, r"^\d{1,3}([^\d]+\d{3})* KB$")
        self.assertRegex(self.label(box, r"^Windows").text, r"^Windows NT \d+\.\d+ \(Build \d+")

        shot = s.screenshot()
        left, top, right, bottom = box.rect
        shot.crop(left, top, right, bottom).save_png(screenshot_path("about.png"))

        def colours_in(label):
            l, t, r, b = label.rect
            area = shot.crop(l, t, r, b)
            return {area.pixel(x, y) for x in range(area.width) for y in range(area.height)}
        # The product name is drawn green, the links blue, the icon over the face colour.
        self.assertIn((0, 128, 0), colours_in(self.label(box, r"^Snaprill$")))
        self.assertIn((0, 0, 255), colours_in(self.label(box, r"^www\.")))
        self.assertIn((0, 0, 255), colours_in(self.label(box, r"@")))
        # The picture is the one 32 x 32 static without text (the bevels have none either).
        icon = [c for c in self.labels(box) if not c.text and c.rect[2] - c.rect[0] == c.rect[3] - c.rect[1] == 32]
        self.assertEqual(len(icon), 1)
        icon = icon[0]
        face = shot.pixel(icon.rect[2] + 10, icon.rect[1] + 10)  # the bare face between icon and name
        self.assertGreater(len(colours_in(icon) - {face}), 3)

        self.click_ok(box)
        self.wait_about_boxes(0)
        self.assertIsNone(s.find_window(ABOUT_CLASS), "the closed box was not destroyed")
        self.assertTrue(s.program_running())

    def test_the_box_is_an_ordinary_window_that_another_program_comes_above(self):
        s = self.session
        self.open_about_from_the_tray()
        box = self.wait_about_boxes(1)[0]
        self.assertEqual(box.owner, s.find_window(APP_CLASS))
        self.assertFalse(s.window_styles(box.hwnd)[1] & WS_EX_TOPMOST)
        other = s.activate_another_program()
        try:
            self.assertTrue(s.window_above(other.hwnd, box.hwnd))
        finally:
            other.end()
        self.click_ok(box)
        self.wait_about_boxes(0)

    def test_about_chosen_again_brings_the_open_box_to_the_front_and_opens_no_second(self):
        s = self.session
        self.open_about_from_the_tray()
        first = self.wait_about_boxes(1)[0]
        # The tray's window stays usable while a box is up, so its menu can be chosen again.
        other = s.activate_another_program()
        try:
            self.open_about_from_the_tray()
            wait_until(lambda: (s.foreground_window() or (0,))[0] == first.hwnd, timeout=10,
                       message="the open about box did not come to the front")
            self.assertEqual([b.hwnd for b in self.wait_about_boxes(1)], [first.hwnd], "a second box opened")
            self.assertTrue(self.about_boxes()[0].enabled, "the box waits on a window of its own")
        finally:
            other.end()
        self.click_ok(self.about_boxes()[0])
        self.wait_about_boxes(0)
        self.assertTrue(s.program_running())

if __name__ == "__main__":
    unittest.main()
