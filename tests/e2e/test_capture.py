"""The capture road end to end: the real program under Wine, the hotkey pressed with real X input
while another program has the focus, the rubber band dragged with the real mouse, the image read
back from the X clipboard, the screen read back with ImageMagick."""

import struct
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (COVER_WINDOW_COLOUR, MAIN_CLASS, WineSession, decode_png, png_chunks,  # noqa: E402
                     screenshot_path, wait_until)

WM_ENDSESSION = 0x0016
WM_MOUSEMOVE = 0x0200
WM_LBUTTONDOWN = 0x0201
MK_LBUTTON = 0x0001

SELECTION_CURSOR = Path(__file__).resolve().parents[2] / "res" / "MYCURSOR1.cur"


def perimeter(left, top, right, bottom):
    """The pixels of a frame between two corners, both inclusive."""
    pixels = set()
    for x in range(left, right + 1):
        pixels |= {(x, top), (x, bottom)}
    for y in range(top, bottom + 1):
        pixels |= {(left, y), (right, y)}
    return pixels


def changed_pixels(before, after, area):
    left, top, right, bottom = area
    return {(x, y) for y in range(top, bottom) for x in range(left, right)
            if before.pixel(x, y) != after.pixel(x, y)}


def normalized_corners(a, b):
    return min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1])


def inverted(rgb):
    return tuple(255 - c for c in rgb)


