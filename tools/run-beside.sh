#!/usr/bin/env bash
# usage: run-beside.sh <name> <background command> -- <foreground command ...>
#
# Runs the background command (a string for bash -c) at the lowest CPU
# priority while the foreground command runs, then lets it finish at normal
# priority. The end-to-end tests spend most of their time waiting for windows
# and sound: a build beside them fills that time, and its low priority keeps
# their timing as it is when they run alone.
#
# Once the foreground command is done, the low priority would starve what is
# left of the background command on a machine whose cores are busy with
# other work (CI's may be): it would get almost no CPU time, for as long as
# that work lasts. So the background command is stopped then and run again
# at normal priority; it must be one that can be stopped and run again, such
# as a build, which goes on where it stopped. The background output is kept
# in a log and printed once both are done. Fails when either command fails.
set -uo pipefail

name=$1
background=$2
shift 2
[[ ${1:-} == -- ]] && shift

log=$(mktemp "${TMPDIR:-/tmp}/korvani-$name.XXXXXX.log")
background_pid=
stop_background() {
    if [[ -n $background_pid ]] && kill -0 "$background_pid" 2>/dev/null; then
        # Its own process group: the signal reaches the build tool's children
        # too. The process itself as well, in case it has not made the group yet.
        kill -TERM -- "-$background_pid" "$background_pid" 2>/dev/null
        wait "$background_pid" 2>/dev/null
    fi
}
trap 'stop_background; rm -f "$log"' EXIT
trap 'exit 1' INT TERM HUP

setsid nice -n 19 bash -c "$background" > "$log" 2>&1 &
background_pid=$!

"$@"
foreground_rc=$?

if kill -0 "$background_pid" 2>/dev/null; then
    stop_background
    background_pid=
    echo "---- $name: the rest at normal priority ----" >> "$log"
    bash -c "$background" >> "$log" 2>&1
    background_rc=$?
else
    wait "$background_pid"
    background_rc=$?
    background_pid=
fi

echo "---- $name (run beside) ----"
cat "$log"

if (( foreground_rc != 0 || background_rc != 0 )); then
    echo "run-beside: $name exit $background_rc, foreground exit $foreground_rc" >&2
    exit 1
fi
