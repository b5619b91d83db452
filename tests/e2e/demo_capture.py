#!/usr/bin/env python3
"""A scripted capture on a private X display, for machines without one (tools/run calls it).

Starts the program in a harness session with some content on the screen, presses the capture
hotkey in another program, drags a rectangle with real mouse input, confirms it with a click and
saves what came out:
    out/demo-overlay.png   the overlay with the finished frame on it
    out/demo-capture.png   the bitmap the program put on the clipboard
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harness  # noqa: E402
from harness import HarnessError, WineSession, wait_until  # noqa: E402

OUT = harness.ROOT / "out"


class DemoFailed(Exception):
    pass


def step(name, action):
    print(f"demo: {name}", flush=True)
    try:
        return action()
    except (HarnessError, TimeoutError) as error:
        raise DemoFailed(f"{name}: {error}") from error


def main() -> int:
    OUT.mkdir(exist_ok=True)
    with WineSession() as s:
        step("start the program", s.start_program)
        # Something to photograph besides the probe's green window.
        s.wine("notepad", name="notepad")
        step("wait for notepad", lambda: wait_until(lambda: s.find_window("Notepad"), timeout=20,
                                                    message="notepad did not open"))
        # A known text on the clipboard first, so that the image read later is the program's.
        step("put a text on the clipboard", lambda: s.own_clipboard_text("before the capture"))
        step("press F8 in another program", lambda: s.press_in_other_program("F8"))
        step("wait for the overlay", lambda: s.wait_overlay(timeout=10))

        left, top, right, bottom = 40, 30, 360, 270
        step("drag a rectangle", lambda: s.drag(left, top, right, bottom, steps=10))
        time.sleep(0.5)
        overlay = step("take a screenshot of the overlay", lambda: s.screenshot(OUT / "demo-overlay.png"))
        step("click to confirm", lambda: s.click())
        image = step("read the clipboard image", lambda: s.wait_clipboard_image())
        image.save_png(OUT / "demo-capture.png")
        print(f"demo: captured image saved: {OUT / 'demo-capture.png'}", flush=True)
        step("wait for the overlay to hide", lambda: s.wait_overlay(visible=False, timeout=10))
        step("close the program", s.close_program)

    print(f"demo: overlay with the frame: {OUT / 'demo-overlay.png'} ({overlay.width}x{overlay.height})")
    print(f"demo: captured image:         {OUT / 'demo-capture.png'} ({image.width}x{image.height}, "
          f"expected {right - left}x{bottom - top})")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except DemoFailed as failure:
        print(f"demo failed at step '{failure}'", file=sys.stderr)
        sys.exit(1)
