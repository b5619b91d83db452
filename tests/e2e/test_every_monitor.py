"""Capturing every monitor, end to end on Xorg's dummy driver with a second output beside, left of or
above the primary one (Wine then reports monitors at negative coordinates), and of another height:
with "All" in Setting.ini the overlay covers the whole virtual screen, its picture is the root
window as it was at the hotkey with black wherever no monitor is, and frames across the monitors
and to the outermost corners come out pixel for pixel. With any other text the overlay covers the
primary screen alone, as it does without the key."""

import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (MAIN_CLASS, Image, WineSession, decode_png, imagemagick_ae, screenshot_path,  # noqa: E402
                     wait_until)
import test_snapping as snapping  # noqa: E402  (the mark's and the frame's pixels)

PRIMARY = (1280, 800)
# Painted on the root window, so that what no monitor shows is not black on the X side before the
# hotkey: black in the overlay's picture there is the program's own doing.
ROOT_COLOUR = (0x33, 0x66, 0x99)

# (the other monitor's position, its size, a frame from a point on the primary monitor to one on
# the other, in desktop coordinates, whose rectangle takes in part of what no monitor shows)
ARRANGEMENTS = (
    ("right-of", (1024, 768), (1000, 790), (1500, 700)),
    ("left-of", (1024, 768), (300, 790), (-500, 700)),     # negative x
    ("above", (1024, 768), (1200, 100), (700, -100)),      # negative y
    ("right-of", (1600, 1000), (1000, 700), (1600, 900)),  # taller: black below the primary monitor
)


def layout(position, other):
    """Win32's monitors for the arrangement: (primary rect, other rect, virtual screen rect), each
    (left, top, right, bottom) in desktop coordinates, the primary one at 0, 0."""
    width, height = PRIMARY
    ow, oh = other
    primary = (0, 0, width, height)
    if position == "right-of":
        second = (width, 0, width + ow, oh)
    elif position == "left-of":
        second = (-ow, 0, 0, oh)
    else:  # above
        second = (0, -oh, ow, 0)
    virtual = (min(primary[0], second[0]), min(primary[1], second[1]),
               max(primary[2], second[2]), max(primary[3], second[3]))
    return primary, second, virtual


def with_black_outside(shot, monitors, origin):
    """The screenshot with every pixel that no monitor shows made black (monitors in desktop
    coordinates, origin: the desktop point at the X screen's 0, 0)."""
    shown = [(l - origin[0], t - origin[1], r - origin[0], b - origin[1]) for l, t, r, b in monitors]
    rows = []
    black = b"\0\0\0"
    for y in range(shot.height):
        row = bytearray(shot.row(y))
        spans = sorted((l, r) for l, t, r, b in shown if t <= y < b)
        x = 0
        for l, r in spans + [(shot.width, shot.width)]:
            if l > x:
                row[x * 3:l * 3] = black * (l - x)
            x = max(x, r)
        rows.append(bytes(row))
    return Image(shot.width, shot.height, b"".join(rows))


