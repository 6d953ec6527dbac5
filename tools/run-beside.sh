#!/usr/bin/env bash
# usage: run-beside.sh <name> <background command> -- <foreground command ...>
#
# Runs the background command (a string for bash -c) at the lowest CPU
# priority while the foreground command runs, then waits for both. The
# end-to-end tests spend most of their time waiting for windows and sound:
# a build beside them fills that time, and its low priority keeps their
# timing as it is when they run alone. The background output is kept in
# a log and printed once the foreground command is done. Fails when either
# command fails.
set -uo pipefail

name=$1
background=$2
shift 2
[[ ${1:-} == -- ]] && shift

log=$(mktemp "${TMPDIR:-/tmp}/korvani-$name.XXXXXX.log")
trap 'rm -f "$log"' EXIT

nice -n 19 bash -c "$background" > "$log" 2>&1 &
background_pid=$!

"$@"
foreground_rc=$?

wait "$background_pid"
background_rc=$?

echo "---- $name (run beside) ----"
cat "$log"

if (( foreground_rc != 0 || background_rc != 0 )); then
    echo "run-beside: $name exit $background_rc, foreground exit $foreground_rc" >&2
    exit 1
fi
