#!/usr/bin/env python3
"""Lays PNG frames side by side in a grid: contact-sheet.py [--crop X Y W H] OUT.png COLUMNS IN.png...

With --crop, each frame is cut to the W x H pixels from (X, Y), top left first.

Reads and writes 8-bit RGB or RGBA PNGs with the standard library only, so a sheet of
screenshots (from `sprint script` and its screenshot command) needs nothing installed.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[j:j + 3]) for j in range(0, stride, channels))
        rows[-1] = b"".join(rows[-1])
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    crop = None
    if args[:1] == ["--crop"]:
        crop, args = [int(v) for v in args[1:5]], args[5:]
    if len(args) < 3:
        sys.exit(__doc__)
    out, columns, frames = args[0], int(args[1]), [read_png(p) for p in args[2:]]
    if crop:
        x, y, cw, ch = crop
        frames = [(cw, ch, [r[x * 3:(x + cw) * 3] for r in f[2][y:y + ch]]) for f in frames]
    w, h = frames[0][0], frames[0][1]
    if any(f[0] != w or f[1] != h for f in frames):
        sys.exit("every frame must have the same size")
    gap = 4
    lines = (len(frames) + columns - 1) // columns
    sheet_w = columns * w + (columns + 1) * gap
    rows = []
    for line in range(lines):
        rows += [b"\xff\xff\xff" * sheet_w] * gap
        cells = frames[line * columns:(line + 1) * columns]
        for y in range(h):
            row = b"\xff\xff\xff" * gap
            for f in cells:
                row += f[2][y] + b"\xff\xff\xff" * gap
            row += (b"\xff\xff\xff" * (w + gap)) * (columns - len(cells))
            rows.append(row)
    rows += [b"\xff\xff\xff" * sheet_w] * gap
    write_png(out, sheet_w, len(rows), rows)


if __name__ == "__main__":
    main()
