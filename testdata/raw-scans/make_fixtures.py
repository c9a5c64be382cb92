#!/usr/bin/env python3
"""Tiny TIFF files for the window's raw-scan reader tests.

The base files are written here, uncompressed, with the standard library; every compressed,
tiled or big-endian variant is made from them by libtiff's tiffcp, so that the reader is tested
on files written by an independent encoder. The pixel patterns are the ones the tests compute
(frontend/workspace/intake/rawScanFixtures.fixture.ts). Run from this folder; needs tiffcp.
"""
import os
import struct
import subprocess

W, H = 37, 23


def gray16(x, y, page=0):
    return (x * 1741 + y * 2903 + 17 + page * 100) % 65536


def rgb16(x, y):
    return (
        (x * 1741 + y * 2903) % 65536,
        (x * 911 + y * 313 + 5000) % 65536,
        (x * 3001 + y * 77 + 60000) % 65536,
    )


def gray8(x, y):
    return (x * 7 + y * 13) % 256


def tiff(path, width, height, samples, bits, fmt, data, rows_per_strip, extra=()):
    """One uncompressed little-endian page per (width, height, ..., data) tuple in `pages`."""
    write_pages(path, [(width, height, samples, bits, fmt, data, rows_per_strip, extra)])


def write_pages(path, pages):
    out = bytearray(b"II*\0" + struct.pack("<I", 0))
    link = 4  # where the offset of the next directory goes
    for width, height, samples, bits, fmt, data, rps, extra in pages:
        row_bytes = width * samples * bits // 8
        strips = [data[i : i + rps * row_bytes] for i in range(0, len(data), rps * row_bytes)]
        offsets = []
        for strip in strips:
            offsets.append(len(out))
            out += strip
            if len(out) % 2:
                out += b"\0"
        arrays = bytearray()
        entries = [
            (256, 4, [width]),
            (257, 4, [height]),
            (258, 3, [bits] * samples),
            (259, 3, [1]),
            (262, 3, [2 if samples >= 3 else 1]),
            (273, 4, offsets),
            (277, 3, [samples]),
            (278, 4, [rps]),
            (279, 4, [len(s) for s in strips]),
            (284, 3, [1]),
            (339, 3, [fmt] * samples),
        ]
        entries += list(extra)
        entries.sort()
        ifd_at = len(out)
        arrays_at = ifd_at + 2 + 12 * len(entries) + 4
        body = bytearray(struct.pack("<H", len(entries)))
        for tag, typ, values in entries:
            size = {3: 2, 4: 4}[typ]
            packed = b"".join(struct.pack("<H" if typ == 3 else "<I", v) for v in values)
            body += struct.pack("<HHI", tag, typ, len(values))
            if len(packed) <= 4:
                body += packed.ljust(4, b"\0")
            else:
                body += struct.pack("<I", arrays_at + len(arrays))
                arrays += packed
                if len(arrays) % 2:
                    arrays += b"\0"
        body += struct.pack("<I", 0)
        out[link : link + 4] = struct.pack("<I", ifd_at)
        link = ifd_at + len(body) - 4
        out += body + arrays
    with open(path, "wb") as f:
        f.write(out)


def pixels(fn, pack, width=W, height=H):
    return b"".join(pack(fn(x, y)) for y in range(height) for x in range(width))


def tiffcp(source, target, *options):
    subprocess.run(["tiffcp", *options, source, target], check=True)


def main():
    g16 = pixels(gray16, lambda v: struct.pack("<H", v))
    tiff("gray16.tif", W, H, 1, 16, 1, g16, 5)
    rgb = pixels(rgb16, lambda v: struct.pack("<3H", *v))
    tiff("rgb16.tif", W, H, 3, 16, 1, rgb, 4)
    rgba = pixels(lambda x, y: (*rgb16(x, y), 1234), lambda v: struct.pack("<4H", *v))
    tiff("rgba16.tif", W, H, 4, 16, 1, rgba, 7, extra=[(338, 3, [2])])
    g8 = pixels(gray8, lambda v: struct.pack("<B", v))
    tiff("gray8.tif", W, H, 1, 8, 1, g8, 6)
    rgb8 = pixels(lambda x, y: (gray8(x, y), 255 - gray8(x, y), x), lambda v: struct.pack("<3B", *v))
    tiff("rgb8.tif", W, H, 3, 8, 1, rgb8, 9)
    # Fractions of 65535, and counts with a quarter added (both read back as gray16).
    unit = pixels(lambda x, y: gray16(x, y) / 65535, lambda v: struct.pack("<f", v))
    tiff("float-unit.tif", W, H, 1, 32, 3, unit, 8)
    counts = pixels(lambda x, y: gray16(x, y) + 0.25, lambda v: struct.pack("<f", v))
    tiff("float-counts.tif", W, H, 1, 32, 3, counts, 8)
    negative = pixels(lambda x, y: -1.0 if (x, y) == (3, 4) else 0.5, lambda v: struct.pack("<f", v))
    tiff("float-negative.tif", W, H, 1, 32, 3, negative, H)
    twelve = pixels(lambda x, y: gray16(x, y) % 4096, lambda v: struct.pack("<H", v))
    tiff("gray12-max4095.tif", W, H, 1, 16, 1, twelve, H, extra=[(281, 3, [4095])])
    write_pages(
        "gray16-3pages.tif",
        [
            (w, h, 1, 16, 1, pixels(lambda x, y, p=p: gray16(x, y, p), lambda v: struct.pack("<H", v), w, h), 4, ())
            for p, (w, h) in enumerate([(W, H), (20, 11), (9, 30)])
        ],
    )

    variants = {
        "gray16-be.tif": ("gray16.tif", "-B"),
        "gray16-lzw.tif": ("gray16.tif", "-c", "lzw"),
        "gray16-lzw-pred.tif": ("gray16.tif", "-c", "lzw:2", "-r", "3"),
        "gray16-be-zip-pred.tif": ("gray16.tif", "-B", "-c", "zip:2"),
        "gray16-packbits.tif": ("gray16.tif", "-c", "packbits", "-r", "2"),
        "gray16-be-lzw-pred-tiles.tif": ("gray16.tif", "-B", "-c", "lzw:2", "-t", "-w", "16", "-l", "16"),
        "gray16-packbits-tiles.tif": ("gray16.tif", "-c", "packbits", "-t", "-w", "32", "-l", "16"),
        "gray16-zip-tiles.tif": ("gray16.tif", "-c", "zip", "-t", "-w", "16", "-l", "32"),
        "rgb16-be-zip-pred-tiles.tif": ("rgb16.tif", "-B", "-c", "zip:2", "-t", "-w", "16", "-l", "16"),
        "rgb16-packbits.tif": ("rgb16.tif", "-c", "packbits"),
        "rgb16-lzw-pred.tif": ("rgb16.tif", "-c", "lzw:2"),
        "gray8-lzw-pred.tif": ("gray8.tif", "-c", "lzw:2"),
        "rgb8-be-packbits-tiles.tif": ("rgb8.tif", "-B", "-c", "packbits", "-t", "-w", "16", "-l", "16"),
        "float-counts-be-zip.tif": ("float-counts.tif", "-B", "-c", "zip"),
    }
    for target, (source, *options) in variants.items():
        tiffcp(source, target, *options)


if __name__ == "__main__":
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    main()
