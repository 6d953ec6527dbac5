#!/usr/bin/python3
"""Tells when the loop and the one-shot of the first-session run sound in a
recording: its left channel in 20 ms Hann windows, each measured
at the loop's 150 Hz, the one-shot's 880 Hz and its octave, 1760 Hz (bins
50 Hz wide: each tone stays out of the others' measures). A band goes on at
0.02 (-34 dBFS) and off after two windows below 0.006; it reports
  on BAND T AMPLITUDE | off BAND T PEAK SECONDS | silent BAND T
(silent: off for 3 s after having been on). It follows a take the recorder is
still writing until that stops growing for FOLLOW seconds, or reads a
finished one once (FOLLOW 0); COPY names a copy to write with its header
filled in.

  listen.py FILE FOLLOW [COPY]
"""
import array
import math
import sys
import time

# Nothing written into the source tree.
sys.dont_write_bytecode = True
from recording import GrowingFile, read_format, write_wav

N = 960
ON, OFF, QUIET = 0.02, 0.006, 3.0
BANDS = (("loop", 150.0), ("shot", 880.0), ("high", 1760.0))


def say(line):
    print(line, flush=True)


class Band:
    def __init__(self, name, freq, rate, norm):
        self.name, self.rate, self.norm = name, rate, norm
        self.coeff = 2.0 * math.cos(2.0 * math.pi * freq / rate)
        self.on, self.start, self.peak, self.low = False, 0.0, 0.0, 0
        self.off_at, self.quiet_said = None, True

    def amplitude(self, x):
        c, s1, s2 = self.coeff, 0.0, 0.0
        for v in x:
            s1, s2 = v + c * s1 - s2, s1
        return self.norm * math.sqrt(max(s1 * s1 + s2 * s2 - c * s1 * s2, 0.0))

    def step(self, t, amp):
        if self.on:
            self.peak = max(self.peak, amp)
            self.low = self.low + 1 if amp < OFF else 0
            if self.low >= 2:
                end = t - N / self.rate
                self.on, self.off_at, self.quiet_said = False, end, False
                say(f"off {self.name} {end:.3f} {self.peak:.4f} {end - self.start:.3f}")
        elif amp >= ON:
            self.on, self.start, self.peak, self.low = True, t, amp, 0
            say(f"on {self.name} {t:.3f} {amp:.4f}")
        elif not self.quiet_said and t - self.off_at >= QUIET:
            self.quiet_said = True
            say(f"silent {self.name} {t:.3f}")


def main(path, follow, copy):
    data, fmt, growing, bands, index = bytearray(), None, GrowingFile(path), None, 0
    hann = [0.5 - 0.5 * math.cos(2.0 * math.pi * i / (N - 1)) for i in range(N)]
    scale = [w / 32768.0 for w in hann]
    idle_since = time.monotonic()
    while True:
        chunk = growing.read()
        if chunk:
            data += chunk
            idle_since = time.monotonic()
        if fmt is None:
            fmt = read_format(data)
        if fmt:
            channels, rate, start = fmt
            if bands is None:
                bands = [Band(name, freq, rate, 2.0 / sum(hann)) for name, freq in BANDS]
            size = N * 2 * channels
            while start + (index + 1) * size <= len(data):
                frames = array.array("h")
                frames.frombytes(bytes(data[start + index * size:start + (index + 1) * size]))
                x = [s * w for s, w in zip(frames[0::channels], scale)]
                for band in bands:
                    band.step(index * N / rate, band.amplitude(x))
                index += 1
        if follow <= 0 or time.monotonic() - idle_since > follow:
            break
        time.sleep(0.05)
    say(f"length {index * N / (fmt[1] if fmt else 1):.3f}")
    if copy and fmt:
        # A growing take has no lengths in its header: a copy other tools can read.
        channels, rate, start = fmt
        write_wav(copy, channels, rate, bytes(data[start:start + (len(data) - start) // (2 * channels) * 2 * channels]))
    growing.close()


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1], float(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None)
