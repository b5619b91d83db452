"""The program under test: the facts of it the tests rely on, its settings file, its version, and
how a session installs, starts (until it is ready), closes and drives it (the tray menu, the overlay)."""

from __future__ import annotations

import re
import shutil
import subprocess
import time
from pathlib import Path
from typing import Callable, Optional, Union

from .basics import ROOT, HarnessError, wait_until
from .images import Image, screenshot_path
from .win32 import VK_F8, WM_CLOSE, WM_NULL
from .xinput import keep_window_pixels

DIST_EXE = ROOT / "dist" / "Snaprill.exe"

# Facts of the program the tests rely on.
MAIN_CLASS = "TFrmMain"
APP_CLASS = "TApplication"
PROGRAM_TITLE = "Snaprill"
MENU_CLASS = "#32768"
SEMAPHORE_NAME = "Velmorta Snaprill"
CAPTURE_HOTKEY_ID = 170
SETTINGS_FILE = "Setting.ini"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
AUTOSTART_VALUE = "Snaprill"
DEFAULT_INSTALL_FOLDER = r"Program Files\Snaprill Test"
# The tray icon's hidden window and its callback message; the shell's notification of a click on
# the balloon (Wine's tray never sends it, so the tests do).
TRAY_WINDOW_CLASS = "SnaprillTrayWindow"
TRAY_CALLBACK = 45140
NIN_BALLOONUSERCLICK = 0x0405


