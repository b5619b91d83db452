"""The overlay among the program's other windows and the session: a dialog left open keeps its
taskbar entry across a capture, the hotkey closes a dialog's open menu first (its system menu, an
edit box's context menu), and a lock or disconnect of the session or a suspend ends the overlay."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import APP_CLASS, MAIN_CLASS, MENU_CLASS, WineSession, wait_until  # noqa: E402

SETTING_CLASS = "TFrmSetting"
SHORTCUT_CLASS = "TFrmShortCut"
WM_WTSSESSION_CHANGE = 0x02B1
WTS_CONSOLE_DISCONNECT = 0x2
WTS_REMOTE_DISCONNECT = 0x4
WTS_SESSION_LOCK = 0x7
WTS_SESSION_UNLOCK = 0x8
WM_POWERBROADCAST = 0x0218
PBT_APMSUSPEND = 0x4


class OverlayAmongWindows(unittest.TestCase):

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

    def test_an_open_settings_dialog_has_its_taskbar_entry_again_after_a_capture(self):
        s = self.session
        s.choose_tray_item("Setting")
        wait_until(lambda: s.window_visible(SETTING_CLASS), timeout=10, message="the settings dialog did not open")
        self.assertTrue(s.window_visible(APP_CLASS), "an open dialog gives the program a taskbar entry")

        before = s.show_frozen_overlay()
        self.assertFalse(s.window_visible(APP_CLASS), "the overlay keeps the program off the taskbar while up")
        s.drag(100, 100, 220, 180, steps=10)
        s.click_at(600, 500)
        s.wait_overlay(False)
        image = s.wait_clipboard_image()
        self.assertEqual(image, before.crop(100, 100, 220, 180))

        self.assertTrue(s.window_visible(SETTING_CLASS), "the capture closed the dialog")
        wait_until(lambda: s.window_visible(APP_CLASS), timeout=5,
                   message="the open dialog was left without its taskbar entry")

    def open_change_hotkey_dialog(self):
        """From the open settings dialog: the "Hot keys" page, then a double click on the capture row."""
        s = self.session
        dialog = s.wait_window(SETTING_CLASS)
        tree = next(c for c in s.child_windows(dialog) if c.cls == "SysTreeView32")
        s.click_at(tree.rect[0] + 40, tree.rect[1] + 24)  # the second node, "Hot keys"
        rows = wait_until(lambda: next((c for c in s.child_windows(dialog) if c.cls == "SysListView32" and c.visible),
                                       None), timeout=5, message="the Hot keys page did not show")
        s.mouse_move(rows.rect[0] + 40, rows.rect[1] + 28)  # the first row, below the header
        s.click(repeat=2, delay_ms=60)
        return s.wait_window(SHORTCUT_CLASS)

    def test_the_hotkey_with_a_dialogs_menu_open_closes_it_and_the_first_click_counts(self):
        s = self.session
        s.choose_tray_item("Setting")
        wait_until(lambda: s.window_visible(SETTING_CLASS), timeout=10, message="the settings dialog did not open")

        def system_menu(_dialog):
            s.focus_titled("Setting")
            s.key("alt+space")

        def edit_context_menu(field):
            s.focus_titled("Change hotkey")
            s.click_at(field.rect[0] + 10, (field.rect[1] + field.rect[3]) // 2, button=3)
            s.mouse_move(640, 700)

        def new_hotkey_field():
            shortcut = self.open_change_hotkey_dialog()
            return next(c for c in s.child_windows(shortcut) if c.cls == "Edit" and c.enabled)

        # Each menu with what opens the window it belongs to first.
        for name, prepare, open_menu in (
                ("the system menu (Alt+Space)", lambda: None, system_menu),
                ("the edit box's context menu", new_hotkey_field, edit_context_menu)):
            with self.subTest(name):
                window = prepare()
                s.own_clipboard_text(name)  # so that the image read below can only be this capture's
                s.mouse_move(640, 700)
                before = s.steady_screenshot()
                open_menu(window)
                wait_until(lambda: s.window_visible(MENU_CLASS) and s.in_menu_mode(MAIN_CLASS), timeout=10,
                           message=f"{name} did not open")
                self.assertNotEqual(s.steady_screenshot(), before, f"{name} is not on the screen")
                menu = s.window_rect(s.find_window(MENU_CLASS))
                # The real key, which the menu's loop dispatches as WM_HOTKEY.
                s.key("F8")
                s.wait_overlay(True)
                self.assertIs(s.in_menu_mode(MAIN_CLASS), False, "the menu's loop still runs beneath the overlay")
                self.assertFalse(s.window_visible(MENU_CLASS), "the overlay came up beneath the open menu")
                s.wait_frozen_picture(before, menu, name)
                # The first press on the overlay starts the frame: no menu's loop takes it for itself.
                s.drag(100, 100, 220, 180, steps=10)
                s.click_at(600, 500)
                s.wait_overlay(False)
                self.assertEqual(s.wait_clipboard_image(), before.crop(100, 100, 220, 180))
                self.assertTrue(s.window_visible(SETTING_CLASS), "the capture closed the dialog")

    def test_a_lock_a_disconnect_or_a_suspend_hides_the_overlay(self):
        s = self.session
        s.show_frozen_overlay()
        # Sent, so each has been handled when the call returns: an unlock leaves the overlay up.
        s.send_message(MAIN_CLASS, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 1)
        self.assertTrue(s.overlay_visible(), "the overlay left on a change that is no lock")
        for name, message, code in (("lock", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK),
                                    ("console disconnect", WM_WTSSESSION_CHANGE, WTS_CONSOLE_DISCONNECT),
                                    ("remote disconnect", WM_WTSSESSION_CHANGE, WTS_REMOTE_DISCONNECT),
                                    ("suspend", WM_POWERBROADCAST, PBT_APMSUSPEND)):
            with self.subTest(name):
                if not s.overlay_visible():
                    s.show_frozen_overlay()
                s.send_message(MAIN_CLASS, message, code, 1)
                self.assertFalse(s.overlay_visible(), f"the overlay stayed up over the {name}")
        # The next hotkey grabs the screen anew.
        s.show_frozen_overlay()
        s.press_in_overlay("Escape")
        s.wait_overlay(False)


if __name__ == "__main__":
    unittest.main()
