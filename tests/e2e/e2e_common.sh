# Shared by the end-to-end scripts: sourced after they set $out, $work and
# $here and define fail(). Starts a virtual display and JACK's dummy backend,
# closes the program's window, and stops everything started here on every path.
# Scripts add the ids of helpers they start (a drag source, a listener) to
# $helper_pids; those go first, then the recorder (rec_pid).
xvfb_pid=""; jack_pid=""; app_pid=""; rec_pid=""; helper_pids=""; watchdog_pid=""

# Everything this script starts carries two marks in its environment: the
# test run's (the build tree CTest names and the ctest process running the
# tests), which the run's last test looks for, and this script's own, by which
# the cleanup finds what it started even where that left the script's process
# tree or group (`timeout` makes a group of its own).
export KORVANI_TEST_RUN="${KORVANI_TEST_RUN:-$PWD}@$PPID"
KORVANI_E2E_SCRIPT="$(basename "$0"):$$:$(date +%s%N)"
export KORVANI_E2E_SCRIPT
reaper() { /usr/bin/python3 "$here/reaper.py" "$@"; }

source "$here/poll.sh"

# Every command, timed, into OUT/<script>.trace: what a run killed by ctest's
# time-out was waiting for.
exec {BASH_XTRACEFD}>"$out/$(basename "$0" .sh).trace"
PS4='+ ${EPOCHREALTIME} ${BASH_SOURCE[0]##*/}:${LINENO}: '
set -x

stop() {
    local pid
    # shellcheck disable=SC2086 # a list of ids
    for pid in $helper_pids "$rec_pid" "$app_pid" "$jack_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    # shellcheck disable=SC2086
    for pid in $helper_pids "$rec_pid" "$app_pid" "$jack_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then
            # 30 s for jackd, a minute for the others (the recorder's close
            # waits on the dying server: 5 s on two busy cores); only one
            # that hangs is killed, and a JACK server killed leaves a row of
            # JACK's table of servers behind (start_jack).
            poll_until "$([ "$pid" = "$jack_pid" ] && echo 30 || echo 60)" process_gone "$pid"
            kill -9 "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    # The watchdog has nothing left to do; then whatever else carries the mark.
    # It is no child of this script: gone once whoever adopted it has reaped
    # it, which took up to 1.6 s in the sanitizer tree on two busy cores.
    if [ -n "$watchdog_pid" ]; then
        kill "$watchdog_pid" 2>/dev/null
        poll_until 60 process_gone "$watchdog_pid"
    fi
    reaper sweep "KORVANI_E2E_SCRIPT=$KORVANI_E2E_SCRIPT"
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP
# A kill this script cannot trap (ctest's time-out kills the test's process
# tree with SIGKILL) leaves the sweep to a watchdog outside the tree.
watchdog_pid="$(reaper watch "$$" "KORVANI_E2E_SCRIPT=$KORVANI_E2E_SCRIPT")" || fail "could not start the watchdog"

# Sends the window a close request and expects the program to end with status 0.
# A quit still running after 30 s has every thread's stack saved (and printed)
# before the wait goes on to 120 s: a machine starved of processor time may be
# slow, a deadlock shows where each thread waits.
close_and_wait() {
    timeout 20 /usr/bin/python3 "$here/x11_window.py" close "$1" || fail "could not send the close request"
    local status app_pid_was
    if ! poll_until 30 process_gone "$app_pid"; then
        echo "the program is still quitting after 30 s; its threads:"
        timeout 60 gdb -p "$app_pid" -batch -ex "thread apply all bt" >"$out/hang.txt" 2>&1
        grep -E '^(Thread|#)' "$out/hang.txt" | head -n 150
        poll_until 90 process_gone "$app_pid" || fail "the program did not quit within 120 s of the close request"
    fi
    wait "$app_pid"; status=$?
    app_pid_was="$app_pid"; app_pid=""
    [ "$status" -eq 0 ] || fail "the program exited with status $status (process $app_pid_was)"
}

# Virtual display on the first free number; exports DISPLAY.
start_display() {
    # Xvfb takes the first number whose sockets it can make; servers started
    # at the same moment by other runs can take the number between its tries,
    # and it then ends: a few starts, each given 60 s (its keymap compiler is
    # slow on a busy machine), only a hang or repeated failure ends the run.
    # The number comes through a pipe: reading it waits for Xvfb to write it
    # or to end, with 60 s for a hang.
    local try number=""
    for try in 1 2 3 4 5; do
        rm -f "$work/displayfd"
        mkfifo "$work/displayfd"
        Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        read -r -t 60 number <"$work/displayfd"
        [ -n "$number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null && fail "Xvfb did not start within 60 s: $(cat "$work/xvfb.log")"
        wait "$xvfb_pid"; xvfb_pid=""
        echo "Xvfb ended at its start (try $try): $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
        cat "$work/xvfb.log" >>"$work/xvfb-tries.log"
    done
    [ -n "$number" ] || fail "Xvfb did not start in 5 tries: $(cat "$work/xvfb-tries.log")"
    export DISPLAY=":$number"
    timeout 20 /usr/bin/python3 "$here/x11_window.py" prepare || fail "cannot reach the virtual display"
}

# A real audio device for a machine without a sound card: a JACK server
# (JACK_DEFAULT_SERVER). JACK keeps a system-wide table of 8 servers, and a
# server that was killed (SIGKILL) leaves its row behind for good, unless a
# later server takes the same name: the names come from a pool of 8 shared by
# every run, the first one no live server answers to. (Under private_shm.sh
# the table is the run's own and goes with it.) They are short: jack_lsp
# aborts in malloc with some longer names (24 characters did, 27 did not).
# The server's cycle: 1024 frames (21 ms at 48 kHz). A starved machine
# delays a thread by a few milliseconds at a time, which a 256-frame cycle
# turns into a row of missed cycles, and every cycle is a hand-over between
# the server and its clients where jackd can lose a wake-up.
jack_period=1024
jack_answers_or_ended() { process_gone "$jack_pid" || timeout 10 jack_lsp -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1; }
start_jack() {
    export JACK_NO_AUDIO_RESERVATION=1
    # A client asking a server that is not up yet must not start one of its own.
    export JACK_NO_START_SERVER=1
    local slot
    for slot in 0 1 2 3 4 5 6 7; do
        export JACK_DEFAULT_SERVER="kv-e2e-$slot"
        timeout 10 jack_lsp -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 && continue
        jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p "$jack_period" >"$work/jack.log" 2>&1 &
        jack_pid=$!
        # The server is up once it answers a client; 30 s only catches a hang.
        # One that ended at once lost the name to another run: the next name.
        if poll_until 30 jack_answers_or_ended; then
            kill -0 "$jack_pid" 2>/dev/null && return 0
        fi
        kill -0 "$jack_pid" 2>/dev/null && fail "jackd did not answer within 30 s: $(cat "$work/jack.log")"
        wait "$jack_pid"; jack_pid=""
        cat "$work/jack.log" >>"$work/jack-tries.log"
    done
    fail "no JACK server could start under any of the 8 names: $(cat "$work/jack-tries.log" 2>/dev/null)"
}
