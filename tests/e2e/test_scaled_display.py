"""The program on scaled displays: one Wine session per DPI (LogPixels 120, 144, 192 set in the
prefix before anything starts), in which the capture stays pixel-exact up to the far corner, the
tray icon is there, and each dialog's client area is its 96 DPI size scaled with no control cut
off at the right or bottom edge. At 144 DPI the dialogs are photographed for the README."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import MAIN_CLASS, WineSession, screenshot_path, wait_until  # noqa: E402

SETTING_CLASS = "TFrmSetting"
SHORTCUT_CLASS = "TFrmShortCut"
ABOUT_CLASS = "TAboutBox"


class ScaledDisplay:
    """The checks, run by one subclass per DPI; `clients` are the client areas stated at that DPI:
    454 x 210, 274 x 115 and 283 x 265 at 96 DPI, scaled by MulDiv."""

    dpi = 96
    clients = {}
    screenshots = False

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(log_pixels=cls.dpi).start()
        cls.session.start_program()
        cls.session.tray_icon_position()  # the icon is in the tray before the menu is used

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    # ---- helpers --------------------------------------------------------------------------

    def wait_window(self, cls, present=True):
        return self.session.wait_window(cls, present)

    def focus(self, title):
        self.session.focus_titled(title)

    def child(self, window, cls, **match):
        def found():
            for info in self.session.child_windows(window):
                if info.cls == cls and all(getattr(info, k) == v for k, v in match.items()):
                    return info
            return None
        return wait_until(found, timeout=5, message=f"{cls} {match} not found in {window:#x}")

    def assert_laid_out(self, window, name, may_rise_above=()):
        """The client area has the stated size and holds every child: nothing cut off at the right
        or the bottom (nor at the left or top, but for the texts the layout sets above the top)."""
        s = self.session
        left, top, right, bottom = s.client_rect(window)
        self.assertEqual((right - left, bottom - top), self.clients[name], f"{name}: client area at {self.dpi} DPI")
        children = s.child_windows(window)
        self.assertTrue(children)
        for child in children:
            with self.subTest(dialog=name, child=child.cls, text=child.text):
                l, t, r, b = child.rect
                self.assertLessEqual(r, right, "cut off at the right edge")
                self.assertLessEqual(b, bottom, "cut off at the bottom edge")
                self.assertGreaterEqual(l, left)
                if child.text not in may_rise_above:
                    self.assertGreaterEqual(t, top)

    def screenshot_of(self, window, name):
        if self.screenshots:
            self.session.save_window_screenshot(window, screenshot_path(name))

    # ---- checks ---------------------------------------------------------------------------

    def test_the_capture_is_exact_to_the_far_corner(self):
        s = self.session
        s.start_focus_window()
        s.focus_probe_window()
        before = s.screenshot()
        s.key("F8")
        s.wait_overlay(True)
        wait_until(lambda: s.screenshot() == before, timeout=10, message="the overlay never showed the frozen screen")
        # The overlay covers the screen in physical pixels, whatever the DPI.
        self.assertEqual(s.window_rect(MAIN_CLASS), (0, 0, s.screen_width, s.screen_height))
        width, height = s.screen_width, s.screen_height
        s.drag(width - 301, height - 201, width - 1, height - 1, steps=10)
        s.click_at(width // 2, height // 2)
        s.wait_overlay(False)
        image = s.wait_clipboard_image()
        self.assertEqual(image.size, (300, 200))
        self.assertEqual(image, before.crop(width - 301, height - 201, width - 1, height - 1))

    def test_the_tray_icon_is_there(self):
        s = self.session
        x, y = s.tray_icon_position()
        cell = s.scaled(20)
        shot = s.screenshot()
        area = shot.crop(x - cell // 2, y - cell // 2, x + cell // 2, y + cell // 2)
        colours = {area.pixel(i, j) for i in range(area.width) for j in range(area.height)}
        self.assertGreater(len(colours), 8, "the tray's first cell shows no picture")

    def test_each_dialog_is_its_layout_scaled_with_nothing_cut_off(self):
        s = self.session
        s.choose_tray_item("Setting")
        dialog = self.wait_window(SETTING_CLASS)
        self.focus("Setting")
        self.assert_laid_out(dialog, "settings")
        self.screenshot_of(dialog, f"settings-{self.dpi}.png")

        s.key("Down")  # the tree has the focus: its second node, "Hot keys"
        wait_until(lambda: self.child(dialog, "SysListView32").visible, timeout=5,
                   message="the Hot keys page did not show")
        rows = self.child(dialog, "SysListView32")
        header = self.child(dialog, "SysHeader32")
        s.mouse_move(rows.rect[0] + s.scaled(40), header.rect[3] + s.scaled(8))  # the first row
        s.click(repeat=2, delay_ms=60)
        shortcut = self.wait_window(SHORTCUT_CLASS)
        self.focus("Change hotkey")
        self.assert_laid_out(shortcut, "change hotkey")
        self.screenshot_of(shortcut, f"change-hotkey-{self.dpi}.png")
        cancel = self.child(shortcut, "Button", text="Cancel")
        s.click_at((cancel.rect[0] + cancel.rect[2]) // 2, (cancel.rect[1] + cancel.rect[3]) // 2)
        self.wait_window(SHORTCUT_CLASS, present=False)
        self.focus("Setting")
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)

        s.choose_tray_item("About")
        box = self.wait_window(ABOUT_CLASS)
        # The product name starts 4 pixels above the client area at 96 DPI, as the layout has it.
        self.assert_laid_out(box, "about", may_rise_above=("Snaprill",))
        self.screenshot_of(box, f"about-{self.dpi}.png")
        ok = self.child(box, "Button", text="OK")
        s.click_at((ok.rect[0] + ok.rect[2]) // 2, (ok.rect[1] + ok.rect[3]) // 2)
        self.wait_window(ABOUT_CLASS, present=False)


class At120Dpi(ScaledDisplay, unittest.TestCase):
    dpi = 120
    clients = {"settings": (568, 263), "change hotkey": (343, 144), "about": (354, 331)}


class At144Dpi(ScaledDisplay, unittest.TestCase):
    dpi = 144
    clients = {"settings": (681, 315), "change hotkey": (411, 173), "about": (425, 398)}
    screenshots = True


class At192Dpi(ScaledDisplay, unittest.TestCase):
    dpi = 192
    clients = {"settings": (908, 420), "change hotkey": (548, 230), "about": (566, 530)}


if __name__ == "__main__":
    unittest.main()
