"""Images and the clipboard: the RGB picture the tests compare (from PPM screenshots, BMP clipboard
data, PNG out), ImageMagick's count of differing pixels, where screenshots are saved, and the X
clipboard read and owned through xclip."""

from __future__ import annotations

import os
import struct
import subprocess
import zlib
from pathlib import Path
from typing import Optional, Union

from .basics import ROOT, HarnessError, wait_until
from .processes import _end_process

class Image:
    """An RGB picture with a pixel accessor; made from BMP, PPM or by cropping."""

    def __init__(self, width: int, height: int, rgb: bytes):
        if len(rgb) != width * height * 3:
            raise ValueError("pixel data does not match the size")
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)

    @property
    def size(self) -> tuple[int, int]:
        return self.width, self.height

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def row(self, y: int) -> bytes:
        return self.rgb[y * self.width * 3:(y + 1) * self.width * 3]

    def crop(self, left: int, top: int, right: int, bottom: int) -> "Image":
        """Columns left..right-1 and rows top..bottom-1, like a Windows RECT."""
        if not (0 <= left <= right <= self.width and 0 <= top <= bottom <= self.height):
            raise IndexError(f"crop ({left}, {top}, {right}, {bottom}) outside {self.width}x{self.height}")
        rows = [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom)]
        return Image(right - left, bottom - top, b"".join(rows))

    def count(self, colour: tuple[int, int, int]) -> int:
        """Number of pixels of exactly this colour."""
        wanted = bytes(colour)
        return sum(1 for i in range(0, len(self.rgb), 3) if self.rgb[i:i + 3] == wanted)

    def diff_count(self, other: "Image", fuzz: int = 0) -> int:
        """Number of pixels that differ by more than fuzz in any channel (like `compare -metric AE`)."""
        if self.size != other.size:
            raise ValueError(f"sizes differ: {self.size} and {other.size}")
        differing = 0
        for y in range(self.height):
            a, b = self.row(y), other.row(y)
            if a == b:
                continue
            for x in range(0, len(a), 3):
                if (abs(a[x] - b[x]) > fuzz or abs(a[x + 1] - b[x + 1]) > fuzz or abs(a[x + 2] - b[x + 2]) > fuzz):
                    differing += 1
        return differing

    def diff_box(self, other: "Image") -> tuple[int, Optional[tuple[int, int, int, int]]]:
        """How many pixels differ from the other picture, and the smallest rectangle (left, top,
        right, bottom, like a Windows RECT) that holds them all; None when none differs."""
        if self.size != other.size:
            raise ValueError(f"sizes differ: {self.size} and {other.size}")
        count, box = 0, None
        for y in range(self.height):
            a, b = self.row(y), other.row(y)
            if a == b:
                continue
            for x in range(self.width):
                if a[x * 3:x * 3 + 3] != b[x * 3:x * 3 + 3]:
                    count += 1
                    box = ((x, y, x + 1, y + 1) if box is None else
                           (min(box[0], x), box[1], max(box[2], x + 1), y + 1))
        return count, box

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Image) and self.size == other.size and self.rgb == other.rgb

    def __repr__(self) -> str:
        return f"Image({self.width}x{self.height})"

    def png_bytes(self) -> bytes:
        def chunk(kind: bytes, data: bytes) -> bytes:
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        raw = b"".join(b"\x00" + self.row(y) for y in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")

    def save_png(self, path: Union[str, Path]) -> Path:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(self.png_bytes())
        return path

    @staticmethod
    def from_ppm(data: bytes) -> "Image":
        """Binary PPM (P6, maxval 255), as `import ... ppm:-` writes it."""
        tokens: list[bytes] = []
        pos = 0
        while len(tokens) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            tokens.append(data[start:pos])
        if tokens[0] != b"P6" or int(tokens[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(tokens[1]), int(tokens[2])
        pos += 1  # the single whitespace after maxval
        return Image(width, height, data[pos:pos + width * height * 3])


def screenshot_path(name: str) -> Path:
    """Where a test saves the screenshot it takes: in $SNAPRILL_SCREENSHOTS when set (tools/screenshots
    points it at the README's docs/screenshots), else in build/e2e-screenshots, so that a test run
    never writes over a tracked file."""
    folder = Path(os.environ.get("SNAPRILL_SCREENSHOTS") or ROOT / "build" / "e2e-screenshots")
    folder.mkdir(parents=True, exist_ok=True)
    return folder / name


def _mask_shift(mask: int) -> tuple[int, int]:
    if mask == 0:
        return 0, 0
    shift = (mask & -mask).bit_length() - 1
    return shift, (mask >> shift).bit_length()


def _scale(value: int, bits: int) -> int:
    if bits == 0:
        return 0
    if bits >= 8:
        return value >> (bits - 8)
    return (value * 255) // ((1 << bits) - 1)


def decode_bmp(data: bytes) -> Image:
    """Decodes a BMP file (or a bare DIB): 1/4/8-bit palette, 16/24/32-bit, BI_RGB or BI_BITFIELDS,
    bottom-up or top-down rows."""
    offset = 0
    pixel_offset = None
    if data[:2] == b"BM":
        pixel_offset = struct.unpack_from("<I", data, 10)[0]
        offset = 14
    header_size = struct.unpack_from("<I", data, offset)[0]
    if header_size == 12:
        width, height, _planes, bpp = struct.unpack_from("<HhHH", data, offset + 4)
        compression, colours_used, palette_entry = 0, 0, 3
    else:
        width, height, _planes, bpp, compression = struct.unpack_from("<iiHHI", data, offset + 4)
        colours_used = struct.unpack_from("<I", data, offset + 32)[0]
        palette_entry = 4
    if compression not in (0, 3):
        raise ValueError(f"compressed BMP (compression {compression}) is not supported")
    top_down = height < 0
    height = abs(height)
    after_header = offset + header_size
    masks = None
    if compression == 3:
        if header_size >= 52:
            masks = struct.unpack_from("<III", data, offset + 40)
        else:
            masks = struct.unpack_from("<III", data, after_header)
            after_header += 12
    elif bpp == 16:
        masks = (0x7C00, 0x03E0, 0x001F)
    elif bpp == 32:
        masks = (0x00FF0000, 0x0000FF00, 0x000000FF)
    palette: list[tuple[int, int, int]] = []
    if bpp <= 8:
        entries = colours_used or (1 << bpp)
        for i in range(entries):
            b, g, r = data[after_header + i * palette_entry:after_header + i * palette_entry + 3]
            palette.append((r, g, b))
        after_header += entries * palette_entry
    if pixel_offset is None:
        pixel_offset = after_header
    stride = ((width * bpp + 31) // 32) * 4
    out = bytearray(width * height * 3)
    fields = [_mask_shift(m) for m in masks] if masks else []
    for row in range(height):
        src = pixel_offset + row * stride
        y = row if top_down else height - 1 - row
        line = data[src:src + stride]
        if len(line) < (width * bpp + 7) // 8:
            raise ValueError("BMP pixel data is truncated")
        dst = y * width * 3
        if bpp == 24:
            for x in range(width):
                b, g, r = line[x * 3:x * 3 + 3]
                out[dst + x * 3:dst + x * 3 + 3] = bytes((r, g, b))
        elif bpp == 32 and masks == (0x00FF0000, 0x0000FF00, 0x000000FF):
            for x in range(width):
                b, g, r = line[x * 4:x * 4 + 3]
                out[dst + x * 3:dst + x * 3 + 3] = bytes((r, g, b))
        elif bpp in (16, 32):
            size = bpp // 8
            for x in range(width):
                value = int.from_bytes(line[x * size:x * size + size], "little")
                rgb = [_scale((value & m) >> s, n) for m, (s, n) in zip(masks, fields)]
                out[dst + x * 3:dst + x * 3 + 3] = bytes(rgb)
        elif bpp in (1, 4, 8):
            per_byte = 8 // bpp
            for x in range(width):
                byte = line[x // per_byte]
                shift = 8 - bpp * (x % per_byte + 1)
                out[dst + x * 3:dst + x * 3 + 3] = bytes(palette[(byte >> shift) & ((1 << bpp) - 1)])
        else:
            raise ValueError(f"unsupported BMP depth {bpp}")
    return Image(width, height, bytes(out))


def png_chunks(data: bytes) -> list[tuple[bytes, bytes]]:
    """The (type, data) chunks of a PNG file, each CRC checked; ValueError for anything that is no
    well-formed PNG file, trailing bytes after IEND included."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    chunks = []
    pos = 8
    while pos < len(data):
        if len(data) - pos < 12:
            raise ValueError(f"a truncated chunk at {pos}")
        length = struct.unpack_from(">I", data, pos)[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if len(body) != length or len(data) < pos + 12 + length:
            raise ValueError(f"chunk {kind!r} runs past the end")
        if struct.unpack_from(">I", data, pos + 8 + length)[0] != zlib.crc32(kind + body):
            raise ValueError(f"chunk {kind!r} has a wrong CRC")
        chunks.append((kind, body))
        pos += 12 + length
        if kind == b"IEND":
            break
    if pos != len(data):
        raise ValueError(f"{len(data) - pos} bytes after IEND")
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError("IHDR is not first or IEND not last")
    return chunks


def decode_png(data: bytes) -> Image:
    """A PNG file's pixels as ImageMagick reads them, 8 bits per channel."""
    result = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=data, capture_output=True,
                            timeout=120)
    if result.returncode != 0:
        raise HarnessError(f"ImageMagick could not read the PNG: {result.stderr.decode(errors='replace').strip()}")
    return Image.from_ppm(result.stdout)


def imagemagick_ae(path_a: Union[str, Path], path_b: Union[str, Path], fuzz_percent: float = 0) -> int:
    """The count of differing pixels by ImageMagick's `compare -metric AE`."""
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", f"{fuzz_percent}%", str(path_a), str(path_b),
                             "null:"], capture_output=True, text=True, timeout=60)
    if result.returncode not in (0, 1):
        raise HarnessError(f"compare failed: {result.stderr.strip()}")
    return int(float(result.stderr.split()[0]))


class Clipboard:
    """The X side of the clipboard, as another X program sees what Wine offers (part of WineSession)."""

    def _xclip_out(self, target: str, timeout: float = 10) -> Optional[bytes]:
        result = self.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], timeout=timeout)
        return result.stdout if result.returncode == 0 else None

    def clipboard_targets(self) -> list[str]:
        data = self._xclip_out("TARGETS")
        return data.decode("utf-8", "replace").split() if data else []

    def clipboard_text(self) -> Optional[str]:
        data = self._xclip_out("UTF8_STRING")
        return data.decode("utf-8", "replace") if data is not None else None

    def clipboard_bmp(self) -> Optional[bytes]:
        """The clipboard's image/bmp bytes (Wine offers CF_BITMAP that way), or None."""
        if "image/bmp" not in self.clipboard_targets():
            return None
        return self._xclip_out("image/bmp", timeout=20)

    def clipboard_png(self) -> Optional[bytes]:
        """The clipboard's image/png bytes (Wine offers the registered format "PNG" that way), or None.
        Reading it makes the program that announced it render it."""
        if "image/png" not in self.clipboard_targets():
            return None
        return self._xclip_out("image/png", timeout=60)

    def clipboard_image(self) -> Optional[Image]:
        data = self.clipboard_bmp()
        return decode_bmp(data) if data else None

    def wait_clipboard_image(self, timeout: float = 10) -> Image:
        """The image on the clipboard once X offers it. When none comes, the error says what each
        side holds: formats on the Windows clipboard but none for X means the bridge to X did not
        follow; no formats, that the program put nothing there."""
        try:
            return wait_until(self.clipboard_image, timeout=timeout, interval=0.1)
        except TimeoutError:
            try:
                formats = [name for _id, name in self.clipboard_formats()]
            except HarnessError as error:
                formats = f"unreadable ({error})"
            raise HarnessError(f"no image reached the clipboard within {timeout} s; the Windows clipboard "
                               f"holds {formats}; X offers {self.clipboard_targets()}; the overlay visible: "
                               f"{self.overlay_visible()}") from None

    def own_clipboard_text(self, text: str) -> None:
        """xclip takes the clipboard with a known text and serves it until someone else takes it;
        returns once Wine's bridge has taken the text in on the Windows side."""
        if self._clipboard_owner is not None:
            _end_process(self._clipboard_owner)
        sequence, _text = self.windows_clipboard_text()
        owner = self.popen(["xclip", "-selection", "clipboard", "-quiet", "-i"], stdin=subprocess.PIPE,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, name="xclip-owner")
        owner.stdin.write(text.encode())
        owner.stdin.close()
        self._clipboard_owner = owner
        wait_until(lambda: self.clipboard_text() == text, timeout=10, message="xclip did not take the clipboard")
        # Wine's bridge takes a new X owner's data in as a change of the Windows clipboard of its
        # own. A program's write that met it still doing so stayed on the Windows side (the bitmap
        # there, X still offering this text), so the test goes on only once the bridge is done.
        def taken_in() -> bool:
            now, windows_text = self.windows_clipboard_text()
            return now != sequence and windows_text == text
        wait_until(taken_in, timeout=10, interval=0.1, message="Wine's bridge did not take in the X clipboard's text")

    def clipboard_still_owned(self, text: str) -> bool:
        """True while the text put there by own_clipboard_text is still the clipboard's content."""
        return (self._clipboard_owner is not None and self._clipboard_owner.poll() is None
                and self.clipboard_text() == text)
