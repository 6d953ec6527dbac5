#!/usr/bin/python3
"""Waits until a recording that the recorder is still writing holds a sound, and
keeps that sound: what lets a script hear the program whenever its sound comes,
early or late on a starved machine.

  recording.py FILE LEVEL SECONDS TIMEOUT OUT
      Reads FILE (a 16-bit WAV on this little-endian machine; its header's lengths are not filled in until
      the take ends, so the data runs to the end of the file) until a
      sample reaches LEVEL (full scale 1) and SECONDS more have been recorded
      after it, then writes OUT: from 0.1 s before that sample to SECONDS after
      it. Status 0 and prints the sound's start in seconds; status 1 and prints
      what it heard when that did not happen within TIMEOUT seconds.
"""
import array
import struct
import sys
import time
import wave

LEAD_SECONDS = 0.1


def read_format(data):
    """(channels, rate, data offset) of a 16-bit PCM WAV, None while the
    header is not all there."""
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    offset, fmt = 12, None
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack_from("<I", data, offset + 4)[0]
        if chunk == b"data":
            return (fmt[0], fmt[1], offset + 8) if fmt else None
        if chunk == b"fmt " and offset + 8 + 16 <= len(data):
            tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", data, offset + 8)
            if tag != 1 or bits != 16:
                raise ValueError(f"not 16-bit PCM: format {tag}, {bits} bits")
            fmt = (channels, rate)
        offset += 8 + size + (size & 1)
    return None


class GrowingFile:
    """A file another process may still be writing (or not have made yet):
    each read() gives what was added since the last."""

    def __init__(self, path):
        self.path, self.f = path, None

    def read(self):
        if self.f is None:
            try:
                self.f = open(self.path, "rb")
            except FileNotFoundError:
                return b""
        return self.f.read()

    def close(self):
        if self.f is not None:
            self.f.close()


def write_wav(path, channels, rate, frames):
    """frames (16-bit samples, interleaved) as a WAV file with its header filled in."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def main(path, level, seconds, timeout, out):
    deadline = time.monotonic() + timeout
    threshold = level * 32768
    data, fmt, growing = bytearray(), None, GrowingFile(path)
    samples, loudest, onset = array.array("h"), 0, None
    try:
        while True:
            data += growing.read()
            if fmt is None:
                fmt = read_format(data)
            if fmt:
                channels, rate, start = fmt
                # Only whole frames, only what is new since the last look.
                end = start + (len(data) - start) // (2 * channels) * 2 * channels
                scanned = len(samples)
                fresh = array.array("h")
                fresh.frombytes(bytes(data[start + scanned * 2:end]))
                samples.extend(fresh)
                if onset is None:
                    for i, s in enumerate(fresh):
                        if abs(s) >= threshold:
                            onset = (scanned + i) // channels
                            break
                    loudest = max(loudest, max(map(abs, fresh), default=0))
                frames = len(samples) // channels
                if onset is not None and frames - onset >= seconds * rate:
                    first = max(0, onset - int(LEAD_SECONDS * rate))
                    last = onset + int(seconds * rate)
                    write_wav(out, channels, rate, samples[first * channels:last * channels].tobytes())
                    print(f"{onset / rate:.3f}")
                    return 0
            if time.monotonic() >= deadline:
                if not fmt:
                    print("no WAV data recorded")
                else:
                    print(f"{len(samples) // fmt[0] / fmt[1]:.2f} s recorded, peaking at {loudest / 32768:.6f}"
                          + (f", a sound from {onset / fmt[1]:.2f} s" if onset is not None else ""))
                return 1
            time.sleep(0.1)
    finally:
        growing.close()


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]))
