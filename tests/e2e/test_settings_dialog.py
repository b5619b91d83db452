"""The settings dialog and the change-hotkey dialog end to end: the real program under Wine, opened
from the tray menu with the real mouse, driven with real X key presses, observed through the
probe (window texts, styles, check states), the registry, Setting.ini and the capture hotkey."""

import contextlib
import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (APP_CLASS, AUTOSTART_VALUE, MAIN_CLASS, RUN_KEY, WM_CLOSE, WS_EX_TOPMOST,  # noqa: E402
                     WineSession, screenshot_path, wait_until)

SETTING_CLASS = "TFrmSetting"
SHORTCUT_CLASS = "TFrmShortCut"
MESSAGE_CLASS = "#32770"
BM_GETCHECK = 0x00F0
MOD_CONTROL, MOD_SHIFT = 2, 4
VK_SNAPSHOT, VK_F8, VK_F9 = 0x2C, 0x77, 0x78
WM_KEYUP, WM_SYSKEYUP = 0x0101, 0x0105
KEYBOARD_KEY = r"HKCU\Control Panel\Keyboard"
SNIPPING_VALUE = "PrintScreenKeyForSnippingEnabled"
PRINT_SCREEN_TAKEN = ("Windows отдаёт клавишу Print Screen своему инструменту для снимков экрана. "
                      "Переключатель находится в параметрах Windows: «Специальные возможности» > «Клавиатура».")
MONITORS_BOX = "Capture every monitor"
MAGNIFIER_BOX = "Show magnifier and size"
SNAP_BOX = "Snap to windows"
# The option boxes below "Run on Windows startup", one a row in this order: (text, key under
# [Capture], the stored on and off words, texts read as on, texts read as off).
OPTION_BOXES = (
    (MONITORS_BOX, "Monitors", "All", "Primary", ("all", "ALL", "All"), ("Primary", "every", "", "All monitors")),
    (MAGNIFIER_BOX, "Magnifier", "On", "Off", ("on", "ON", "On"), ("Off", "yes", "", "On please", "1")),
    (SNAP_BOX, "SnapToWindows", "On", "Off", ("oN", "on"), ("Off", "true", "On windows")),
)


