#!/usr/bin/env python3
"""Wine + Xvfb sessions for the end-to-end tests of Snaprill (standard library only).

A `WineSession` gives one test (or one test class) a private X display (Xvfb, or Xorg with the
dummy video driver where the display's mode or its monitors must change), a throwaway
WINEPREFIX, the program installed in a folder of its own inside that prefix, and helpers to drive
it with real X input and to observe it from another Wine process (the probe tool), from X
(xdotool, xclip, import) and from disk (Setting.ini, the registry through `wine reg`).

Tests import everything from here (`from harness import WineSession, wait_until`); the parts live
in harnesslib/, one module for each thing a test drives:
    session.py     the display and the Wine session: X server, prefix, processes, registry, teardown
    xinput.py      X input and screenshots: keys, the pointer, X windows, the screen, the pointer's image
    probe.py       the probe's client: Win32 windows and messages, hotkeys, monitors, other programs' windows
    images.py      images and the clipboard: Image, BMP, PPM and PNG, ImageMagick's compare, xclip
    program.py     the program under test: its facts, Setting.ini, install, start until ready, tray, overlay
    processes.py   Unix processes: started to die with the harness, read line by line, ended by PID
    basics.py      ROOT, HarnessError and wait_until;   win32.py  the Win32 figures tests send
WineSession (session.py) is the session with the methods of xinput, probe, images and program
mixed in, so that a test calls every one of them on the session it holds.

    with WineSession() as s:
        s.start_program()
        s.press_in_other_program("F8")
        s.wait_overlay()

Everything the session starts is ended by PID, followed by `wineserver -k` for its own prefix,
on every path out (normal end, exception, KeyboardInterrupt, SIGTERM, interpreter exit). Nothing
is ever killed by name.

    with WineSession(server="dummy") as s:     # Xorg's dummy driver: xrandr works
        s.start_program()
        s.set_screen_mode(1024, 768)
        s.add_monitor(1024, 768, "right-of")

Command line:
    harness.py exec [--screen WxHxD] [--server xvfb|dummy] [--no-cache] -- command [args...]
        runs the command with the session's WINEPREFIX and DISPLAY (ctest of the Windows side)
    harness.py prepare-prefix
        builds the cached pristine prefix now (sessions otherwise build it on first use)

Environment:
    SNAPRILL_EXE            the program to install (default: dist/Snaprill.exe)
    SNAPRILL_PROBE          probe.exe (default: build/windows/tools/probe.exe, else the newest build/*/tools)
    SNAPRILL_PREFIX_CACHE   folder of the pristine prefix cache (default: build/e2e-prefix-cache); "0" disables it
    SNAPRILL_E2E_KEEP=1     keep each session's folder (logs, prefix) after the processes are ended
    SNAPRILL_SCREENSHOTS    folder for the screenshots tests save (default: build/e2e-screenshots)
"""


from __future__ import annotations

import argparse
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

# Every name a test may import from here, from the part that defines it.
from harnesslib.basics import ROOT, HarnessError, T, wait_until  # noqa: E402,F401
from harnesslib.images import (Clipboard, Image, _mask_shift, _scale, decode_bmp, decode_png,  # noqa: E402,F401
                               imagemagick_ae, png_chunks, screenshot_path)
from harnesslib.probe import (COVER_WINDOW_COLOUR, FOCUS_WINDOW_COLOUR, FocusProbe, MonitorInfo,  # noqa: E402,F401
                              ProbeClient, ProbeResult, WindowInfo, _hex, _parse_window_record, _unescape,
                              find_probe)
from harnesslib.processes import (_PRCTL, BackgroundProcess, _death_signal_hook, _die_with_parent,  # noqa: E402,F401
                                  _end_process, _load_libc_call, _pid_alive, _pids_with_environment, _read_line,
                                  keep_address_layout_fixed)
from harnesslib.program import (APP_CLASS, AUTOSTART_VALUE, CAPTURE_HOTKEY_ID,  # noqa: E402,F401
                                DEFAULT_INSTALL_FOLDER, DIST_EXE, MAIN_CLASS, MENU_CLASS, PROGRAM_TITLE,
                                RUN_KEY, SEMAPHORE_NAME, SETTINGS_FILE, ProgramControl, _decode_profile,
                                parse_ini, project_version)
from harnesslib.session import (DUMMY_OUTPUTS, SESSION_DIR_PREFIX, SESSION_MARKER,  # noqa: E402,F401
                                XORG_DUMMY_CONFIG, WineSession, _cache_root, _close_live_sessions,
                                _install_signal_handlers, _remove_stale_sessions, _wine_identity)
from harnesslib.win32 import (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN, VK_ESCAPE, VK_F8,  # noqa: E402,F401
                              WM_CLOSE, WM_COMMAND, WM_HOTKEY, WM_KEYDOWN, WM_KEYUP, WM_NULL, WS_EX_TOPMOST)
from harnesslib.xinput import (CursorImage, XInput, _XFixesCursorImage, _xfixes,  # noqa: E402,F401
                               keep_window_pixels, read_cursor_image)


# --------------------------------------------------------------------------------------------
# Command line


def _main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Wine + Xvfb sessions for Snaprill's tests")
    commands = parser.add_subparsers(dest="command", required=True)
    run = commands.add_parser("exec", help="run a command inside one session (WINEPREFIX and DISPLAY set)")
    run.add_argument("--screen", default="1280x800x24")
    run.add_argument("--server", choices=("xvfb", "dummy"), default="xvfb",
                     help="Xvfb, or Xorg with the dummy driver (its mode changes through xrandr)")
    run.add_argument("--no-cache", action="store_true", help="wineboot a fresh prefix instead of copying")
    run.add_argument("cmd", nargs=argparse.REMAINDER)
    commands.add_parser("prepare-prefix", help="build the cached pristine prefix now")
    args = parser.parse_args(argv)

    if args.command == "prepare-prefix":
        with WineSession():
            pass
        return 0

    cmd = args.cmd[1:] if args.cmd[:1] == ["--"] else args.cmd
    if not cmd:
        parser.error("exec needs a command after --")
    with WineSession(screen=args.screen, use_prefix_cache=not args.no_cache, server=args.server) as session:
        env = dict(session.env)
        if session.probe_path:
            env["SNAPRILL_PROBE"] = str(session.probe_path)
        process = session.popen(cmd, cwd=os.getcwd(), stdin=None, stdout=sys.stdout, stderr=sys.stderr, env=env)
        return process.wait()


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
