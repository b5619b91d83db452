"""Snapping to the window or control under the pointer ("Snap to windows"), end to end: windows of
another program at known places, the hotkey with real X input, the mark read from the screen, the
image read back from the X clipboard and compared with a screenshot taken before the hotkey; and,
with the magnifier on as well, its label and dimming read from the screen for the marked window."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (CAPTURE_HOTKEY_ID, MAIN_CLASS, WM_CLOSE, WM_HOTKEY, Image, WineSession,  # noqa: E402
                     screenshot_path, wait_until)
from test_magnifier import MagnifierChecks  # noqa: E402

WM_LBUTTONDOWN, WM_LBUTTONUP = 0x201, 0x202
MARK = 3  # the mark's band, in pixels inside the window's rectangle

# Bottom first, each above the ones before it: (kind, x, y, width, height).
SCENE = [
    ("plain", 100, 100, 700, 450),          # A, large
    ("plain", 500, 300, 400, 300),          # B, over A's bottom-right corner
    ("hidden", 150, 150, 200, 150),         # over A, never shown
    ("minimised", 200, 350, 200, 150),      # over A, minimised
    ("click-through", 600, 150, 150, 100),  # over A, half transparent, lets clicks through
    ("transparent", 300, 470, 150, 60),     # over A, opacity 0
    ("plain", 1100, 450, 300, 200),         # E, running off the right edge
    ("controls", 950, 80, 250, 200),        # C, with a panel that holds a button
]
A = (100, 100, 800, 550)
B = (500, 300, 900, 600)
E = (1100, 450, 1280, 650)  # cut to the screen
C = (950, 80, 1200, 280)


def band(rect, bounds=(0, 0, 1280, 800)):
    """The pixels of the mark on `rect`: three pixels along the inside of each edge."""
    left, top, right, bottom = rect
    pixels = set()
    for y in range(max(top, bounds[1]), min(bottom, bounds[3])):
        for x in range(max(left, bounds[0]), min(right, bounds[2])):
            if x < left + MARK or x >= right - MARK or y < top + MARK or y >= bottom - MARK:
                pixels.add((x, y))
    return pixels


def outline(rect, bounds=(0, 0, 1280, 800)):
    """The pixels of a frame with the corners (left, top) and (right, bottom), as a drag leaves it."""
    left, top, right, bottom = rect
    pixels = set()
    for x in range(left, right + 1):
        pixels |= {(x, top), (x, bottom)}
    for y in range(top, bottom + 1):
        pixels |= {(left, y), (right, y)}
    return {(x, y) for x, y in pixels if bounds[0] <= x < bounds[2] and bounds[1] <= y < bounds[3]}


def inverted_pixels(before, after):
    """The pixels that differ, each checked to be the inverse of what it was."""
    changed = set()
    for y in range(before.height):
        if before.row(y) == after.row(y):
            continue
        for x in range(before.width):
            was, now = before.pixel(x, y), after.pixel(x, y)
            if was != now:
                if tuple(255 - c for c in was) != now:
                    raise AssertionError(f"pixel {x},{y} is {now}, neither {was} nor its inverse")
                changed.add((x, y))
    return changed


def with_inverted(image, pixels):
    """The picture with these pixels inverted, as the overlay shows the mark on it."""
    rows = [bytearray(image.row(y)) for y in range(image.height)]
    for x, y in pixels:
        rows[y][x * 3:x * 3 + 3] = bytes(255 - c for c in image.pixel(x, y))
    return Image(image.width, image.height, b"".join(bytes(r) for r in rows))


def bounds_of(pixels):
    if not pixels:
        return "nothing"
    xs, ys = [x for x, _ in pixels], [y for _, y in pixels]
    return f"{len(pixels)} pixels within {min(xs)},{min(ys)}-{max(xs) + 1},{max(ys) + 1}"


class SnapToWindows(MagnifierChecks, unittest.TestCase):
    """One session: the program, the probe's focus window and the scene of another program (with
    the magnifier's checks of the box, for the test that turns it on too)."""

    @classmethod
    def setUpClass(cls):
        s = cls.session = WineSession().start()
        s.install()
        s.write_settings("[Capture]\nSnapToWindows=on\n")
        s.start_program()
        s.start_focus_window()
        cls.scene = s.probe_background("snap-scene", *[f"{k}:{x},{y},{w},{h}" for k, x, y, w, h in SCENE],
                                       name="snap-scene")
        cls.scene.wait_for_line(r"^ready", timeout=20)
        children = [line.split() for line in cls.scene.lines() if line.startswith("child ")]
        cls.panel, cls.button = (tuple(int(v) for v in c[2:6]) for c in children)
        # The scene is on the screen before any test takes its picture.
        wait_until(lambda: s.screenshot().pixel(150, 120) != s.screenshot().pixel(1270, 10), timeout=10)

    @classmethod
    def tearDownClass(cls):
        cls.scene.end()
        cls.session.close()

    def setUp(self):
        s = self.session
        s.leave_overlay()
        s.write_settings("[Capture]\nSnapToWindows=on\n")

    def show_overlay(self):
        """The screen before the hotkey, once it is steady; the overlay up."""
        s = self.session
        s.focus_probe_window()
        before = s.steady_screenshot()
        s.key("F8")
        s.wait_overlay(True)
        return before

    def wait_marked(self, before, pixels, what):
        s = self.session
        last = {}

        def shown():
            last["changed"] = inverted_pixels(before, s.screenshot())
            return last["changed"] == pixels
        try:
            wait_until(shown, timeout=10)
        except Exception:
            self.fail(f"{what}: the screen shows {bounds_of(last.get('changed', set()))} inverted, "
                      f"expected {bounds_of(pixels)}")

    def point_at(self, before, at, rect, what):
        self.session.mouse_move(*at)
        self.wait_marked(before, band(rect), what)

    def confirm(self, at=(40, 700)):
        s = self.session
        s.click_at(*at)
        s.wait_overlay(False)
        return s.wait_clipboard_image()

    def test_the_mark_lies_on_the_topmost_shown_window_and_a_click_takes_exactly_its_rectangle(self):
        s = self.session
        s.mouse_move(150, 120)
        before = self.show_overlay()
        self.wait_marked(before, band(A), "the window under the pointer at the hotkey")
        for at, rect, what in (((550, 350), B, "where B lies over A"),
                               ((200, 200), A, "a hidden window over A"),
                               ((250, 400), A, "a minimised window over A"),
                               ((650, 200), A, "a click-through layered window over A"),
                               ((350, 500), A, "a fully transparent layered window over A"),
                               ((1200, 500), E, "a window running off the screen's edge"),
                               ((850, 580), B, "B beyond A")):
            with self.subTest(what):
                self.point_at(before, at, rect, what)
        s.steady_screenshot().save_png(screenshot_path("overlay-snap-mark.png"))
        # A click that moves two pixels is still a click: B's rectangle becomes the frame.
        s.mouse_move(600, 400)
        self.wait_marked(before, band(B), "B again")
        s.mouse_down()
        s.mouse_move(602, 402)
        s.mouse_up()
        self.wait_marked(before, outline(B), "the frame on B")
        self.assertEqual(self.confirm(), before.crop(*B))

        # The window off the screen's edge gives what the screen shows of it.
        s.mouse_move(1150, 500)
        before = self.show_overlay()
        self.wait_marked(before, band(E), "E at the hotkey")
        s.click()
        self.wait_marked(before, outline(E), "the frame on E")
        self.assertEqual(self.confirm(), before.crop(*E))

    def test_tab_goes_down_to_the_control_under_the_pointer_and_the_click_takes_it(self):
        s = self.session
        on_button = (self.button[0] + 20, self.button[1] + 8)
        s.mouse_move(*on_button)
        before = self.show_overlay()
        self.wait_marked(before, band(C), "the window with controls")
        s.press_in_overlay("Tab")
        self.wait_marked(before, band(self.panel), "Tab: the panel")
        s.press_in_overlay("Tab")
        self.wait_marked(before, band(self.button), "Tab again: the button in the panel")
        s.press_in_overlay("shift+Tab")
        self.wait_marked(before, band(self.panel), "Shift+Tab: back to the panel")
        s.press_in_overlay("Tab")
        self.wait_marked(before, band(self.button), "Tab: the button once more")
        # Another window, and back: each starts again at its top level.
        self.point_at(before, (150, 120), A, "A after the button")
        self.point_at(before, on_button, C, "back on the button: its window")
        s.press_in_overlay("Tab", "Tab")
        self.wait_marked(before, band(self.button), "Tab, Tab: the button")
        s.click()
        self.wait_marked(before, outline(self.button), "the frame on the button")
        self.assertEqual(self.confirm(), before.crop(*self.button))

    def test_a_drag_still_draws_a_free_frame_and_with_the_option_off_a_click_copies_nothing(self):
        s = self.session
        s.mouse_move(150, 120)
        before = self.show_overlay()
        self.wait_marked(before, band(A), "A under the pointer")
        s.drag(150, 120, 420, 330, steps=8)
        self.wait_marked(before, outline((150, 120, 420, 330)), "the dragged frame")
        self.assertEqual(self.confirm(), before.crop(150, 120, 420, 330))

        s.write_settings("[Capture]\nSnapToWindows=Off\n")
        s.own_clipboard_text("kept")
        s.mouse_move(150, 120)
        before = self.show_overlay()
        wait_until(lambda: s.screenshot() == before, timeout=10, message="the overlay is not the frozen screen")
        s.click()  # a click without a drag: a frame of no size
        s.click()  # confirms it
        s.wait_overlay(False)
        self.assertTrue(s.clipboard_still_owned("kept"), "the empty frame touched the clipboard")

    def test_a_click_that_waits_in_the_queue_behind_the_hotkey_still_snaps(self):
        # The press and the release are in the program's queue right behind the hotkey, ahead of
        # the showing's first paint and of the timer after it that records the windows: the press
        # must find them recorded all the same, or a quick click would sometimes snap and sometimes
        # not. The real pointer is on the press point, so that no move makes it a drag.
        s = self.session
        s.mouse_move(550, 350)
        s.focus_probe_window()
        before = s.steady_screenshot()
        main = s.find_window(MAIN_CLASS)
        picture = s.child_windows(main)[0].hwnd
        at = hex(350 << 16 | 550)
        self.assertTrue(s.probe("post", hex(main), hex(WM_HOTKEY), CAPTURE_HOTKEY_ID, 0,
                                ",", hex(picture), hex(WM_LBUTTONDOWN), 1, at,
                                ",", hex(picture), hex(WM_LBUTTONUP), 0, at).ok)
        s.wait_overlay(True)
        self.wait_marked(before, outline(B), "the frame on B")
        self.assertEqual(self.confirm(), before.crop(*B))

    def test_over_the_programs_own_dialog_nothing_is_marked_nor_the_window_it_covers_taken(self):
        s = self.session
        s.choose_tray_item("Setting")
        dialog = s.wait_window("TFrmSetting")
        try:
            left, top, right, bottom = s.window_rect(dialog)
            on_dialog = ((left + right) // 2, (top + bottom) // 2)
            self.assertTrue(B[0] <= on_dialog[0] < B[2] and B[1] <= on_dialog[1] < B[3], "the dialog lies over B")
            s.mouse_move(*on_dialog)
            before = self.show_overlay()
            # B is marked beside the dialog, so the windows are recorded; on the dialog nothing is.
            self.point_at(before, (850, 580), B, "B beside the dialog")
            self.point_at(before, on_dialog, (0, 0, 0, 0), "the program's own dialog over B")
            s.own_clipboard_text("kept")
            s.click()  # a frame of no size, as over no window
            s.click_at(40, 700)
            s.wait_overlay(False)
            self.assertTrue(s.clipboard_still_owned("kept"), "a click on the dialog took a window")
        finally:
            s.post_message(dialog, WM_CLOSE)
            s.wait_window("TFrmSetting", present=False)

    def test_with_the_magnifier_its_label_reads_the_marked_windows_size_and_it_dims_all_but_the_mark(self):
        s = self.session
        s.write_settings("[Capture]\nSnapToWindows=on\nMagnifier=On\n")
        # E runs off the screen: the label reads what the screen shows of it. The box lies inside
        # the window, clear of the mark's band; the view, which shows the mark, reaches over the edge.
        s.mouse_move(1105, 455)
        before = self.show_overlay()
        marked = with_inverted(before, band(E))
        box = self.wait_view(marked, (1105, 455), marked, copied=E)
        self.assert_label(box, "180 \u00d7 200")
        # B's top-left corner: in the view, A's pixels left of and above B are dimmed, B's are not.
        s.mouse_move(503, 303)
        marked = with_inverted(before, band(B))
        box = self.wait_view(marked, (503, 303), marked, copied=B)
        self.assert_label(box, "400 \u00d7 300")
        # The click makes B the frame; the view then leaves undimmed exactly the pixels it copies.
        s.click()
        box = self.wait_view(with_inverted(before, outline(B)), (503, 303), before, copied=B)
        self.assert_label(box, "400 \u00d7 300")
        image = self.confirm()
        self.assertEqual(image, before.crop(*B), "the click took the marked window")
        self.assert_view(box, (503, 303), before, copied=B, image=image)


if __name__ == "__main__":
    unittest.main()