class DialogSession(unittest.TestCase):
    """One Wine session for the class; every test starts the program afresh with no settings file
    and no autostart entry, and ends it again."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        # Wine draws the window frames itself, so the screenshots show captions and borders.
        cls.session.run_wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f")
        cls.session.install()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        s = self.session
        if s.settings_path.exists():
            s.settings_path.unlink()
        s.reg_delete(RUN_KEY, AUTOSTART_VALUE)
        s.start_program()

    def tearDown(self):
        self.session.end_program()

    # ---- the tray menu --------------------------------------------------------------------

    def tray_menu(self, item):
        self.session.choose_tray_item(item)

    # ---- windows --------------------------------------------------------------------------

    def wait_window(self, cls, present=True, timeout=10):
        return self.session.wait_window(cls, present, timeout)

    def focus(self, title):
        self.session.focus_titled(title)

    def child(self, window, cls, timeout=5.0, **match):
        """The first child of that class and state; a window just shown may still be settling."""
        deadline = time.time() + timeout
        while True:
            for info in self.session.child_windows(window):
                if info.cls == cls and all(getattr(info, k) == v for k, v in match.items()):
                    return info
            if time.time() >= deadline:
                self.fail(f"{cls} {match} not found in {window:#x}")
            time.sleep(0.1)

    def open_settings(self):
        self.tray_menu("Setting")
        dialog = self.wait_window(SETTING_CLASS)
        self.focus("Setting")
        return dialog

    def checkbox_checked(self, dialog, text="Run on Windows startup"):
        box = self.child(dialog, "Button", text=text)
        return self.session.send_message(box.hwnd, BM_GETCHECK) == 1

    def monitors_checked(self, dialog):
        return self.checkbox_checked(dialog, MONITORS_BOX)

    def monitors_setting(self):
        return self.session.setting("Capture", "Monitors")

    def click_box(self, box):
        self.session.click_at(box.rect[0] + 6, (box.rect[1] + box.rect[3]) // 2)

    def open_change_hotkey(self, dialog):
        """Shows the "Hot keys" page through the tree and double-clicks the capture command's row."""
        s = self.session
        tree = self.child(dialog, "SysTreeView32")
        s.click_at(tree.rect[0] + 40, tree.rect[1] + 24)  # the second node, "Hot keys"
        wait_until(lambda: self.child(dialog, "SysListView32").visible, timeout=5,
                   message="the Hot keys page did not show")
        rows = self.child(dialog, "SysListView32")
        s.mouse_move(rows.rect[0] + 40, rows.rect[1] + 28)  # the first row, below the header
        s.click(repeat=2, delay_ms=60)
        shortcut = self.wait_window(SHORTCUT_CLASS)
        self.focus("Change hotkey")
        return shortcut

    def new_hotkey(self, shortcut):
        return self.child(shortcut, "Edit", enabled=True).text

    def current_hotkey(self, shortcut):
        return self.child(shortcut, "Edit", enabled=False).text

    def wait_new_hotkey(self, shortcut, text):
        wait_until(lambda: self.new_hotkey(shortcut) == text, timeout=5,
                   message=f"the new-hotkey field did not show {text!r} (shows {self.new_hotkey(shortcut)!r})")

    def capture_mode(self):
        return self.session.setting("HotKey", "CaptureMode")

    def overlay_after(self, *keys):
        """Presses the keys in another program, waits for the overlay and hides it again."""
        s = self.session
        s.press_in_other_program(*keys)
        s.wait_overlay(True)
        s.focus_x_window(max(s.program_x_windows(only_visible=True), key=lambda w: s.x_window_geometry(w)[2]))
        s.key("Escape")
        s.wait_overlay(False)
        return True

    def screenshot_of(self, window, name):
        self.session.save_window_screenshot(window, screenshot_path(name))

    # ---- the settings dialog -----------------------------------------------------------------

    def test_setting_opens_the_dialog_as_laid_out_and_opening_writes_nothing(self):
        s = self.session
        before = s.reg_query(RUN_KEY)
        dialog = self.open_settings()
        self.assertEqual(s.window_text(dialog), "Setting")
        self.assertFalse(self.checkbox_checked(dialog), "no entry: the box shows off")
        tree = self.child(dialog, "SysTreeView32")
        close = self.child(dialog, "Button", text="Close")
        default = self.child(dialog, "Button", text="Default")
        left, top, right, bottom = s.window_rect(dialog)
        # Client 454 x 210 centred on the screen: the tree's top left corner is the client's.
        client_left, client_top = tree.rect[0], tree.rect[1]
        self.assertEqual((tree.rect[2] - client_left, tree.rect[3] - client_top), (161, 173))
        self.assertEqual((close.rect[0] - client_left, close.rect[1] - client_top), (372, 179))
        self.assertEqual((default.rect[0] - client_left, default.rect[1] - client_top), (7, 179))
        self.assertLessEqual(abs((left + right) - s.screen_width), 1)
        self.assertLessEqual(abs((top + bottom) - s.screen_height), 1)
        self.screenshot_of(dialog, "settings.png")
        default_button = self.child(dialog, "Button", text="Default")
        self.click_button(dialog, "Default")  # does nothing; the click shows in the focus it takes
        wait_until(lambda: (s.focused(dialog) or (0,))[0] == default_button.hwnd, timeout=5,
                   message="the click on Default did not reach it")
        self.assertTrue(s.window_visible(dialog))
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)
        self.assertEqual(s.reg_query(RUN_KEY), before)
        self.assertFalse(s.settings_path.exists(), "opening and closing creates no settings file")

        # With an entry present (naming another program, which does not matter) the box shows on.
        s.reg_add(RUN_KEY, AUTOSTART_VALUE, r"D:\elsewhere\other.exe")
        dialog = self.open_settings()
        self.assertTrue(self.checkbox_checked(dialog))
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)
        self.assertEqual(s.autostart_value(), r"D:\elsewhere\other.exe")

    def test_the_checkbox_writes_and_deletes_the_run_value_at_once(self):
        s = self.session
        dialog = self.open_settings()
        box = self.child(dialog, "Button", text="Run on Windows startup")
        s.click_at(box.rect[0] + 6, (box.rect[1] + box.rect[3]) // 2)
        wait_until(lambda: s.autostart_value() is not None, timeout=10, message="no Run value after checking")
        self.assertEqual(s.autostart_value().strip('"'), s.exe_windows_path)
        s.key("space")  # the box has the focus now
        wait_until(lambda: s.autostart_value() is None, timeout=10, message="the Run value stayed after unchecking")
        self.assertTrue(s.window_visible(dialog))

    def option_setting(self, key):
        return self.session.setting("Capture", key)

    def test_the_option_checkboxes_store_their_words_at_each_click(self):
        s = self.session
        dialog = self.open_settings()
        above = self.child(dialog, "Button", text="Run on Windows startup")
        for text, key, on, off, _, _ in OPTION_BOXES:
            with self.subTest(box=text):
                self.assertFalse(self.checkbox_checked(dialog, text), "no file: off")
                box = self.child(dialog, "Button", text=text)
                # Directly below the box above it: the same left edge, the next row, as high.
                self.assertEqual(box.rect[0], above.rect[0])
                self.assertEqual(box.rect[1] - above.rect[3], 4)
                self.assertEqual(box.rect[3] - box.rect[1], above.rect[3] - above.rect[1])
                self.assertLess(box.rect[2], above.rect[0] + 211, "sized to its text, not to the row")
                self.click_box(box)
                wait_until(lambda: self.option_setting(key) == on, timeout=10,
                           message=f"Setting.ini holds {self.option_setting(key)!r} after checking")
                self.assertTrue(self.checkbox_checked(dialog, text))
                self.click_box(box)
                wait_until(lambda: self.option_setting(key) == off, timeout=10,
                           message=f"Setting.ini holds {self.option_setting(key)!r} after unchecking")
                self.assertFalse(self.checkbox_checked(dialog, text))
                s.key("space")  # the box has the focus now
                wait_until(lambda: self.option_setting(key) == on, timeout=10, message=f"Space did not store {on}")
                self.assertTrue(s.window_visible(dialog))
                above = box
        self.assertIsNone(s.autostart_value(), "the startup box is left alone")
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)
        self.assertEqual(self.monitors_setting(), "All")
        self.assertEqual(self.option_setting("Magnifier"), "On")
        self.assertEqual(self.option_setting("SnapToWindows"), "On")
        # Each box wrote its own key alone.
        self.assertEqual(s.read_settings_text().replace("\r\n", "\n"),
                         "[Capture]\nMonitors=All\nMagnifier=On\nSnapToWindows=On\n")

    def test_the_option_checkboxes_show_what_the_file_holds(self):
        s = self.session
        for text, key, _, _, on_texts, off_texts in OPTION_BOXES:
            for stored, checked in [(t, True) for t in on_texts] + [(t, False) for t in off_texts]:
                with self.subTest(box=text, stored=stored):
                    s.write_settings(f"[Capture]\n{key}={stored}\n")
                    dialog = self.open_settings()
                    self.assertEqual(self.checkbox_checked(dialog, text), checked)
                    # The other boxes read their own keys only.
                    for other, _, _, _, _, _ in OPTION_BOXES:
                        if other != text:
                            self.assertFalse(self.checkbox_checked(dialog, other), other)
                    s.key("Escape")
                    self.wait_window(SETTING_CLASS, present=False)
                    self.assertEqual(self.option_setting(key), stored, "opening the dialog wrote nothing")

    def test_the_magnifier_box_reads_the_file_changed_by_hand_while_the_dialog_is_open(self):
        s = self.session
        dialog = self.open_settings()
        box = self.child(dialog, "Button", text=MAGNIFIER_BOX)
        self.click_box(box)
        wait_until(lambda: self.option_setting("Magnifier") == "On", timeout=10, message="checking did not store On")
        # Read back from the file while the dialog is open, then changed there by hand: the box
        # follows the file at the next opening.
        self.assertEqual(s.read_settings_text().replace("\r\n", "\n"), "[Capture]\nMagnifier=On\n")
        s.write_settings("[Capture]\nMagnifier=off\n")
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)
        dialog = self.open_settings()
        self.assertFalse(self.checkbox_checked(dialog, MAGNIFIER_BOX))
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)
        s.write_settings("[Capture]\nMagnifier=on\n")
        dialog = self.open_settings()
        self.assertTrue(self.checkbox_checked(dialog, MAGNIFIER_BOX), '"on" by hand shows checked')
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)

    def test_a_refused_write_of_an_option_box_is_reported_and_the_box_shows_the_file(self):
        s = self.session
        for text, key, on, off, on_texts, _ in OPTION_BOXES:
            for stored, checked in ((off, False), (on_texts[0], True)):
                s.write_settings(f"[Capture]\n{key}={stored}\n")
                with self.subTest(box=text, stored=stored), self.unwritable_settings_file("read-only file"):
                    dialog = self.open_settings()
                    self.assertEqual(self.checkbox_checked(dialog, text), checked)
                    self.click_box(self.child(dialog, "Button", text=text))
                    caption, texts = self.message_box(dialog)
                    self.assertEqual(caption, "Snaprill")
                    self.assertIn(f"Unable to write to {s.windows_path(s.settings_path)}.", texts)
                    self.assertEqual(self.checkbox_checked(dialog, text), checked, "the box shows what the file holds")
                    self.assertEqual(s.read_settings_text().replace("\r\n", "\n"), f"[Capture]\n{key}={stored}\n")
                    self.focus("Setting")
                    s.key("Escape")
                    self.wait_window(SETTING_CLASS, present=False)

    def test_escape_closes_the_dialog_from_every_control(self):
        s = self.session
        # Tab from the tree: the checkboxes, "Default", "Close"; the list needs its page first.
        for tabs in range(3 + len(OPTION_BOXES)):
            dialog = self.open_settings()
            for _ in range(tabs):
                s.key("Tab")
            if 2 <= tabs < 2 + len(OPTION_BOXES):
                text = OPTION_BOXES[tabs - 2][0]
                box = self.child(dialog, "Button", text=text)
                wait_until(lambda: (s.focused(dialog) or (0,))[0] == box.hwnd, timeout=5,
                           message=f"{text!r} is not next in the tab order")
            s.key("Escape")
            self.wait_window(SETTING_CLASS, present=False)
        dialog = self.open_settings()
        rows = self.child(dialog, "SysTreeView32")
        s.click_at(rows.rect[0] + 40, rows.rect[1] + 24)
        s.key("Tab", "shift+Escape")  # from the list, with a modifier held
        self.wait_window(SETTING_CLASS, present=False)
        # Enter from the tree presses the default button, "Close".
        self.open_settings()
        s.key("Return")
        self.wait_window(SETTING_CLASS, present=False)
        self.assertFalse(s.settings_path.exists())

    def test_the_dialogs_are_ordinary_windows_that_another_program_comes_above(self):
        s = self.session
        dialog = self.open_settings()
        shortcut = self.open_change_hotkey(dialog)
        owners = {w.hwnd: w.owner for w in s.top_windows()}
        # The chain is application window <- settings <- change hotkey: the topmost main window
        # owns none of them, so none is put in the topmost band.
        self.assertEqual(owners[dialog], s.find_window(APP_CLASS))
        self.assertEqual(owners[shortcut], dialog)
        for window in (dialog, shortcut):
            self.assertFalse(s.window_styles(window)[1] & WS_EX_TOPMOST, f"{window:#x} is topmost")
        other = s.activate_another_program()
        try:
            self.assertTrue(s.window_above(other.hwnd, shortcut))
            self.assertTrue(s.window_above(other.hwnd, dialog))
        finally:
            other.end()
        # Back in the dialogs, the modal chain still works: the inner one ends, then the outer.
        self.click_button(shortcut, "Cancel")
        self.wait_window(SHORTCUT_CLASS, present=False)
        wait_until(lambda: next(w for w in s.top_windows() if w.hwnd == dialog).enabled, timeout=5,
                   message="the settings dialog stayed disabled")
        self.click_button(dialog, "Close")
        self.wait_window(SETTING_CLASS, present=False)

    def test_setting_again_from_the_tray_or_the_balloon_brings_the_one_dialog_forward_on_the_asked_page(self):
        s = self.session

        def dialogs():
            return [w.hwnd for w in s.top_windows() if w.cls == SETTING_CLASS and w.visible]

        def page_shown(dialog):
            """"Hot keys" when the hotkey list shows, "General" when the startup box does."""
            children = [c for c in s.child_windows(dialog) if c.visible]
            hot_keys = any(c.cls == "SysListView32" for c in children)
            general = any(c.cls == "Button" and c.text == "Run on Windows startup" for c in children)
            return None if hot_keys == general else "Hot keys" if hot_keys else "General"

        def brought_forward(request, page):
            """Another program takes the activation; the request brings the one dialog back to the
            front on `page`."""
            other = s.activate_another_program()
            try:
                request()
                wait_until(lambda: (s.foreground_window() or (0,))[0] == first, timeout=10,
                           message="the open dialog did not come to the front")
                wait_until(lambda: page_shown(first) == page, timeout=10, message=f"the dialog is not on {page!r}")
                self.assertEqual(dialogs(), [first], "a second settings dialog opened")
                self.assertTrue(next(w for w in s.top_windows() if w.hwnd == first).enabled,
                                "the dialog waits on a window of its own")
            finally:
                other.end()

        first = self.open_settings()
        self.assertEqual(page_shown(first), "General")
        # The menu asks for the dialog: it comes forward on the page it shows.
        brought_forward(lambda: self.tray_menu("Setting"), "General")
        # The balloon asks for "Hot keys".
        brought_forward(s.click_balloon, "Hot keys")
        # And the menu leaves it there.
        brought_forward(lambda: self.tray_menu("Setting"), "Hot keys")
        # While the change-hotkey dialog waits above it, that one comes forward and the page stays.
        shortcut = self.open_change_hotkey(first)
        for request in (lambda: self.tray_menu("Setting"), s.click_balloon):
            other = s.activate_another_program()
            try:
                request()
                wait_until(lambda: (s.foreground_window() or (0,))[0] == shortcut, timeout=10,
                           message="the change-hotkey dialog did not come to the front")
                self.assertEqual(dialogs(), [first], "a second settings dialog opened")
                self.assertEqual(page_shown(first), "Hot keys")
            finally:
                other.end()
        self.click_button(shortcut, "Cancel")
        self.wait_window(SHORTCUT_CLASS, present=False)

        s.post_message(first, WM_CLOSE)
        wait_until(lambda: not dialogs(), timeout=10, message="the dialog did not close")
        self.assertTrue(s.program_running())

    def test_the_hot_keys_row_shows_the_stored_text(self):
        s = self.session
        dialog = self.open_settings()
        shortcut = self.open_change_hotkey(dialog)
        self.assertEqual(self.current_hotkey(shortcut), "F8", "no settings file: F8")
        self.assertEqual(self.new_hotkey(shortcut), "None")
        self.assertEqual(s.window_text(shortcut), "Change hotkey")
        # The controls at their places, relative to the new-hotkey field at (8, 24) 169 x 21.
        places = {(c.cls, c.text if c.cls != "Edit" else c.enabled): c.rect for c in s.child_windows(shortcut)}
        origin_x, origin_y = places[("Edit", True)][0] - 8, places[("Edit", True)][1] - 24
        expected = {("Edit", True): (8, 24, 169, 21), ("Edit", False): (8, 72, 169, 21),
                    ("Button", "OK"): (189, 22, 75, 25), ("Button", "Cancel"): (189, 70, 75, 25),
                    ("Static", "New Hotkey:"): (8, 8), ("Static", "Current Hotkey:"): (8, 56)}
        for key, place in expected.items():
            left, top, right, bottom = places[key]
            self.assertEqual((left - origin_x, top - origin_y, right - left, bottom - top)[:len(place)], place, key)
        left, top, right, bottom = s.window_rect(shortcut)
        self.assertLessEqual(abs((left + right) - s.screen_width), 1, "centred on the screen")
        # The field has the focus but shows no blinking caret: over more than a blink period
        # its pixels never change.
        field = self.child(shortcut, "Edit", enabled=True)
        shots = []
        for _ in range(6):
            shots.append(s.screenshot().crop(*field.rect))
            time.sleep(0.25)
        self.assertTrue(all(shot == shots[0] for shot in shots), "the field blinks")
        s.key("F5")
        self.wait_new_hotkey(shortcut, "F5")
        self.click_button(shortcut, "Cancel")
        self.wait_window(SHORTCUT_CLASS, present=False)
        self.assertFalse(s.settings_path.exists(), "cancelling changes nothing")
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)

        # An empty value shows an empty cell; any other text shows exactly as stored, parsed or not.
        for stored in ("", "ctrl+q", "None"):
            s.write_settings({"HotKey": {"CaptureMode": stored}})
            dialog = self.open_settings()
            shortcut = self.open_change_hotkey(dialog)
            self.assertEqual(self.current_hotkey(shortcut), stored)
            s.key("Tab", "Tab", "Escape")
            self.wait_window(SHORTCUT_CLASS, present=False)
            self.focus("Setting")
            s.key("Escape")
            self.wait_window(SETTING_CLASS, present=False)
            self.assertEqual(self.capture_mode(), stored, "opening writes nothing")

    def click_button(self, window, text):
        button = self.child(window, "Button", text=text)
        self.session.click_at((button.rect[0] + button.rect[2]) // 2, (button.rect[1] + button.rect[3]) // 2)

    # ---- changing the hotkey -----------------------------------------------------------------

    def test_a_confirmed_combination_is_stored_shown_and_works_at_once(self):
        s = self.session
        dialog = self.open_settings()
        shortcut = self.open_change_hotkey(dialog)
        s.key("ctrl+F9")
        self.wait_new_hotkey(shortcut, "CTRL + F9")
        self.screenshot_of(shortcut, "change-hotkey.png")
        s.key("Return")
        self.wait_window(SHORTCUT_CLASS, present=False)
        wait_until(lambda: self.capture_mode() == "CTRL + F9", timeout=10,
                   message=f"Setting.ini holds {self.capture_mode()!r}")
        # The cell shows it too: it is what the next change-hotkey dialog gets as current.
        shortcut = self.open_change_hotkey(dialog)
        self.assertEqual(self.current_hotkey(shortcut), "CTRL + F9")
        s.key("Tab", "Escape")  # Escape on the focused OK button cancels
        self.wait_window(SHORTCUT_CLASS, present=False)
        self.focus("Setting")
        s.key("Escape")
        self.wait_window(SETTING_CLASS, present=False)

        # The old hotkey is released: F8 reaches another program and is free to register.
        s.press_seen_by_other_program("F8", VK_F8)
        self.assertFalse(s.overlay_visible())
        self.assertTrue(s.hotkey_free(0, VK_F8))
        self.assertTrue(self.overlay_after("ctrl+F9"), "the new one works without a restart")
        self.assertEqual(self.capture_mode(), "CTRL + F9")

    def test_a_combination_held_by_another_program_is_refused_and_the_working_one_stays(self):
        s = self.session
        s.write_settings("[HotKey]\nCaptureMode=F8\n")
        s.close_program()
        s.start_program()
        dialog = self.open_settings()
        shortcut = self.open_change_hotkey(dialog)
        # Typed first: while another program holds it, its presses never reach any window.
        s.key("ctrl+shift+F8")
        self.wait_new_hotkey(shortcut, "CTRL + SHIFT + F8")
        holder = s.hold_hotkey(MOD_CONTROL | MOD_SHIFT, VK_F8)
        try:
            self.focus("Change hotkey")
            s.key("Return")
            box = self.wait_window(MESSAGE_CLASS)
            self.assertEqual(s.window_text(box), "Snaprill")
            texts = [c.text for c in s.child_windows(box)]
            self.assertIn("Ошибка регистрации горячих клавиш", texts)
            self.assertIn("OK", texts)
            left, top, right, bottom = s.window_rect(box)
            self.assertLessEqual(abs((left + right) - s.screen_width), 1, "centred on the screen")
            self.assertLessEqual(abs((top + bottom) - s.screen_height), 1)
            self.focus("Snaprill")
            s.key("Return")
            self.wait_window(MESSAGE_CLASS, present=False)
            self.assertTrue(s.window_visible(dialog), "the settings dialog stays open")
            self.assertIsNone(s.find_window(SHORTCUT_CLASS), "the change-hotkey dialog is gone")
            self.assertEqual(self.capture_mode(), "F8")
            self.assertFalse(s.hotkey_free(0, VK_F8), "F8 is registered again")
        finally:
            holder.end()
        self.assert_f8_in_force(dialog)

    def assert_f8_in_force(self, dialog, stored=True):
        """The cell shows F8 (the next change-hotkey dialog's current hotkey), F8 captures, and the
        file says F8 (unless there is none to say it). Leaves the settings dialog open."""
        s = self.session
        self.focus("Setting")
        shortcut = self.open_change_hotkey(dialog)
        self.assertEqual(self.current_hotkey(shortcut), "F8")
        s.key("Tab", "Escape")
        self.wait_window(SHORTCUT_CLASS, present=False)
        # Pressed in the settings dialog: the registered hotkey takes it before any window does. (A
        # press in the other program's window would leave that window without the activation for
        # the tests that follow: with unmanaged windows Wine gives it back to no X focus change.)
        self.focus("Setting")
        s.key("F8")
        s.wait_overlay(True)
        s.focus_x_window(max(s.program_x_windows(only_visible=True), key=lambda w: s.x_window_geometry(w)[2]))
        s.key("Escape")
        s.wait_overlay(False)
        if stored:
            self.assertEqual(self.capture_mode(), "F8")

    def test_the_new_hotkey_field_shows_what_is_pressed(self):
        s = self.session
        shortcut = self.open_change_hotkey(self.open_settings())
        s.key_down("Control_L")
        self.wait_new_hotkey(shortcut, "CTRL ")
        s.key_up("Control_L")
        self.wait_new_hotkey(shortcut, "None")
        # Each press rebuilds the text from that one event, modifiers in the order CTRL SHIFT ALT WIN.
        cases = [
            ("shift+ctrl+F8", "CTRL + SHIFT + F8"),
            ("a", "A"),
            ("Left", "Left"),
            ("Escape", "ESC"),  # captured, the dialog stays open
            ("ctrl+Tab", "CTRL + Tab"),
            ("shift+Return", "SHIFT + ENTER"),
            ("alt+F5", "ALT + F5"),  # arrives as a system key
            ("F10", "F10"),
            ("F6", "F6"),  # releasing F10 did not take the keyboard into the window menu
            ("super+F7", "WIN + F7"),
        ]
        for keys, text in cases:
            s.key(keys)
            self.wait_new_hotkey(shortcut, text)
        # Tab moves on to OK without being captured, and a key pressed there changes nothing;
        # Shift+Tab comes back, past nothing disabled. The focus shows where each key went.
        ok = self.child(shortcut, "Button", text="OK")
        field = self.child(shortcut, "Edit", enabled=True)
        s.key("Tab")
        wait_until(lambda: (s.focused(shortcut) or (0,))[0] == ok.hwnd, timeout=5, message="Tab did not reach OK")
        s.key("F9", "shift+Tab")
        wait_until(lambda: (s.focused(shortcut) or (0,))[0] == field.hwnd, timeout=5,
                   message="Shift+Tab did not come back to the field")
        self.assertEqual(self.new_hotkey(shortcut), "WIN + F7", "F9 on OK reached the field")
        s.key("F9")
        self.wait_new_hotkey(shortcut, "F9")
        # Enter alone is OK: the dialog closes and the field's text is what gets applied.
        s.key("Return")
        self.wait_window(SHORTCUT_CLASS, present=False)
        wait_until(lambda: self.capture_mode() == "F9", timeout=10,
                   message=f"Setting.ini holds {self.capture_mode()!r}")

    def message_box(self, owner):
        """The message window over `owner`: (caption, its texts); dismissed with its OK button."""
        s = self.session
        box = self.wait_window(MESSAGE_CLASS)
        caption, texts = s.window_text(box), [c.text for c in s.child_windows(box)]
        self.assertTrue(s.window_visible(owner))
        self.click_button(box, "OK")
        self.wait_window(MESSAGE_CLASS, present=False)
        return caption, texts

    def test_an_unfinished_combination_is_rejected_and_changes_nothing(self):
        s = self.session
        dialog = self.open_settings()
        shortcut = self.open_change_hotkey(dialog)
        s.key_down("Control_L")
        self.wait_new_hotkey(shortcut, "CTRL ")
        self.click_button(shortcut, "OK")  # with Ctrl still held: the unfinished text is returned
        s.key_up("Control_L")
        caption, texts = self.message_box(dialog)
        self.assertEqual(caption, "Snaprill")
        self.assertIn("Неверная комбинация горячих клавиш", texts)
        self.assertIsNone(s.find_window(SHORTCUT_CLASS))
        self.assertFalse(s.settings_path.exists())
        self.assertFalse(s.hotkey_free(0, VK_F8), "F8 is still registered")

    @contextlib.contextmanager
    def unwritable_settings_file(self, kind):
        """A settings file every write of which fails from here on: a folder of that name, or the
        file holding F8 made read-only (attrib +r; for root, who may write anything, the file is made
        immutable as well)."""
        s = self.session
        path = s.settings_path
        if kind == "folder":
            path.mkdir()
        else:
            s.run_wine("attrib", "+r", s.windows_path(path))
            if os.geteuid() == 0:
                subprocess.run(["chattr", "+i", str(path)], check=True)
        try:
            yield
        finally:
            if kind == "folder":
                path.rmdir()
            else:
                if os.geteuid() == 0:
                    subprocess.run(["chattr", "-i", str(path)], check=False)
                path.chmod(0o644)
                path.unlink()

    def test_a_settings_file_that_cannot_be_written_is_reported_and_the_working_hotkey_stays(self):
        s = self.session
        for kind in ("folder", "read-only file"):
            with self.subTest(kind=kind):
                if s.program_running():
                    s.close_program()
                if kind != "folder":
                    s.write_settings("[HotKey]\nCaptureMode=F8\n")
                s.start_program()
                dialog = self.open_settings()
                shortcut = self.open_change_hotkey(dialog)
                s.key("ctrl+shift+F8")
                self.wait_new_hotkey(shortcut, "CTRL + SHIFT + F8")
                # The file goes read-only while the dialog is open.
                with self.unwritable_settings_file(kind):
                    s.key("Return")
                    caption, texts = self.message_box(dialog)
                    self.assertEqual(caption, "Snaprill")
                    settings_file = s.windows_path(s.settings_path)
                    self.assertIn(f"Unable to write to {settings_file}.", texts)
                    self.assertIsNone(s.find_window(SHORTCUT_CLASS), "the change-hotkey dialog is destroyed")
                    self.assertFalse(s.hotkey_free(0, VK_F8), "the old hotkey is registered again")
                    self.assertTrue(s.hotkey_free(MOD_CONTROL | MOD_SHIFT, VK_F8), "the new one is released")
                    if kind != "folder":
                        self.assertEqual(s.read_settings_text().replace("\r\n", "\n"), "[HotKey]\nCaptureMode=F8\n",
                                         "the file keeps its old content")
                    self.assert_f8_in_force(dialog, stored=kind != "folder")
                s.close_program()

    def test_print_screen_is_recorded_from_its_key_up_and_windows_switch_is_named(self):
        s = self.session
        dialog = self.open_settings()
        shortcut = self.open_change_hotkey(dialog)
        field = self.child(shortcut, "Edit", enabled=True)
        # Windows sends Print Screen as a key-up alone; X would not deliver it that way.
        key_up = 0xC0000001 | (0x37 << 16)
        s.post_message(field.hwnd, WM_KEYUP, VK_SNAPSHOT, key_up)
        self.wait_new_hotkey(shortcut, "Print Screen")
        s.key_down("Control_L")
        self.wait_new_hotkey(shortcut, "CTRL ")
        s.post_message(field.hwnd, WM_KEYUP, VK_SNAPSHOT, key_up)
        self.wait_new_hotkey(shortcut, "CTRL + Print Screen")
        s.key_up("Control_L")
        self.assertEqual(self.new_hotkey(shortcut), "CTRL + Print Screen", "releasing Ctrl keeps it")
        s.key_down("Alt_L")
        self.wait_new_hotkey(shortcut, "ALT ")
        s.post_message(field.hwnd, WM_SYSKEYUP, VK_SNAPSHOT, key_up | 0x20000000)
        self.wait_new_hotkey(shortcut, "ALT + Print Screen")
        s.key_up("Alt_L")
        s.key_down("Control_L")
        s.post_message(field.hwnd, WM_KEYUP, VK_SNAPSHOT, key_up)
        self.wait_new_hotkey(shortcut, "CTRL + Print Screen")
        s.key_up("Control_L")

        s.reg_add(KEYBOARD_KEY, SNIPPING_VALUE, "1", kind="REG_DWORD")
        try:
            self.focus("Change hotkey")
            s.key("Return")
            caption, texts = self.message_box(dialog)
            self.assertEqual(caption, "Snaprill")
            self.assertIn(PRINT_SCREEN_TAKEN, texts)
            self.assertEqual(self.capture_mode(), "CTRL + Print Screen")
            self.assertFalse(s.hotkey_free(MOD_CONTROL, VK_SNAPSHOT), "registered anyway")
            self.assertTrue(s.hotkey_free(0, VK_F8), "the old one is released")
        finally:
            s.reg_delete(KEYBOARD_KEY, SNIPPING_VALUE)

    def test_print_screen_refused_while_windows_keeps_it_names_the_switch_and_the_working_one_stays(self):
        s = self.session
        dialog = self.open_settings()
        shortcut = self.open_change_hotkey(dialog)
        field = self.child(shortcut, "Edit", enabled=True)
        s.post_message(field.hwnd, WM_KEYUP, VK_SNAPSHOT, 0xC0000001 | (0x37 << 16))
        self.wait_new_hotkey(shortcut, "Print Screen")
        # Wine never refuses the key for its switch: another process holding it plays Windows' tool.
        s.reg_add(KEYBOARD_KEY, SNIPPING_VALUE, "1", kind="REG_DWORD")
        tool = s.hold_hotkey(0, VK_SNAPSHOT)
        try:
            self.focus("Change hotkey")
            s.key("Return")
            caption, texts = self.message_box(dialog)
            self.assertEqual(caption, "Snaprill")
            self.assertIn(PRINT_SCREEN_TAKEN, texts)
            self.assertNotIn("Ошибка регистрации горячих клавиш", texts)
            self.assertEqual(s.setting("HotKey", "CaptureMode"), None, "nothing stored")
            self.assertFalse(s.hotkey_free(0, VK_F8), "F8 is registered again")
        finally:
            tool.end()
            s.reg_delete(KEYBOARD_KEY, SNIPPING_VALUE)
        self.assert_f8_in_force(dialog, stored=False)

    def test_the_capture_hotkey_reaches_the_main_window_not_the_field(self):
        s = self.session
        shortcut = self.open_change_hotkey(self.open_settings())
        s.key("F8")
        s.wait_overlay(True)
        self.assertEqual(self.new_hotkey(shortcut), "None")
        s.focus_x_window(max(s.program_x_windows(only_visible=True), key=lambda w: s.x_window_geometry(w)[2]))
        s.key("Escape")
        s.wait_overlay(False)
        self.assertTrue(s.window_visible(shortcut), "the change-hotkey dialog is still open")
        # Activation went elsewhere when the overlay hid; the user clicks into the field again.
        field = self.child(shortcut, "Edit", enabled=True)
        s.click_at(field.rect[0] + 20, (field.rect[1] + field.rect[3]) // 2)
        s.key("F7")
        self.wait_new_hotkey(shortcut, "F7")

    def test_cancel_escape_on_a_button_and_alt_f4_change_nothing(self):
        s = self.session
        dialog = self.open_settings()
        for close in (["Tab", "Tab", "Escape"], ["alt+F4"]):
            shortcut = self.open_change_hotkey(dialog)
            s.key("ctrl+F9")
            self.wait_new_hotkey(shortcut, "CTRL + F9")
            s.key(*close)
            self.wait_window(SHORTCUT_CLASS, present=False)
            self.assertTrue(s.window_visible(dialog), f"{close}: the settings dialog stays open")
            self.focus("Setting")
        self.assertFalse(s.settings_path.exists())
        self.assertFalse(s.hotkey_free(0, VK_F8), "F8 is still registered")

    def test_close_on_the_tray_menu_while_the_dialogs_are_open_ends_the_program(self):
        s = self.session
        self.open_change_hotkey(self.open_settings())
        self.tray_menu("Close")
        self.assertIsNotNone(s.wait_program_exit(timeout=15), "the program did not end")
        self.assertFalse(s.semaphore_exists())
        self.assertTrue(s.hotkey_free(0, VK_F8))


if __name__ == "__main__":
    unittest.main()
