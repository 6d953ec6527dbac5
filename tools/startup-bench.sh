#!/usr/bin/env bash
# Start-up benchmark: the program against a bare JUCE stand-alone plug-in
# (bench/bare, target korvani_bare_peer), started the same way under one
# virtual display and one JACK dummy server, in pairs that alternate which one
# goes first, each start with a fresh temporary home. Reports the medians of
# the time from the start to the mapped window, the CPU time used until then,
# and the idle CPU (percent of one core, per thread name) over IDLE seconds
# SETTLE seconds after the window showed.
#
#   taskset -c 2-6 tools/startup-bench.sh [BUILD_DIR] [RUNS] [IDLE] [SETTLE]
#
# Both programs must be built: `cmake --build BUILD_DIR --target Korvani_Standalone korvani_bare_peer`.
# KORVANI_APP=<path> measures another build of the program against the same peer.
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

# One start of $1 ("app" or "bare") in a fresh home; appends its JSON line to $work/$1.jsonl.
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
        HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 /usr/bin/python3 "$probe" "$idle" "$settle" "$app" >>"$work/$which.jsonl"
    fi
    rm -rf "$home"
}

for i in $(seq "$runs"); do
    if [ $((i % 2)) -eq 1 ]; then run_one app; run_one bare; else run_one bare; run_one app; fi
    echo "pair $i of $runs done" >&2
done

/usr/bin/python3 - "$work/app.jsonl" "$work/bare.jsonl" "$runs" <<'PY'
import json, statistics, sys

def load(path):
    rows = [json.loads(line) for line in open(path) if line.strip()]
    bad = [r for r in rows if "error" in r]
    if bad:
        sys.exit(f"FAIL: {bad[0]['error']}")
    return rows

app, bare = load(sys.argv[1]), load(sys.argv[2])
runs = sys.argv[3]
med = statistics.median
print(f"medians of {runs} paired starts            program     bare    ratio")
ratios = [a["map_s"] / b["map_s"] for a, b in zip(app, bare)]
print(f"start to mapped window (s)          {med(r['map_s'] for r in app):8.3f} {med(r['map_s'] for r in bare):8.3f} {med(ratios):8.2f}  (median of the pairs' ratios)")
print(f"CPU time to mapped window (s)       {med(r['cpu_map_s'] for r in app):8.3f} {med(r['cpu_map_s'] for r in bare):8.3f}")
print(f"idle CPU, % of a core               {med(r['idle']['total'] for r in app):8.2f} {med(r['idle']['total'] for r in bare):8.2f}")
names = sorted({n for r in app + bare for n in r["idle"] if n != "total"})
for n in names:
    a = med(r["idle"].get(n, 0.0) for r in app)
    b = med(r["idle"].get(n, 0.0) for r in bare)
    if a >= 0.05 or b >= 0.05:
        print(f"  thread {n[:24]:<24}   {a:8.2f} {b:8.2f}")
PY