def cursor_file_image(path):
    """A one-bit cursor file as the pointer shows it: (width, height, hot spot, {pixel: colour})
    for the pixels it covers (AND bit 0: black or white by the XOR bit)."""
    data = path.read_bytes()
    kind, count = struct.unpack_from("<HH", data, 2)
    assert (kind, count) == (2, 1), "one cursor image"
    width, height, _colours, _reserved, hot_x, hot_y, _size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    header, _w, _h2, _planes, bpp = struct.unpack_from("<IiiHH", data, offset)
    assert bpp == 1, "a one-bit cursor"
    stride = (width + 31) // 32 * 4
    xor = offset + header + 8  # after the two palette entries
    mask = xor + stride * height

    def bit(start, x, y):  # rows are stored bottom-up
        return data[start + (height - 1 - y) * stride + x // 8] >> (7 - x % 8) & 1
    covered = {(x, y): (255, 255, 255) if bit(xor, x, y) else (0, 0, 0)
               for y in range(height) for x in range(width) if not bit(mask, x, y)}
    return width, height, (hot_x, hot_y), covered


# Chunks that make a reader change the colours it shows.
COLOUR_CHUNKS = {b"gAMA", b"cHRM", b"iCCP", b"sRGB"}


def assert_plain_rgb_png(test, png, size):
    """An 8-bit RGB PNG of `size` (no alpha, no palette), without a colour-changing chunk."""
    chunks = png_chunks(png)
    width, height, depth, colour_type = struct.unpack_from(">IIBB", chunks[0][1])
    test.assertEqual((width, height), size)
    test.assertEqual((depth, colour_type), (8, 2), "not 8-bit RGB without alpha")
    test.assertEqual({kind for kind, _body in chunks} & COLOUR_CHUNKS, set())


def shown_pointer(image):
    """The same form for the pointer image X shows."""
    covered = {(x, y): image.rgb(x, y) for (x, y) in image.opaque()}
    return image.width, image.height, image.hotspot, covered


class CaptureSession(unittest.TestCase):
    """One Wine session for the class; each test starts from a hidden overlay."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        cls.session.start_program()
        # Something with detail on the screen, so every comparison means something.
        cls.focus = cls.session.start_focus_window()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        # An error report left open by a failed test would hold up every later one.
        box = self.session.find_window("#32770", "Snaprill")
        if box:
            self.session.post_message(box, 0x0010)
            wait_until(lambda: self.session.find_window("#32770", "Snaprill") is None, timeout=10)
        if self.session.overlay_visible():
            self.press_in_overlay("Escape", "Escape")
            self.session.wait_overlay(False)

    def press_in_overlay(self, *keys):
        self.session.press_in_overlay(*keys)

    def show_overlay(self):
        """Presses F8 in another program; returns the screen as it was at that moment."""
        return self.session.show_frozen_overlay()

    def finish_frame(self, start, end):
        self.session.drag(*start, *end, steps=10)

    def confirm(self, at=(600, 500)):
        s = self.session
        s.click_at(*at)
        s.wait_overlay(False)

    def test_the_framed_rectangle_reaches_the_clipboard_pixel_for_pixel_in_every_direction(self):
        s = self.session
        corners = [((10, 10), (110, 60)), ((110, 60), (10, 10)), ((110, 10), (10, 60)), ((10, 60), (110, 10))]
        for start, end in corners:
            with self.subTest(start=start, end=end):
                before = self.show_overlay()
                self.finish_frame(start, end)
                framed = s.screenshot()
                # The frame is the inverted outline, each pixel exactly once, and nothing else changed.
                self.assertEqual(changed_pixels(before, framed, (0, 0, 200, 120)), perimeter(10, 10, 110, 60))
                self.assertEqual(framed.pixel(10, 10), inverted(before.pixel(10, 10)))
                if start == (10, 10):
                    framed.crop(0, 0, 400, 250).save_png(screenshot_path("overlay-frame.png"))
                self.confirm()
                image = s.wait_clipboard_image()
                self.assertEqual(image.size, (100, 50))
                self.assertEqual(image, before.crop(10, 10, 110, 60), "the image is not the frozen rectangle")

    def test_a_capture_offers_a_png_with_the_framed_pixels_beside_the_bitmap(self):
        s = self.session
        before = self.show_overlay()
        self.finish_frame((30, 20), (250, 165))
        self.confirm()
        bitmap = s.wait_clipboard_image()
        self.assertIn("image/png", s.clipboard_targets())
        png = s.clipboard_png()
        self.assertIsNotNone(png, "X offered image/png but gave nothing")
        assert_plain_rgb_png(self, png, (220, 145))
        self.assertEqual(decode_png(png), before.crop(30, 20, 250, 165), "the PNG is not the frozen rectangle")
        self.assertEqual(decode_png(png), bitmap)
        # Read again, it is the same file: the PNG made once, not again and again for each paste.
        self.assertEqual(s.clipboard_png(), png)

    def frame_around(self, left, top, right, bottom):
        """Drags a frame from the top left to the bottom right corner along its top and right edges,
        so that the pointer stays off whatever lies inside."""
        s = self.session
        s.mouse_move(left, top)
        s.mouse_down()
        for i in range(1, 7):
            s.mouse_move(left + (right - left) * i // 6, top)
        for i in range(1, 7):
            s.mouse_move(right, top + (bottom - top) * i // 6)
        s.mouse_up()

    def assert_overlay_keeps_showing(self):
        s = self.session
        self.assertTrue(s.overlay_visible(), "the overlay went away")
        foreground = s.foreground_window()
        self.assertEqual(foreground[1] if foreground else None, MAIN_CLASS, "the overlay lost the activation")

    def test_the_overlay_shows_and_captures_the_frozen_screen_while_the_real_one_changes(self):
        s = self.session
        cover_rect = (300, 200, 500, 300)
        frame = (250, 150, 550, 350)
        before = self.show_overlay()
        self.assertEqual(before.crop(*cover_rect).count(COVER_WINDOW_COLOUR), 0)
        # Another program's window comes up over part of the screen, above the overlay.
        cover = s.cover_screen(*cover_rect)
        try:
            self.assert_overlay_keeps_showing()
            # It goes again: what it uncovered is the frozen picture, repainted by the overlay.
            cover.end()
            wait_until(lambda: s.screenshot() == before, timeout=10,
                       message="the overlay did not repaint the frozen picture where the window was")
            # Up again while a frame is drawn round it: the image is the frozen picture's rectangle,
            # not the screen with the window over it.
            cover = s.cover_screen(*cover_rect)
            self.frame_around(*frame)
            self.assert_overlay_keeps_showing()
            self.confirm()
            self.assertEqual(s.wait_clipboard_image(), before.crop(*frame), "the image is not the frozen picture")

            # The next showing freezes the screen as it is now, the window included.
            now = self.show_overlay()
            self.assertEqual(now.crop(*cover_rect).count(COVER_WINDOW_COLOUR), 200 * 100)
            self.frame_around(*frame)
            self.confirm()
            image = s.wait_clipboard_image()
            self.assertEqual(image, now.crop(*frame))
            self.assertEqual(image.count(COVER_WINDOW_COLOUR), 200 * 100)
        finally:
            cover.end()

    def wait_pointer(self, expected, when):
        """Waits until X shows this pointer image; the pointer is nudged a pixel each time, as a
        hand on the mouse would, so that the window under it is asked for its pointer again."""
        s = self.session
        x, y = self.pointer_at
        seen = []

        def shows():
            self.pointer_at = (x + 1, y) if self.pointer_at == (x, y) else (x, y)
            s.mouse_move(*self.pointer_at)
            seen[:] = [shown_pointer(s.cursor_image())]
            return seen[0] == expected
        try:
            wait_until(shows, timeout=5, interval=0.1)
        except TimeoutError:
            width, height, hotspot, covered = seen[0]
            self.fail(f"{when}: the pointer is not the expected one (shown: {width}x{height}, hot spot {hotspot}, "
                      f"{len(covered)} pixels covered)")

    def test_the_pointer_is_the_selection_cursor_after_the_release_and_the_arrow_after_escape_or_a_capture(self):
        s = self.session
        selection = cursor_file_image(SELECTION_CURSOR)
        # The arrow as another program shows it: its class cursor, once the pointer over the focus
        # window shows something else than X's own pointer over the bare screen.
        s.mouse_move(5, s.screen_height - 5)
        bare = shown_pointer(s.cursor_image())
        left, top, right, bottom = s.window_rect(self.focus.hwnd)
        self.pointer_at = ((left + right) // 2, (top + bottom) // 2)
        readings = []

        def settled():
            self.pointer_at = (self.pointer_at[0] ^ 1, self.pointer_at[1])
            s.mouse_move(*self.pointer_at)
            readings.append(shown_pointer(s.cursor_image()))
            return readings[-1] != bare and readings[-2:] == [readings[-1]] * 2
        wait_until(settled, timeout=5, message="the pointer over another program's window did not settle")
        arrow = readings[-1]
        self.assertNotEqual(arrow, selection)

        self.show_overlay()
        self.pointer_at = (100, 100)
        s.mouse_move(*self.pointer_at)
        s.mouse_down()
        for step in range(1, 5):
            self.pointer_at = (100 + 50 * step, 100 + 30 * step)
            s.mouse_move(*self.pointer_at)
        # While the button is held, X is no witness: at a press in a full-screen window Wine grabs
        # the pointer into a window of its own, whose image follows only changes of the pointer
        # shape, so X shows an empty pointer even over a plain window with a class arrow. What the
        # program has set is read through Win32 instead, and named below once X has shown each shape.
        during_drag = s.cursor_info()
        s.mouse_up()
        self.wait_pointer(selection, "after the release")
        after_release = s.cursor_info()
        self.press_in_overlay("Escape")
        self.wait_pointer(arrow, "after Escape removed the frame")
        after_escape = s.cursor_info()
        self.assertTrue(after_escape[0] and after_escape[1], f"no arrow is set after Escape: {after_escape}")
        self.assertNotEqual(after_release, after_escape, "the selection cursor and the arrow are one handle")
        self.assertEqual(during_drag, after_escape, "the pointer during the drag is not the overlay's arrow")

        self.finish_frame((120, 120), (260, 200))
        self.pointer_at = (260, 200)
        self.wait_pointer(selection, "after the second release")
        self.confirm(at=self.pointer_at)
        self.show_overlay()
        self.wait_pointer(arrow, "at the showing after a capture")
        self.press_in_overlay("Escape")
        s.wait_overlay(False)

    def test_an_empty_frame_hides_the_overlay_and_leaves_the_clipboard_alone(self):
        s = self.session
        s.own_clipboard_text("kept by the user")
        self.show_overlay()
        s.mouse_move(400, 300)
        s.click(repeat=2, delay_ms=80)  # a press and release without movement, then the confirming click
        s.wait_overlay(False)
        self.assertTrue(s.clipboard_still_owned("kept by the user"))

    def test_escape_removes_the_frame_exactly_then_hides(self):
        s = self.session
        before = self.show_overlay()
        self.finish_frame((50, 50), (250, 180))
        self.press_in_overlay("Escape")
        wait_until(lambda: s.screenshot() == before, timeout=5,
                   message="Escape did not restore the frozen picture pixel for pixel")
        self.assertTrue(s.overlay_visible(), "the first Escape only removes the frame")
        # Right and middle buttons change nothing. The overlay handles its input in order, so once
        # the frame dragged after them shows, they have been handled: it is the only change.
        s.mouse_move(300, 300)
        s.click(button=3)
        s.click(button=2)
        self.finish_frame((40, 40), (120, 100))
        wait_until(lambda: changed_pixels(before, s.screenshot(), (0, 0, 400, 400)) == perimeter(40, 40, 120, 100),
                   timeout=5, message="the screen is not the frozen picture with only the frame dragged last")
        self.assertTrue(s.overlay_visible())
        self.press_in_overlay("Escape", "Escape")
        s.wait_overlay(False)

    def test_alt_f4_dismisses_the_overlay_and_the_program_stays_with_its_hotkey(self):
        s = self.session
        s.own_clipboard_text("kept by alt+f4")
        self.show_overlay()
        self.finish_frame((40, 40), (240, 200))
        self.press_in_overlay("alt+F4")
        s.wait_overlay(False)
        self.assertTrue(s.program_running())
        self.assertTrue(s.clipboard_still_owned("kept by alt+f4"), "nothing was copied")
        # F8 still works, and the new showing starts in the selecting state with no old outline.
        before = self.show_overlay()
        self.assertEqual(s.screenshot(), before)
        self.finish_frame((30, 30), (80, 70))
        self.confirm()
        self.assertEqual(s.wait_clipboard_image(), before.crop(30, 30, 80, 70))

    def test_losing_activation_hides_the_overlay_and_the_next_showing_starts_fresh(self):
        s = self.session
        self.show_overlay()
        self.finish_frame((20, 20), (220, 220))
        # Another program comes to the front: a new window of its own takes the activation.
        other = s.probe_background("focus-window", 0, 900, 100, 200, 150, name="other-program")
        other.wait_for_line(r"^ready", timeout=20)
        s.wait_overlay(False)
        other.end()
        before = self.show_overlay()
        self.assertEqual(s.screenshot(), before, "the new showing carries no old outline")
        # The next press starts a new frame: the overlay was returned to the selecting state.
        self.finish_frame((30, 30), (80, 70))
        self.confirm()
        self.assertEqual(s.wait_clipboard_image(), before.crop(30, 30, 80, 70))

    def test_another_button_during_a_drag_keeps_the_mouse_until_the_left_release(self):
        s = self.session
        before = self.show_overlay()
        # Another program's topmost window, which takes no activation, floats above the overlay.
        floating = s.cover_screen(300, 200, 500, 350)
        self.assertTrue(s.overlay_visible())
        # A left drag with a right click on the way, released over the other window.
        s.xdotool("mousemove", 100, 100, "sleep", "0.05", "mousedown", 1, "mousemove", 200, 150, "sleep", "0.03",
                  "mousemove", 350, 250, "sleep", "0.03", "click", 3, "sleep", "0.03",
                  "mousemove", 380, 280, "sleep", "0.03", "mouseup", 1, "sleep", "0.05", "mousemove", 640, 480)
        floating.end()
        # The drag ended on the release at its last point: one outline, where the release was.
        expected = perimeter(100, 100, 380, 280)
        wait_until(lambda: changed_pixels(before, s.screenshot(), (0, 0, 520, 420)) == expected, timeout=10,
                   message="the picture does not hold exactly the outline of the drag that was released")
        self.assertFalse([line for line in floating.lines() if line.startswith("lbuttonup")],
                         "the left release went to the other program's window")
        self.confirm()
        self.assertEqual(s.wait_clipboard_image(), before.crop(100, 100, 380, 280))

    def test_a_press_while_a_drag_is_still_open_erases_its_outline_first(self):
        s = self.session
        before = self.show_overlay()
        # A drag whose left release never arrived: its press and move come as the system sends them.
        picture = next(child.hwnd for child in s.child_windows(MAIN_CLASS) if child.cls == "TImage")
        # The real pointer waits where the drag's move goes: a move Wine reports from the pointer
        # itself, late on a loaded machine, then lands on the same corner.
        s.mouse_move(150, 120)
        s.post_message(picture, WM_LBUTTONDOWN, MK_LBUTTON, 50 | 50 << 16)
        s.post_message(picture, WM_MOUSEMOVE, MK_LBUTTON, 150 | 120 << 16)
        wait_until(lambda: changed_pixels(before, s.screenshot(), (0, 0, 460, 400)) == perimeter(50, 50, 150, 120),
                   timeout=10, message="the open drag was not drawn")
        # The user starts a new frame with the real mouse.
        self.finish_frame((300, 300), (420, 380))
        wait_until(lambda: changed_pixels(before, s.screenshot(), (0, 0, 460, 400)) == perimeter(300, 300, 420, 380),
                   timeout=10, message="the picture does not hold exactly the new frame's outline")
        self.confirm()
        self.assertEqual(s.wait_clipboard_image(), before.crop(300, 300, 420, 380))

    def test_a_frame_reaching_beyond_the_screen_is_clamped_to_it(self):
        s = self.session
        # The pointer cannot leave Xvfb's one screen; during a drag onto a monitor to the left of,
        # above, right of or below the primary one the program gets the moves such coordinates
        # bring, so those are sent as the system would send them.
        cases = [((100, 80), (-50, -30), (0, 0, 100, 80)),
                 ((1200, 700), (1400, 900), (1200, 700, 1280, 800))]
        for start, beyond, clamped in cases:
            with self.subTest(start=start, beyond=beyond):
                before = self.show_overlay()
                picture = next(child.hwnd for child in s.child_windows(MAIN_CLASS) if child.cls == "TImage")
                s.mouse_move(*start)
                s.mouse_down()
                s.post_message(picture, WM_MOUSEMOVE, MK_LBUTTON, (beyond[0] & 0xFFFF) | (beyond[1] & 0xFFFF) << 16)
                on_screen = {(x, y) for x, y in perimeter(*normalized_corners(start, beyond))
                             if 0 <= x < s.screen_width and 0 <= y < s.screen_height}
                wait_until(lambda: changed_pixels(before, s.screenshot(), (0, 0, s.screen_width, s.screen_height))
                           == on_screen, timeout=10, message="the move beyond the screen was not drawn")
                s.mouse_up()
                self.confirm()
                self.assertEqual(s.wait_clipboard_image(), before.crop(*clamped))

    def hold_clipboard_across_click(self, hold_ms):
        """Another program opens the clipboard, the user confirms the frame, and the holder keeps the
        clipboard for hold_ms after the program has taken the press (its thread holds the mouse
        capture). Returns the holder and its times in ms: press, taken, released."""
        s = self.session
        holder = s.probe_background("clipboard-hold-click", hold_ms, MAIN_CLASS, name="clipboard-hold-click")
        holder.wait_for_line("^holding", timeout=10)
        s.click_at(600, 500)
        times = {"press": int(holder.wait_for_line(r"^press (\d+)", timeout=15).group(1))}
        taken = holder.wait_for_line(r"^(not )?taken", timeout=15)
        if taken.group(1):
            self.assertIsNone(s.find_window("#32770", "Snaprill"),
                              "the click met the held clipboard and was reported at once instead of waited for")
            self.fail("the program did not take the press while the clipboard was held")
        times["taken"] = int(holder.wait_for_line(r"^taken (\d+)").group(1))
        times["released"] = int(holder.wait_for_line(r"^released (\d+)", timeout=15).group(1))
        self.assertNotIn("changed while held", " ".join(holder.lines()), "someone wrote to a held clipboard")
        # The facts that make this a click that met a held clipboard: it was open before the press
        # arrived, and it stayed open for hold_ms after the program had begun to handle the press.
        self.assertGreaterEqual(times["released"] - times["taken"], hold_ms)
        return holder, times

    def test_a_clipboard_held_for_a_moment_across_the_click_is_waited_for(self):
        s = self.session
        before = self.show_overlay()
        self.finish_frame((40, 40), (140, 100))
        holder, times = self.hold_clipboard_across_click(350)
        changed = int(holder.wait_for_line(r"^changed (\d+)", timeout=10).group(1))
        self.assertGreaterEqual(changed, times["released"], "the image arrived while the clipboard was held")
        s.wait_overlay(False)
        self.assertIsNone(s.find_window("#32770", "Snaprill"), "a message window came up")
        self.assertEqual(s.wait_clipboard_image(), before.crop(40, 40, 140, 100))
        self.assertEqual(decode_png(s.clipboard_png()), before.crop(40, 40, 140, 100), "the PNG beside it")

    def test_a_clipboard_held_for_seconds_is_reported_and_a_retry_captures_without_outline(self):
        s = self.session
        before = self.show_overlay()
        self.finish_frame((40, 40), (140, 100))
        holder = s.probe_background("clipboard-hold-click", 2500, MAIN_CLASS, name="clipboard-hold-click")
        holder.wait_for_line("^holding", timeout=10)
        s.click_at(600, 500)
        # The press arrived while the clipboard was held, and the report came before it was free.
        holder.wait_for_line("^press", timeout=10)
        box = wait_until(lambda: s.find_window("#32770", "Snaprill"), timeout=10,
                         message="no error report appeared")
        self.assertFalse(any(line.startswith("released") for line in holder.lines()),
                         "the report came after the clipboard was free again")
        texts = [child.text for child in s.child_windows(box)]
        self.assertIn("Cannot open clipboard.", texts)
        holder.wait_for_line("^released", timeout=10)
        s.post_message(box, 0x0010)  # the user closes the report
        wait_until(lambda: s.find_window("#32770", "Snaprill") is None, timeout=10)
        self.assertTrue(s.overlay_visible(), "the overlay waits for another try")
        s.click_at(610, 510)
        s.wait_overlay(False)
        self.assertEqual(s.wait_clipboard_image(), before.crop(40, 40, 140, 100))
        # The retry still has the frozen picture to make the PNG from.
        self.assertEqual(decode_png(s.clipboard_png()), before.crop(40, 40, 140, 100), "the PNG of the retry")


class PngAfterTheEnd(unittest.TestCase):
    """The PNG of a capture that no program has asked for yet is made when the program ends."""

    def close_from_the_tray(self, s):
        s.choose_tray_item("Close")
        self.assertEqual(s.wait_program_exit(timeout=30), 0, "the program did not end on Close")

    def end_of_the_session(self, s):
        # Windows ends the process once WM_ENDSESSION has been answered, without any other message.
        self.assertEqual(s.send_message(MAIN_CLASS, WM_ENDSESSION, 1, 0), 0)
        s.program.kill()
        self.assertIsNotNone(s.wait_program_exit(timeout=30))

    def test_after_the_program_ends_the_png_still_reads_the_framed_pixels(self):
        for name, end in (("Close from the tray", self.close_from_the_tray),
                          ("the end of the Windows session", self.end_of_the_session)):
            with self.subTest(end=name), WineSession() as s:
                s.start_program()
                s.start_focus_window()
                before = s.show_frozen_overlay()
                s.drag(60, 40, 300, 210, steps=10)
                s.click_at(600, 500)
                s.wait_overlay(False)
                self.assertIn("image/png", wait_until(s.clipboard_targets, timeout=10, interval=0.1))
                end(s)
                png = s.clipboard_png()
                self.assertIsNotNone(png, "image/png went with the program")
                assert_plain_rgb_png(self, png, (240, 170))
                framed = before.crop(60, 40, 300, 210)
                self.assertEqual(decode_png(png), framed)
                self.assertEqual(s.wait_clipboard_image(), framed, "the bitmap went with the program")


class StartUpSession(unittest.TestCase):

    def test_start_is_invisible_single_instance_and_close_frees_the_marker(self):
        with WineSession() as s:
            first = s.start_program()  # ready: its icon is in the tray and F8 is held
            self.assertTrue(s.semaphore_exists())
            self.assertFalse(s.window_visible(MAIN_CLASS))
            self.assertFalse(s.window_visible("TApplication"), "no taskbar entry at start")
            self.assertEqual(s.program_x_windows(only_visible=True), [], "a window of the program is on screen")

            second = s.start_program(wait_ready=False)
            self.assertEqual(s.wait_program_exit(second, timeout=20), 0, "a second start must end at once")
            self.assertTrue(first.poll() is None, "the running instance goes on")

            s.program = first
            self.assertEqual(s.close_program(), 0)
            wait_until(lambda: not s.semaphore_exists(), timeout=10,
                       message="the single-instance marker outlived the program")
            s.start_program()
            self.assertTrue(s.program_running(), "a new start after the end succeeds")


if __name__ == "__main__":
    unittest.main()
