#!/usr/bin/env python3
"""Side-by-side runs of one cold loop conversion: the program's box load
(korvani_conversion_run: decode, stretch, fades, cache write) against the
rubberband tool on the same file, one process each, alternating, pinned to the
same core. Prints the medians of wall time, CPU time and peak RSS.

    compare-with-rubberband.py <korvani_conversion_run> [--before OTHER_RUN]
                               [--pairs N] [--core C] [--seconds 8 30]
                               [--together-only]

--before adds a second build of the run (an older commit's) to every round.
On a busy machine run the script under `nice -n -15`, so that the wall times
measure the work rather than the wait for the core.

The loops are made with sox: a drum pattern (kick, snare, hat) over a stereo
chord progression, 44.1 kHz, 24-bit, so that the tool writes 24-bit output
like the cache file. 120 to 128 BPM is a time ratio of 120/128. The loader
runs Rubber Band offline with the R3 engine and channels together, which the
tool spells "--fine --centre-focus"; plain "--fine" (channels apart, slightly
cheaper) runs too, for reference.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

RATIO = 120.0 / 128.0
TIME_FORMAT = "%e %U %S %M"


def sox(*args):
    subprocess.run(["sox", *args], check=True, stderr=subprocess.DEVNULL)


def make_loop(folder, seconds):
    """A 120 BPM loop of whole bars (2 s each)."""
    path = os.path.join(folder, f"loop{seconds}.wav")
    part = lambda name: os.path.join(folder, name)
    gen = ["-r", "44100", "-b", "24"]
    sox("-n", *gen, "-c", "1", part("kick.wav"), "synth", "0.18", "sine", "120-45", "fade", "q", "0.002", "0.18", "0.16")
    sox(part("kick.wav"), part("kickbeat.wav"), "pad", "0", "0.32")
    sox("-n", *gen, "-c", "1", part("hat.wav"), "synth", "0.06", "whitenoise", "fade", "q", "0.001", "0.06", "0.05",
        "highpass", "7000", "vol", "0.4")
    sox(part("hat.wav"), part("hatbeat.wav"), "pad", "0.25", "0.19")
    sox("-n", *gen, "-c", "1", part("snare.wav"), "synth", "0.15", "whitenoise", "fade", "q", "0.001", "0.15", "0.14",
        "bandpass", "1800", "1.2q", "vol", "0.7")
    sox(part("snare.wav"), part("snarebeat.wav"), "pad", "0.5", "0.35")
    bars = seconds // 2
    repeats = str(bars * 4 - 1)
    sox(part("kickbeat.wav"), part("kicks.wav"), "repeat", repeats)
    sox(part("hatbeat.wav"), part("hats.wav"), "repeat", repeats)
    sox(part("snarebeat.wav"), part("snares.wav"), "repeat", str(bars * 2 - 1))
    chords = [("220", "277.18"), ("196", "246.94"), ("174.61", "220"), ("196", "293.66")]
    bar_files = []
    for bar in range(bars):
        low, high = chords[bar % len(chords)]
        name = part(f"bar{bar}.wav")
        sox("-n", *gen, "-c", "2", name, "synth", "2", "sine", low, "sine", high, "tremolo", "4", "40", "vol", "0.25")
        bar_files.append(name)
    sox(*bar_files, part("tones.wav"))
    drums = part("drums.wav")
    sox("-m", part("kicks.wav"), part("snares.wav"), part("hats.wav"), drums)
    sox(drums, part("drums2.wav"), "channels", "2")
    sox("-m", "-v", "0.6", part("drums2.wav"), "-v", "0.8", part("tones.wav"), "-b", "24", path)
    return path


def timed(command, core):
    """Runs command pinned to core under /usr/bin/time; (wall, cpu, peak MiB, stdout)."""
    result = subprocess.run(["taskset", "-c", str(core), "/usr/bin/time", "-f", TIME_FORMAT, *command],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}\n{result.stderr}")
    wall, user, system, peak_kib = result.stderr.strip().splitlines()[-1].split()
    return float(wall), float(user) + float(system), int(peak_kib) / 1024.0, result.stdout


def parse_load(text):
    return {k: float(v) for k, v in (item.split("=") for item in text.split())}


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("runner")
    parser.add_argument("--before", help="another korvani_conversion_run to compare in the same rounds")
    parser.add_argument("--pairs", type=int, default=10)
    parser.add_argument("--core", type=int, default=4)
    parser.add_argument("--seconds", type=int, nargs="+", default=[8, 30])
    parser.add_argument("--together-only", action="store_true",
                        help="compare only against --centre-focus (channels together, as the program)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        tools = {"rubberband --fine --centre-focus": ["--fine", "--centre-focus"]}
        if not args.together_only:
            tools["rubberband --fine"] = ["--fine"]

        for seconds in args.seconds:
            loop = make_loop(folder, seconds)
            out = os.path.join(folder, "out.wav")
            runners = {"korvani": args.runner}
            if args.before:
                runners["korvani before"] = args.before
            runs = {**{who: [] for who in runners}, "baseline": [], **{name: [] for name in tools}}
            loads = {who: [] for who in runners}

            for pair in range(args.pairs):
                order = [*runners, *tools] if pair % 2 == 0 else [*tools, *reversed(list(runners))]
                for who in order:
                    if who in runners:
                        wall, cpu, peak, text = timed([runners[who], loop, repr(RATIO)], args.core)
                        loads[who].append(parse_load(text))
                    else:
                        if os.path.exists(out):
                            os.remove(out)
                        wall, cpu, peak, _ = timed(["rubberband", *tools[who], "-q", "-t", repr(RATIO), loop, out],
                                                   args.core)
                    runs[who].append((wall, cpu, peak))
                runs["baseline"].append(timed([args.runner, loop, repr(RATIO), "--baseline"], args.core)[:3])

            print(f"\n{seconds} s stereo loop, 44.1 kHz, time ratio {RATIO}, {args.pairs} pairs on core {args.core}")
            print(f"{'medians (minima)':40}{'wall s':>16}{'cpu s':>16}{'peak MiB':>10}")
            both = lambda values: f"{median(values):8.3f} ({min(values):5.3f})"
            for who, values in runs.items():
                walls, cpus, peaks = zip(*values)
                print(f"{who:40}{both(walls):>16}{both(cpus):>16}{median(peaks):10.1f}")
            for who in runners:
                print(f"{who + ': load alone (in process)':40}{both([l['load_wall'] for l in loads[who]]):>16}"
                      f"{both([l['load_cpu'] for l in loads[who]]):>16}")
            print("medians of paired ratios, process / process and load alone / process:")
            for who in runners:
                ours = runs[who]
                alone = [(l["load_wall"], l["load_cpu"]) for l in loads[who]]
                for name in tools:
                    theirs = runs[name]
                    ratio = lambda a, b, i: median([x[i] / y[i] for x, y in zip(a, b)])
                    print(f"  {who} / {name}: wall {ratio(ours, theirs, 0):.3f}x, cpu {ratio(ours, theirs, 1):.3f}x;"
                          f" load alone: wall {ratio(alone, theirs, 0):.3f}x, cpu {ratio(alone, theirs, 1):.3f}x")


if __name__ == "__main__":
    main()
