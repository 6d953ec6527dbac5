#!/usr/bin/env bash
# Load proof of the test run: on a fresh clone of this checkout's HEAD, pinned
# to two cores while a CPU hog keeps those same cores busy, `make test` runs
# RUNS times back to back, then `ctest --repeat until-fail:REPEAT` runs the
# interface suites and the end-to-end tests of the normal tree. Prints each
# step's wall time and ctest's pass counts; fails at the first step that fails.
# Not part of `make test`: it takes hours on two cores.
#
#   tools/load-proof.sh [OUT_DIR]
#
#   CORES=0,1    the cores the run and the hog share (taskset -c)
#   RUNS=3       back-to-back runs of `make test` (0: only `make build`, for
#                the until-fail repetitions alone; several proofs on other
#                pairs of cores can then share the work)
#   REPEAT=5     until-fail repetitions of the interface and end-to-end suites
#                (0 leaves them out)
#   CCACHE_DISABLE=1 makes every build cold (the clone otherwise shares the
#   cache of this checkout's builds, as CI's clone does).
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$root/build/load-proof}" && cd "${1:-$root/build/load-proof}" && pwd)"
cores="${CORES:-0,1}"
runs="${RUNS:-3}"
repeat="${REPEAT:-5}"
interface_suites='^(ui|ui_[a-z]+|zetgui_[a-z]+|app)\.|^e2e\.'

clone="$(mktemp -d "${TMPDIR:-/tmp}/korvani-load-proof.XXXXXX")"
hog_pids=()

stop_hog() {
    local pid
    for pid in "${hog_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${hog_pids[@]}"; do wait "$pid" 2>/dev/null; done
    hog_pids=()
}
trap 'stop_hog; rm -rf "$clone"' EXIT
trap 'exit 1' INT TERM HUP

# One busy process per core, on the run's cores.
start_hog() {
    local count
    count="$(taskset -c "$cores" nproc)"
    if command -v stress-ng >/dev/null 2>&1; then
        taskset -c "$cores" stress-ng --cpu "$count" --quiet >/dev/null 2>&1 &
        hog_pids+=($!)
    else
        for _ in $(seq "$count"); do
            taskset -c "$cores" yes >/dev/null &
            hog_pids+=($!)
        done
    fi
}

# The closing lines of every ctest run in a log: "N% tests passed, F tests failed out of T".
pass_counts() { grep -E '^[0-9]+% tests passed' "$1" | tr '\n' ';' | sed 's/;$//'; }

# step NAME COMMAND...: runs it pinned to the cores, its output in OUT/NAME.log.
step() {
    local name="$1" start end status
    shift
    start="$(date +%s)"
    (cd "$clone" && taskset -c "$cores" "$@") >"$out/$name.log" 2>&1
    status=$?
    end="$(date +%s)"
    awk -v n="$name" -v ok="$([ $status -eq 0 ] && echo pass || echo FAIL)" -v s="$((end - start))" \
        -v c="$(pass_counts "$out/$name.log")" 'BEGIN { printf "%-22s %s %5d s (%.1f min)  %s\n", n, ok, s, s / 60, c }' \
        | tee -a "$out/summary.txt"
    if [ $status -ne 0 ]; then
        # The screenshots and recordings of the end-to-end scripts: the clone goes.
        [ -d "$clone/build/e2e" ] && cp -R "$clone/build/e2e" "$out/$name-e2e"
        grep -E 'Failed|\*\*\*|FAIL' "$out/$name.log" | tail -n 30
        exit 1
    fi
}

git clone -q "$root" "$clone" || { echo "cannot clone $root"; exit 1; }
: >"$out/summary.txt"
echo "clone of $(git -C "$clone" rev-parse --short HEAD) in $clone, cores $cores, logs in $out" | tee -a "$out/summary.txt"

start_hog
for run in $(seq "$runs"); do
    step "make-test-$run" make test
done
if [ "$runs" -eq 0 ]; then
    step "make-build" make build
fi
if [ "$repeat" -gt 0 ]; then
    step "interface-until-fail" ctest --test-dir build --output-on-failure -j "$(taskset -c "$cores" nproc)" \
        -R "$interface_suites" --repeat "until-fail:$repeat"
fi
stop_hog
echo "all passed" | tee -a "$out/summary.txt"
