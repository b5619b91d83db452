"""The tray icon in Wine's system tray: the real right-click menu, "Close", and a shell restart."""

import re
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (CAPTURE_HOTKEY_ID, MAIN_CLASS, MENU_CLASS, WM_HOTKEY, WineSession,  # noqa: E402
                     screenshot_path, wait_until)

TRAY_TITLE = "^Wine System Tray$"


def end_the_shells_tray_host(test: unittest.TestCase, s: WineSession) -> None:
    """The shell's tray host cannot restart on a root desktop: it is ended by its PID, and a test
    plays the shell that comes next with the probe."""
    explorer = [pid for pid in s.session_pids()
                if "explorer.exe" in Path(f"/proc/{pid}/cmdline").read_bytes().decode(errors="replace")]
    test.assertTrue(explorer, "no explorer.exe in the session")
    for pid in explorer:
        subprocess.run(["kill", str(pid)], check=False)
    wait_until(lambda: not s.x_windows(name=TRAY_TITLE), timeout=15, message="explorer did not end")


class TrayIcon(unittest.TestCase):

    def setUp(self):
        self.s = WineSession().start()
        self.s.start_program()

    def tearDown(self):
        self.s.close()

    def tray_cell(self):
        return self.s.tray_icon_position()

    def open_menu(self):
        return self.s.open_tray_menu()

    def test_the_icon_is_there_after_start_and_its_menu_opens_on_a_right_click(self):
        s = self.s
        rect = self.open_menu()
        left, top, right, bottom = rect
        shot = s.screenshot()
        shot.crop(0, 0, max(right + 10, 200), bottom + 10).save_png(screenshot_path("tray-menu.png"))
        # The menu shows three commands and a separator: four bands of text or line.
        menu = shot.crop(left + 2, top + 2, right - 2, bottom - 2)
        background = menu.pixel(1, 1)
        bands, inside = 0, False
        for y in range(menu.size[1]):
            busy = any(menu.pixel(x, y) != background for x in range(menu.size[0]))
            if busy and not inside:
                bands += 1
            inside = busy
        self.assertEqual(bands, 4, "Setting, separator, About, Close")
        s.key("Escape")
        s.wait_menu_closed()
        self.assertTrue(s.program_running())

    def test_a_click_outside_the_open_menu_closes_it_and_a_second_one_opens_again(self):
        s = self.s
        left, top, right, bottom = self.open_menu()
        # The closing is read from the program's thread, which is in the menu's loop now.
        self.assertTrue(s.in_menu_mode(MAIN_CLASS), "the open menu's loop is not seen")
        outside = (right + 300, bottom + 300)
        s.click_at(*outside)
        s.wait_menu_closed(message="the menu stayed open after a click outside it")
        self.open_menu()
        s.key("Escape")
        s.wait_menu_closed()
        self.assertTrue(s.program_running())

    def test_a_capture_hotkey_while_the_menu_is_open_closes_it_and_shows_the_overlay_active(self):
        s = self.s
        # The pointer away from the icon first: the icon's tip, shown while the pointer rests on
        # it, is no part of the screen the overlay must freeze.
        s.mouse_move(640, 400)
        before = s.steady_screenshot()
        menu = self.open_menu()
        self.assertNotEqual(s.screenshot(), before, "the open menu is not on the screen")
        # Off the icon again, or its tip could come up once the menu has closed, before a grab
        # that a slow machine holds up.
        s.mouse_move(640, 400)
        # As the hotkey service posts it. Waiting for the user to close the menu would wait for a
        # click elsewhere, which gives the foreground to another program.
        self.assertTrue(s.post_message(MAIN_CLASS, WM_HOTKEY, CAPTURE_HOTKEY_ID))
        s.wait_overlay(True)
        self.assertFalse(s.window_visible(MENU_CLASS), "the overlay came up beneath the open menu")
        overlay = s.find_window(MAIN_CLASS)
        self.assertEqual((s.foreground_window() or (0,))[0], overlay, "the overlay came up without the foreground")
        # The picture was grabbed with the menu off the screen: it is the screen from before the menu.
        s.wait_frozen_picture(before, menu, "tray menu")
        s.press_in_overlay("Escape")
        s.wait_overlay(False)
        self.assertTrue(s.program_running())

    def test_close_ends_the_program_removes_the_icon_and_frees_the_marker(self):
        s = self.s
        s.choose_tray_item("Close")
        self.assertEqual(s.wait_program_exit(timeout=20), 0)
        # What the menu's closing was waited on: a program that has ended has no menu open.
        self.assertTrue(s.menu_closed())
        wait_until(lambda: not s.x_windows(name=TRAY_TITLE, only_visible=True), timeout=10,
                   message="the icon stayed in the tray")
        self.assertFalse(s.semaphore_exists())
        s.start_program()
        self.assertTrue(s.program_running())
        self.tray_cell()

    def test_a_restarted_shell_gets_the_icon_again(self):
        s = self.s
        self.tray_cell()
        end_the_shells_tray_host(self, s)
        shell = s.probe_background("tray-shell", 20, name="tray-shell")
        shell.wait_for_line(r"^broadcast TaskbarCreated", timeout=15)
        added = shell.wait_for_line(r"^NIM_ADD .*callback=0xb054", timeout=15)
        self.assertRegex(added.string, r"uid=0 ")
        self.assertRegex(added.string, r"flags=0x7")
        self.assertIn("tip=Захват изображения", added.string)
        self.assertTrue(s.program_running())


class TrayAtLogon(unittest.TestCase):
    """The program started before the shell can take its icon, as autostart at logon may."""

    def setUp(self):
        self.s = WineSession().start()

    def tearDown(self):
        self.s.close()

    def test_an_icon_the_shell_refused_at_start_is_added_on_the_programs_own_timer(self):
        s = self.s
        end_the_shells_tray_host(self, s)
        program = s.start_program(wait_ready=False)
        wait_until(lambda: s.send_message(MAIN_CLASS, 0) is not None, timeout=30,
                   message="the program did not come up")
        self.assertIsNone(program.poll())
        # A shell that comes up later, still too busy for the first add it gets, and that never
        # broadcasts "TaskbarCreated": only the program's own retries can bring the icon.
        shell = s.probe_background("tray-shell", 60, "quiet", "refuse=1", name="tray-shell")
        shell.wait_for_line(r"^ready", timeout=15)
        refused = shell.wait_for_line(r"^NIM_ADD .*callback=0xb054.* refused$", timeout=30)
        added = shell.wait_for_line(r"^NIM_ADD .*callback=0xb054(?!.* refused$)", timeout=30)
        self.assertGreater(shell.lines().index(added.string), shell.lines().index(refused.string))
        self.assertIn("tip=Захват изображения", added.string)
        self.assertFalse(any("broadcast" in line for line in shell.lines()))
        self.assertTrue(s.program_running())


if __name__ == "__main__":
    unittest.main()
