"""A capture on a display of 256 colours (Xvfb at depth 8, where Wine gives programs a system
palette): the clipboard holds the palette beside the bitmap, so that palette programs can read it."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import WineSession, decode_png  # noqa: E402

CF_BITMAP = 2
CF_PALETTE = 9


class PaletteDisplay(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(screen="1280x800x8").start()
        cls.session.install()
        cls.session.start_program()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_a_capture_puts_the_display_palette_on_the_clipboard_with_the_bitmap(self):
        s = self.session
        system = s.probe("system-palette")
        self.assertTrue(system.ok, f"the display has no palette: {system.lines}")
        self.assertEqual(system.first, "entries 256")

        s.show_frozen_overlay()
        s.drag(40, 40, 200, 140, steps=10)
        s.click_at(600, 500)
        s.wait_overlay(False)

        formats = s.clipboard_formats()
        self.assertIn(CF_BITMAP, [format_id for format_id, _name in formats])
        self.assertIn(CF_PALETTE, [format_id for format_id, _name in formats], "the bitmap came without its palette")
        self.assertIn("PNG", [name for _id, name in formats], "the PNG is not announced beside them")
        clipboard = s.probe("clipboard-palette")
        self.assertTrue(clipboard.ok, clipboard.lines)
        # Entry for entry the display's palette, as GDI reports it to another program.
        self.assertEqual(clipboard.lines, system.lines)
        self.assertGreater(len(set(clipboard.lines[1:])), 16, "a palette of one colour repeated is no palette")
        # The PNG beside them has the bitmap's colours, read through that palette.
        png = s.clipboard_png()
        self.assertIsNotNone(png, "X offers no image/png")
        self.assertEqual(decode_png(png), s.wait_clipboard_image())


if __name__ == "__main__":
    unittest.main()
