#!/usr/bin/env python3
"""Writes the two pictures the HTML window shows in place of an image:
data/GIF/noimg.gif (the file is missing) and data/GIF/badform.gif (the file
cannot be read as a picture).  GIF87a files of four colours, 24 x 24 and
20 x 20 (so that the two are told apart at a glance); run from the top of
the source tree to make them again."""
import os

PALETTE = [(0xC0, 0xC0, 0xC0), (0x80, 0x80, 0x80), (0xFF, 0xFF, 0xFF), (0xC0, 0x00, 0x00)]


def frame(pixels, SIZE):
    for i in range(SIZE):
        for x, y in ((i, 0), (0, i)):
            pixels[y][x] = 1
        for x, y in ((i, SIZE - 1), (SIZE - 1, i)):
            pixels[y][x] = 2


def noimg(SIZE=24):
    p = [[0] * SIZE for _ in range(SIZE)]
    frame(p, SIZE)
    for i in range(6, SIZE - 6):  # a red cross: no picture here
        p[i][i] = p[i][SIZE - 1 - i] = 3
        p[i][i + 1] = p[i][SIZE - 2 - i] = 3
    return p


def badform(SIZE=20):
    p = [[0] * SIZE for _ in range(SIZE)]
    frame(p, SIZE)
    for y in range(5, SIZE - 5):  # a red bar across a grey block: a damaged picture
        for x in range(5, SIZE - 5):
            p[y][x] = 3 if 8 <= y <= 11 else 1
    return p


def lzw(indexes, min_size=2):
    # Literal codes only, a clear code before every two: the code width
    # never grows past min_size + 1 bits.
    clear, end, width = 1 << min_size, (1 << min_size) + 1, min_size + 1
    codes = []
    for i, v in enumerate(indexes):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([min_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def gif(pixels):
    SIZE = len(pixels)
    data = bytearray(b"GIF87a")
    data += SIZE.to_bytes(2, "little") * 2
    data += bytes([0x81, 0, 0])  # global colour table of 4 entries
    for rgb in PALETTE:
        data += bytes(rgb)
    data += b"," + (0).to_bytes(2, "little") * 2 + SIZE.to_bytes(2, "little") * 2 + b"\x00"
    data += lzw([v for row in pixels for v in row])
    data += b";"
    return bytes(data)


os.makedirs("data/GIF", exist_ok=True)
for name, pixels in (("noimg.gif", noimg()), ("badform.gif", badform())):
    with open(os.path.join("data/GIF", name), "wb") as f:
        f.write(gif(pixels))
