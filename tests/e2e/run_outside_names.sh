#!/usr/bin/env bash
# End-to-end test of names that are not strict UTF-8, on the main-window
# harness (Xvfb, JACK's dummy backend, xdotool), in a fresh home whose
# documents folder holds a project archive (written by the program's own
# writer through app_tests) under three such names, a lone 0x80 (Windows-1252's
# euro sign), an over-long form (e0 8c 8c sixteen times) and a surrogate
# (ed a0 80), and under a Latin-1 "Caf\xe0.krv" beside its UTF-8 twin
# "Caf\xc3\xa0.krv":
#   1. the program is started with the first two on its command line: once
#      its window is up "File Loading Error" says neither was opened and why,
#      naming both as they can be shown (each byte that is not strict UTF-8 as
#      U+FFFD; the message copied from the alert), "Close" dismisses it and
#      the window shows a new project ("New Project.krv", pad 1 as empty as
#      pad 3): the archives are not opened;
#   2. File, "Open Project": the "Open file" chooser opens in the documents
#      folder and lists all five, the twins apart; each row, clicked, puts its
#      name into the file name box and lights "Open" (the row names a file
#      that is there); the Latin-1 row, chosen with "Open", is refused with
#      "File Loading Error" (its message copied from the alert), "Close"
#      dismisses it and the new project is still there, not its twin;
#   3. "Open Project" again, the folder of a lone 0x80's "\x80 Set.krv" and
#      its twin "\xed\xb2\x80 Set.krv" (the bytes JUCE 7.0.5 wrote back for
#      the lone byte) typed into the file name box: it lists the two; each row,
#      clicked, lights "Open"; its name copied from the box (ctrl+a, ctrl+c)
#      and pasted back over itself (ctrl+v) still lights "Open" and, copied
#      again, is the row's bytes; the lone byte's pasted name,
#      chosen with "Open", is refused as in step 2 and the twin is never read
#      (file_opened.py). Both names are refused, neither being strict UTF-8:
#      which file the box names is told by its bytes, read from the X11
#      clipboard as any client reads them (clipboard.py --hex);
#   4. with DROP_SOURCE (korvani_e2e_drop_source): a file named "a\xae\xafb.wav"
#      (Windows-1252's "(R)" and macron) dragged onto pad 1 over X drag and
#      drop: the program takes the drag, "Files Skipped" says "1 file with an
#      unreadable name was skipped." (copied from the alert), "Close"
#      dismisses it, the program is still there with pad 1 empty;
#   5. with DROP_SOURCE: a folder named "Caf\xe9 Drums" (Latin-1) holding two
#      audio files (one a folder down) and a text file, dragged onto pad 1:
#      "Files Skipped" says "1 folder with an unreadable name was skipped (2
#      audio files in it).", "Close" dismisses it, pad 1 is still empty;
#   6. File, "Exit": status 0.
# JUCE reads each byte that is not part of strict UTF-8 as a character of its
# own that no strict name holds (cmake/juce/juce-utf8.patch), so the twins are
# two rows and the chooser hands back the file a row names. The drag source's
# window decodes JUCE's GIF cursor, where UndefinedBehaviorSanitizer stops it:
# the sanitizer tree runs the script without DROP_SOURCE, and steps 4 and 5 run
# in the grid's drop tests there. Screenshots land in OUT (outside-names-*).
#
#   run_outside_names.sh PROGRAM APP_TESTS [DROP_SOURCE] OUT
set -u
app="$1"
app_tests="$2"
drop_source=""
[ $# -ge 4 ] && { drop_source="$3"; shift; }
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" outside-names xdotool jack_lsp convert compare identify import
[ -x "$app_tests" ] || fail "build the app_tests target first ($app_tests is missing)"
[ -z "$drop_source" ] || [ -x "$drop_source" ] || fail "build korvani_e2e_drop_source first ($drop_source is missing)"

#==============================================================================
start_display
start_jack

# The documents folder of the fresh home, where a new project's "Open" starts.
docs="$work/home/Documents"
mkdir -p "$docs" "$work/projects"
write_arranger_song "$work/projects/Beat Song.krv" outside-names-archive.log
lone=$'\x80 Loop 120bpm take two.krv'
overlong="$(printf '\xe0\x8c\x8c%.0s' $(seq 16)).krv"
surrogate=$'\xed\xa0\x80 Loop.krv'
latin1=$'Caf\xe0.krv'
twin=$'Caf\xc3\xa0.krv'
for name in "$lone" "$overlong" "$surrogate" "$latin1" "$twin"; do
    cp "$work/projects/Beat Song.krv" "$docs/$name" || fail "could not copy the archive under a name of bytes"
done

# An alert's message, selected and copied from its read-only text box into
# $message until it reads $1 (the spinner of an open may still cover the
# window at first: the click and copy are tried again, a pixel apart each
# time, as a move to where the pointer already is sends no motion for
# `mousemove --sync` to wait for). Fails, saying $2, if the program ends.
alert_reads() {
    local expected="$1" copies=0
    alert_box
    message=""
    copied_message() {
        copies=$(( copies + 1 ))
        process_gone "$app_pid" && return 0
        timeout 20 xdotool windowfocus --sync "$window"
        click_panel $(( alert_x + 148 + copies % 2 )) $(( alert_y + 60 ))
        xdotool key --clearmodifiers ctrl+a ctrl+c
        message="$(clipboard)" && [ "$message" = "$expected" ]
    }
    poll_until "$hang_limit" copied_message
    process_gone "$app_pid" && fail "the program ended $2"
    return 0
}

# "Close" on the alert (centred 8.5 px above its bottom), screenshot
# STEP-dismissed; the window is still the new project's, pad 1 empty, after WHAT.
closed_to_new_project() {
    local dismissed_png="$out/outside-names-$1-dismissed.png"
    click_panel $(( alert_x + 148 )) $(( alert_y + 132 ))
    pointer_away
    dismissed() { near "$(outside "$dismissed_png")" "$(outside "$start_png")" 6; }
    shot_until "$1-dismissed" dismissed "$hang_limit" || fail "\"Close\" did not dismiss the alert (see outside-names-$1-dismissed.png)"
    title="$(x11 title "$window")"
    [ "$title" = "New Project.krv" ] || fail "the title became \"$title\" after $2"
    near "$(pad_colour "$dismissed_png" 0)" "$empty_pad" 6 \
        || fail "pad 1 is $(pad_colour "$dismissed_png" 0) after $2 (see outside-names-$1-dismissed.png)"
}

#==============================================================================
# 1. Two of them on the command line. The program reads its command line
#    before its message loop runs, and tells what it refused once its window
#    is up: the alert, then the new project behind it.
program_args=("$docs/$lone" "$docs/$overlong")
start_program "$out/outside-names.log" left
program_sync
# Each path as the alert shows it: every byte that begins no strict UTF-8
# sequence as U+FFFD, as Python's "replace" reads them.
shown_path() { PYTHONIOENCODING=utf-8 /usr/bin/python3 -c 'import sys; print(sys.argv[1].encode("utf-8", "surrogateescape").decode("utf-8", "replace"))' "$1"; }
expected="These projects were not opened:

\"$(shown_path "$docs/$lone")\"
\"$(shown_path "$docs/$overlong")\"

Their paths have unreadable names, which the program would show and save as other names."
alert_reads "$expected" "with archives of such names on the command line"
shot 1-refused
refused_png="$out/outside-names-1-refused.png"
[ "$message" = "$expected" ] || fail "the alert at the start reads \"$message\", not \"$expected\" (see outside-names-1-refused.png)"
click_panel $(( alert_x + 148 )) $(( alert_y + 132 ))
pointer_away
start_png="$out/outside-names-1-start.png"
undimmed() { grid_painted "$start_png" && ! near "$(outside "$start_png")" "$(outside "$refused_png")" 6; }
shot_until 1-start undimmed "$hang_limit" || fail "\"Close\" did not dismiss the start's alert (see outside-names-1-start.png)"
title="$(x11 title "$window")"
[ "$title" = "New Project.krv" ] || fail "the title is \"$title\", not \"New Project.krv\", with archives of such names on the command line"
empty_pad="$(pad_colour "$start_png" 2)"
near "$(pad_colour "$start_png" 0)" "$empty_pad" 6 \
    || fail "pad 1 is $(pad_colour "$start_png" 0), not empty ($empty_pad): the archive's loop was loaded (see outside-names-1-start.png)"
echo "1. started with two such archives on the command line: told \"File Loading Error\" (see outside-names-1-refused.png); closed, \"$title\", pad 1 empty ($empty_pad)"

#==============================================================================
# 2. File, "Open Project" (the third item): nothing changed, so its chooser
#    comes at once. Its rows are 22 high, the first 82 px below the window's
#    top; "Open" is 74 x 25, 17 px in from the right and 12 up from the bottom,
#    "Cancel" 66 wide left of it.
menu_pick File 2
wait_window_titled "Open file" 30 || { shot_screen 2-no-chooser; fail "\"Open Project\" brought no chooser (see outside-names-2-no-chooser.png)"; }
chooser="$found_id"; chooser_x="$found_x"; chooser_y="$found_y"; chooser_h="$found_h"
read -r _ _ chooser_w _ <<<"$(x11 geometry "$chooser")"
list_png="$out/outside-names-2-list.png"
row_spread() { spread "$list_png" 30 $(( 82 + 22 * $1 + 3 )) 300 16; }
# Rows 0 to $1 - 1 hold a name, row $1 none.
rows_listed() {
    local row
    for (( row = 0; row < $1; row++ )); do [ "$(row_spread "$row")" -ge 10 ] || return 1; done
    [ "$(row_spread "$1")" -le 2 ]
}
# The listing is read on a thread of the chooser's own: its rows come when it has.
chooser_lists() { timeout 30 import -display "$DISPLAY" -window "$chooser" "$list_png" && rows_listed "$1"; }
poll_until "$hang_limit" chooser_lists 5 \
    || fail "the chooser does not list five rows (spreads $(row_spread 0), $(row_spread 1), $(row_spread 2), $(row_spread 3), $(row_spread 4), $(row_spread 5); see outside-names-2-list.png)"
echo "2. \"Open file\" lists five rows, the twins apart (see outside-names-2-list.png)"

# A row clicked (screenshot 2-row-N): its "Open" lit (as bright as "Cancel") or dark.
brightest() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -depth 8 -format '%[fx:round(255*maxima)]' info:; }
open_lit() {
    [ "$(brightest "$1" $(( chooser_w - 91 )) $(( chooser_h - 37 )) 74 25)" -ge \
      $(( $(brightest "$1" $(( chooser_w - 157 )) $(( chooser_h - 37 )) 66 25) - 10 )) ]
}
# The file name box (22 high, 62 px above the bottom) takes the row's name in
# the same step that lights or darkens "Open": once it has changed, so has "Open".
name_changed() {
    timeout 30 import -display "$DISPLAY" -window "$chooser" "$row_png" || return 1
    [ "$(pixels_differ "$row_png" "$previous_png" 40 $(( chooser_h - 73 )) 300 22)" -ge 20 ]
}
# The rows in the chooser's order (JUCE's natural order of names): the three
# that begin with a byte of their own, the UTF-8 twin, the Latin-1 name.
latin1_row=4
previous_png="$list_png"
for row in 0 1 2 3 "$latin1_row"; do
    click_screen $(( chooser_x + 200 )) $(( chooser_y + 93 + 22 * row ))
    row_png="$out/outside-names-2-row-$row.png"
    poll_until "$hang_limit" name_changed || fail "clicking row $row put no other name into the file name box (see outside-names-2-row-$row.png)"
    previous_png="$row_png"
    open_lit "$row_png" || fail "row $row left \"Open\" dark: JUCE handed back a name that is not the row's file (see outside-names-2-row-$row.png)"