class EveryMonitorSession(unittest.TestCase):
    """One dummy-Xorg session with the program running and a second output switched on."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(server="dummy", screen="{}x{}x24".format(*PRIMARY)).start()
        cls.session.install()
        cls.session.start_program()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.session.leave_overlay()

    def arrange(self, position, other):
        """Places the second monitor, waits until Wine reports it there, paints the root, and starts a
        focus window on the primary monitor. Returns (monitors, virtual screen rect)."""
        s = self.session
        primary, second, virtual = layout(position, other)
        s.add_monitor(*other, position)
        wanted = sorted([(primary, True), (second, False)])
        wait_until(lambda: sorted((m.rect, m.primary) for m in s.monitors()) == wanted, timeout=15,
                   message=f"Wine does not report the monitor {position} the primary one")
        wait_until(lambda: s.probe("screen").first.split()[2:6] == [str(virtual[0]), str(virtual[1]),
                                                                     str(virtual[2] - virtual[0]),
                                                                     str(virtual[3] - virtual[1])],
                   timeout=10, message="Wine's virtual screen does not span both monitors")
        subprocess.run(["xsetroot", "-display", s.display, "-solid", "#%02x%02x%02x" % ROOT_COLOUR], check=True)
        if s.focus_probe is not None:
            s.focus_probe.end()
            s.focus_probe = None
        s.start_focus_window()
        return [primary, second], virtual

    def show_overlay(self, expected):
        """Presses F8 in another program and waits until the screen shows `expected`."""
        s = self.session
        s.focus_probe_window()
        s.key("F8")
        s.wait_overlay(True)
        wait_until(lambda: s.screenshot() == expected, timeout=10,
                   message="the overlay never showed the expected picture")

    def capture(self, start, end, confirm_at, screenshot=None):
        s = self.session
        s.drag(*start, *end, steps=8)
        if screenshot:
            s.steady_screenshot().save_png(screenshot_path(screenshot))
        s.click_at(*confirm_at)
        s.wait_overlay(False)
        return s.wait_clipboard_image()

    def overlay_x_geometry(self):
        s = self.session
        overlay = max(s.program_x_windows(only_visible=True), key=lambda w: s.x_window_geometry(w)[2])
        return s.x_window_geometry(overlay)


class AllMonitors(EveryMonitorSession):

    def test_the_overlay_is_the_virtual_screen_and_frames_across_it_are_exact(self):
        s = self.session
        for text in ("All", "all"):
            s.write_settings(f"[Capture]\nMonitors={text}\n")
            for index, (position, other, on_primary, on_other) in enumerate(ARRANGEMENTS):
                with self.subTest(text=text, other=position, size=other):
                    # The README's picture: the frame across the monitors, before the click.
                    shot = "overlay-two-monitors.png" if (text, index) == ("All", 0) else None
                    self.check_arrangement(position, other, on_primary, on_other, shot)

    def check_arrangement(self, position, other, on_primary, on_other, screenshot=None):
        s = self.session
        monitors, virtual = self.arrange(position, other)
        origin = virtual[:2]
        vw, vh = virtual[2] - virtual[0], virtual[3] - virtual[1]
        before = s.steady_screenshot()
        self.assertEqual(before.size, (vw, vh), "the X screen is the bounding rectangle of both monitors")
        expected = with_black_outside(before, monitors, origin)
        if vw * vh > sum((r - l) * (b - t) for l, t, r, b in monitors):
            self.assertNotEqual(expected, before, "the root shows something where no monitor is")

        self.show_overlay(expected)
        self.assertEqual(s.window_rect(MAIN_CLASS), virtual, "the overlay's Win32 rectangle")
        self.assertEqual(self.overlay_x_geometry(), (0, 0, vw, vh), "the overlay's X window")

        # On the X screen: the primary monitor's centre, and the frame across the boundary.
        to_x = lambda point: (point[0] - origin[0], point[1] - origin[1])  # noqa: E731
        centre = to_x((PRIMARY[0] // 2, PRIMARY[1] // 2))
        start, end = to_x(on_primary), to_x(on_other)
        image = self.capture(start, end, confirm_at=centre, screenshot=screenshot)
        box = (min(start[0], end[0]), min(start[1], end[1]), max(start[0], end[0]), max(start[1], end[1]))
        self.assertEqual(image, expected.crop(*box), "the frame across the monitors")
        self.assertGreater(image.count((0, 0, 0)), 0, "the frame takes in black where no monitor is")
        png = s.clipboard_png()
        self.assertIsNotNone(png, "X offers no image/png")
        self.assertEqual(decode_png(png), image, "the PNG of the frame across the monitors")
        self.assertNotEqual(before.crop(*box), expected.crop(*box), "the root showed its colour there")

        # Frames to the outermost corners that a monitor shows (the pointer cannot go where none
        # does): the pointer cannot leave the screen either, so they end on the corner pixel.
        corners = [(x, y) for x in (0, vw - 1) for y in (0, vh - 1)
                   if any(l <= x + origin[0] < r and t <= y + origin[1] < b for l, t, r, b in monitors)]
        self.assertGreaterEqual(len(corners), 2)
        for corner in corners:
            start = (170 if corner[0] == 0 else vw - 170, 150 if corner[1] == 0 else vh - 150)
            self.show_overlay(expected)
            image = self.capture(start, corner, confirm_at=centre)
            box = (min(start[0], corner[0]), min(start[1], corner[1]),
                   max(start[0], corner[0]), max(start[1], corner[1]))
            self.assertEqual(image, expected.crop(*box), f"the frame to the corner {corner}")


class MonitorsApart(EveryMonitorSession):
    """Monitors that do not touch, or that leave a part inside their bounding rectangle that none of
    them shows: a frame across such a part has black inside it, with shown pixels around it, not
    only at its edge."""

    def place(self, monitors):
        """Switches the outputs after the primary one on at these desktop rectangles (the primary one
        first, at 0, 0, as the configuration starts it) and the rest off; waits until Wine reports
        exactly these monitors and a virtual screen of their bounding rectangle, and paints the root."""
        s = self.session
        for output in range(1, 4):
            if output < len(monitors):
                l, t, r, b = monitors[output]
                s.place_monitor(r - l, b - t, l, t, output=output)
            else:
                s.remove_monitor(output)
        wanted = sorted((m, index == 0) for index, m in enumerate(monitors))
        wait_until(lambda: sorted((m.rect, m.primary) for m in s.monitors()) == wanted, timeout=15,
                   message=f"Wine does not report the monitors {monitors}")
        vw, vh = max(r for _, _, r, _ in monitors), max(b for _, _, _, b in monitors)
        wait_until(lambda: s.probe("screen").first.split()[2:6] == ["0", "0", str(vw), str(vh)], timeout=10,
                   message="Wine's virtual screen is not the monitors' bounding rectangle")
        subprocess.run(["xsetroot", "-display", s.display, "-solid", "#%02x%02x%02x" % ROOT_COLOUR], check=True)
        s.start_focus_window()
        before = s.steady_screenshot()
        self.assertEqual(before.size, (vw, vh))
        return before, with_black_outside(before, monitors, (0, 0))

    def frame(self, before, expected, start, end):
        """Captures the frame and checks it pixel for pixel; returns the image."""
        self.show_overlay(expected)
        image = self.capture(start, end, confirm_at=(640, 400))
        box = (min(start[0], end[0]), min(start[1], end[1]), max(start[0], end[0]), max(start[1], end[1]))
        self.assertEqual(image, expected.crop(*box), "the frame across the part no monitor shows")
        # The input is there: the root showed its colour where the image is black.
        self.assertNotEqual(before.crop(*box), expected.crop(*box), "the root showed its colour there")
        return image

    def test_a_frame_across_a_gap_between_monitors_is_black_in_the_gap_and_exact_beside_it(self):
        s = self.session
        s.write_settings("[Capture]\nMonitors=All\n")
        # The primary monitor, one right of it 100 pixels away, one below it 100 pixels away.
        before, expected = self.place([(0, 0, 1280, 800), (1380, 0, 2404, 768), (0, 900, 1024, 1668)])
        # Frames whose rectangle has a gap between shown columns ("x") or rows ("y").
        for start, end, across, gap in (((1100, 200), (1600, 600), "x", "the gap right of the primary monitor"),
                                        ((300, 700), (800, 1000), "y", "the gap below the primary monitor")):
            with self.subTest(gap):
                image = self.frame(before, expected, start, end)
                line = ([image.pixel(x, image.height // 2) for x in range(image.width)] if across == "x" else
                        [image.pixel(image.width // 2, y) for y in range(image.height)])
                self.assertNotEqual(line[0], (0, 0, 0))
                self.assertNotEqual(line[-1], (0, 0, 0))
                self.assertIn((0, 0, 0), line, "no black inside the frame")

    def test_a_frame_around_a_hole_in_a_ring_of_four_monitors_is_black_only_in_the_hole(self):
        s = self.session
        s.write_settings("[Capture]\nMonitors=All\n")
        # A pinwheel of four monitors around a hole of 320 x 160 at 960, 800 that none of them shows.
        before, expected = self.place([(0, 0, 1280, 800), (1280, 0, 2560, 960), (960, 960, 2560, 1860),
                                       (0, 800, 960, 1860)])
        start, end = (700, 600), (1500, 1200)
        image = self.frame(before, expected, start, end)
        # The hole lies wholly inside the frame: black there, and nowhere on the frame's edges.
        self.assertEqual(image.count((0, 0, 0)), 320 * 160, "the black is not exactly the hole")
        self.assertEqual(image.pixel(960 - 700 + 160, 800 - 600 + 80), (0, 0, 0))
        edges = ([image.pixel(x, y) for x in range(image.width) for y in (0, image.height - 1)] +
                 [image.pixel(x, y) for y in range(image.height) for x in (0, image.width - 1)])
        self.assertNotIn((0, 0, 0), edges)


class PrimaryScreenOnly(EveryMonitorSession):

    def test_any_other_text_covers_the_primary_screen_alone_as_without_the_key(self):
        s = self.session
        for text in (None, "Primary", "every", "All monitors"):
            if text is None:
                if s.settings_path.exists():
                    s.settings_path.unlink()
            else:
                s.write_settings(f"[Capture]\nMonitors={text}\n")
            for position, other in (("left-of", (1024, 768)), ("above", (1024, 768))):
                with self.subTest(text=text, other=position):
                    monitors, virtual = self.arrange(position, other)
                    px, py = -virtual[0], -virtual[1]
                    before = s.steady_screenshot()
                    self.show_overlay(before)
                    self.assertEqual(s.window_rect(MAIN_CLASS), (0, 0, *PRIMARY))
                    self.assertEqual(self.overlay_x_geometry(), (px, py, *PRIMARY))
                    # A frame dragged onto the other monitor is clamped to the primary screen.
                    start = (px + 120, py + 140)
                    end = (px - 300, py + 400) if position == "left-of" else (px + 500, py - 300)
                    image = self.capture(start, end, confirm_at=(px + 640, py + 400))
                    if position == "left-of":
                        clamped = (px, py + 140, px + 120, py + 400)
                    else:
                        clamped = (px + 120, py, px + 500, py + 140)
                    self.assertEqual(image, before.crop(*clamped), "the frame clamped to the primary screen")


class LargeVirtualScreen(unittest.TestCase):
    """Two 3840×2160 monitors side by side: a capture of nearly all of the 7680×2160 virtual screen
    pastes as a PNG equal to its bitmap."""

    @classmethod
    def setUpClass(cls):
        cls.session = s = WineSession(server="dummy", screen="{}x{}x24".format(*PRIMARY)).start()
        s.install()
        mode = ("3840x2160", "262.75", "3840", "3888", "3920", "4000", "2160", "2163", "2168", "2191", "+hsync",
                "-vsync")
        subprocess.run(["xrandr", "--display", s.display, "--newmode", *mode], capture_output=True, timeout=30)
        for command in (("--addmode", "DUMMY0", mode[0]), ("--output", "DUMMY0", "--mode", mode[0])):
            subprocess.run(["xrandr", "--display", s.display, *command], check=True, capture_output=True, timeout=30)
        s.add_monitor(3840, 2160, "right-of")
        s.start_program()
        wait_until(lambda: s.probe("screen").first.split()[2:6] == ["0", "0", "7680", "2160"], timeout=15,
                   message="Wine does not report the 7680×2160 virtual screen")
        s.write_settings("[Capture]\nMonitors=All\n")
        s.start_focus_window()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_a_capture_of_the_whole_virtual_screen_pastes_as_a_png_equal_to_its_bitmap(self):
        s = self.session
        before = s.show_frozen_overlay()
        self.assertEqual(before.size, (7680, 2160))
        box = (3, 2, 7679, 2159)  # the drag cannot leave the screen: it ends on the last pixel
        s.drag(box[0], box[1], box[2], box[3], steps=12)
        s.click_at(3840, 1080)
        s.wait_overlay(False)
        bmp = wait_until(s.clipboard_bmp, timeout=60, interval=0.2, message="no image/bmp after the capture")
        png = s.clipboard_png()
        self.assertIsNotNone(png, "X offers no image/png")
        folder = screenshot_path("large-capture.png").parent
        (folder / "large-capture.png").write_bytes(png)
        (folder / "large-capture.bmp").write_bytes(bmp)
        self.assertEqual(imagemagick_ae(folder / "large-capture.png", folder / "large-capture.bmp"), 0,
                         "the PNG differs from the bitmap")
        self.assertEqual(decode_png(png), before.crop(*box), "the PNG is not the frozen rectangle")


class SnapAcrossMonitors(EveryMonitorSession):
    """"Snap to windows" with every monitor: a window on the monitor left of the primary one (all of
    it at negative x) and one across both are marked and snapped exactly."""

    def test_windows_on_the_other_monitor_and_across_both_are_marked_and_snapped(self):
        s = self.session
        s.write_settings("[Capture]\nMonitors=All\nSnapToWindows=On\n")
        monitors, virtual = self.arrange("left-of", (1024, 768))
        origin = virtual[:2]
        vw, vh = virtual[2] - virtual[0], virtual[3] - virtual[1]
        screen = (0, 0, vw, vh)
        # Desktop coordinates: left of the primary monitor, and across the boundary at x 0.
        left, across = (-900, 100, -600, 300), (-200, 300, 300, 550)
        scene = s.probe_background("snap-scene", *[f"plain:{l},{t},{r - l},{b - t}" for l, t, r, b in (left, across)],
                                   name="snap-scene")
        try:
            scene.wait_for_line(r"^ready", timeout=20)
            on_x = lambda r: (r[0] - origin[0], r[1] - origin[1], r[2] - origin[0], r[3] - origin[1])  # noqa: E731
            s.mouse_move(-750 - origin[0], 200)
            wait_until(lambda: s.screenshot().pixel(-750 - origin[0], 200) != ROOT_COLOUR, timeout=10,
                       message="the windows did not come up")
            before = s.steady_screenshot()
            expected = with_black_outside(before, monitors, origin)
            s.focus_probe_window()
            s.key("F8")
            s.wait_overlay(True)

            def marked(rect, what):
                pixels = snapping.band(on_x(rect), screen)
                wait_until(lambda: snapping.inverted_pixels(expected, s.screenshot()) == pixels, timeout=10,
                           message=f"{what} is not marked")
            marked(left, "the window left of the primary monitor")
            s.mouse_move(100 - origin[0], 400)
            marked(across, "the window across both monitors")
            s.click()
            wait_until(lambda: snapping.inverted_pixels(expected, s.screenshot()) == snapping.outline(on_x(across), screen),
                       timeout=10, message="the frame is not on the window across both monitors")
            s.click_at(PRIMARY[0] // 2 - origin[0], 700)
            s.wait_overlay(False)
            self.assertEqual(s.wait_clipboard_image(), expected.crop(*on_x(across)))
        finally:
            scene.end()


if __name__ == "__main__":
    unittest.main()
