"""DLLs planted beside the program, end to end: the real program under Wine, with a DLL of ours in
its folder, under a system DLL's name, that leaves a mark wherever it is loaded.

Windows looks for a DLL that is not one of its KnownDLLs in the executable's folder first. Wine's
loader prefers its own builtin copy of a system DLL to any file it finds, which hides that; each run
here tells it to prefer the file for the one planted name ("native, then builtin"), so that it loads
what Windows would load.

What Wine cannot show: the planted version.dll against the program. Wine's own user32 and gdi32
import version.dll, so with the file preferred every Wine program loads it before its first line
runs; on Windows those are KnownDLLs, whose dependencies come from the system folder. The KnownDLLs
rule itself exists only on Windows: the Windows-side test ShippedImage pins the program's import
table to KnownDLLs, which is what keeps a planted version.dll out there."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import WM_CLOSE, WineSession, decode_png, project_version, wait_until  # noqa: E402

ABOUT_CLASS = "TAboutBox"
MARK = "planted-library-loaded.txt"
_MAJOR, _MINOR, _RELEASE, _BUILD = project_version()
VERSION_LINE = f"Version {_MAJOR}.{_MINOR}.{_RELEASE}  Build {_BUILD} "


class PlantedLibraries(unittest.TestCase):
    """One Wine session; each test plants one DLL in the program's folder and removes it again."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().start()
        s = cls.session
        built = s.probe_source.parent / "planted"
        cls.planted = built / "version.dll"
        cls.host = built / "unguarded_host.exe"
        for needed in (cls.planted, cls.host):
            if not needed.exists():
                raise FileNotFoundError(f"not built (tools/build makes it beside probe.exe): {needed}")
        s.install()
        cls.mark = s.install_dir / MARK
        cls.overrides = s.env.get("WINEDLLOVERRIDES", "")

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def plant(self, name):
        """Puts the planted DLL into the program's folder as `name` and has Wine prefer such a file
        there; returns what undoes both."""
        s = self.session
        self.mark.unlink(missing_ok=True)
        target = s.install_dir / name
        target.write_bytes(self.planted.read_bytes())
        s.env["WINEDLLOVERRIDES"] = f"{self.overrides};{Path(name).stem}=n,b"

        def remove():
            target.unlink(missing_ok=True)
            self.mark.unlink(missing_ok=True)
            s.env["WINEDLLOVERRIDES"] = self.overrides
        return remove

    def marked(self):
        """(executable, DLL) of the process that loaded the planted file, or None."""
        if not self.mark.exists():
            return None
        host, dll = self.mark.read_bytes().decode("utf-16-le").split("\n")
        return Path(host.replace("\\", "/")).name, Path(dll.replace("\\", "/")).name

    def test_a_program_without_the_rules_loads_each_planted_file(self):
        s = self.session
        host = s.install_dir / self.host.name
        host.write_bytes(self.host.read_bytes())
        self.addCleanup(host.unlink, missing_ok=True)
        # In its import table, and loaded by name after the start (by Wine's user32 for the window).
        for name in ("version.dll", "uxtheme.dll"):
            with self.subTest(name):
                remove = self.plant(name)
                try:
                    result = s.run_wine(s.windows_path(host), timeout=60)
                    self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
                    self.assertEqual(self.marked(), (host.name, name))
                finally:
                    remove()

    def test_the_program_loads_no_planted_file_by_name_after_its_start(self):
        s = self.session
        self.addCleanup(self.plant("uxtheme.dll"))
        s.start_program()
        try:
            # The about box loads the common controls and version.dll, and draws themed controls.
            s.choose_tray_item("About")
            box = wait_until(lambda: next((w for w in s.top_windows() if w.cls == ABOUT_CLASS and w.visible), None),
                             timeout=15, message="the about box did not open")
            lines = [c.text for c in s.child_windows(box.hwnd) if c.text.startswith("Version ")]
            self.assertEqual(lines, [VERSION_LINE], "the system's version.dll did not answer")
            self.assertIsNone(self.marked())
            s.post_message(box.hwnd, WM_CLOSE)
            wait_until(lambda: s.find_window(ABOUT_CLASS) is None, timeout=10, message="the about box stayed")
        finally:
            s.end_program()
        self.assertIsNone(self.marked())

    def test_the_paste_of_a_png_loads_no_planted_imaging_library(self):
        # The imaging component is no KnownDLL: only the system folder's file may be loaded.
        s = self.session
        self.addCleanup(self.plant("windowscodecs.dll"))
        s.start_program()
        try:
            s.start_focus_window()
            s.show_frozen_overlay()
            s.drag(30, 20, 250, 165, steps=10)
            s.click_at(600, 500)
            s.wait_overlay(False)
            s.wait_clipboard_image()
            png = s.clipboard_png()
            self.assertIsNotNone(png, "no PNG was made: the system's imaging component did not answer")
            self.assertEqual(decode_png(png).size, (220, 145))
            self.assertIsNone(self.marked())
        finally:
            s.end_program()
        self.assertIsNone(self.marked())


if __name__ == "__main__":
    unittest.main()
