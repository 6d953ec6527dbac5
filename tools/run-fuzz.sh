#!/usr/bin/env bash
# Runs the libFuzzer harnesses of a fuzz tree (`make fuzz`): each for a number
# of executions over a working copy of its seed corpus in the build tree, so
# that what the fuzzer finds never lands in the source tree. Stops at the
# first harness that crashes, leaks, times out or reports undefined behaviour;
# the input that did it is left in <tree>/fuzz/work/<Name>/artifacts/.
#
# usage: run-fuzz.sh <fuzz tree> <executions> [harness name]
set -euo pipefail

tree="$1"
runs="$2"
only="${3:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="${tree}/fuzz/harnesses.txt"

if [ ! -f "$list" ]; then
    echo "run-fuzz: ${list} is missing; configure the tree with -DKORVANI_FUZZ=ON" >&2
    exit 2
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=${here}/lsan.supp:print_suppressions=0}"

ran=0
while IFS=$'\t' read -r name program seeds; do
    [ -n "$name" ] || continue
    if [ -n "$only" ] && [ "$name" != "$only" ]; then
        continue
    fi
    ran=$((ran + 1))

    # The working corpus grows across runs; the seeds are copied in each time.
    work="${tree}/fuzz/work/${name}"
    mkdir -p "${work}/corpus" "${work}/artifacts"
    if [ -d "$seeds" ]; then
        cp -R "${seeds}/." "${work}/corpus/"
    fi

    echo "== ${name}: ${runs} executions"
    "$program" -runs="$runs" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="${work}/artifacts/" "${work}/corpus"
done < "$list"

if [ "$ran" -eq 0 ]; then
    echo "run-fuzz: no harness named '${only}' (the harnesses: $(cut -f1 "$list" | tr '\n' ' '))" >&2
    exit 2
fi
echo "run-fuzz: ${ran} harness(es) ran ${runs} executions each without a finding"