def project_version() -> tuple[int, int, int, int]:
    """The four numbers of the project line in CMakeLists.txt, the one place the version is written."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"^project\(\s*Snaprill\s+VERSION\s+(\d+)\.(\d+)\.(\d+)\.(\d+)\b", text, re.MULTILINE)
    if match is None:
        raise HarnessError("CMakeLists.txt has no project(Snaprill VERSION a.b.c.d) line")
    major, minor, release, build = (int(n) for n in match.groups())
    return major, minor, release, build


def _decode_profile(data: bytes) -> str:
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le")
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be")
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252")


def parse_ini(text: str) -> dict[str, dict[str, str]]:
    """Sections and keys as written (case kept); values stripped like the private-profile API does."""
    sections: dict[str, dict[str, str]] = {}
    current: Optional[dict[str, str]] = None
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and "]" in line:
            current = sections.setdefault(line[1:line.index("]")].strip(), {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return sections


class ProgramControl:
    """The program in the session: installed, started, ready, closed; its tray menu and overlay
    (part of WineSession)."""

    def autostart_value(self) -> Optional[str]:
        """The data of the program's autostart entry, or None when there is none."""
        return self.reg_value(RUN_KEY, AUTOSTART_VALUE)

    # ---- the program ----------------------------------------------------------------------

    def install(self, exe: Optional[Union[str, Path]] = None, folder: Optional[str] = None) -> Path:
        """Copies the program into a folder of its own under C: (default "Program Files\\Snaprill Test")."""
        source = Path(exe) if exe else self.exe_source
        if not source.exists():
            raise HarnessError(f"the program is not built: {source}")
        folder = folder or self.install_folder
        self.install_dir = self.drive_c.joinpath(*folder.replace("/", "\\").split("\\"))
        self.install_dir.mkdir(parents=True, exist_ok=True)
        self.exe_path = self.install_dir / source.name
        shutil.copy2(source, self.exe_path)
        self.exe_windows_path = self.windows_path(self.exe_path)
        return self.exe_path

    @property
    def settings_path(self) -> Path:
        if self.install_dir is None:
            raise HarnessError("the program is not installed yet")
        return self.install_dir / SETTINGS_FILE

    def read_settings_text(self) -> Optional[str]:
        path = self.settings_path
        return _decode_profile(path.read_bytes()) if path.exists() else None

    def read_settings(self) -> Optional[dict[str, dict[str, str]]]:
        text = self.read_settings_text()
        return parse_ini(text) if text is not None else None

    def setting(self, section: str, key: str) -> Optional[str]:
        """One value of Setting.ini (section and key compared without case), or None."""
        for name, values in (self.read_settings() or {}).items():
            if name.lower() == section.lower():
                for k, v in values.items():
                    if k.lower() == key.lower():
                        return v
        return None

    def write_settings(self, content: Union[str, dict[str, dict[str, str]]]) -> None:
        """Seeds Setting.ini beside the program (ANSI, CRLF line ends)."""
        if isinstance(content, dict):
            content = "".join(f"[{section}]\n" + "".join(f"{k}={v}\n" for k, v in values.items())
                              for section, values in content.items())
        self.settings_path.write_bytes(content.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252"))

    def start_program(self, wait_ready: bool = True, timeout: float = 30,
                      cwd: Optional[Union[str, Path]] = None,
                      hotkey: Optional[tuple[Union[int, str], Union[int, str]]] = (0, VK_F8)) -> subprocess.Popen:
        """Starts the installed program (installing it first if needed) and, by default, waits until
        it is ready: its icon is in the tray, its main thread answers messages, and it holds the
        capture combination `hotkey` ((modifiers, key) as hotkey_free takes them; None when the
        settings give it none or another program holds it). The current directory is C:\\ unless
        cwd is given."""
        if self.exe_path is None:
            self.install()
        # Wine's own error messages stay on for the program: when it ends before it is ready, the
        # end of its output says what Wine refused it.
        process = self.wine(self.exe_windows_path, cwd=cwd, name="snaprill",
                            env={**self.env, "WINEDEBUG": "-all,err+all"})
        if self.program is None or self.program.poll() is not None:
            self.program = process
        if wait_ready:
            self._wait_ready(process, timeout, hotkey)
        return process

    def _wait_ready(self, process: subprocess.Popen, timeout: float,
                    hotkey: Optional[tuple[Union[int, str], Union[int, str]]]) -> None:
        deadline = time.monotonic() + timeout

        def running(sign: Callable[[], bool], what: str) -> Callable[[], bool]:
            def check() -> bool:
                if process.poll() is not None:
                    display = "" if self.x_server_running() else "; the session's X server had ended"
                    output = self.output_of(process)
                    raise HarnessError(f"the program ended (exit code {process.returncode}) before {what}{display}"
                                       + (f"; its output ends: {output}" if output else ""))
                return sign()
            return check

        def wait(sign: Callable[[], bool], what: str) -> None:
            wait_until(running(sign, what), timeout=max(deadline - time.monotonic(), 0.5), interval=0.1,
                       message=f"the program was not ready within {timeout} s: no sign of {what}")

        wait(lambda: self.find_window(MAIN_CLASS) is not None, f"its main window {MAIN_CLASS} appeared")
        # The icon is added while the main window is made, before the settings are read.
        wait(lambda: bool(self.x_windows(name="^Wine System Tray$", only_visible=True)), "its icon in the tray")
        # A sent message is answered once the start-up code has run to the message loop; only after
        # that is the combination tried, so that the try cannot take it from a program still starting.
        wait(lambda: self.send_message(MAIN_CLASS, WM_NULL) is not None, "an answer from its main thread")
        if hotkey is not None:
            wait(lambda: not self.hotkey_free(*hotkey), f"the capture combination {hotkey} held")

    def program_running(self) -> bool:
        return self.program is not None and self.program.poll() is None

    def wait_program_exit(self, process: Optional[subprocess.Popen] = None, timeout: float = 15) -> Optional[int]:
        """The exit code once the program (or the given process) has ended, None at the timeout."""
        process = process or self.program
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def close_program(self, timeout: float = 15) -> int:
        """Ends the program cleanly (WM_CLOSE to its main window) and returns its exit code."""
        if not self.program_running():
            raise HarnessError("the program is not running")
        self.post_message(MAIN_CLASS, WM_CLOSE)
        code = self.wait_program_exit(timeout=timeout)
        if code is None:
            raise HarnessError(f"the program did not end within {timeout} s of WM_CLOSE")
        return code

    def end_program(self, timeout: float = 15) -> None:
        """Ends the program if it runs: cleanly (WM_CLOSE) when it answers, else by its PID."""
        if not self.program_running():
            return
        try:
            self.close_program(timeout=timeout)
        except HarnessError:
            self.program.kill()
            self.program.wait(10)

    def overlay_visible(self) -> Optional[bool]:
        """Whether the overlay (the main window) is visible in Win32 terms; None without a main window."""
        return self.window_visible(MAIN_CLASS)

    def wait_overlay(self, visible: bool = True, timeout: float = 10) -> None:
        wait_until(lambda: self.overlay_visible() is visible, timeout=timeout, interval=0.15,
                   message=f"the overlay did not become {'visible' if visible else 'hidden'} within {timeout} s")

    # ---- the tray ---------------------------------------------------------------------------

    def tray_icon_position(self, timeout: float = 15) -> tuple[int, int]:
        """The centre of the program's icon cell in Wine's system tray (its only icon)."""
        trays = wait_until(lambda: self.x_windows(name="^Wine System Tray$", only_visible=True), timeout=timeout,
                           message="Wine's system tray shows no icon")
        x, y, _w, h = self.x_window_geometry(trays[0])
        # The first cell sits at the bottom left; cells are 20 pixels square at 96 DPI and grow with it.
        cell = self.scaled(20)
        return x + cell // 2, y + h - cell // 2

    def open_tray_menu(self) -> tuple[int, int, int, int]:
        """Right-clicks the tray icon; the open menu's window rect (left, top, right, bottom)."""
        icon = self.tray_icon_position()
        # The menu opens over the shell's tray window. Once the menu has gone, the X server shows
        # that window's pixels again only when the shell gets to the Expose event and puts them,
        # in its own time and with nothing a Windows program can wait for: the shell's thread
        # answers at once and has nothing left to repaint in Win32 terms. Kept by the server, they
        # are back at once, as a composed desktop keeps every window's picture, and a frozen
        # picture with part of the menu in it is the program's fault alone.
        for tray in self.x_windows(name="^Wine System Tray$", only_visible=True):
            keep_window_pixels(self.display, tray)
        self.click_at(*icon, button=3)
        menu = wait_until(lambda: self.find_window(MENU_CLASS) if self.window_visible(MENU_CLASS) else None,
                          timeout=10, message="the tray menu did not open")
        rect = self.window_rect(menu)
        if rect is None:
            raise HarnessError("the tray menu closed by itself as soon as it had opened; " + self._menu_closing_witnesses())
        return rect

    def _menu_closing_witnesses(self) -> str:
        """What may have closed the menu: the capture hotkey shows the overlay as it ends the menu, a
        window that took the activation from the menu's owner is in front, a key or click went to
        the X window that has the focus."""
        foreground = self.foreground_window()
        focus = self.run(["xdotool", "getwindowfocus"], timeout=15).stdout.decode().strip()
        if focus.isdigit() and int(focus) > 1:
            name = self.run(["xdotool", "getwindowname", focus], timeout=15).stdout.decode("utf-8", "replace").strip()
            focus = f"{int(focus):#x} {name!r}"
        return (f"overlay visible: {self.overlay_visible()}; foreground window: "
                f"{(hex(foreground[0]),) + foreground[1:] if foreground else None}; X focus: {focus or 'none'}")

    def menu_closed(self) -> bool:
        """Whether every menu of the program is closed: none on the screen, and its thread has left
        the menu's loop. A menu's window is hidden before its loop has returned, and a click on the
        icon in that moment reaches a program that still has its menu open. A program whose main
        window is gone ("Close" on the menu, as it ends) has no menu either."""
        return not self.window_visible(MENU_CLASS) and self.in_menu_mode(MAIN_CLASS) is not True

    def wait_menu_closed(self, timeout: float = 10, message: str = "the menu stayed open") -> None:
        wait_until(self.menu_closed, timeout=timeout, message=message)

    def wait_frozen_picture(self, before: Image, menu: Optional[tuple[int, int, int, int]], name: str,
                            timeout: float = 15) -> None:
        """Waits until the screen, with the overlay up, is the picture from before the menu opened.
        When it never is, the last screenshot and that picture are saved and the failure tells
        which pixels differ and how they lie against the menu's rectangle as it was when open:
        the menu in the frozen picture, a repaint beneath it not finished at the grab, or
        something else on the screen (a tip, the icon's highlight)."""
        shots = []

        def back():
            shots.append(self.screenshot())
            del shots[:-1]
            return shots[-1] == before
        try:
            wait_until(back, timeout=timeout, interval=0.2)
        except TimeoutError:
            pass
        else:
            return
        last = shots[-1]
        count, box = last.diff_box(before)
        stem = re.sub(r"[^A-Za-z0-9]+", "-", name).strip("-")
        saved = [last.save_png(screenshot_path(f"{stem}-frozen.png")),
                 before.save_png(screenshot_path(f"{stem}-before.png"))]
        inside = 0
        if box is not None and menu is not None:
            left, top = max(box[0], menu[0]), max(box[1], menu[1])
            right, bottom = min(box[2], menu[2]), min(box[3], menu[3])
            if left < right and top < bottom:
                inside = last.crop(left, top, right, bottom).diff_box(before.crop(left, top, right, bottom))[0]
        raise AssertionError(
            f"the frozen picture is not the screen without the menu ({name}): after {timeout} s "
            f"{count} pixels differ within {box}, {inside} of them inside the menu's rectangle {menu}; "
            f"saved {', '.join(str(p) for p in saved)}")

    def choose_tray_item(self, item: str) -> None:
        """Opens the tray menu and clicks "Setting", "About" or "Close" (the items' menu cannot be read
        under Wine, so they are clicked where they stand: Setting, a separator, About, Close)."""
        left, top, _right, bottom = self.open_tray_menu()
        # The rows grow with the DPI, as the menu's font does.
        row = {"Setting": top + self.scaled(11), "About": top + self.scaled(37), "Close": bottom - self.scaled(12)}[item]
        self.click_at(left + self.scaled(25), row)
        self.wait_menu_closed(message="the tray menu stayed open")

    def focus_overlay(self) -> None:
        """Gives the overlay (the program's widest X window) the X focus, as a window manager would
        give it, since Wine hands keys only to a focused X window."""
        overlay = max(self.program_x_windows(only_visible=True), key=lambda w: self.x_window_geometry(w)[2])
        self.focus_x_window(overlay)

    def press_in_overlay(self, *keys: str) -> None:
        """Presses keys in the overlay, which gets the X focus first."""
        self.focus_overlay()
        self.key(*keys)

    def leave_overlay(self) -> None:
        """Leaves the overlay if it shows (Escape removes a frame, a second Escape the overlay), so a
        test starts with it hidden."""
        if self.overlay_visible():
            self.press_in_overlay("Escape", "Escape")
            self.wait_overlay(False)

    def click_balloon(self) -> None:
        """What the shell sends when the user clicks the program's balloon."""
        windows = [w.hwnd for w in self.top_windows() if w.cls == TRAY_WINDOW_CLASS]
        if not windows:
            raise HarnessError("the program has no tray window")
        for window in windows:
            self.post_message(window, TRAY_CALLBACK, 0, NIN_BALLOONUSERCLICK)

    def show_frozen_overlay(self, key: str = "F8") -> Image:
        """Presses the capture key in another program and waits until the overlay shows the frozen
        screen; returns the screen as it was at the key."""
        self.focus_probe_window()
        before = self.steady_screenshot()
        self.key(key)
        self.wait_overlay(True)
        wait_until(lambda: self.screenshot() == before, timeout=10,
                   message="the overlay never showed the frozen screen")
        return before