done
# The Latin-1 row, clicked last, is chosen: "Open", centred 37 px right of its left edge.
click_screen $(( chooser_x + chooser_w - 54 )) $(( chooser_y + chooser_h - 24 ))
x11 gone "$chooser" 30 || { shot_screen 2-stuck; fail "the chooser did not close on \"Open\" (see outside-names-2-stuck.png)"; }
pointer_away
echo "2. each row lit \"Open\" (see outside-names-2-row-*.png); the Latin-1 row chosen (see outside-names-2-row-$latin1_row.png)"

# The refusal: an alert whose message reads as the program's loading error.
expected="Apologies! We encountered an error while loading the file"
alert_reads "$expected" "on the open of the Latin-1 name"
shot 2-refused
[ "$message" = "$expected" ] || fail "the alert after \"Open\" reads \"$message\", not \"$expected\" (see outside-names-2-refused.png)"
closed_to_new_project 2 "the Latin-1 name was refused"
echo "2. refused: \"$message\"; closed, still \"$title\" with pad 1 empty"

#==============================================================================
# 3. A lone 0x80 beside its twin, the three bytes ed b2 80 that JUCE 7.0.5
#    writes back for the character such a byte reads as: neither the row
#    clicked nor the name pasted into the file name box hands back the other.
twins="$work/twins"
mkdir -p "$twins"
lone_set=$'\x80 Set.krv'
twin_set=$'\xed\xb2\x80 Set.krv'
for name in "$lone_set" "$twin_set"; do
    cp "$work/projects/Beat Song.krv" "$twins/$name" || fail "could not copy the archive under a name of bytes"
