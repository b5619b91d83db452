"""The capture hotkey as "Setting.ini" defines it, pressed with real keys while another program has
the focus."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (MAIN_CLASS, MOD_CONTROL, MOD_SHIFT, SEMAPHORE_NAME, VK_F8, WM_CLOSE,  # noqa: E402
                     WineSession, wait_until)

VK_F9 = 0x78
VK_SNAPSHOT = 0x2C

KEYBOARD_KEY = r"HKCU\Control Panel\Keyboard"
SNIPPING_VALUE = "PrintScreenKeyForSnippingEnabled"

REFUSED_AT_START = "Ошибка регистрации горячих клавиш: {}\nИзменить сочетание можно в окне «Setting»."
PRINT_SCREEN_TAKEN = ("Windows отдаёт клавишу Print Screen своему инструменту для снимков экрана. "
                      "Переключатель находится в параметрах Windows: «Специальные возможности» > «Клавиатура».")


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

    def balloon_texts(self):
        """The texts of the balloons Wine's tray shows now: visible tooltip windows of the tray's
        host (not of the program), read with WM_GETTEXT."""
        s = self.session
        program = {w.pid for w in s.top_windows() if w.cls == MAIN_CLASS}
        texts = []
        for window in s.top_windows():
            if window.cls == "tooltips_class32" and window.visible and window.pid not in program:
                text = s.window_text(window.hwnd)
                if text:
                    texts.append(text.replace("\r\n", "\n"))
        return texts

    def wait_balloon(self, timeout=15):
        return wait_until(lambda: self.balloon_texts(), timeout=timeout, interval=0.2,
                          message="no balloon came up over the tray icon")

    def click_balloon(self):
        self.session.click_balloon()

    def assert_no_capture_on(self, keys, vk, modifiers=0):
        """The keys reach the other program's window, so nobody holds them, the overlay stays away,
        and the combination is free for any program to register."""
        s = self.session
        s.press_seen_by_other_program(keys, vk)
        self.assertFalse(s.overlay_visible(), f"{keys} showed the overlay")
        self.assertTrue(s.hotkey_free(modifiers, vk), f"{keys} is held")

    def test_a_start_beside_an_elevated_instance_ends_silently(self):
        s = self.session
        # The marker as an elevated instance leaves it to a normal start: there, but closed to it.
        holder = s.probe_background("hold-semaphore", SEMAPHORE_NAME, "closed", 60, name="elevated-marker")
        try:
            holder.wait_for_line("^held", timeout=15)
            self.assertTrue(s.semaphore_exists())
            process = s.start_program(wait_ready=False)
            self.assertEqual(s.wait_program_exit(process, timeout=20), 0, "the second start must end at once")
            self.assertIsNone(s.find_window(MAIN_CLASS))
            self.assertTrue(s.hotkey_free(0, VK_F8), "the second start took the hotkey")
        finally:
            holder.end()
        # The server closes the ended holder's handles in its own time: the marker must be gone first.
        wait_until(lambda: not s.semaphore_exists(), timeout=10, message="the marker stayed after its holder ended")
        self.start_with(None)
        self.assertTrue(s.program_running(), "with the marker gone the program starts")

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

    def test_a_combination_held_elsewhere_leaves_the_program_running_without_a_hotkey_and_says_so(self):
        s = self.session
        holder = s.hold_hotkey(0, VK_F8)
        try:
            self.start_with(None, hotkey=None)
            asked = time.monotonic()
            self.assertTrue(s.program_running())
            self.assertEqual(self.wait_balloon(), [REFUSED_AT_START.format("F8")])
            shown_after = time.monotonic() - asked
            self.assertIsNone(s.find_window("#32770"), "a balloon, not a message window")
            # F8 goes to the program that holds it, not to the overlay.
            start = len(holder.lines())
            s.press_in_other_program("F8")
            holder.wait_for_line(r"^hotkey ", start=start)
            self.assertFalse(s.overlay_visible())
        finally:
            holder.end()
        wait_until(lambda: s.hotkey_free(0, VK_F8), timeout=10, message="F8 stayed held after its holder ended")
        self.assert_no_capture_on("F8", VK_F8)  # the program registered nothing at start

        # A click on the balloon opens the settings dialog on its "Hot keys" page.
        self.click_balloon()
        dialog = s.wait_window("TFrmSetting")
        wait_until(lambda: any(c.cls == "SysListView32" and c.visible for c in s.child_windows(dialog)), timeout=10,
                   message="the dialog did not open on the Hot keys page")
        children = s.child_windows(dialog)
        self.assertFalse(any(c.cls == "Button" and c.text == "Run on Windows startup" and c.visible
                             for c in children), "the General page is showing too")
        s.post_message(dialog, WM_CLOSE)
        s.wait_window("TFrmSetting", present=False)

        # A start that registers shows none, watched for well beyond the time the one above took.
        s.close_program()
        wait_until(lambda: not self.balloon_texts(), timeout=30, message="the balloon outlived the program")
        self.start_with(None)
        deadline = time.monotonic() + max(3 * shown_after, 6)
        while time.monotonic() < deadline:
            self.assertEqual(self.balloon_texts(), [], "a start that registered showed a balloon")
            time.sleep(0.3)

    def test_print_screen_that_windows_keeps_for_itself_is_registered_and_the_switch_named(self):
        s = self.session
        s.reg_add(KEYBOARD_KEY, SNIPPING_VALUE, "1", kind="REG_DWORD")
        try:
            self.start_with("[HotKey]\nCaptureMode=CTRL + Print Screen\n", hotkey=(MOD_CONTROL, VK_SNAPSHOT))
            self.assertEqual(self.wait_balloon(), [PRINT_SCREEN_TAKEN])
            self.assertEqual(s.setting("HotKey", "CaptureMode"), "CTRL + Print Screen")
        finally:
            s.reg_delete(KEYBOARD_KEY, SNIPPING_VALUE)

    def test_print_screen_refused_while_windows_keeps_it_is_registered_once_the_switch_goes_off(self):
        s = self.session
        # Wine never refuses Print Screen for its switch: another process holding the key plays
        # Windows' screen tool, and lets go of it when the user turns the switch off, as that tool does.
        s.reg_add(KEYBOARD_KEY, SNIPPING_VALUE, "1", kind="REG_DWORD")
        tool = s.hold_hotkey(0, VK_SNAPSHOT)
        try:
            self.start_with("[HotKey]\nCaptureMode=Print Screen\n", hotkey=None)
            self.assertEqual(self.wait_balloon(), [PRINT_SCREEN_TAKEN], "the switch, not the generic refusal")
            tool.end()
            wait_until(lambda: s.hotkey_free(0, VK_SNAPSHOT), timeout=10, message="the key stayed held")
            # The switch goes off: the program takes the key, with no restart.
            s.reg_add(KEYBOARD_KEY, SNIPPING_VALUE, "0", kind="REG_DWORD")
            wait_until(lambda: not s.hotkey_free(0, VK_SNAPSHOT), timeout=15,
                       message="the program did not register Print Screen when the switch went off")
            self.press("Print")
            # On again: the program keeps the key.
            s.reg_add(KEYBOARD_KEY, SNIPPING_VALUE, "1", kind="REG_DWORD")
            self.press("Print")
            self.assertEqual(s.setting("HotKey", "CaptureMode"), "Print Screen")
        finally:
            tool.end()
            s.reg_delete(KEYBOARD_KEY, SNIPPING_VALUE)

    def test_after_the_end_the_combination_is_free_again(self):
        s = self.session
        self.start_with("[HotKey]\nCaptureMode=CTRL + F9\n", hotkey=(MOD_CONTROL, VK_F9))
        s.close_program()
        self.assertTrue(s.hotkey_free(MOD_CONTROL, VK_F9))
        self.assertTrue(s.hotkey_free(MOD_CONTROL | MOD_SHIFT, VK_F8))


if __name__ == "__main__":
    unittest.main()
