# Shared by the end-to-end scripts that drive the main window: sourced after
# e2e_common.sh, with $out, $here and fail() set; $shot_prefix names the
# screenshots ($out/<prefix>-<name>.png). Coordinates are the layout code's:
# the controller panel is 603 x 687 (1077 wide with a side panel), its grid at
# (10, 60), pads 60 wide 63 apart from (8, 74) in the grid, the toolbar at
# (10, 28), the menu bar at (5, 5), 17 high.

# Each command waits at most the seconds it is given (up to 60); the time-out
# around it only catches a helper that hangs, so it must outlast every wait.
x11() { timeout 120 /usr/bin/python3 "$here/x11_window.py" "$@"; }

panel_w=603
panel_h=687
wide_w=1077

#==============================================================================
# Pixels and places.

# Mean colour "R G B" (0-255) of a rectangle of a PNG.
mean_colour() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -scale '1x1!' -depth 8 \
        -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

# How many pixels of the rectangle X Y W H ($3-$6) differ between the
# screenshots $1 and $2 by more than 4 % of the range (exact pictures: no noise).
pixels_differ() {
    local n
    convert "$1" -crop "$5x$6+$3+$4" +repage -alpha off "$work/differ-a.png"
    convert "$2" -crop "$5x$6+$3+$4" +repage -alpha off "$work/differ-b.png"
    n="$(compare -metric AE -fuzz 4% "$work/differ-a.png" "$work/differ-b.png" null: 2>&1)"
    echo "${n%% *}"
}

# Standard deviation (0-255) of the grey levels of the rectangle X Y W H
# ($2-$5) of screenshot $1: text makes it rise above a plain fill's 0.
spread() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -depth 8 -format '%[fx:round(255*standard_deviation)]' info:
}
# The box editor's empty editor in screenshot $1: the strip of its caption
# ("THE BOX IS EMPTY", at y 180-210 of the editors at (604, 30)) holds text.
empty_strip() { to_image $(( 604 + 100 )) $(( 30 + 182 )); spread "$1" "$ix" "$iy" 264 26; }
empty_editor_shown() { [ "$(empty_strip "$1")" -ge 20 ]; }

# Sum of the channel differences of two "R G B" colours.
colour_distance() {
    local a b
    read -ra a <<<"$1"
    read -ra b <<<"$2"
    local d=0 i
    for i in 0 1 2; do
        d=$(( d + (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]) ))
    done
    echo "$d"
}

brightness() { local c; read -ra c <<<"$1"; echo $(( (c[0] + c[1] + c[2]) / 3 )); }

# The window's frame: win_x, win_y, win_w, win_h.
read_geometry() {
    local line
    line="$(x11 geometry "$window")" || fail "cannot read the window's geometry"
    read -r win_x win_y win_w win_h <<<"$line"
}

# The panel's origin inside the window (frame_x, frame_y): JUCE's own title
# bar above it and its border around it, measured once from the panel's size.
measure_frame() {
    read_geometry
    frame_x=$(( (win_w - panel_w) / 2 ))
    frame_y=$(( win_h - panel_h - frame_x ))
    [ "$frame_x" -ge 0 ] && [ "$frame_x" -le 4 ] && [ "$frame_y" -ge 0 ] && [ "$frame_y" -le 60 ] \
        || fail "the window is ${win_w} x ${win_h}: no controller panel of ${panel_w} x ${panel_h} in it"
}

# Panel coordinates to screen (sx, sy) and to the window's screenshot (ix, iy).
to_screen() { read_geometry; sx=$(( win_x + frame_x + $1 )); sy=$(( win_y + frame_y + $2 )); }
to_image() { ix=$(( frame_x + $1 )); iy=$(( frame_y + $2 )); }

# Pad p (0-63 on the page) in panel coordinates: its top-left corner (pad_x, pad_y).
pad_corner() { pad_x=$(( 10 + 8 + 63 * ($1 % 8) )); pad_y=$(( 60 + 74 + 63 * ($1 / 8) )); }

