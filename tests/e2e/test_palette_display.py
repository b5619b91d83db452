"""A capture on a display of 256 colours (Xvfb at depth 8, where Wine gives programs a system
palette): the clipboard holds the palette beside the bitmap, so that palette programs can read it.
And on a display of 16-bit colour, whose bitmap comes as a 16-bit DIB: the PNG beside it has the
bitmap's colours as an image reader expands them."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import WineSession, decode_png, imagemagick_ae  # noqa: E402

CF_BITMAP = 2
CF_PALETTE = 9


class PaletteDisplay(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(screen="1280x800x8").start()
        cls.session.install()
        cls.session.start_program()
        # Detail under the frame, so that the colours compared below are more than the desktop's one.
        cls.session.start_focus_window(geometry=(20, 20, 400, 300))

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
        bitmap = s.wait_clipboard_image()
        self.assertGreater(len({bitmap.pixel(x, y) for y in range(bitmap.height) for x in range(bitmap.width)}), 2)
        self.assertEqual(decode_png(png), bitmap)


class HighColourDisplay(unittest.TestCase):

    def test_the_png_of_a_16_bit_display_has_the_colours_of_its_bitmap(self):
        with WineSession(screen="1280x800x16") as s:
            s.start_program()
            s.start_focus_window(geometry=(20, 20, 400, 300))
            # Not show_frozen_overlay: Wine's 16-bit bitmaps keep five bits of green, so the frozen
            # picture is a shade off X's six bits here and there.
            s.focus_probe_window()
            s.key("F8")
            s.wait_overlay(True)
            s.drag(15, 15, 262, 181, steps=10)
            s.click_at(600, 500)
            s.wait_overlay(False)
            bitmap = s.wait_clipboard_image()
            self.assertEqual(bitmap.size, (247, 166))
            self.assertGreater(len({bitmap.pixel(x, y) for y in range(bitmap.height) for x in range(bitmap.width)}), 2)
            bmp, png = s.clipboard_bmp(), s.clipboard_png()
            self.assertIsNotNone(png, "X offers no image/png")
            with tempfile.TemporaryDirectory() as folder:
                (Path(folder) / "capture.bmp").write_bytes(bmp)
                (Path(folder) / "capture.png").write_bytes(png)
                self.assertEqual(imagemagick_ae(Path(folder) / "capture.png", Path(folder) / "capture.bmp"), 0,
                                 "the PNG differs from the bitmap")


if __name__ == "__main__":
    unittest.main()
