#!/usr/bin/env python3
"""Writes a copy of a TrueType font under another family name (standard library only).

The Windows-side tests need the face "Microsoft Sans Serif", which every Windows has and Wine does
not ship. A renamed copy of one of Wine's scalable faces stands in for it there, loaded privately
by the test that needs it; the copy only has to be found by its name, not drawn faithfully.

    rename_font.py SOURCE.ttf TARGET.ttf "Family Name"
"""
import struct
import sys

RENAMED_IDS = {1, 3, 4, 6}  # family, unique id, full name, PostScript name


def checksum(data: bytes) -> int:
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def renamed_name_table(table: bytes, family: str) -> bytes:
    _format, count, strings_at = struct.unpack(">HHH", table[:6])
    records, strings = [], b""
    for i in range(count):
        platform, encoding, language, name_id, length, offset = struct.unpack(">6H", table[6 + 12 * i:18 + 12 * i])
        text = table[strings_at + offset:strings_at + offset + length]
        if name_id in RENAMED_IDS:
            value = family.replace(" ", "") if name_id == 6 else family
            text = value.encode("utf-16-be" if platform in (0, 3) else "latin-1")
        records.append((platform, encoding, language, name_id, len(text), len(strings)))
        strings += text
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    return header + b"".join(struct.pack(">6H", *r) for r in records) + strings


def main() -> int:
    source, target, family = sys.argv[1:4]
    font = bytearray(open(source, "rb").read())
    _version, tables = struct.unpack(">IH", font[:6])
    directory = {}
    for i in range(tables):
        tag, _sum, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        directory[tag] = (i, offset, length)
    index, offset, length = directory[b"name"]
    name = renamed_name_table(bytes(font[offset:offset + length]), family)
    # The new table goes at the end, on a four-byte boundary; the old one stays as unused bytes.
    font += b"\0" * (-len(font) % 4)
    struct.pack_into(">4sIII", font, 12 + 16 * index, b"name", checksum(name), len(font), len(name))
    font += name
    # The whole-file checksum, kept right for loaders that look at it.
    head_at = directory[b"head"][1]
    struct.pack_into(">I", font, head_at + 8, 0)
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    open(target, "wb").write(font)
    return 0


if __name__ == "__main__":
    sys.exit(main())