# Mean colour of the inner 40 x 40 of pad p in a screenshot of the window.
pad_colour() {
    pad_corner "$2"
    to_image $(( pad_x + 10 )) $(( pad_y + 10 ))
    mean_colour "$1" "$ix" "$iy" 40 40
}

# A real click at screen coordinates. The server has moved the pointer when
# the move returns, and the program gets the motion before the press.
click_screen() { xdotool mousemove --sync "$1" "$2" click 1; }
click_panel() { to_screen "$1" "$2"; click_screen "$sx" "$sy"; }
# The pointer to the screen's corner, off every window: no hover highlight in
# what a screenshot samples next.
pointer_away() { xdotool mousemove --sync 1279 799; }
# Returns once the program has handled every event sent to it so far.
program_sync() { x11 sync "$window" 60 || fail "the program did not take the focus back within 60 s"; }

shot() { timeout 30 import -display "$DISPLAY" -window "$window" "$out/$shot_prefix-$1.png" || fail "screenshot $1 failed"; }
shot_screen() { timeout 30 import -display "$DISPLAY" -window root "$out/$shot_prefix-$1.png" || fail "screenshot $1 failed"; }

# Takes screenshots named $1 until `$2` (a command reading $out/$shot_prefix-$1.png)
# succeeds, for at most $3 seconds; returns 1 when it never did.
shot_until() { poll_until "$3" shot_and_check "$1" "$2"; }
shot_and_check() { shot "$1"; eval "$2"; }

# The grid is painted in screenshot $1: each corner pad and pad 9 stand out
# from the gap right of them.
grid_painted() {
    local p gap
    for p in 0 7 9 56 63; do
        pad_corner "$p"
        to_image $(( pad_x + 61 )) $(( pad_y + 20 ))
        gap="$(mean_colour "$1" "$ix" "$iy" 1 20)"
        [ "$(colour_distance "$(pad_colour "$1" "$p")" "$gap")" -ge 24 ] || return 1
    done
}
# Screenshot $1 once the program has painted its grid.
shot_painted() { shot_until "$1" "grid_painted \"\$out/\$shot_prefix-$1.png\"" 30 || fail "the grid's pads are not painted (see $shot_prefix-$1.png)"; }

# The window's width becomes $1 (the panel's width) within 20 s.
width_becomes() { poll_until 20 width_is $(( $1 + 2 * frame_x )); }
width_is() { read_geometry; [ "$win_w" -eq "$1" ]; }

#==============================================================================
# The program and its sound.

# Starts the program in a fresh home under $work, its output in $1 (app_pid),
# finds its window ($window), waits for its first title and measures its frame.
# With "left" as $2 the window moves to the screen's left edge first: centred
# for the narrow panel, the wide one would run off Xvfb's 1280 px screen.
# program_args are passed to the program; program_title is the title awaited.
program_args=()
program_title="New Project.krv"
start_program() {
    [ -n "$records" ] && [ -z "${rec_pid:-}" ] && start_recorder
    mkdir -p "$work/home/.config"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$app" "${program_args[@]}" >"$1" 2>&1 &
    app_pid=$!
    window="$(x11 find "$app_pid" 60)" || fail "no window of the program appeared"
    x11 wait-title "$window" "$program_title" 60 || fail "the title did not become \"$program_title\""
    [ "${2:-}" = left ] && xdotool windowmove --sync "$window" 0 0
    measure_frame
}