done
hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

menu_pick File 2
wait_window_titled "Open file" 30 || { shot_screen 3-no-chooser; fail "\"Open Project\" brought no chooser (see outside-names-3-no-chooser.png)"; }
chooser="$found_id"; chooser_x="$found_x"; chooser_y="$found_y"; chooser_h="$found_h"
read -r _ _ chooser_w _ <<<"$(x11 geometry "$chooser")"
# The file name box, focused; then keys $@ pressed in it. Each click a pixel
# from the last: `mousemove --sync` waits for a motion, which a move to where
# the pointer is sends none of.
box_clicks=0
keys_in_name_box() {
    box_clicks=$(( box_clicks + 1 ))
    click_screen $(( chooser_x + 200 + box_clicks % 2 )) $(( chooser_y + chooser_h - 62 ))
    timeout 20 xdotool windowfocus --sync "$chooser"
    xdotool key --clearmodifiers "$@"
}
# The twins' folder typed into the box: Return moves the chooser there.
keys_in_name_box ctrl+a
xdotool type --delay 20 "$twins/"
xdotool key Return
list_png="$out/outside-names-3-list.png"
poll_until "$hang_limit" chooser_lists 2 \
    || fail "the chooser does not list the twins' two rows (spreads $(row_spread 0), $(row_spread 1), $(row_spread 2); see outside-names-3-list.png)"
