"""The Wine + Xvfb harness itself: input reaches Wine, the probe sees what other programs see, the
clipboard and image paths are exact, and a session leaves nothing behind on any path out."""

import ctypes
import os
import struct
import subprocess
import sys
import tempfile
import unittest
from unittest import mock
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harness  # noqa: E402
from harness import Image, WineSession, decode_bmp  # noqa: E402


def bmp_file(width, height, bpp, pixels, top_down=False, bitfields=None):
    """A BMP file of rgb tuples given row by row from the top (the fixture of the decoder tests)."""
    stride = ((width * bpp + 31) // 32) * 4
    rows = []
    for y in range(height):
        row = bytearray()
        for r, g, b in pixels[y * width:(y + 1) * width]:
            row += bytes((b, g, r)) if bpp == 24 else bytes((b, g, r, 0))
        rows.append(bytes(row) + b"\0" * (stride - len(row)))
    data = b"".join(rows if top_down else reversed(rows))
    masks = struct.pack("<III", *bitfields) if bitfields else b""
    header = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bpp,
                         3 if bitfields else 0, len(data), 0, 0, 0, 0)
    offset = 14 + len(header) + len(masks)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + masks + data


class ImageTest(unittest.TestCase):
    """The clipboard bitmap and the screenshots are judged through these decoders: a wrong row order
    or a dropped padding byte would make every image comparison meaningless."""

    PIXELS = [(255, 0, 0), (0, 255, 0), (0, 0, 255),
              (10, 20, 30), (40, 50, 60), (70, 80, 90)]  # 3 x 2: odd width, so 24-bit rows are padded

    def test_bmp_layouts_decode_to_the_same_pixels(self):
        cases = {
            "24-bit bottom-up": bmp_file(3, 2, 24, self.PIXELS),
            "24-bit top-down": bmp_file(3, 2, 24, self.PIXELS, top_down=True),
            "32-bit bottom-up": bmp_file(3, 2, 32, self.PIXELS),
            "32-bit bitfields top-down": bmp_file(3, 2, 32, self.PIXELS, top_down=True,
                                                  bitfields=(0xFF0000, 0xFF00, 0xFF)),
        }
        for name, data in cases.items():
            with self.subTest(name):
                image = decode_bmp(data)
                self.assertEqual(image.size, (3, 2))
                self.assertEqual([image.pixel(x, y) for y in range(2) for x in range(3)], self.PIXELS)

    def test_crop_takes_left_to_right_minus_one(self):
        image = decode_bmp(bmp_file(3, 2, 24, self.PIXELS))
        part = image.crop(1, 0, 3, 1)
        self.assertEqual(part.size, (2, 1))
        self.assertEqual([part.pixel(0, 0), part.pixel(1, 0)], [(0, 255, 0), (0, 0, 255)])

    def test_diff_count_and_png_round_trip_through_imagemagick(self):
        image = decode_bmp(bmp_file(3, 2, 24, self.PIXELS))
        changed = Image(3, 2, image.rgb[:3] + bytes((1, 2, 3)) + image.rgb[6:])
        self.assertEqual(image.diff_count(changed), 1)
        self.assertEqual(image.diff_count(changed, fuzz=255), 0)
        # The failure of a picture comparison names the rectangle of what differs.
        self.assertEqual(image.diff_box(changed), (1, (1, 0, 2, 1)))
        corners = Image(3, 2, bytes((9, 9, 9)) + image.rgb[3:15] + bytes((9, 9, 9)))
        self.assertEqual(image.diff_box(corners), (2, (0, 0, 3, 2)))
        self.assertEqual(image.diff_box(image), (0, None))
        with tempfile.TemporaryDirectory() as folder:
            path = image.save_png(Path(folder) / "x.png")
            ppm = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], capture_output=True, check=True)
            self.assertEqual(Image.from_ppm(ppm.stdout), image)
            self.assertEqual(harness.imagemagick_ae(path, path), 0)


