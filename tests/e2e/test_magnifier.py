"""The magnifier and the frame's size ("Show magnifier and size", [Capture] Magnifier=On), end to
end on a textured desktop (the X root painted so that every pixel differs from its neighbours),
driven with real X input and read back from the screen and the clipboard: the box's view is the
15 x 15 pixels around the pointer, each a solid block, dimmed where the confirming click would not
copy (a frame dragged by the mouse or drawn by Enter and the arrows), with the label a reference rendering of the expected text in the dialogs' font draws; it
goes where it must near every edge and corner, on either side of the boundary between two
monitors and on a monitor left of the primary one, with blocks of 12 at 144 DPI; it is never in a
captured image; and any other text of the key leaves the overlay exactly as it is without it."""

import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Image, WineSession, screenshot_path, wait_until  # noqa: E402

SPAN = 15
RADIUS = 7
BORDER = (0x80, 0x80, 0x80)
LABEL_BACKGROUND = 0x202020
LABEL_TEXT = 0xFFFFFF
BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)
# Wine's pointer image is 32 pixels at 96 DPI: the box keeps that far from the pointer's pixel.
CLEARANCE = 32


def texture(width, height):
    """A gentle gradient over the screen with a small pattern on it, so that a frame's outline and
    the magnifier show in a picture, and every pixel's red differs from each of its neighbours':
    a step right changes the pattern's term by +20 or -8, a step down by +12 or -16, and the
    gradient's term by 0 or 1."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows += bytes((x * 200 // width + (x * 5 + y * 3) % 7 * 4,
                           y * 200 // height + (x * 3 + y * 5) % 7 * 4,
                           128 + (x * 7 + y * 11) % 5 * 8))
    return Image(width, height, bytes(rows))


def luma(rgb):
    return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000


def halved(rgb):
    return tuple(c >> 1 for c in rgb)


def inverted(rgb):
    return tuple(255 - c for c in rgb)


def with_outline(image, start, end):
    """The picture with the frame's outline inverted on it, as the overlay shows a frame."""
    left, top = min(start[0], end[0]), min(start[1], end[1])
    right, bottom = max(start[0], end[0]), max(start[1], end[1])
    pixels = {(x, y) for x in range(left, right + 1) for y in (top, bottom)}
    pixels |= {(x, y) for y in range(top, bottom + 1) for x in (left, right)}
    if left == right or top == bottom:
        pixels = {(left, top), (right, bottom)} if (left, top) != (right, bottom) else set()
    rows = [bytearray(image.row(y)) for y in range(image.height)]
    for x, y in pixels:
        if 0 <= x < image.width and 0 <= y < image.height:
            rows[y][x * 3:x * 3 + 3] = bytes(inverted(image.pixel(x, y)))
    return Image(image.width, image.height, b"".join(bytes(r) for r in rows))


def difference_bounds(a, b):
    """The bounding rectangle (left, top, right, bottom) of the pixels that differ; None if none do."""
    top = bottom = left = right = None
    for y in range(a.height):
        ra, rb = a.row(y), b.row(y)
        if ra == rb:
            continue
        first = next(i for i in range(len(ra)) if ra[i] != rb[i]) // 3
        last = next(i for i in range(len(ra) - 1, -1, -1) if ra[i] != rb[i]) // 3
        top = y if top is None else top
        bottom = y + 1
        left = first if left is None else min(left, first)
        right = last + 1 if right is None else max(right, last + 1)
    return None if top is None else (left, top, right, bottom)


def units(text):
    return "-".join("%04x" % ord(c) for c in text)


def paint_root(session, picture):
    """Paints the X root with the picture (ImageMagick sets the root's background and leaves; its
    exit status tells nothing here)."""
    path = session.session_dir / "texture.png"
    picture.save_png(path)
    subprocess.run(["display", "-display", session.display, "-window", "root", str(path)], timeout=60, check=False)


