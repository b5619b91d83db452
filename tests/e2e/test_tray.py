"""The tray icon in Wine's system tray: the real right-click menu, "Close", and a shell restart."""

import re
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import WineSession, wait_until  # noqa: E402

SCREENSHOTS = Path(__file__).resolve().parents[2] / "docs" / "screenshots"
MENU_CLASS = "#32768"
TRAY_TITLE = "^Wine System Tray$"


def menu_rect(s):
    """(left, top, right, bottom) of the open pop-up menu, or None."""
    for window in s.top_windows():
        if window.cls == MENU_CLASS and window.visible:
            return window.rect
    return None


class TrayIcon(unittest.TestCase):

    def setUp(self):
        self.s = WineSession().start()
        self.s.start_program()

    def tearDown(self):
        self.s.close()

    def tray_cell(self):
        """The centre of the program's icon cell in Wine's tray (the only icon there)."""
        s = self.s
        tray = wait_until(lambda: s.x_windows(name=TRAY_TITLE, only_visible=True), timeout=15,
                          message="Wine's system tray never showed an icon")[0]
        x, y, _w, h = s.x_window_geometry(tray)
        return x + 10, y + h // 2

    def open_menu(self):
        s = self.s
        x, y = self.tray_cell()
        s.mouse_move(x, y)
        s.click(button=3)
        return wait_until(lambda: menu_rect(s), timeout=10, message="the right click opened no menu")

    def click_menu_item(self, rect, index, count=4):
        """Clicks item `index` of the menu, the separator counted as an item of its own height."""
        left, top, right, bottom = rect
        # Wine draws a separator about half an item high: items are Setting, -, About, Close.
        heights = [2, 1, 2, 2]
        unit = (bottom - top) / sum(heights)
        offset = sum(heights[:index]) * unit + heights[index] * unit / 2
        self.s.click_at((left + right) // 2, int(top + offset))

    def test_the_icon_is_there_after_start_and_its_menu_opens_on_a_right_click(self):
        s = self.s
        rect = self.open_menu()
        left, top, right, bottom = rect
        shot = s.screenshot()
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        shot.crop(0, 0, max(right + 10, 200), bottom + 10).save_png(SCREENSHOTS / "tray-menu.png")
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
        wait_until(lambda: menu_rect(s) is None, timeout=5)
        self.assertTrue(s.program_running())

    def test_close_ends_the_program_removes_the_icon_and_frees_the_marker(self):
        s = self.s
        rect = self.open_menu()
        self.click_menu_item(rect, 3)
        self.assertEqual(s.wait_program_exit(timeout=20), 0)
        wait_until(lambda: not s.x_windows(name=TRAY_TITLE, only_visible=True), timeout=10,
                   message="the icon stayed in the tray")
        self.assertFalse(s.semaphore_exists())
        s.start_program()
        self.assertTrue(s.program_running())
        self.tray_cell()

    def test_a_restarted_shell_gets_the_icon_again(self):
        s = self.s
        self.tray_cell()
        # The shell's tray host cannot restart on a root desktop: end it and play the new shell.
        explorer = [pid for pid in s.session_pids()
                    if "explorer.exe" in Path(f"/proc/{pid}/cmdline").read_bytes().decode(errors="replace")]
        self.assertTrue(explorer, "no explorer.exe in the session")
        for pid in explorer:
            subprocess.run(["kill", str(pid)], check=False)
        wait_until(lambda: not s.x_windows(name=TRAY_TITLE), timeout=15, message="explorer did not end")
        shell = s.probe_background("tray-shell", 20, name="tray-shell")
        shell.wait_for_line(r"^broadcast TaskbarCreated", timeout=15)
        added = shell.wait_for_line(r"^NIM_ADD .*callback=0xb054", timeout=15)
        self.assertRegex(added.string, r"uid=0 ")
        self.assertRegex(added.string, r"flags=0x7")
        self.assertIn("tip=Захват изображения", added.string)
        self.assertTrue(s.program_running())


if __name__ == "__main__":
    unittest.main()
