#!/usr/bin/env python3
"""Generates the program's cursor and icon files from the pixel art below.

    python3 res/make_resources.py                  write MYCURSOR1.cur, Snaprill.ico, Setting.ico
                                                   (each icon at 16, 20, 24, 32 and 48 pixels)
    python3 res/make_resources.py --check          exit 1 if a checked-in file differs from the art
    python3 res/make_resources.py --preview DIR    also write enlarged PNG previews into DIR

The previews are drawn from the bytes of the generated files (decoded again), so they show
exactly what Windows will load. Standard library only; the output is the same on every run.
"""

import argparse
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# ---------------------------------------------------------------------------------------------
# Pixel art. An image is a list of rows; a pixel is an (r, g, b) tuple or None (transparent).
# ---------------------------------------------------------------------------------------------


def from_art(art, legend):
    rows = [line for line in art.strip("\n").splitlines()]
    width = len(rows[0])
    assert all(len(r) == width for r in rows), "ragged art"
    return [[legend[ch] for ch in row] for row in rows]


def blank(width, height):
    return [[None] * width for _ in range(height)]


def hex_colour(text):
    return (int(text[1:3], 16), int(text[3:5], 16), int(text[5:7], 16))


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# The selection cursor: a white ring with a white diamond in its middle, each outlined in black.
# The 16 x 16 picture sits at column 1, row 2 of the 32 x 32 cell; the hot spot is (0, 0).
CURSOR_ART = """
....########....
...##oooooo##...
..##oooooooo##..
.##oo######oo##.
##oo##....##oo##
#oo##..##..##oo#
#oo#..#oo#..#oo#
#oo#.#oooo#.#oo#
#oo#.#oooo#.#oo#
#oo#..#oo#..#oo#
#oo##..##..##oo#
##oo##....##oo##
.##oo######oo##.
..##oooooooo##..
...##oooooo##...
....########....
"""
CURSOR_SIZE = 32
CURSOR_ORIGIN = (1, 2)
CURSOR_HOT_SPOT = (0, 0)


def cursor_image():
    picture = from_art(CURSOR_ART, {".": None, "#": BLACK, "o": WHITE})
    cell = blank(CURSOR_SIZE, CURSOR_SIZE)
    ox, oy = CURSOR_ORIGIN
    for y, row in enumerate(picture):
        for x, pixel in enumerate(row):
            cell[oy + y][ox + x] = pixel
    return cell


# The settings dialog's window icon: a blue floppy disk with a metal shutter and a white label.
FLOPPY_ART = """
KKKKKKKKKKKKKK..
KLBKSSSSSSSSKBK.
KLBKShHHHdDSKBBK
KLBKShHHHdDSKBBK
KLBKShHHHdDSKBBK
KLBKSSSSSSSSKBBK
KLBBKKKKKKKKBBBK
KLBBBBBBBBBBBBBK
KLBWWWWWWWWWWBBK
KLBWggggggggWBBK
KLBWWWWWWWWWWBBK
KLBWggggggggWBBK
KLBWWWWWWWWWWBBK
KLBWggggggggWBBK
KLBWWWWWWWWWWBDK
KKKKKKKKKKKKKKKK
"""
FLOPPY_LEGEND = {
    ".": None,
    "K": hex_colour("#0b2566"),  # outline
    "B": hex_colour("#2262d8"),  # body
    "L": hex_colour("#5c95f2"),  # lit left edge
    "D": hex_colour("#163f96"),  # shadowed corner
    "S": hex_colour("#c9d1da"),  # shutter
    "h": hex_colour("#eef2f6"),  # shutter highlight
    "H": hex_colour("#dde3ea"),
    "d": hex_colour("#1a1f2b"),  # opening in the shutter
    "W": WHITE,                  # label
    "g": hex_colour("#9aa8bb"),  # lines on the label
}


def floppy_image():
    return from_art(FLOPPY_ART, FLOPPY_LEGEND)