class WindowsTestRunnerTest(unittest.TestCase):
    """tests/win/run-in-wine, the Windows-side tests' runner, with a stand-in for wine."""

    RUNNER = Path(__file__).resolve().parents[1] / "win" / "run-in-wine"

    def run_with_wine(self, script: str) -> subprocess.CompletedProcess:
        with tempfile.TemporaryDirectory() as folder:
            wine = Path(folder) / "wine"
            wine.write_text("#!/bin/sh\n" + script)
            wine.chmod(0o755)
            env = {**os.environ, "PATH": f"{folder}:{os.environ['PATH']}", "RUN_IN_WINE_EXIT_GRACE": "2"}
            return subprocess.run([str(self.RUNNER), "tests.exe", "--gtest_filter=A.B"], env=env,
                                  capture_output=True, text=True, timeout=60)

    def test_output_and_exit_code_pass_through(self):
        result = self.run_with_wine('echo "args: $*"; echo "[  FAILED  ] 1 test"; exit 3\n')
        self.assertEqual(result.returncode, 3)
        self.assertEqual(result.stdout, "args: tests.exe --gtest_filter=A.B\n[  FAILED  ] 1 test\n")
        self.assertEqual(result.stderr, "")

    def test_a_process_that_outlives_its_last_result_is_reported_with_its_threads_and_fails(self):
        # The stand-in blocks for good after its last result line, as the hung process did.
        result = self.run_with_wine('echo "[  PASSED  ] 1 test."\nexec tail -f /dev/null\n')
        self.assertEqual(result.returncode, 124)
        self.assertIn("[  PASSED  ] 1 test.", result.stdout)
        self.assertRegex(result.stderr, r"did not end within 2 s of its last result line\nits threads:\n  \d+ tail S ")