echo "3. \"Open file\" moved to the twins' folder: two rows (see outside-names-3-list.png)"

chooser_shot() { timeout 30 import -display "$DISPLAY" -window "$chooser" "$1" || fail "screenshot $(basename "$1") failed"; }
# The box's name, selected and copied (ctrl+a, ctrl+c), is on the clipboard
# as the bytes $1, in hexadecimal ($copied, the bytes read last).
copy_reads() {
    keys_in_name_box ctrl+a ctrl+c
    copied="$(timeout 20 /usr/bin/python3 "$here/clipboard.py" --hex)" && [ "$copied" = "$1" ]
}
# Row 0 holds the lone byte's name, row 1 the twin's (the escapes' order);
# the lone byte's row comes last, so that its pasted name is the one opened.
names=("$lone_set" "$twin_set")
previous_png="$list_png"
for row in 1 0; do
    want="$(hex_of "${names[row]}")"
    click_screen $(( chooser_x + 200 )) $(( chooser_y + 93 + 22 * row ))
    row_png="$out/outside-names-3-row-$row.png"
    poll_until "$hang_limit" name_changed || fail "clicking row $row put no other name into the file name box (see outside-names-3-row-$row.png)"
    previous_png="$row_png"
    open_lit "$row_png" || fail "row $row left \"Open\" dark: JUCE handed back a name that is not the row's file (see outside-names-3-row-$row.png)"
    # Copied, the box emptied, and pasted: each state shows when the chooser
    # has handled its keys (the name's end, right of where the caret stands
    # in an empty box, as in the listing's screenshot, or not). Pasted, the
    # name lights "Open" still, and copied again it is the row's bytes.
    keys_in_name_box ctrl+a ctrl+c ctrl+a BackSpace
    pasted_png="$out/outside-names-3-pasted-$row.png"
    box_is_empty() { chooser_shot "$pasted_png" && [ "$(pixels_differ "$pasted_png" "$list_png" 60 $(( chooser_h - 73 )) 280 22)" -le 2 ]; }
    poll_until "$hang_limit" box_is_empty || fail "ctrl+a and BackSpace did not empty the file name box (see outside-names-3-pasted-$row.png)"
    xdotool key --clearmodifiers ctrl+v
    box_holds_a_name() { chooser_shot "$pasted_png" && [ "$(pixels_differ "$pasted_png" "$list_png" 60 $(( chooser_h - 73 )) 280 22)" -ge 20 ]; }
    poll_until "$hang_limit" box_holds_a_name || fail "ctrl+v put no name into the file name box (see outside-names-3-pasted-$row.png)"
    open_lit "$pasted_png" || fail "row $row's name pasted into the file name box left \"Open\" dark: it names no file (see outside-names-3-pasted-$row.png)"
    poll_until "$hang_limit" copy_reads "$want" \
        || fail "row $row's name pasted into the file name box reads as the bytes $copied, not $want (see outside-names-3-pasted-$row.png)"
    echo "3. row $row: clicked, copied and pasted, the file name box holds its bytes ($want) and lights \"Open\""
done