# The same disk drawn at any size from its parts, laid out on the 16 x 16 grid of the art above:
# each part is a half-open box [x0, x1) x [y0, y1) of that grid, its edges scaled to the size.
FLOPPY_PARTS = [
    ("K", 0, 0, 16, 16),   # outline
    ("B", 1, 1, 15, 15),   # body
    ("L", 1, 1, 2, 15),    # lit left edge
    ("K", 3, 1, 4, 6), ("K", 12, 1, 13, 6), ("K", 4, 6, 12, 7),  # the shutter's outline
    ("S", 4, 1, 12, 6),    # shutter
    ("h", 5, 2, 6, 5), ("H", 6, 2, 9, 5), ("d", 9, 2, 10, 5), ("D", 10, 2, 11, 5),
    ("W", 3, 8, 13, 15),   # label
    ("g", 4, 9, 12, 10), ("g", 4, 11, 12, 12), ("g", 4, 13, 12, 14),  # lines on the label
    ("D", 14, 14, 15, 15), # shadowed corner
]


def floppy_image_of_size(n):
    def edge(v):
        return round(v * n / 16)
    img = blank(n, n)
    for key, x0, y0, x1, y1 in FLOPPY_PARTS:
        for y in range(edge(y0), edge(y1)):
            for x in range(edge(x0), edge(x1)):
                img[y][x] = FLOPPY_LEGEND[key]
    # The cut top right corner, outlined along its diagonal.
    cut = edge(2)
    for y in range(cut):
        for x in range(n - cut + y, n):
            img[y][x] = None
        img[y][n - cut + y - 1] = FLOPPY_LEGEND["K"]
    return img


# The program icon: a monitor whose screen is dimmed except for a selected region, framed by a
# black-and-white dashed rubber band, with a red crosshair at the band's closing corner (32 x 32
# only: at 16 x 16 it would hide the region).
OUTLINE = hex_colour("#1b2330")
BEZEL = hex_colour("#4a5566")
BEZEL_LIGHT = hex_colour("#6b778a")
STAND = hex_colour("#8a94a3")
SCREEN_TOP = hex_colour("#2f7de1")
SCREEN_BOTTOM = hex_colour("#8cc8ff")
HILL = hex_colour("#3fae49")
SUN = hex_colour("#ffd23f")
CROSS = hex_colour("#e5262b")


