#!/usr/bin/env bash
# Start-up benchmark: the program against a bare JUCE stand-alone plug-in
# (bench/bare, target korvani_bare_peer), started the same way under one
# virtual display and one JACK dummy server, in pairs that alternate which one
# goes first, each start with a fresh temporary home. Reports the medians of
# the time from the start to the mapped window, the CPU time used until then,
# the idle CPU (percent of one core, per thread name) and the wake-ups per
# second (per thread name) over IDLE seconds SETTLE seconds after the window
# showed, and the resident memory 5 s after it showed.
#
#   taskset -c 2-6 tools/startup-bench.sh [BUILD_DIR] [RUNS] [IDLE] [SETTLE]
#
# Both programs must be built: `cmake --build BUILD_DIR --target Korvani_Standalone korvani_bare_peer`.
# KORVANI_APP=<path> measures another build of the program against the same peer.
# KORVANI_BEFORE=<path> adds a second build of the program to every round (the
# three then rotate which goes first), reported in a column of its own: a
# change's figures before and after, side by side in one run.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-10}"
idle="${3:-10}"
settle="${4:-2}"
here="$root/tests/e2e"
probe="$root/tools/startup_probe.py"

app="${KORVANI_APP:-$(cat "$build/app-path.txt" 2>/dev/null)}"
bare="$(cat "$build/bench/bare-peer/bare-peer-path.txt" 2>/dev/null)"
[ -x "$app" ] || { echo "build the program first (Korvani_Standalone in $build)"; exit 1; }
[ -x "$bare" ] || { echo "build the peer first (korvani_bare_peer in $build)"; exit 1; }
before="${KORVANI_BEFORE:-}"
[ -z "$before" ] || [ -x "$before" ] || { echo "KORVANI_BEFORE is no program: $before"; exit 1; }

work="$(mktemp -d)"
out="$work"
fail() { echo "FAIL: $*"; exit 1; }
source "$here/e2e_common.sh"

start_display
start_jack "korvani-startup-$$"

# The device both use: the program finds the running JACK server by itself; the
# bare peer gets the same choice through its settings file, as a user would
# have made it once in its audio settings.
device=""
for _ in $(seq 50); do
    device="$(timeout 20 jack_lsp -s "$JACK_DEFAULT_SERVER" -p 2>"$work/jack_lsp.log" | awk -F: '/^[^ \t]/ { name = $1 } /physical/ { print name; exit }')"
    [ -n "$device" ] && break
    sleep 0.1
done
[ -n "$device" ] || fail "the JACK server lists no physical port: $(cat "$work/jack_lsp.log")"

# One start of $1 ("app", "before" or "bare") in a fresh home; appends its JSON line to $work/$1.jsonl.
run_one() {
    local which="$1" home
    home="$(mktemp -d "$work/home.XXXXXX")"
    mkdir -p "$home/.config"
    if [ "$which" = bare ]; then
        cat >"$home/.config/BarePeer.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="$device" audioInputDeviceName="$device"/>
  </VALUE>
</PROPERTIES>
XML
        HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 /usr/bin/python3 "$probe" "$idle" "$settle" "$bare" >>"$work/$which.jsonl"
    else
        local program="$app"
        [ "$which" = before ] && program="$before"
        HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 /usr/bin/python3 "$probe" "$idle" "$settle" "$program" >>"$work/$which.jsonl"
    fi
    rm -rf "$home"
}

programs=(app bare)
[ -n "$before" ] && programs=(app before bare)
for i in $(seq "$runs"); do
    # Each round starts with the next program in turn.
    n=${#programs[@]}
    for k in $(seq 0 $((n - 1))); do
        run_one "${programs[$(((i + k) % n))]}"
    done
    echo "round $i of $runs done" >&2
done

/usr/bin/python3 - "$work" "$runs" "${programs[@]}" <<'PY'
import json, statistics, sys

def load(path):
    rows = [json.loads(line) for line in open(path) if line.strip()]
    bad = [r for r in rows if "error" in r]
    if bad:
        sys.exit(f"FAIL: {bad[0]['error']}")
    return rows

work, runs, names = sys.argv[1], sys.argv[2], sys.argv[3:]
rows = {n: load(f"{work}/{n}.jsonl") for n in names}
bare = rows["bare"]
med = statistics.median
columns = [n for n in names if n != "bare"] + ["bare"]
label = {"app": "program", "before": "before", "bare": "bare"}
print(f"medians of {runs} rounds" + " " * 15 + "".join(f"{label[n]:>9}" for n in columns)
      + "".join(f"  {label[n]}/bare" for n in columns if n != "bare"))

def line(title, value, fmt="8.3f", ratio=True):
    cells = "".join(" " + format(med(value(r) for r in rows[n]), fmt) for n in columns)
    # The ratio is the median of each round's own ratio: the rounds share a machine's load.
    ratios = ""
    if ratio:
        for n in columns:
            if n != "bare":
                pairs = [value(a) / value(b) for a, b in zip(rows[n], bare) if value(b) > 0]
                ratios += f"  {med(pairs):12.2f}" if pairs else "             -"
    print(f"{title:<37}{cells}{ratios}")

line("start to mapped window (s)", lambda r: r["map_s"])
line("CPU time to mapped window (s)", lambda r: r["cpu_map_s"])
# The medians per thread of figure key, for the threads where any column reaches least.
def per_thread(key, fmt, least):
    threads = sorted({t for n in names for r in rows[n] for t in r[key] if t != "total"})
    for t in threads:
        values = [med(r[key].get(t, 0.0) for r in rows[n]) for n in columns]
        if max(values) >= least:
            print(f"  thread {t[:26]:<26}   " + "".join(f" {v:{fmt}}" for v in values))

line("idle CPU, % of a core", lambda r: r["idle"]["total"], "8.2f")
per_thread("idle", "8.2f", 0.05)
line("wake-ups per second", lambda r: r["wakes"]["total"], "8.0f")
per_thread("wakes", "8.0f", 1.0)
line("resident memory after 5 s (MiB)", lambda r: r["rss_kib"] / 1024, "8.1f")
line("  anonymous (heap, stacks)", lambda r: r["rss_anon_kib"] / 1024, "8.1f", False)
line("  file-backed (code, mapped files)", lambda r: r["rss_file_kib"] / 1024, "8.1f", False)
line("  shared memory (JACK's, X's)", lambda r: r["rss_shmem_kib"] / 1024, "8.1f", False)
PY