class SessionTest(unittest.TestCase):
    """One shared session for the checks that do not end it."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_a_real_key_reaches_the_focused_window_of_another_program(self):
        focus = self.session.focus_probe_window()
        start = len(focus.lines())
        self.session.key("a", "F8")
        focus.wait_key_down(0x41, start=start)
        focus.wait_key_down(harness.VK_F8, start=start)

    def test_a_window_whose_pixels_the_server_keeps_shows_them_again_where_a_cover_went(self):
        # What the tray menu's tests rely on: another client's window under a menu shows its own
        # pixels again as soon as the menu is unmapped, with no Expose handled by its client.
        # Without the backing store the cover's pixels stay there, which proves the cover arrived.
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateGC.restype = ctypes.c_void_p
        x11.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        for name in ("XMapRaised", "XUnmapWindow", "XDestroyWindow"):
            getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
        x11.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 2
        x11.XSetWindowBackgroundPixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        display = self.session.display.encode()
        owner, other = x11.XOpenDisplay(display), x11.XOpenDisplay(display)
        self.assertTrue(owner and other)
        try:
            for kept, expected in ((False, 0xFFFFFF), (True, 0xFF0000)):
                with self.subTest(kept=kept):
                    window = x11.XCreateSimpleWindow(owner, x11.XDefaultRootWindow(owner), 700, 500, 60, 60,
                                                     0, 0, 0)
                    x11.XSetWindowBackgroundPixmap(owner, window, 0)  # None: the client paints it all
                    x11.XMapRaised(owner, window)
                    gc = x11.XCreateGC(owner, window, 0, None)
                    x11.XSetForeground(owner, gc, 0xFF0000)
                    x11.XFillRectangle(owner, window, gc, 0, 0, 60, 60)
                    x11.XSync(owner, 0)
                    if kept:
                        harness.keep_window_pixels(self.session.display, window)
                    cover = x11.XCreateSimpleWindow(other, x11.XDefaultRootWindow(other), 710, 510, 20, 20,
                                                    0, 0, 0xFFFFFF)
                    x11.XMapRaised(other, cover)
                    x11.XSync(other, 0)
                    x11.XUnmapWindow(other, cover)
                    x11.XSync(other, 0)
                    image = x11.XGetImage(other, x11.XDefaultRootWindow(other), 720, 520, 1, 1, 0xFFFFFFFF, 2)
                    pixel = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
                    self.assertEqual(pixel, expected, f"{pixel:06x}: white is the cover's, red the window's own")
                    x11.XDestroyWindow(other, cover)
                    x11.XDestroyWindow(owner, window)
                    x11.XSync(owner, 0)
        finally:
            x11.XCloseDisplay(owner)
            x11.XCloseDisplay(other)

    def test_a_held_hotkey_is_taken_for_other_processes_and_swallowed(self):
        s = self.session
        self.assertTrue(s.hotkey_free("ctrl+shift", "F9"))
        holder = s.hold_hotkey("ctrl+shift", "F9")
        try:
            self.assertFalse(s.hotkey_free("ctrl+shift", "F9"))
            self.assertFalse(s.hotkey_free(harness.MOD_CONTROL | harness.MOD_SHIFT, 0x78))
            self.assertTrue(s.hotkey_free("ctrl", "F9"), "another modifier set is another combination")
            focus = s.focus_probe_window()
            start = len(focus.lines())
            s.key("ctrl+shift+F9", "b")
            holder.wait_for_line(r"^hotkey ")
            focus.wait_key_down(0x42, start=start)
            self.assertNotIn(0x78, focus.key_downs()[start:], "the held combination reached a window")
        finally:
            holder.end()
        harness.wait_until(lambda: s.hotkey_free("ctrl+shift", "F9"), timeout=10,
                           message="the combination stayed taken after its holder ended")

    def test_clipboard_text_ownership_and_the_clipboard_image(self):
        s = self.session
        s.start_focus_window()
        s.own_clipboard_text("kept by xclip")
        self.assertTrue(s.clipboard_still_owned("kept by xclip"))
        self.assertIn((13, "CF_UNICODETEXT"), s.clipboard_formats())
        self.assertTrue(s.clipboard_still_owned("kept by xclip"), "reading the clipboard from Wine took it")
        self.assertIsNone(s.clipboard_image())

        screen = s.screenshot()
        self.assertEqual(s.probe("clipboard-put-bitmap", 1010, 670, 1271, 790).first, "put")
        self.assertFalse(s.clipboard_still_owned("kept by xclip"))
        self.assertEqual(s.probe("clipboard-bitmap").first, "261 120 32")
        image = s.clipboard_image()
        self.assertEqual(image.size, (261, 120))
        self.assertEqual(image.diff_count(screen.crop(1010, 670, 1271, 790)), 0)
        self.assertEqual(image.pixel(50, 10 + 0), harness.FOCUS_WINDOW_COLOUR)

    def test_window_queries_and_messages(self):
        s = self.session
        focus = s.start_focus_window()
        self.assertEqual(s.find_window("ProbeFocus", "probe-focus"), focus.hwnd)
        self.assertIsNone(s.find_window("NoSuchClass"))
        self.assertIsNone(s.window_visible("NoSuchClass"))
        self.assertTrue(s.window_visible(focus.hwnd))
        self.assertEqual(s.window_rect("ProbeFocus"), (1060, 680, 1260, 780))
        self.assertEqual(s.x_window_geometry(focus.x_window), (1060, 680, 200, 100))
        [info] = [w for w in s.top_windows() if w.hwnd == focus.hwnd]
        self.assertEqual((info.cls, info.text, info.owner), ("ProbeFocus", "probe-focus", 0))
        start = len(focus.lines())
        self.assertTrue(s.post_message(focus.hwnd, harness.WM_KEYDOWN, 0x51))
        focus.wait_key_down(0x51, start=start)

    def test_a_probe_that_wine_could_not_start_is_an_error_never_a_no(self):
        s = self.session
        self.assertIsNone(s.find_window("NoSuchClass"), "the probe's own answer no")
        failed_start = ["sh", "-c", "echo 'err:virtual:virtual_alloc_first_teb wine: failed to map the shared user "
                                    "data: c0000018' >&2; exit 1"]
        with mock.patch.object(s, "_probe_args", return_value=failed_start):
            with self.assertRaisesRegex(harness.HarnessError, r"did not run to an answer \(exit code 1\).*c0000018"):
                s.find_window("NoSuchClass")

    def test_wine_processes_start_with_their_heap_right_after_the_loader(self):
        # Placed at random, the heap of wine64 may start on the page every Wine process maps at
        # 0x7ffe0000, and that process ends with exit code 1 before any of its code runs.
        holder = self.session.hold_hotkey("ctrl+alt+shift", "F11")
        try:
            maps = Path(f"/proc/{holder.process.pid}/maps").read_text().splitlines()
        finally:
            holder.end()
        loader_end = max(int(line.split()[0].split("-")[1], 16) for line in maps if line.endswith("/wine64"))
        [heap] = [line for line in maps if line.endswith("[heap]")]
        self.assertEqual(int(heap.split("-")[0], 16), loader_end, heap)

    def test_registry_and_settings_helpers(self):
        s = self.session
        self.assertIsNone(s.autostart_value())
        s.reg_add(harness.RUN_KEY, harness.AUTOSTART_VALUE, r'"C:\Program Files\Snaprill Test\Snaprill.exe"')
        self.assertEqual(s.autostart_value(), r'"C:\Program Files\Snaprill Test\Snaprill.exe"')
        self.assertTrue(s.reg_delete(harness.RUN_KEY, harness.AUTOSTART_VALUE))
        self.assertIsNone(s.autostart_value())

        s.install()
        self.assertEqual(s.exe_windows_path, r"C:\Program Files\Snaprill Test\Snaprill.exe")
        self.assertIsNone(s.read_settings())
        s.write_settings({"HotKey": {"CaptureMode": "CTRL + SHIFT + F8"}})
        self.assertEqual(s.setting("hotkey", "capturemode"), "CTRL + SHIFT + F8")
        s.settings_path.write_bytes("\ufeff[HotKey]\r\nCaptureMode = F9\r\n".encode("utf-16-le"))
        self.assertEqual(s.setting("HotKey", "CaptureMode"), "F9")
        s.settings_path.unlink()

    def test_a_program_that_ends_at_once_is_reported(self):
        s = self.session
        s.install(exe=s.probe_source, folder=r"Program Files\Quick Exit")
        self.assertTrue((s.drive_c / "Program Files" / "Quick Exit" / "probe.exe").exists())
        with self.assertRaisesRegex(harness.HarnessError, "ended .* before its main window"):
            s.start_program(timeout=20)
        s.install()  # back to the real program for the other tests


class TeardownTest(unittest.TestCase):

    def test_a_session_leaves_nothing_behind_on_every_path_out(self):
        # The dummy Xorg server ends the same way; one path out shows it.
        for server, ending in (("xvfb", None), ("xvfb", RuntimeError), ("xvfb", KeyboardInterrupt),
                               ("dummy", RuntimeError)):
            with self.subTest(server=server, ending=ending):
                seen = {}
                try:
                    with WineSession(server=server) as s:
                        s.start_focus_window()
                        s.hold_hotkey("alt", "F11")
                        s.own_clipboard_text("x")
                        seen.update(pids=s.session_pids(), folder=s.session_dir, prefix=s.prefix,
                                    display=s.display_number, server=s.x_server.pid)
                        seen["exes"] = [os.path.basename(_exe(p)) for p in seen["pids"]]
                        # The server's socket lies in the session's own folder, never in one that
                        # the copied prefix shares with every other session.
                        sockets = list((s.session_dir / "tmp").glob("wine-*/server-*/socket"))
                        self.assertEqual(len(sockets), 1, "the session's server socket is not in its own folder")
                        self.assertEqual(sockets[0].parent.parent.name, (s.prefix / "wineserver").read_text())
                        # Wine's server writes a registry file with several links in place: the
                        # session's must be its own, or its changes would reach the cached prefix.
                        for hive in ("system.reg", "user.reg", "userdef.reg"):
                            self.assertEqual((s.prefix / hive).stat().st_nlink, 1, hive)
                        if ending:
                            raise ending()
                except (RuntimeError, KeyboardInterrupt):
                    pass
                servers = [exe for exe in seen["exes"] if exe.startswith("wineserver")]
                self.assertEqual(len(servers), 1, "the session's own wineserver was not among its processes")
                self.assertIn(seen["server"], seen["pids"])
                alive = [p for p in seen["pids"] if harness._pid_alive(p)]
                self.assertEqual(alive, [], "processes of the session survived it")
                self.assertFalse(seen["folder"].exists())
                self.assertFalse(seen["prefix"].exists())
                self.assertFalse(Path(f"/tmp/.X{seen['display']}-lock").exists())

    def test_sessions_from_a_new_prefix_cache_each_have_a_server_folder_of_their_own(self):
        # The first session makes the cached prefix (as on a fresh clone), the second copies it.
        with tempfile.TemporaryDirectory() as cache, mock.patch.dict(os.environ, {"SNAPRILL_PREFIX_CACHE": cache}):
            with WineSession() as first, WineSession() as second:
                for s in (first, second):
                    name = (s.prefix / "wineserver").read_text()
                    self.assertEqual([p.parent.name for p in (s.session_dir / "tmp").glob("*/server-*")], [name])
                    self.assertTrue(s.run_wine("cmd", "/c", "exit").returncode == 0)

    def test_exec_runs_a_command_inside_a_session_and_passes_its_exit_code_on(self):
        script = ('test -f "$WINEPREFIX/system.reg" && test "$WINEDEBUG" = -all && '
                  'xdpyinfo | grep -q "dimensions: *640x480 pixels" && exit 7')
        result = subprocess.run([sys.executable, harness.__file__, "exec", "--screen", "640x480x24", "--",
                                 "sh", "-c", script], timeout=120)
        self.assertEqual(result.returncode, 7)

    def test_folders_of_dead_harnesses_are_removed(self):
        with tempfile.TemporaryDirectory() as root:
            ended = subprocess.Popen(["true"])
            ended.wait()
            stale = Path(root) / (harness.SESSION_DIR_PREFIX + "stale")
            live = Path(root) / (harness.SESSION_DIR_PREFIX + "live")
            for folder, pid in ((stale, ended.pid), (live, os.getpid())):
                (folder / "prefix").mkdir(parents=True)
                (folder / "owner.pid").write_text(str(pid))
            harness._remove_stale_sessions(root)
            self.assertFalse(stale.exists())
            self.assertTrue(live.exists())


def _exe(pid):
    try:
        return os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return ""


if __name__ == "__main__":
    unittest.main()