def lerp(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def dim(colour):
    return tuple(c * 45 // 100 for c in colour)


def fill(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        img[y0][x] = img[y1][x] = colour
    for y in range(y0, y1 + 1):
        img[y][x0] = img[y][x1] = colour


def dashed_frame(img, x0, y0, x1, y1, dash):
    """Marching ants: black and white dashes running once round the rectangle."""
    path = [(x, y0) for x in range(x0, x1)] + [(x1, y) for y in range(y0, y1)]
    path += [(x, y1) for x in range(x1, x0, -1)] + [(x0, y) for y in range(y1, y0, -1)]
    for i, (x, y) in enumerate(path):
        img[y][x] = WHITE if (i // dash) % 2 == 0 else BLACK


def screen_scene(img, x0, y0, x1, y1, hill_top, sun):
    """Sky gradient with a hill and a sun: something recognisable to be captured."""
    for y in range(y0, y1 + 1):
        sky = lerp(SCREEN_TOP, SCREEN_BOTTOM, (y - y0) / max(1, y1 - y0))
        for x in range(x0, x1 + 1):
            img[y][x] = sky
    width = x1 - x0
    for x in range(x0, x1 + 1):
        # A gentle hill: highest in the left third, falling towards the right.
        t = (x - x0) / max(1, width)
        top = hill_top + round(((t - 0.35) * 2.2) ** 2)
        for y in range(min(top, y1 + 1), y1 + 1):
            img[y][x] = HILL
    sx, sy, reach = sun  # reach: the largest squared distance from the sun's centre
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if (x - sx) ** 2 + (y - sy) ** 2 <= reach:
                img[y][x] = SUN


def dim_outside(img, box, selection):
    x0, y0, x1, y1 = box
    s0, t0, s1, t1 = selection
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if not (s0 <= x <= s1 and t0 <= y <= t1):
                img[y][x] = dim(img[y][x])


def crosshair(img, cx, cy, gap, reach):
    """A red crosshair centred on (cx, cy), its arms from `gap` to `reach` pixels out, haloed in
    white to stand out on any background; its centre stays open like a real crosshair's."""
    arm = range(gap, reach + 1)
    for d in arm:
        for s in (-d, d):
            for h in (-1, 1):
                img[cy + h][cx + s] = WHITE
                img[cy + s][cx + h] = WHITE
    for s in (-(reach + 1), reach + 1):
        img[cy][cx + s] = img[cy + s][cx] = WHITE
    for d in arm:
        for s in (-d, d):
            img[cy][cx + s] = CROSS
            img[cy + s][cx] = CROSS
    fill(img, cx - 1, cy - 1, cx + 1, cy + 1, WHITE)
    img[cy][cx] = CROSS


def program_icon_32():
    img = blank(32, 32)
    # Monitor body and screen.
    fill(img, 1, 2, 30, 23, BEZEL)
    frame(img, 1, 2, 30, 23, OUTLINE)
    for x in range(2, 30):
        img[3][x] = BEZEL_LIGHT
    img[2][1] = img[2][30] = img[23][1] = img[23][30] = None  # rounded corners
    screen = (4, 5, 27, 20)
    screen_scene(img, *screen, hill_top=15, sun=(19, 11, 6))
    frame(img, 3, 4, 28, 21, OUTLINE)
    # Stand.
    fill(img, 13, 24, 18, 26, STAND)
    frame(img, 12, 24, 19, 26, OUTLINE)
    fill(img, 8, 27, 23, 29, STAND)
    frame(img, 8, 27, 23, 29, OUTLINE)
    img[27][8] = img[27][23] = img[29][8] = img[29][23] = None
    # The selected region stays bright, the rest of the screen is dimmed.
    selection = (8, 8, 23, 17)
    dim_outside(img, screen, selection)
    dashed_frame(img, *selection, dash=2)
    # Crosshair at the closing corner of the rubber band.
    crosshair(img, 23, 17, gap=2, reach=4)
    return img


def program_icon_of_size(n):
    """The 32 x 32 design drawn at another size: its coordinates scaled edge by edge, the crosshair
    kept from 24 pixels up (below that it would hide the region, as at 16)."""
    def at(v):
        return round(v * n / 32)

    def last(v):  # the last pixel of something that ends at pixel v of the 32 x 32 design
        return round((v + 1) * n / 32) - 1

    img = blank(n, n)
    x0, y0, x1, y1 = at(1), at(2), last(30), last(23)
    fill(img, x0, y0, x1, y1, BEZEL)
    frame(img, x0, y0, x1, y1, OUTLINE)
    for x in range(x0 + 1, x1):
        img[y0 + 1][x] = BEZEL_LIGHT
    img[y0][x0] = img[y0][x1] = img[y1][x0] = img[y1][x1] = None
    screen = (at(4), at(5), last(27), last(20))
    screen_scene(img, *screen, hill_top=at(15), sun=(at(19), at(11), round(6 * (n / 32) ** 2)))
    frame(img, at(3), at(4), last(28), last(21), OUTLINE)
    fill(img, at(13), at(24), last(18), last(26), STAND)
    frame(img, at(12), at(24), last(19), last(26), OUTLINE)
    fill(img, at(8), at(27), last(23), last(29), STAND)
    frame(img, at(8), at(27), last(23), last(29), OUTLINE)
    img[at(27)][at(8)] = img[at(27)][last(23)] = img[last(29)][at(8)] = img[last(29)][last(23)] = None
    selection = (at(8), at(8), last(23), last(17))
    dim_outside(img, screen, selection)
    dashed_frame(img, *selection, dash=max(1, round(2 * n / 32)))
    if n >= 24:
        crosshair(img, selection[2], selection[3], gap=max(2, round(2 * n / 32)), reach=max(3, round(4 * n / 32)))
    return img


def program_icon_16():
    img = blank(16, 16)
    fill(img, 0, 1, 15, 12, BEZEL)
    frame(img, 0, 1, 15, 12, OUTLINE)
    img[1][0] = img[1][15] = img[12][0] = img[12][15] = None
    screen = (2, 3, 13, 10)
    screen_scene(img, *screen, hill_top=8, sun=(9, 6, 1))
    # The stand is drawn without an outline so that it still shows on a dark taskbar.
    fill(img, 6, 13, 9, 13, BEZEL)
    fill(img, 4, 14, 11, 14, STAND)
    fill(img, 3, 15, 12, 15, BEZEL)
    selection = (4, 4, 11, 9)
    dim_outside(img, screen, selection)
    dashed_frame(img, *selection, dash=1)
    return img


# ---------------------------------------------------------------------------------------------
# File formats.
# ---------------------------------------------------------------------------------------------


def bitmap_info_header(width, height, bit_count, image_size):
    # The height counts the colour bitmap and the AND mask together.
    return struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bit_count, 0, image_size, 0, 0, 0, 0)


def row_bytes(width, bit_count):
    return (width * bit_count + 31) // 32 * 4


def pack_bits(bits):
    out = bytearray((len(bits) + 7) // 8)
    for i, bit in enumerate(bits):
        if bit:
            out[i // 8] |= 0x80 >> (i % 8)
    return bytes(out)


def padded(data, size):
    return data + bytes(size - len(data))


def and_mask(img):
    """1 where the screen shows through. Rows are stored bottom-up."""
    width = len(img[0])
    stride = row_bytes(width, 1)
    return b"".join(padded(pack_bits([p is None for p in row]), stride) for row in reversed(img))


def monochrome_dib(img):
    width, height = len(img[0]), len(img)
    stride = row_bytes(width, 1)
    for row in img:
        assert all(p in (None, BLACK, WHITE) for p in row), "a cursor has black, white and transparent only"
    xor = b"".join(padded(pack_bits([p == WHITE for p in row]), stride) for row in reversed(img))
    mask = and_mask(img)
    palette = struct.pack("<4B4B", 0, 0, 0, 0, 255, 255, 255, 0)
    return bitmap_info_header(width, height, 1, len(xor) + len(mask)) + palette + xor + mask


def palette_for(images):
    """Black first (the colour under transparent pixels), then each colour as it first appears."""
    colours = [BLACK]
    for img in images:
        for row in img:
            for p in row:
                if p is not None and p not in colours:
                    colours.append(p)
    assert len(colours) <= 256, "too many colours for a 256-colour icon"
    return colours + [BLACK] * (256 - len(colours))


def indexed_dib(img, palette):
    width, height = len(img[0]), len(img)
    index = {}
    for i, c in enumerate(palette):
        index.setdefault(c, i)
    stride = row_bytes(width, 8)
    xor = b"".join(padded(bytes(0 if p is None else index[p] for p in row), stride) for row in reversed(img))
    mask = and_mask(img)
    quads = b"".join(struct.pack("<4B", b, g, r, 0) for (r, g, b) in palette)
    return bitmap_info_header(width, height, 8, len(xor) + len(mask)) + quads + xor + mask


def icon_file(images):
    """An .ico with one 256-colour entry per image; the images share one palette."""
    palette = palette_for(images)
    dibs = [indexed_dib(img, palette) for img in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for img, dib in zip(images, dibs):
        out += struct.pack("<BBBBHHII", len(img[0]) % 256, len(img) % 256, 0, 0, 1, 8, len(dib), offset)
        offset += len(dib)
    return out + b"".join(dibs)


def cursor_file(img, hot_spot):
    dib = monochrome_dib(img)
    out = struct.pack("<HHH", 0, 2, 1)
    out += struct.pack("<BBBBHHII", len(img[0]), len(img), 2, 0, hot_spot[0], hot_spot[1], len(dib), 6 + 16)
    return out + dib


# ---------------------------------------------------------------------------------------------
# Reading the files back (for the previews and the self-check).
# ---------------------------------------------------------------------------------------------


def decode_entries(data):
    """Yields (width, height, pixels, hot spot or None) for each entry of an .ico or .cur."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    for n in range(count):
        _, _, _, _, f1, f2, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * n)
        hdr = struct.unpack_from("<IiiHHIIiiII", data, offset)
        width, height, bits = hdr[1], hdr[2] // 2, hdr[4]
        colours = hdr[9] or (1 << bits)
        pal_at = offset + hdr[0]
        palette = [struct.unpack_from("<4B", data, pal_at + 4 * i)[:3][::-1] for i in range(colours)]
        xor_at = pal_at + 4 * colours
        xor_stride, and_stride = row_bytes(width, bits), row_bytes(width, 1)
        and_at = xor_at + xor_stride * height
        assert and_at + and_stride * height == offset + size, "entry size mismatch"
        pixels = []
        for y in range(height):
            src_row = height - 1 - y
            row = []
            for x in range(width):
                masked = data[and_at + src_row * and_stride + x // 8] & (0x80 >> (x % 8))
                if bits == 1:
                    idx = 1 if data[xor_at + src_row * xor_stride + x // 8] & (0x80 >> (x % 8)) else 0
                else:
                    idx = data[xor_at + src_row * xor_stride + x]
                row.append(None if masked else tuple(palette[idx]))
            pixels.append(row)
        yield width, height, pixels, ((f1, f2) if kind == 2 else None)


def png(pixels, scale):
    """An enlarged RGB PNG; transparent pixels become a grey checkerboard."""
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for y in range(height * scale):
        raw.append(0)
        for x in range(width * scale):
            p = pixels[y // scale][x // scale]
            if p is None:
                p = (205, 205, 205) if ((x // 4 + y // 4) % 2) else (245, 245, 245)
            raw.extend(p)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    ihdr = struct.pack(">IIBBBBB", width * scale, height * scale, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def visible_box(pixels):
    points = [(x, y) for y, row in enumerate(pixels) for x, p in enumerate(row) if p is not None]
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return min(xs), min(ys), max(xs), max(ys)


# ---------------------------------------------------------------------------------------------


def outputs():
    return {
        "MYCURSOR1.cur": cursor_file(cursor_image(), CURSOR_HOT_SPOT),
        # Small icons at 100, 125, 150 and 200 % (16, 20, 24, 32) and the large one at 150 % (48).
        "Snaprill.ico": icon_file([program_icon_16(), program_icon_of_size(20), program_icon_of_size(24),
                                   program_icon_32(), program_icon_of_size(48)]),
        "Setting.ico": icon_file([floppy_image()] + [floppy_image_of_size(n) for n in (20, 24, 32, 48)]),
    }


def self_check(files):
    (w, h, pixels, hot), = decode_entries(files["MYCURSOR1.cur"])
    assert (w, h, hot) == (32, 32, (0, 0)), (w, h, hot)
    assert visible_box(pixels) == (1, 2, 16, 17), visible_box(pixels)
    sizes = [(n, n) for n in (16, 20, 24, 32, 48)]
    assert [(w, h) for w, h, _, _ in decode_entries(files["Snaprill.ico"])] == sizes
    assert [(w, h) for w, h, _, _ in decode_entries(files["Setting.ico"])] == sizes
    # The parts of the disk make the hand-drawn 16 x 16 art exactly, so the larger ones are the same disk.
    assert floppy_image_of_size(16) == floppy_image(), "the disk's parts no longer match its art"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare with the files in res/ instead of writing")
    parser.add_argument("--preview", metavar="DIR", help="write enlarged PNG previews into DIR")
    args = parser.parse_args()

    files = outputs()
    self_check(files)

    if args.check:
        stale = [name for name, data in files.items() if not (HERE / name).is_file() or (HERE / name).read_bytes() != data]
        for name in stale:
            print(f"{name} is out of date; run {Path(__file__).name}", file=sys.stderr)
        return 1 if stale else 0

    for name, data in files.items():
        (HERE / name).write_bytes(data)

    if args.preview:
        out = Path(args.preview)
        out.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            for w, h, pixels, _ in decode_entries(data):
                target = out / f"{Path(name).stem}-{w}x{h}.png"
                target.write_bytes(png(pixels, max(1, 256 // w)))
                print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
