#!/usr/bin/python3
"""Prints what a media database ("mediadb.bin") holds, for the end-to-end test.

  read_mediadb.py FILE   one line a record, tab-separated:
                             record PATH PARSED IS_LOOP BPM DURATION HAS_ERROR
                         then one line a scanned folder:
                             folder PATH
                         exits 1 on a file it cannot read whole

The layout is the one make_mediadb.py writes: every integer little-endian,
texts UTF-8 with a 32-bit byte length, a 128-byte waveform a record.
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, size):
        if self.at + size > len(self.data):
            raise ValueError("the file ends at byte %d, inside a field" % len(self.data))
        part = self.data[self.at:self.at + size]
        self.at += size
        return part

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))

    def text(self):
        (size,) = self.unpack("<I")
        return self.take(size).decode("utf-8")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        r = Reader(f.read())
    try:
        magic, version, count = r.unpack("<III")
        if magic != 0x4B564442 or version != 1:
            raise ValueError("magic %#x, version %d" % (magic, version))
        for _ in range(count):
            path = r.text()
            r.unpack("<q")                          # last modified
            (parsed,) = r.unpack("<B")
            _icon, _color, bpm = r.unpack("<iii")
            r.text()                                # key
            r.unpack("<i")                          # group
            (is_loop,) = r.unpack("<B")
            (duration,) = r.unpack("<d")
            r.text()                                # name
            r.unpack("<i")                          # category
            r.take(128)                             # waveform
            (has_error,) = r.unpack("<B")
            r.text()                                # error text
            print("record\t%s\t%d\t%d\t%d\t%.3f\t%d" % (path, parsed, is_loop, bpm, duration, has_error))
        (folders,) = r.unpack("<I")
        for _ in range(folders):
            print("folder\t%s" % r.text())
        if r.at != len(r.data):
            raise ValueError("%d bytes after the folders" % (len(r.data) - r.at))
    except (ValueError, UnicodeDecodeError) as error:
        print("unreadable: %s" % error, file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
