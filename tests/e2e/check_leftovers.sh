#!/usr/bin/env bash
# The end-to-end run's last test: no process that an end-to-end script of this
# test run started (a display, a JACK server, a recorder, a drag source, the
# program) is still alive. Each carries the run's mark in its environment
# (e2e_common.sh: the build tree CTest names and the ctest process's id). First
# it proves that the check sees such a process: a `sleep` carrying a mark of
# its own must be named, and must no longer be once it has been stopped.
#
#   check_leftovers.sh
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
reaper() { /usr/bin/python3 "$here/reaper.py" "$@"; }
source "$here/poll.sh"
# Not exported: this script's own children must not carry the run's mark.
run_mark="KORVANI_TEST_RUN=${KORVANI_TEST_RUN:-$PWD}@$PPID"

fail() { echo "FAIL: $*"; exit 1; }

#==============================================================================
# The check fails while a marked process lives.
self_mark="KORVANI_LEFTOVER_SELF_CHECK=$$-$(date +%s%N)"
env "$self_mark" sleep 300 &
sleeper=$!
trap 'kill "$sleeper" 2>/dev/null' EXIT
# Its environment is the marked one once `env` has exec'd `sleep`.
marked() { tr '\0' '\n' <"/proc/$sleeper/environ" 2>/dev/null | grep -qxF "$self_mark"; }
poll_until 10 marked
listed="$(reaper list "$self_mark")" && fail "the check passed although process $sleeper carries $self_mark"
grep -q "^$sleeper sleep 300\$" <<<"$listed" || fail "the check did not name process $sleeper: '$listed'"
named="$listed"
kill "$sleeper"
wait "$sleeper" 2>/dev/null
listed="$(reaper list "$self_mark")" || fail "the check still names a stopped process: '$listed'"
echo "self-check: a marked sleep was named (\"$named\"), and no longer once stopped"

#==============================================================================
# The run's own processes. A script's cleanup, or its watchdog after a kill,
# may still be stopping the last ones: 30 s for them to go.
none_left() { leftovers="$(reaper list "$run_mark")"; }
poll_until 30 none_left
[ -z "$leftovers" ] || fail "processes of this end-to-end run are still alive ($run_mark):
$leftovers"
echo "PASS: no process carrying $run_mark is alive"
