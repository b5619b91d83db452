"""The capture hotkey as "Setting.ini" defines it, pressed with real keys while another program has
the focus."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import MOD_CONTROL, MOD_SHIFT, VK_F8, WineSession, wait_until  # noqa: E402

VK_F9 = 0x78


class HotKeyFromSettings(unittest.TestCase):
    """One session; the program is started anew for each stored text."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        cls.session.install()
        cls.session.start_focus_window()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def tearDown(self):
        s = self.session
        if s.program_running():
            s.close_program()

    def start_with(self, stored, hotkey=(0, VK_F8)):
        """Starts the program with this "Setting.ini" content (None: no file at all) and waits until
        it holds `hotkey` (None: until it is otherwise ready)."""
        s = self.session
        if stored is None:
            s.settings_path.unlink(missing_ok=True)
        else:
            s.write_settings(stored)
        s.start_program(hotkey=hotkey)

    def press(self, keys):
        """Presses keys in the other program and waits for the overlay, then hides it again."""
        s = self.session
        s.press_in_other_program(keys)
        s.wait_overlay(True)
        s.press_in_overlay("Escape")
        s.wait_overlay(False)

    def assert_no_capture_on(self, keys, vk, modifiers=0):
        """The keys reach the other program's window, so nobody holds them, the overlay stays away,
        and the combination is free for any program to register."""
        s = self.session
        s.press_seen_by_other_program(keys, vk)
        self.assertFalse(s.overlay_visible(), f"{keys} showed the overlay")
        self.assertTrue(s.hotkey_free(modifiers, vk), f"{keys} is held")

    def test_without_a_settings_file_f8_shows_the_overlay(self):
        self.start_with(None)
        self.press("F8")
        self.assertFalse(self.session.settings_path.exists(), "reading the default creates no file")

    def test_a_stored_combination_replaces_f8(self):
        self.start_with("[HotKey]\nCaptureMode=CTRL + SHIFT + F8\n", hotkey=(MOD_CONTROL | MOD_SHIFT, VK_F8))
        self.assert_no_capture_on("F8", VK_F8)
        self.press("ctrl+shift+F8")

    def test_an_empty_value_or_none_means_no_hotkey(self):
        for stored in ("[HotKey]\nCaptureMode=\n", "[HotKey]\nCaptureMode=None\n"):
            with self.subTest(stored=stored):
                self.start_with(stored, hotkey=None)
                self.assert_no_capture_on("F8", VK_F8)
                self.session.close_program()

    def test_a_combination_held_elsewhere_leaves_the_program_running_without_a_hotkey(self):
        s = self.session
        holder = s.hold_hotkey(0, VK_F8)
        try:
            self.start_with(None, hotkey=None)
            self.assertTrue(s.program_running())
            self.assertIsNone(s.find_window("#32770"), "no message about the refused hotkey")
            # F8 goes to the program that holds it, not to the overlay.
            start = len(holder.lines())
            s.press_in_other_program("F8")
            holder.wait_for_line(r"^hotkey ", start=start)
            self.assertFalse(s.overlay_visible())
        finally:
            holder.end()
        wait_until(lambda: s.hotkey_free(0, VK_F8), timeout=10, message="F8 stayed held after its holder ended")
        self.assert_no_capture_on("F8", VK_F8)  # the program registered nothing at start

    def test_after_the_end_the_combination_is_free_again(self):
        s = self.session
        self.start_with("[HotKey]\nCaptureMode=CTRL + F9\n", hotkey=(MOD_CONTROL, VK_F9))
        s.close_program()
        self.assertTrue(s.hotkey_free(MOD_CONTROL, VK_F9))
        self.assertTrue(s.hotkey_free(MOD_CONTROL | MOD_SHIFT, VK_F8))


if __name__ == "__main__":
    unittest.main()
