#!/usr/bin/python3
"""Writes a small media database ("mediadb.bin") for the end-to-end test.

  make_mediadb.py OUT    three records (one with a non-ASCII path and name, one
                         with an error text) and two scanned folders

Layout, every integer little-endian, texts UTF-8 with a 32-bit byte length:
magic 0x4B564442, version 1, record count, the records, folder count, folders.
"""
import struct
import sys


def text(value):
    data = value.encode("utf-8")
    return struct.pack("<I", len(data)) + data


def record(path, last_modified, bpm, key, name, error, waveform_seed):
    waveform = bytes(((i * 7 + waveform_seed) & 0xFF) for i in range(128))
    return b"".join([
        text(path),
        struct.pack("<q", last_modified),
        struct.pack("<B", 1),               # parsed
        struct.pack("<iii", 17, 4, bpm),     # icon, color, bpm
        text(key),
        struct.pack("<i", 2),                # group
        struct.pack("<B", 1),                # isLoop
        struct.pack("<d", 4.0),              # duration, the double's 64 bits
        text(name),
        struct.pack("<i", 3),                # category
        waveform,
        struct.pack("<B", 1 if error else 0),
        text(error),
    ])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)

    records = [
        record("/e2e/Loops/Drum Loop 120.wav", 1700000000000, 120, "Am", "Drum Loop", "", 1),
        record("/e2e/Loops/Bässe/Synth ♪ 95.wav", 1700000001000, 95, "F#m", "Synth ♪", "", 2),
        record("/e2e/One Shots/broken.wav", 0, 0, "", "", "Could not read the file", 3),
    ]
    folders = ["/e2e/Loops", "/e2e/One Shots"]

    data = b"".join([
        struct.pack("<III", 0x4B564442, 1, len(records)),
        *records,
        struct.pack("<I", len(folders)),
        *(text(f) for f in folders),
    ])

    with open(sys.argv[1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
