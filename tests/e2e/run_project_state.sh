#!/usr/bin/env bash
# End-to-end test of the project state: the real application under a virtual
# display and JACK's dummy backend is started with a project archive (written
# by the program's own writer) on its command line, quits cleanly, and its
# settings file then holds a plug-in state with the archive's marker and
# folder. A second start without arguments restores that state, and a start
# with a damaged archive quits cleanly too. Everything started here is stopped
# on every path.
set -u
app="$1"
app_tests="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mkdir -p "$out"
rm -f "$out"/*.log
work="$(mktemp -d)"

fail() { echo "FAIL: $*"; for f in "$out"/*.log; do [ -f "$f" ] && { echo "== $f"; tail -n 30 "$f"; }; done; exit 1; }

source "$here/e2e_common.sh"

[ -x "$app_tests" ] || fail "build the app_tests target first ($app_tests is missing)"

# Runs one of the end-to-end steps of app_tests; it must run, not skip.
run_step() {
    local name="$1" log="$out/$1.log"
    timeout 120 "$app_tests" --gtest_filter="ProjectStateEndToEnd.$name" >"$log" 2>&1 \
        || fail "step $name failed"
    grep -q '\[  SKIPPED \]' "$log" && fail "step $name was skipped"
    grep -q '\[  PASSED  \] 1 test' "$log" || fail "step $name did not run"
}

# Starts the program with the given arguments and waits for its window
# ($window) and the title of the project it shows: the archive's, or the
# restored state's.
start_app() {
    local log="$out/$1.log"; shift
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$app" "$@" >"$log" 2>&1 &
    app_pid=$!
    window="$(timeout 90 /usr/bin/python3 "$here/x11_window.py" find "$app_pid" 60)" || fail "no window of the program appeared"
    timeout 60 /usr/bin/python3 "$here/x11_window.py" wait-title "$window" "Marker Song.krv" 30 \
        || fail "the title did not become \"Marker Song.krv\""
}

# The same, then closes the window and expects status 0.
start_and_quit() {
    start_app "$@"
    close_and_wait "$window"
}

start_display
start_jack

mkdir -p "$work/home/.config/Korvani" "$work/projects"
archive="$work/projects/Marker Song.krv"
export KORVANI_E2E_MARKER="e2e marker $$ $(date +%s%N)"
export KORVANI_E2E_ARCHIVE="$archive"
run_step WritesTheMarkerArchive
[ -f "$archive" ] || fail "no archive was written"

settings="$work/home/.config/Korvani/Korvani.settings"
export KORVANI_E2E_SETTINGS="$settings"
export KORVANI_E2E_DOCFOLDER="$work/projects"
export KORVANI_E2E_FILENAME="Marker Song.krv"

# Applying the archive loads every box once the audio device is prepared:
# its loop, at another tempo, ends up converted in the cache.
cache="$work/home/.config/Korvani/cache"
start_app app_with_archive "$archive"
loop_cached() { ls "$cache" 2>/dev/null | grep -Eq '^[0-9a-f]{64}\.wav$'; }
poll_until 30 loop_cached || fail "the archive's loop was not converted into the cache"
close_and_wait "$window"
[ -f "$settings" ] || fail "no settings file at $settings"
run_step SavedStateCarriesTheMarker
echo "the archive on the command line was applied and saved"

start_and_quit app_restored
run_step SavedStateCarriesTheMarker
echo "a start without arguments restored the saved state"

damaged="$work/projects/Damaged.krv"
printf 'PK\003\004 not really an archive' >"$damaged"
# The program opens an archive from its command line a little after its
# window shows, and nothing on the screen tells a damaged one was tried: the
# quit waits until the program has opened the file.
/usr/bin/python3 "$here/file_opened.py" "$damaged" 60 >"$work/opened" 2>&1 &
opened_pid=$!
helper_pids="$opened_pid"
poll_until 20 grep -q '^watching$' "$work/opened" || fail "cannot watch the damaged archive: $(cat "$work/opened")"
start_app app_damaged "$damaged"
wait "$opened_pid"; opened_status=$?; helper_pids=""
[ "$opened_status" -eq 0 ] || fail "the program did not open the damaged archive within 60 s: $(cat "$work/opened")"
close_and_wait "$window"
run_step SavedStateCarriesTheMarker
echo "PASS: archive applied (its loop converted into the cache) and saved with its folder, state restored, damaged archive survived"