class MagnifierChecks:
    """What every class checks of the box on the screen; `frozen` is the picture the overlay froze
    (with black wherever no monitor is), in X coordinates."""

    block = 8
    log_pixels = 96

    @classmethod
    def setUpClass(cls):
        """One Xvfb session of 1280 x 800 at the class's DPI, the program started once with the
        option on, over the textured desktop."""
        cls.session = WineSession(log_pixels=cls.log_pixels).start()
        s = cls.session
        s.install()
        s.write_settings("[Capture]\nMagnifier=On\n")
        s.start_program()
        paint_root(s, texture(s.screen_width, s.screen_height))
        s.start_focus_window()
        cls.frozen = s.steady_screenshot()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def show_at(self, x, y, frozen):
        """Puts the pointer there, presses F8 in another program and waits for the overlay with the
        box's view centred there; returns the box's rectangle."""
        s = self.session
        s.mouse_move(x, y)
        s.focus_probe_window()
        s.key("F8")
        s.wait_overlay(True)
        return self.wait_view(frozen, (x, y), frozen)

    def wait_view(self, screen, pointer, frozen, copied=None):
        """Waits until the screen is `screen` but for one box of the view's width, whose view is
        centred on `pointer` (see assert_view); returns the box's rectangle (left, top, right,
        bottom) and keeps the screenshot as self.shot."""
        s = self.session
        width = SPAN * self.block + 2
        state = {}

        def shown():
            shot = s.screenshot()
            bounds = state["bounds"] = difference_bounds(screen, shot)
            if bounds is None or bounds[2] - bounds[0] != width or bounds[3] - bounds[1] <= width:
                return False
            self.shot = shot
            try:
                self.assert_view(bounds, pointer, frozen, copied)
            except AssertionError as error:
                state["error"] = str(error)
                return False
            return True
        try:
            wait_until(shown, timeout=15, interval=0.2)
        except TimeoutError:
            self.fail(f"no box {width} wide with its view on {pointer}: the differences lie within "
                      f"{state.get('bounds')}; {state.get('error', '')}")
        return state["bounds"]

    def assert_view(self, box, pointer, frozen, copied=None, image=None):
        """Each of the 15 x 15 blocks is its picture pixel (black off the picture), halved where
        `copied` does not hold it; with `image`, the undimmed ones are the image's pixels. The centre
        block's outer ring is its black or white box."""
        b = self.block
        vx, vy = box[0] + 1, box[1] + 1
        for j in range(SPAN):
            for i in range(SPAN):
                x, y = pointer[0] - RADIUS + i, pointer[1] - RADIUS + j
                shown = 0 <= x < frozen.width and 0 <= y < frozen.height
                want = frozen.pixel(x, y) if shown else BLACK
                if copied is not None:
                    inside = copied[0] <= x < copied[2] and copied[1] <= y < copied[3]
                    if inside and image is not None:
                        want = image.pixel(x - copied[0], y - copied[1])
                    elif not inside:
                        want = halved(want)
                block = self.shot.crop(vx + i * b, vy + j * b, vx + (i + 1) * b, vy + (j + 1) * b)
                if (i, j) == (RADIUS, RADIUS):
                    inner = block.crop(1, 1, b - 1, b - 1)
                    self.assertEqual(inner.count(want), (b - 2) ** 2, f"the centre block at {x},{y}")
                    # A one-pixel ring of black or white, whichever stands out from the block.
                    ring = block.pixel(0, 0)
                    self.assertIn(ring, (BLACK, WHITE), "the centre box")
                    self.assertEqual(block.count(ring) - inner.count(ring), 4 * b - 4, f"the centre box on {want}")
                    self.assertGreaterEqual(abs(luma(ring) - luma(want)), 127, f"the centre box shows on {want}")
                else:
                    self.assertEqual(block.count(want), b * b, f"the block of {x},{y} (view {i},{j})")

    def assert_label(self, box, text, dpi=96):
        """The strip below the view is the probe's rendering of `text` in the dialogs' font."""
        s = self.session
        side = SPAN * self.block
        strip = self.shot.crop(box[0] + 1, box[1] + 1 + side, box[2] - 1, box[3] - 1)
        result = s.probe("text-strip", strip.width, strip.height, dpi, "0x%06x" % LABEL_TEXT,
                         "0x%06x" % LABEL_BACKGROUND, units(text))
        self.assertTrue(result.ok, result.stderr)
        reference = Image(strip.width, strip.height, bytes.fromhex(result.first))
        if strip != reference:
            strip.save_png(screenshot_path("failed-label-shown.png"))
            reference.save_png(screenshot_path("failed-label-reference.png"))
        self.assertEqual(strip, reference, f"the label is not {text!r} (both saved as failed-label-*.png)")
        self.assertLess(strip.count((0x20, 0x20, 0x20)), strip.width * strip.height, "the label shows text")
        for x in range(box[0], box[2]):
            self.assertEqual(self.shot.pixel(x, box[1]), BORDER)
            self.assertEqual(self.shot.pixel(x, box[3] - 1), BORDER)

    def assert_clear_of_pointer(self, box, pointer, monitor, clearance=CLEARANCE):
        """On the monitor, and on each axis clear of every pointer image whose hot spot is the pixel."""
        self.assertTrue(monitor[0] <= box[0] and box[2] <= monitor[2] and monitor[1] <= box[1]
                        and box[3] <= monitor[3], f"the box {box} is not on the monitor {monitor}")
        x, y = pointer
        self.assertTrue(box[2] <= x - clearance + 1 or box[0] >= x + clearance, f"{box} covers the pointer at {x}")
        self.assertTrue(box[3] <= y - clearance + 1 or box[1] >= y + clearance, f"{box} covers the pointer at {y}")