# The lone byte's pasted name opened: refused as the Latin-1 one was, and
# the twin never read.
/usr/bin/python3 "$here/file_opened.py" "$twins/$twin_set" "$hang_limit" >"$work/twin-opened" 2>&1 &
watch_pid=$!
helper_pids="$watch_pid"
poll_until 30 grep -q '^watching$' "$work/twin-opened" || fail "could not watch the twin: $(cat "$work/twin-opened")"
click_screen $(( chooser_x + chooser_w - 54 )) $(( chooser_y + chooser_h - 24 ))
x11 gone "$chooser" 30 || { shot_screen 3-stuck; fail "the chooser did not close on \"Open\" (see outside-names-3-stuck.png)"; }
pointer_away
expected="Apologies! We encountered an error while loading the file"
alert_reads "$expected" "on the open of the lone 0x80's pasted name"
shot 3-refused
[ "$message" = "$expected" ] || fail "the alert after \"Open\" reads \"$message\", not \"$expected\" (see outside-names-3-refused.png)"
closed_to_new_project 3 "the lone 0x80's name was refused"
process_gone "$watch_pid" && wait "$watch_pid" && fail "the program read the twin \"\\xed\\xb2\\x80 Set.krv\" on the open of \"\\x80 Set.krv\""
kill "$watch_pid" 2>/dev/null
wait "$watch_pid" 2>/dev/null
helper_pids=""
echo "3. the lone 0x80's pasted name opened: refused (\"$message\"), the twin not read; closed, still \"$title\" with pad 1 empty"

#==============================================================================
# 4. A file named "a\xae\xafb.wav" dragged onto pad 1 from a drag source of
#    ours: the program's drag check reads the path while the pointer moves.
#    The report comes as an alert.
if [ -n "$drop_source" ]; then
    mkdir -p "$work/sounds"
    odd=$'a\xae\xafb.wav'
    # Its bytes are never read: the name is refused first.
    printf 'RIFF' >"$work/sounds/$odd" || fail "could not write a file under a name of bytes"
    start_drop_source "$work/sounds/$odd"
    drop_onto_pad 0
    finish_drop_source
    expected="1 file with an unreadable name was skipped."
    alert_reads "$expected" "on the drop of \"a\\xae\\xafb.wav\""
    shot 4-skipped
    [ "$message" = "$expected" ] || fail "the alert after the drop reads \"$message\", not \"$expected\" (see outside-names-4-skipped.png)"
    closed_to_new_project 4 "the drop"
    echo "4. \"a\\xae\\xafb.wav\" dropped on pad 1: \"$message\"; closed, still \"$title\" with pad 1 empty"
else
    echo "4. no drag source given: the drop of \"a\\xae\\xafb.wav\" is left to the grid's drop tests"
fi

#==============================================================================
# 5. A folder named "Caf\xe9 Drums" dragged onto pad 1: skipped whole, told
#    as a folder with the audio files it holds.
if [ -n "$drop_source" ]; then
    drums="$work/sounds/"$'Caf\xe9 Drums'
    mkdir -p "$drums/Toms" || fail "could not make a folder under a name of bytes"
    for file in "Kick.wav" "Toms/Low.wav" "notes.txt"; do
        printf 'RIFF' >"$drums/$file" || fail "could not write $file in a folder under a name of bytes"
    done
    start_drop_source "$drums"
    drop_onto_pad 0
    finish_drop_source
    expected="1 folder with an unreadable name was skipped (2 audio files in it)."
    alert_reads "$expected" "on the drop of the folder \"Caf\\xe9 Drums\""
    shot 5-folder-skipped
    [ "$message" = "$expected" ] || fail "the alert after the folder's drop reads \"$message\", not \"$expected\" (see outside-names-5-folder-skipped.png)"
    closed_to_new_project 5 "the folder's drop"
    echo "5. the folder \"Caf\\xe9 Drums\" dropped on pad 1: \"$message\"; closed, still \"$title\" with pad 1 empty"
else
    echo "5. no drag source given: the drop of the folder \"Caf\\xe9 Drums\" is left to the grid's drop tests"
fi

#==============================================================================
quit_by_exit
echo "6. \"Exit\" quit with status 0"
echo "PASS: archives of names that are not strict UTF-8: not opened from the command line (told why, a new project), listed by \"Open file\" beside a UTF-8 twin, the Latin-1 one refused with \"File Loading Error\", a lone 0x80 and its ed b2 80 twin each pasted back as its own bytes$([ -n "$drop_source" ] && echo ", \"a\\xae\\xafb.wav\" and a folder \"Caf\\xe9 Drums\" dropped and skipped as unreadable"), exit"
