#!/usr/bin/env bash
# End-to-end test of the real application: a virtual display and JACK's dummy
# audio backend, the program started with a temporary home, its window found
# by its process as the only top-level window, its output ports listed by the JACK server, a
# screenshot saved, a close request sent, a clean exit and the wrapper's
# settings file expected. Then the shell tests and the widget tests that need
# a real window or the keyboard focus run under the same display. Everything
# started here is stopped on every path.
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mkdir -p "$out"
rm -f "$out/screenshot.png" "$out/app.log"
work="$(mktemp -d)"

fail() { echo "FAIL: $*"; [ -f "$out/app.log" ] && tail -n 40 "$out/app.log"; exit 1; }

source "$here/e2e_common.sh"

start_display
start_jack

# The program, with a home of its own and a media database from an earlier run.
mkdir -p "$work/home/.config/Korvani"
mediadb="$work/home/.config/Korvani/mediadb.bin"
timeout 20 /usr/bin/python3 "$here/make_mediadb.py" "$mediadb" || fail "could not write the media database"
cp "$mediadb" "$work/mediadb.expected"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$app" >"$out/app.log" 2>&1 &
app_pid=$!

window="$(timeout 90 /usr/bin/python3 "$here/x11_window.py" find "$app_pid" 60)" || fail "no window of the program appeared"
echo "window $window on $DISPLAY"
# Started: the window has its project's title.
timeout 60 /usr/bin/python3 "$here/x11_window.py" wait-title "$window" "New Project.krv" 30 \
    || fail "the title did not become \"New Project.krv\""

# With no saved device setup and a JACK server running, the program plays
# through JACK: its client's output ports are registered with the server
# (within 30 s).
program_ports_listed() {
    timeout 20 jack_lsp -s "$JACK_DEFAULT_SERVER" >"$work/ports" 2>"$work/jack_lsp.log" || fail "jack_lsp failed: $(cat "$work/jack_lsp.log")"
    [ "$(grep -c '^Korvani:out' "$work/ports")" -ge 2 ]
}
poll_until 30 program_ports_listed || fail "the JACK server lists no output ports of the program: $(tr '\n' ' ' <"$work/ports")"
echo "JACK ports: $(tr '\n' ' ' <"$work/ports")"

# The editor's window is the only top-level window: no device error, no question.
timeout 20 /usr/bin/python3 "$here/x11_window.py" toplevel >"$work/toplevel" || fail "cannot list the top-level windows"
timeout 20 /usr/bin/python3 "$here/x11_window.py" windows "$app_pid" >"$work/own" || fail "cannot list the program's windows"
[ "$(wc -l <"$work/toplevel")" -eq 1 ] && [ "$(cut -d' ' -f1 "$work/own")" = "$window" ] \
    || fail "top-level windows other than the editor's: $(tr '\n' '|' <"$work/toplevel")"

timeout 30 import -display "$DISPLAY" -window "$window" "$out/screenshot.png" || fail "screenshot failed"
colours="$(timeout 30 identify -format '%k' "$out/screenshot.png")"
[ "${colours:-0}" -gt 1 ] || fail "the screenshot holds a single colour"
echo "screenshot $out/screenshot.png with $colours colours"

close_and_wait "$window"

settings="$work/home/.config/Korvani/Korvani.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q 'name="filterState"' "$settings" || fail "the settings file holds no saved plug-in state"
grep -q 'name="audioSetup"' "$settings" || fail "the settings file holds no audio setup"
echo "settings $settings written"

# Nothing changed the media database, so the quit left it as it was.
cmp -s "$mediadb" "$work/mediadb.expected" || fail "the media database changed although nothing was analysed"
echo "media database kept byte for byte"

# A database cut inside its last record: the program starts and quits all the same.
head -c "$(( $(stat -c %s "$work/mediadb.expected") * 2 / 3 ))" "$work/mediadb.expected" >"$mediadb"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$app" >"$out/app_cut_mediadb.log" 2>&1 &
app_pid=$!
window="$(timeout 90 /usr/bin/python3 "$here/x11_window.py" find "$app_pid" 60)" || fail "no window with a cut media database"
timeout 60 /usr/bin/python3 "$here/x11_window.py" wait-title "$window" "New Project.krv" 30 \
    || fail "the title did not become \"New Project.krv\" with a cut media database"
close_and_wait "$window"
echo "started and quit with a cut media database"

# Runs the suites of a test executable that need a real window under this
# display; fails when they fail, were skipped or none ran.
run_window_suites() {
    local executable="$1" filter="$2" log="$3" what="$4"
    [ -x "$executable" ] || fail "build $(basename "$executable") first ($executable is missing)"
    timeout 300 "$executable" --gtest_filter="$filter" >"$log" 2>&1 \
        || { tail -n 40 "$log"; fail "the $what failed"; }
    grep -q '\[  SKIPPED \]' "$log" && { tail -n 20 "$log"; fail "the $what were skipped"; }
    grep -q '\[  PASSED  \] [1-9]' "$log" || fail "none of the $what ran"
}

# The shell's behaviours that need a real window, and the zet widgets' that
# need the keyboard focus or a real window (every *Window suite).
tests_dir="$(dirname "$out")/tests"
run_window_suites "$tests_dir/app_tests" 'AppShellWindow*' "$out/window_tests.log" "window tests"
run_window_suites "$tests_dir/zetgui_components_tests" '*Window.*' "$out/widget_window_tests.log" "widget window tests"
run_window_suites "$tests_dir/ui_widgets_tests" '*Window.*' "$out/older_widget_window_tests.log" "older widget window tests"
run_window_suites "$tests_dir/ui_tests" '*Window.*' "$out/ui_window_tests.log" "interface window tests"
run_window_suites "$tests_dir/ui_main_tests" '*Window.*' "$out/main_panel_window_tests.log" "main panel window tests"
echo "PASS: only the editor's window, JACK output ports, screenshot, closed with status 0, settings file kept, media database kept, cut media database survived, window tests, widget window tests, older widget window tests, interface window tests and main panel window tests passed"