class MagnifierOnTheScreen(MagnifierChecks, unittest.TestCase):
    """1280 x 800 at 96 DPI."""

    def setUp(self):
        s = self.session
        s.leave_overlay()
        s.write_settings("[Capture]\nMagnifier=On\n")
        self.assertEqual(s.steady_screenshot(), self.frozen, "the desktop is the texture")

    def test_the_view_is_the_pixels_around_the_pointer_scaled_and_follows_each_arrow_step(self):
        s = self.session
        box = self.show_at(300, 200, self.frozen)
        self.assertEqual(box[:2], (332, 232), "below and right of the pointer, clear of its image")
        self.assertGreater(box[3] - box[1], 122 + 10, "the label strip below the view")
        self.assert_label(box, "300, 200")
        for keys, pointer in ((("Right",), (301, 200)), (("Down",), (301, 201)), (("Left", "Left"), (299, 201)),
                              (("shift+Up",), (299, 191))):
            with self.subTest(keys=keys):
                s.press_in_overlay(*keys)
                box = self.wait_view(self.frozen, pointer, self.frozen)
                self.assertEqual(box[:2], (pointer[0] + CLEARANCE, pointer[1] + CLEARANCE))
                self.assertEqual(s.pointer_location(), pointer)
                self.assert_label(box, "%d, %d" % pointer)

    def test_the_box_flips_at_every_edge_and_corner_and_stays_on_the_screen(self):
        s = self.session
        w, h = s.screen_width, s.screen_height
        box = self.show_at(640, 400, self.frozen)
        height = box[3] - box[1]
        # (pointer, the box's left, its top): flipped left or up where the screen has no room.
        cases = (
            ((0, 0), CLEARANCE, CLEARANCE),
            ((w - 1, 0), w - CLEARANCE - 122, CLEARANCE),
            ((0, h - 1), CLEARANCE, h - CLEARANCE - height),
            ((w - 1, h - 1), w - CLEARANCE - 122, h - CLEARANCE - height),
            ((w // 2, 0), w // 2 + CLEARANCE, CLEARANCE),
            ((w // 2, h - 1), w // 2 + CLEARANCE, h - CLEARANCE - height),
            ((0, h // 2), CLEARANCE, h // 2 + CLEARANCE),
            ((w - 1, h // 2), w - CLEARANCE - 122, h // 2 + CLEARANCE),
            ((w - CLEARANCE - 122, 300), w - 122, 300 + CLEARANCE),  # the last place with room on the right
        )
        for pointer, left, top in cases:
            with self.subTest(pointer=pointer):
                s.mouse_move(*pointer)
                box = self.wait_view(self.frozen, pointer, self.frozen)
                self.assertEqual(box[:2], (left, top))
                self.assert_clear_of_pointer(box, pointer, (0, 0, w, h))
                self.assert_label(box, "%d, %d" % pointer)

    def drag_and_confirm(self, start, steps, confirm):
        """Drags from `start` through each of `steps` (pointer, label) with the button held, checking
        the view and the label at each; releases, moves to `confirm` (where the box lies over the
        frame) and clicks. Checks that the image is the framed pixels and that the last step's view
        left exactly the image's pixels undimmed."""
        s = self.session
        self.show_at(*start, self.frozen)
        s.mouse_down()
        try:
            for end, label in steps:
                s.mouse_move(*end)
                copied = (min(start[0], end[0]), min(start[1], end[1]), max(start[0], end[0]), max(start[1], end[1]))
                outlined = with_outline(self.frozen, start, end)
                box = self.wait_view(outlined, end, self.frozen, copied=copied)
                self.assert_label(box, label)
                self.assert_clear_of_pointer(box, end, (0, 0, s.screen_width, s.screen_height))
        finally:
            s.mouse_up()
        view_shot, view_box = self.shot, box
        s.mouse_move(*confirm)
        box = self.wait_view(outlined, confirm, self.frozen, copied=copied)
        overlap = (max(box[0], copied[0]) < min(box[2], copied[2]) and max(box[1], copied[1]) < min(box[3], copied[3]))
        self.assertTrue(overlap, f"the box {box} lies over the frame {copied} at the click")
        s.click_at(*confirm)
        s.wait_overlay(False)
        image = s.wait_clipboard_image()
        self.assertEqual(image, self.frozen.crop(*copied), "the image is the framed pixels alone")
        self.shot = view_shot
        self.assert_view(view_box, end, self.frozen, copied=copied, image=image)
        return view_box

    def test_during_a_drag_the_dimmed_pixels_are_those_the_click_does_not_copy(self):
        # The press is a frame of no size, everything dimmed; then one pixel wide; then away from
        # the frame's inside, below and right of the pointer.
        box = self.drag_and_confirm((400, 300), [((400, 300), "0 \u00d7 0"), ((401, 380), "1 \u00d7 80"),
                                                 ((520, 380), "120 \u00d7 80"), ((800, 600), "400 \u00d7 300")],
                                    confirm=(500, 400))
        self.assertEqual(box[:2], (800 + CLEARANCE, 600 + CLEARANCE), "away from the frame's inside")
        # The README's picture: the box beside the frame's moving corner, the frame's edge in its view.
        self.shot.crop(600, 450, 1000, 800).save_png(screenshot_path("overlay-magnifier.png"))

    def test_frames_to_the_screens_corner_and_up_left_copy_exactly_what_the_view_leaves_undimmed(self):
        s = self.session
        w, h = s.screen_width, s.screen_height
        # The pointer cannot pass the last pixel: the corner pixel is not in the image, nor undimmed.
        box = self.drag_and_confirm((1100, 650), [((w - 1, h - 1), "%d \u00d7 %d" % (w - 1 - 1100, h - 1 - 650))],
                                    confirm=(1150, 700))
        self.assertEqual(box[:2], (w - CLEARANCE - 122, h - CLEARANCE - (box[3] - box[1])), "flipped at the corner")
        box = self.drag_and_confirm((600, 500), [((380, 260), "220 \u00d7 240")], confirm=(500, 400))
        self.assertEqual(box[2:], (380 + 1 - CLEARANCE, 260 + 1 - CLEARANCE), "up and left, away from the frame")
        # The next showing's picture is the screen without any box.
        self.show_at(300, 200, self.frozen)

    def test_a_frame_drawn_by_enter_and_the_arrows_dims_each_step_as_the_image_then_copied(self):
        s = self.session
        start = (400, 300)
        self.show_at(*start, self.frozen)
        s.press_in_overlay("Return")  # the frame starts at the pointer
        # (keys, the pointer after them, the label): a line of no height copies nothing.
        steps = ((("Right",), (401, 300), "0 \u00d7 0"), (("shift+Down", "shift+Down"), (401, 320), "1 \u00d7 20"),
                 (("shift+Right", "Left"), (410, 320), "10 \u00d7 20"))
        for keys, end, label in steps:
            with self.subTest(keys=keys):
                s.key(*keys)
                copied = (start[0], start[1], end[0], end[1])
                outlined = with_outline(self.frozen, start, end)
                box = self.wait_view(outlined, end, self.frozen, copied=copied)
                self.assert_label(box, label)
        s.key("Return")  # ends the frame
        s.key("Up", "Left")
        box = self.wait_view(outlined, (409, 319), self.frozen, copied=copied)
        self.assert_label(box, "10 \u00d7 20")
        view_shot = self.shot
        s.key("Return")  # confirms it
        s.wait_overlay(False)
        image = s.wait_clipboard_image()
        self.assertEqual(image, self.frozen.crop(*copied), "the image is the framed pixels alone")
        self.shot = view_shot
        self.assert_view(box, (409, 319), self.frozen, copied=copied, image=image)

    def test_any_other_text_shows_the_overlay_exactly_as_without_the_option_and_is_read_at_each_hotkey(self):
        s = self.session
        for text in ("Off", "yes", "1", "On please", None):
            with self.subTest(text=text):
                if text is None:
                    s.settings_path.unlink()
                else:
                    s.write_settings(f"[Capture]\nMagnifier={text}\n")
                s.mouse_move(300, 200)
                before = s.show_frozen_overlay()
                for step in ((310, 210), (311, 210)):
                    s.mouse_move(*step)
                    self.assertEqual(s.steady_screenshot(), before, "a move draws nothing")
                s.press_in_overlay("Right")
                wait_until(lambda: s.pointer_location() == (312, 210), timeout=5, message="the arrow did not step")
                self.assertEqual(s.steady_screenshot(), before, "an arrow step draws nothing")
                s.leave_overlay()
        # Back on, in another letter case, without a restart: the next showing has the box.
        s.write_settings("[Capture]\nMagnifier=oN\n")
        self.show_at(300, 200, self.frozen)


class MagnifierOnTwoMonitors(MagnifierChecks, unittest.TestCase):
    """Xorg's dummy driver with a 1024 x 768 monitor left of the 1280 x 800 primary one, and every
    monitor captured: in X coordinates the left monitor is at 0, 0 and the primary at 1024, 0; below
    the left monitor no monitor shows anything, and the overlay's picture is black there."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(server="dummy", screen="1280x800x24").start()
        s = cls.session
        s.install()
        s.write_settings("[Capture]\nMonitors=All\nMagnifier=On\n")
        s.add_monitor(1024, 768, "left-of")
        wanted = sorted([((0, 0, 1280, 800), True), ((-1024, 0, 0, 768), False)])
        wait_until(lambda: sorted((m.rect, m.primary) for m in s.monitors()) == wanted, timeout=15,
                   message="Wine does not report the monitor left of the primary one")
        s.start_program()
        paint_root(s, texture(2304, 800))
        s.start_focus_window()
        desktop = s.steady_screenshot()
        cls.frozen = desktop.crop(0, 0, 2304, 800)
        rows = [bytearray(cls.frozen.row(y)) for y in range(800)]
        for y in range(768, 800):
            rows[y][0:1024 * 3] = bytes(1024 * 3)
        cls.frozen = Image(2304, 800, b"".join(bytes(r) for r in rows))

    def test_the_box_stays_on_the_pointers_monitor_beside_the_boundary_and_left_of_the_primary(self):
        s = self.session
        left_monitor, primary = (0, 0, 1024, 768), (1024, 0, 2304, 800)
        box = self.show_at(1020, 300, self.frozen)
        height = box[3] - box[1]
        # (pointer in X coordinates, its monitor, the box's left and top, the label)
        cases = (
            ((1020, 300), left_monitor, 1020 + 1 - CLEARANCE - 122, 300 + CLEARANCE, "-4, 300"),  # flipped left
            ((1026, 300), primary, 1026 + CLEARANCE, 300 + CLEARANCE, "2, 300"),
            ((1023, 400), left_monitor, 1023 + 1 - CLEARANCE - 122, 400 + CLEARANCE, "-1, 400"),
            ((1024, 400), primary, 1024 + CLEARANCE, 400 + CLEARANCE, "0, 400"),
            ((500, 766), left_monitor, 500 + CLEARANCE, 766 + 1 - CLEARANCE - height, "-524, 766"),  # black below
            ((1030, 795), primary, 1030 + CLEARANCE, 795 + 1 - CLEARANCE - height, "6, 795"),
            ((0, 0), left_monitor, CLEARANCE, CLEARANCE, "-1024, 0"),
        )
        for pointer, monitor, left, top, label in cases:
            with self.subTest(pointer=pointer):
                s.mouse_move(*pointer)
                box = self.wait_view(self.frozen, pointer, self.frozen)
                self.assertEqual(box[:2], (left, top))
                self.assert_clear_of_pointer(box, pointer, monitor)
                self.assert_label(box, label)
        s.leave_overlay()


class MagnifierAt144Dpi(MagnifierChecks, unittest.TestCase):
    """A display at 150 %: the blocks are 12 pixels and the label is the dialogs' font at 144 DPI."""

    block = 12
    log_pixels = 144

    def test_the_blocks_are_twelve_pixels_and_the_label_is_the_scaled_font(self):
        s = self.session
        box = self.show_at(300, 200, self.frozen)
        self.assertEqual(box[2] - box[0], 15 * 12 + 2)
        self.assertGreater(box[:2], (300, 200), "below and right of the pointer")
        self.assert_clear_of_pointer(box, (300, 200), (0, 0, s.screen_width, s.screen_height))
        self.assert_label(box, "300, 200", dpi=144)
        s.press_in_overlay("Right")
        box = self.wait_view(self.frozen, (301, 200), self.frozen)
        self.assert_label(box, "301, 200", dpi=144)
        s.leave_overlay()


if __name__ == "__main__":
    unittest.main()