# The program's sound, heard by korvani_e2e_recorder ($KORVANI_E2E_RECORDER;
# rec_pid, its log $work/rec.log): one JACK client for the whole script,
# started before the program when the script lists "recorder" among its tools,
# which connects itself to the program's first two outputs once they appear.
# Each recording is a take of it in $work/rec.wav. No client comes or goes
# while the program plays: opening, connecting and closing one for every
# recording is where a starved JACK server (jackd 1.9.21) lost a client's
# wake-up for good.
records=""
start_recorder() {
    rm -f "$work/rec.log"
    "$KORVANI_E2E_RECORDER" "$JACK_DEFAULT_SERVER" "$work/rec.wav" "$work/rec.log" 2>>"$work/rec.log" &
    rec_pid=$!
}
# Line $1 of the recorder's log, or the recorder ended saying why.
recorder_said() { grep -qx "$1" "$work/rec.log" 2>/dev/null || process_gone "$rec_pid"; }
takes=0
# The processor time of every thread of processes "$@", with the time it was read.
thread_times() {
    local p t
    echo "at $(date +%s.%N)"
    for p in "$@"; do
        for t in /proc/"$p"/task/*; do
            [ -r "$t/stat" ] && echo "$p $(basename "$t") $(cat "$t/comm" 2>/dev/null) $(cat "$t/wchan" 2>/dev/null) $(awk '{ print $14 + $15 }' "$t/stat" 2>/dev/null)"
        done
    done
}
# When the JACK server stops answering, keeps what tells a stuck client from
# a stuck server: every thread's stack of the program, the server and the
# recorder, and the processor time of each of their threads before and after
# those stacks were taken (a thread whose time stands still is waiting; the
# server's driver thread runs every cycle while it works), and the server's
# log. Says where in kept.
keep_jack_state() {
    local p pids=("$jack_pid" "$app_pid") state="$out/$shot_prefix-jack-state.txt"
    [ -n "${rec_pid:-}" ] && ! process_gone "$rec_pid" && pids+=("$rec_pid")
    {
        echo "# processor time (clock ticks) per thread: pid tid name wait-channel ticks"
        thread_times "${pids[@]}"
        for p in "${pids[@]}"; do
            echo "# threads of $(cat /proc/"$p"/comm 2>/dev/null) ($p)"
            timeout 60 gdb -p "$p" -batch -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)'
        done
        echo "# processor time per thread again"
        thread_times "${pids[@]}"
    } >"$state" 2>&1
    cp "$work/jack.log" "$out/$shot_prefix-jack.log" 2>/dev/null
    kept="the threads of the program, the server and the recorder: $(basename "$state"); the server's log: $shot_prefix-jack.log"
}
# Starts a take: the recording in $work/rec.wav holds what the program plays
# from now on, whenever its sound comes (finish_recording waits for it). A
# server starved of processor time may take a while to connect the recorder:
# 60 s only catches a hang, and then the threads say who waits.
start_recording() {
    [ -n "$rec_pid" ] || fail "the script starts no recorder: list \"recorder\" among its tools"
    if ! poll_until 60 recorder_said connected || process_gone "$rec_pid"; then
        keep_jack_state
        fail "the recorder did not connect to the program's outputs within 60 s: $(tr '\n' ' ' <"$work/rec.log"); the JACK log ends: $(tail -n 5 "$work/jack.log" | tr '\n' ' '); $kept"
    fi
    jack_log_mark="$(wc -l <"$work/jack.log")"
    takes=$(( takes + 1 ))
    kill -USR1 "$rec_pid"
    poll_until 30 recorder_said "take $takes started at frame [0-9]*" && ! process_gone "$rec_pid" \
        || fail "the recorder did not start take $takes: $(tr '\n' ' ' <"$work/rec.log")"
    # A sound is judged with the quiet before it (recording.py keeps 0.1 s,
    # the onset finders look 60 ms back): the take holds 0.2 s before the
    # script does anything that sounds.
    poll_until 30 take_holds 0.2 || fail "take $takes holds less than 0.2 s after 30 s: $(tr '\n' ' ' <"$work/rec.log")"
}
# The take in $work/rec.wav holds $1 seconds (16-bit stereo at 48 kHz after a 44-byte header).
take_holds() { [ "$(stat -c %s "$work/rec.wav" 2>/dev/null || echo 0)" -ge "$(awk -v s="$1" 'BEGIN { printf "%d", 44 + s * 48000 * 4 }')" ]; }

# Waits (60 s) until the recording holds a sample of at least -40 dBFS and $2
# seconds after it, ends the take and leaves that sound, from 0.1 s before
# it, in $work/rec.wav and a copy in $1. One with gaps (the recorder's overruns)
# measures nothing.
finish_recording() {
    local heard status=0
    heard="$(timeout 90 /usr/bin/python3 "$here/recording.py" "$work/rec.wav" 0.01 "$2" 60 "$work/heard.wav")" || status=1
    stop_recorder
    if [ "$status" -ne 0 ]; then
        cp "$work/rec.wav" "$1"
        fail "no sound of at least -40 dBFS and $2 s after it within 60 s: ${heard:-the reader failed} (see $(basename "$1"))"
    fi
    mv "$work/heard.wav" "$work/rec.wav"
    cp "$work/rec.wav" "$1"
    grep -q "^take $takes: .*overruns" "$work/rec.log" && fail "the recording has gaps: $(tr '\n' ' ' <"$work/rec.log")"
    return 0
}

# Ends the take: $work/rec.wav holds it whole, its header filled in. The
# recorder's own thread does that without asking the server anything.
stop_recorder() {
    kill -USR2 "$rec_pid"
    poll_until 30 recorder_said "take $takes ended, [0-9]* frames" && ! process_gone "$rec_pid" \
        || fail "the recorder did not end take $takes: $(tr '\n' ' ' <"$work/rec.log")"
}

# The cycles client $1 missed since start_recording, as the JACK server logged
# them: a starved recorder loses that cycle's frames (what it heard comes
# earlier), a starved program plays that cycle late.
missed_cycles() {
    tail -n +"$(( jack_log_mark + 1 ))" "$work/jack.log" | grep -c "client = $1 was not finished" || true
}

# A real pointer drag inside the program from screen point ($1, $2) to ($3, $4)
# in 40 small steps; the program has handled every move before the button
# comes up.
drag_screen() {
    local i steps=40
    xdotool mousemove --sync "$1" "$2" mousedown 1
    for i in $(seq 1 "$steps"); do
        xdotool mousemove --sync $(( $1 + ($3 - $1) * i / steps )) $(( $2 + ($4 - $2) * i / steps ))
    done
    program_sync
    xdotool mouseup 1
    # The drop handled before anything looks at what it made.
    program_sync
    pointer_away
}

# Starts korvani_e2e_drop_source ($drop_source) in the screen's corner offering
# the files $@ (drop_pid, drop_window; its output in $work/drop.out).
start_drop_source() {
    "$drop_source" --at 1100 700 "$@" >"$work/drop.out" 2>&1 &
    drop_pid=$!
    helper_pids="$drop_pid"
    drop_window="$(x11 find "$drop_pid" 60)" || fail "the drag source's window did not appear within 60 s: $(cat "$work/drop.out")"
}
# The drag source ends (30 s) saying the drag finished.
finish_drop_source() {
    local status
    poll_until 30 process_gone "$drop_pid" || fail "the drag source did not finish: $(tr '\n' ' ' <"$work/drop.out")"
    wait "$drop_pid"; status=$?; helper_pids=""
    grep -q '^drag finished$' "$work/drop.out" && [ "$status" -eq 0 ] \
        || fail "the drag did not finish (status $status): $(tr '\n' ' ' <"$work/drop.out")"
}

# Drags what korvani_e2e_drop_source ($drop_window, in the screen's corner)
# offers onto pad $1 and lets go. JUCE's source sends the next position only
# once the target has answered the last one, so a move made while an answer
# is on its way never reaches the target. A small move inside the pad, then
# the source has handled it (and sent it, unless an answer was due), the
# program has answered every position sent and the source has the answer:
# after the first round none is due, so the second round's position inside
# the pad reaches the program.
drop_onto_pad() {
    local step dx
    pad_corner "$1"
    to_screen $(( pad_x + 30 )) $(( pad_y + 30 ))
    xdotool mousemove --sync 1180 740 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $(( 1180 + (sx - 1180) * step / 8 )) $(( 740 + (sy - 740) * step / 8 ))
    done
    for dx in 2 -2; do
        xdotool mousemove --sync $(( sx + dx )) "$sy"
        x11 sync "$drop_window" 60 || fail "the drag source did not take the focus back"
        x11 sync "$window" 60 || fail "the program did not take the focus back during the drag"
        x11 sync "$drop_window" 60 || fail "the drag source did not take the focus back"
    done
    xdotool mouseup 1
}

#==============================================================================
# Menus.
# A click at panel point ($1, $2) that opens a menu or a drop-down's list:
# menu_id, menu_x, menu_y, menu_w, menu_h. A menu needs the program to hold
# the keyboard focus and closes at once without it; a click may also come
# before the window is ready for it: one more click when nothing opened
# within 30 s (a menu opens within a second on two busy cores).
popup_at() {
    local line="" attempt
    for attempt in 1 2 3; do
        timeout 20 xdotool windowfocus --sync "$window"
        click_panel "$1" "$2"
        line="$(x11 popup "$app_pid" 30)" && break
    done
    [ -n "$line" ] || { shot_screen "no-popup"; fail "no menu opened at ($1, $2) of the panel after $attempt clicks (see $shot_prefix-no-popup.png)"; }
    read -r menu_id menu_x menu_y menu_w menu_h <<<"$line"
}
# Menu-bar items are as wide as their text (13 px font) plus 17: a point 10 px
# into "File", then into "Edit" and "View" whatever the font's widths.
menu_at() { popup_at "$1" 13; }
# A click on the open menu's item at screen point ($1, $2); the menu closes.
# A menu takes no click in its first quarter of a second: one more click on the
# same item while the menu stays open.
menu_choose() {
    local attempt
    for attempt in 1 2 3; do
        # A pixel apart each time: a move to where the pointer already is
        # sends no motion, which `mousemove --sync` waits for in vain.
        click_screen "$1" $(( $2 + attempt % 2 ))
        x11 gone "$menu_id" 30 && return 0
    done
    shot_screen "menu-open"
    fail "the menu stayed open after $attempt clicks at ($1, $2) (see $shot_prefix-menu-open.png)"
}
# The items are 18 high inside a 2 px border; separators 10 high.
menu_items_height() { echo $(( 4 + 18 * $1 + 10 * $2 )); }


# File, "Exit": the program quits with status 0 within 30 s.
quit_by_exit() {
    menu_at 10
    [ "$menu_h" -eq "$(menu_items_height 8 2)" ] || fail "the menu at \"File\" is $menu_h high, not the File menu's $(menu_items_height 8 2)"
    menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + menu_h - 2 - 9 ))
    local status
    poll_until 30 process_gone "$app_pid" || fail "the program did not quit within 30 s of \"Exit\""
    wait "$app_pid"; status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the program exited with status $status"
    # This run's: another run may have the program running meanwhile.
    local left
    left="$(reaper list "KORVANI_E2E_SCRIPT=$KORVANI_E2E_SCRIPT")"
    awk -v app="$app" '$2 == app { found = 1 } END { exit !found }' <<<"$left" \
        && fail "a process of the program is still running: $left"
    return 0
}

#==============================================================================
# Openings confirmed by what they paint.

# Menu $1 ("File", "Edit", "View" or "Help"), its item $2 (0 the first,
# separators not counted) chosen with the keyboard: the menu is known by its
# height, Down moves to the next item that can be chosen and Return chooses
# it. (A click in a menu's first quarter of a second is not taken, and there
# is nothing to see when that has passed.) The pointer then leaves.
menu_pick() {
    local x items separators
    case "$1" in
        File) x=10 items=8 separators=2 ;;
        Edit) x=52 items=4 separators=1 ;;
        View) x=100 items=8 separators=3 ;;
        Help) x=145 items=5 separators=1 ;;
        *) fail "no menu \"$1\" in the bar" ;;
    esac
    menu_at "$x"
    [ "$menu_h" -eq "$(menu_items_height "$items" "$separators")" ] \
        || fail "the menu at \"$1\" is $menu_h high, not the $1 menu's $(menu_items_height "$items" "$separators")"
    local keys=() i
    for i in $(seq 0 "$2"); do keys+=(Down); done
    timeout 20 xdotool key --clearmodifiers "${keys[@]}" Return
    x11 gone "$menu_id" 30 || { shot_screen menu-open; fail "the $1 menu stayed open after ${#keys[@]} Down and Return (see $shot_prefix-menu-open.png)"; }
    pointer_away
}

# Takes screenshots named $1 until `$2` succeeds and the rectangle X Y W H
# ($3-$6, panel coordinates) looks the same in two of them in a row (at most
# 1 % of its pixels apart): what opened is painted and has stopped moving. At
# most $7 seconds; returns 1 when that never came.
shot_settled() {
    rm -f "$work/settled-previous.png"
    poll_until "$7" shot_settled_once "$@"
}
shot_settled_once() {
    local check="$2" x="$3" y="$4" w="$5" h="$6"
    local png="$out/$shot_prefix-$1.png" previous="$work/settled-previous.png" moved
    shot "$1"
    if ! eval "$check"; then
        rm -f "$previous"
        return 1
    fi
    if [ -f "$previous" ]; then
        to_image "$x" "$y"
        moved="$(pixels_differ "$png" "$previous" "$ix" "$iy" "$w" "$h")"
        [[ "$moved" =~ ^[0-9]+$ ]] && [ "$moved" -le $(( w * h / 100 )) ] && return 0
    fi
    cp "$png" "$previous"
    return 1
}

# Prints the id of a mapped top-level window of the program other than its
# main window (a dialog in a window of its own) once there is one, within $1
# seconds; returns 1 when none came.
new_window() { poll_until "$1" other_window; }
other_window() {
    local id
    id="$(x11 windows "$app_pid" | awk -v main="$window" '$1 != main { print $1; exit }')"
    [ -n "$id" ] && echo "$id"
}

# Screenshots of window $1 into $out/$shot_prefix-$2.png until it is painted
# (the spread of its grey levels at least $3) and looks the same twice in a
# row (1 % of its pixels), for at most $4 seconds; returns 1 when that never came.
window_shot_settled() {
    rm -f "$work/window-previous.png"
    poll_until "$4" window_shot_settled_once "$@"
}
window_shot_settled_once() {
    local id="$1" png="$out/$shot_prefix-$2.png" minimum="$3"
    local previous="$work/window-previous.png" size_w size_h moved
    timeout 30 import -display "$DISPLAY" -window "$id" "$png" || fail "screenshot $2 of window $id failed"
    read -r size_w size_h <<<"$(identify -format '%w %h' "$png")"
    [ "$(spread "$png" 0 0 "$size_w" "$size_h")" -ge "$minimum" ] || return 1
    if [ -f "$previous" ] && [ "$(identify -format '%w %h' "$previous")" = "$size_w $size_h" ]; then
        moved="$(pixels_differ "$png" "$previous" 0 0 "$size_w" "$size_h")"
        [[ "$moved" =~ ^[0-9]+$ ]] && [ "$moved" -le $(( size_w * size_h / 100 )) ] && return 0
    fi
    cp "$png" "$previous"
    return 1
}

#==============================================================================
# Windows of the program other than the main one: the file choosers.
# Waits (at most $2 s) for the program's top-level window titled $1 and sets
# found_id, found_x, found_y and found_h.
wait_window_titled() { poll_until "$2" window_titled "$1"; }
window_titled() {
    local line
    line="$(x11 windows "$app_pid" | awk -v t="$1" '{ id = $1; x = $2; y = $3; w = $4; h = $5
                                                   $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, "")
                                                   if ($0 == t) { print id, x, y, w, h; exit } }')"
    [ -n "$line" ] && read -r found_id found_x found_y _ found_h <<<"$line"
}
# In JUCE's file chooser titled $1 (no desktop dialog tool here), types the
# path $2 into its file name box and presses Return twice: the first moves the
# chooser to the path's folder, the second chooses the file. Screenshot $3.
choose_path() {
    wait_window_titled "$1" 30 || { shot_screen "$3"; fail "no \"$1\" chooser came up (see $shot_prefix-$3.png)"; }
    local chooser="$found_id"
    # The file name box: 22 high along the bottom of the browser, above the
    # 46 px of the buttons, 50 px in from the left; the window's border is 1 px.
    click_screen $(( found_x + 200 )) $(( found_y + found_h - 62 ))
    timeout 20 xdotool windowfocus --sync "$chooser"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$2"
    shot_screen "$3"
    xdotool key Return
    xdotool key Return
    x11 gone "$chooser" 30 || { shot_screen "$3-stuck"; fail "the \"$1\" chooser did not take \"$2\" (see $shot_prefix-$3-stuck.png)"; }
    pointer_away
}

#==============================================================================
# The host's overlays (alerts, dialogs, the spinner) cover the whole panel,
# wide or narrow: host_w. The alert box, 297 x 153, sits in its middle.
host_width() { read_geometry; host_w=$(( win_w - 2 * frame_x )); }
alert_box() { host_width; alert_x=$(( (2 * host_w - 595) / 4 )); alert_y=$(( (2 * panel_h - 306) / 4 )); }
# The panel's background left of the toolbar: dimmed under an overlay.
outside() { to_image 2 30; mean_colour "$1" "$ix" "$iy" 6 20; }
near() { [ "$(colour_distance "$1" "$2")" -le "${3:-9}" ]; }
dark_window="64 65 68"   # 0xff404144

# The text the clipboard holds (CLIPBOARD as UTF-8), read like any client.
clipboard() { timeout 20 /usr/bin/python3 "$here/clipboard.py"; }

#==============================================================================
# The arranger beside the grid (the wide panel).
# Cell of column $1 (0: the bar numbers, 1 the first loop lane), row $2 (bar
# $2 + 1 when not scrolled): its top-left corner (cell_x, cell_y).
lanes_x=604
lanes_y=110
cell() { cell_x=$(( lanes_x + 8 + 33 * $1 )); cell_y=$(( lanes_y + 1 + 33 * $2 )); }
# Mean colour of the inner 20 x 20 of that cell in screenshot $1 (cell $2 $3).
cell_colour() { cell "$2" "$3"; to_image $(( cell_x + 5 )) $(( cell_y + 5 )); mean_colour "$1" "$ix" "$iy" 20 20; }
# Band $4 (0-2: 20 x 4, 8 px apart) of that 20 x 20: a play line of 1 or 2 px
# crosses one band at most.
band_colour() { cell "$2" "$3"; to_image $(( cell_x + 5 )) $(( cell_y + 5 + 8 * $4 )); mean_colour "$1" "$ix" "$iy" 20 4; }

# A real pointer drag of pad $1 onto the cell of column $2, row $3, in small
# steps: the grid draws the dragged clip with the pointer at its top-left
# corner and drops it into the cell under the clip's centre. The program has
# handled every move before the button comes up.
drag_pad_to_cell() {
    local from_x from_y
    pad_corner "$1"
    to_screen $(( pad_x + 30 )) $(( pad_y + 30 )); from_x="$sx"; from_y="$sy"
    cell "$2" "$3"
    to_screen $(( cell_x + 2 )) $(( cell_y + 2 ))
    drag_screen "$from_x" "$from_y" "$sx" "$sy"
}

# The arranger's song ("Beat Song.krv": box 1 a loop of beats), written by
# app_tests ($app_tests) into $1; its log is $out/$2.
write_arranger_song() {
    KORVANI_E2E_ARRANGER_ARCHIVE="$1" timeout 120 "$app_tests" \
        --gtest_filter='ArrangerEndToEnd.*' >"$out/$2" 2>&1 \
        || fail "writing the archive failed (see $2)"
    grep -q '\[  PASSED  \] 1 test' "$out/$2" || fail "the archive step did not run"
    [ -f "$1" ] || fail "no archive was written"
}
