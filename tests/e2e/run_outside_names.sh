#!/usr/bin/env bash
# End-to-end test of names that are not strict UTF-8, on the main-window
# harness (Xvfb, JACK's dummy backend, xdotool), in a fresh home whose
# documents folder holds a project archive (written by the program's own
# writer through app_tests) under three such names: a lone 0x80 (Windows-1252's
# euro sign), an over-long form (e0 8c 8c sixteen times) and a surrogate
# (ed a0 80, which JUCE writes back as it is):
#   1. the program is started with the first two on its command line: its
#      window shows a new project ("New Project.krv", pad 1 as empty as pad
#      3), the archives are not opened;
#   2. File, "Open Project": the "Open file" chooser opens in the documents
#      folder and lists the three archives; a row whose name JUCE can hand
#      back (its "Open" button lights up) is chosen with "Open": the program
#      refuses it with "File Loading Error" (its message copied from the
#      alert), "Close" dismisses it and the new project is still there;
#   3. File, "Exit": status 0.
# JUCE's chooser hands back a row's name as it shows it, written again: the
# lone byte and the over-long form then name no file, and its "Open" stays
# dark for them. Screenshots land in OUT (outside-names-*).
#
#   run_outside_names.sh PROGRAM APP_TESTS OUT
set -u
app="$1"
app_tests="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" outside-names xdotool jack_lsp convert compare identify import
[ -x "$app_tests" ] || fail "build the app_tests target first ($app_tests is missing)"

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
for name in "$lone" "$overlong" "$surrogate"; do
    cp "$work/projects/Beat Song.krv" "$docs/$name" || fail "could not copy the archive under a name of bytes"
done

#==============================================================================
# 1. Two of them on the command line. The program reads its command line
#    before its message loop runs: once it answers, it has decided.
program_args=("$docs/$lone" "$docs/$overlong")
start_program "$out/outside-names.log" left
program_sync
shot_painted 1-start
start_png="$out/outside-names-1-start.png"
title="$(x11 title "$window")"
[ "$title" = "New Project.krv" ] || fail "the title is \"$title\", not \"New Project.krv\", with archives of such names on the command line"
empty_pad="$(pad_colour "$start_png" 2)"
near "$(pad_colour "$start_png" 0)" "$empty_pad" 6 \
    || fail "pad 1 is $(pad_colour "$start_png" 0), not empty ($empty_pad): the archive's loop was loaded (see outside-names-1-start.png)"
echo "1. started with two such archives on the command line: \"$title\", pad 1 empty ($empty_pad)"

#==============================================================================
# 2. File, "Open Project" (the third item): nothing changed, so its chooser
#    comes at once. Its rows are 22 high, the first 82 px below the window's
#    top; "Open" is 74 x 25, 17 px in from the right and 12 up from the bottom,
#    "Cancel" 66 wide 17 px left of it.
menu_pick File 2
wait_window_titled "Open file" 30 || { shot_screen 2-no-chooser; fail "\"Open Project\" brought no chooser (see outside-names-2-no-chooser.png)"; }
chooser="$found_id"; chooser_x="$found_x"; chooser_y="$found_y"; chooser_h="$found_h"
read -r _ _ chooser_w _ <<<"$(x11 geometry "$chooser")"
list_png="$out/outside-names-2-list.png"
row_spread() { spread "$list_png" 30 $(( 82 + 22 * $1 + 3 )) 300 16; }
three_rows() { [ "$(row_spread 0)" -ge 10 ] && [ "$(row_spread 1)" -ge 10 ] && [ "$(row_spread 2)" -ge 10 ] && [ "$(row_spread 3)" -le 2 ]; }
# The listing is read on a thread of the chooser's own: its rows come when it has.
chooser_lists() { timeout 30 import -display "$DISPLAY" -window "$chooser" "$list_png" && three_rows; }
poll_until 30 chooser_lists \
    || fail "the chooser does not list three rows (spreads $(row_spread 0), $(row_spread 1), $(row_spread 2), $(row_spread 3); see outside-names-2-list.png)"
echo "2. \"Open file\" lists three rows (see outside-names-2-list.png)"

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
chosen_row=""
lit=""
previous_png="$list_png"
for row in 0 1 2; do
    click_screen $(( chooser_x + 200 )) $(( chooser_y + 93 + 22 * row ))
    row_png="$out/outside-names-2-row-$row.png"
    poll_until 30 name_changed || fail "clicking row $row put no other name into the file name box (see outside-names-2-row-$row.png)"
    previous_png="$row_png"
    if open_lit "$row_png"; then
        lit="$lit $row:lit"
        [ -z "$chosen_row" ] && chosen_row="$row"
    else
        lit="$lit $row:dark"
    fi
done
[ -n "$chosen_row" ] || fail "no row lit \"Open\" ($lit): JUCE hands none of the names back (see outside-names-2-row-*.png)"
# The pointer leaves first: a move to where it already is sends no motion,
# which `mousemove --sync` would wait for in vain.
pointer_away
click_screen $(( chooser_x + 200 )) $(( chooser_y + 93 + 22 * chosen_row ))
click_screen $(( chooser_x + chooser_w - 54 )) $(( chooser_y + chooser_h - 24 ))
x11 gone "$chooser" 30 || { shot_screen 2-stuck; fail "the chooser did not close on \"Open\" (see outside-names-2-stuck.png)"; }
pointer_away
echo "2. \"Open\" per row:$lit; row $chosen_row chosen (see outside-names-2-row-$chosen_row.png)"

# The refusal: an alert whose message reads as the program's loading error,
# selected and copied from its read-only text box (the spinner of the open
# may still cover the window at first: the click and copy are tried again, a
# pixel apart each time, as a move to where the pointer already is sends no
# motion for `mousemove --sync` to wait for).
alert_box
message=""
expected="Apologies! We encountered an error while loading the file"
copies=0
copied_message() {
    copies=$(( copies + 1 ))
    timeout 20 xdotool windowfocus --sync "$window"
    click_panel $(( alert_x + 148 + copies % 2 )) $(( alert_y + 60 ))
    xdotool key --clearmodifiers ctrl+a ctrl+c
    message="$(clipboard)" && [ "$message" = "$expected" ]
}
poll_until 30 copied_message
shot 2-refused
[ "$message" = "$expected" ] || fail "the alert after \"Open\" reads \"$message\", not \"$expected\" (see outside-names-2-refused.png)"
[ "$(colour_distance "$(outside "$out/outside-names-2-refused.png")" "$(outside "$start_png")")" -ge 20 ] \
    || fail "the window is not dimmed under the alert (see outside-names-2-refused.png)"
# "Close", centred 8.5 px above the alert's bottom.
click_panel $(( alert_x + 148 )) $(( alert_y + 132 ))
pointer_away
dismissed() { near "$(outside "$out/outside-names-2-dismissed.png")" "$(outside "$start_png")" 6; }
shot_until 2-dismissed dismissed 30 || fail "\"Close\" did not dismiss the alert (see outside-names-2-dismissed.png)"
dismissed_png="$out/outside-names-2-dismissed.png"
title="$(x11 title "$window")"
[ "$title" = "New Project.krv" ] || fail "the title became \"$title\" after the refused open"
near "$(pad_colour "$dismissed_png" 0)" "$empty_pad" 6 || fail "pad 1 is $(pad_colour "$dismissed_png" 0) after the refused open (see outside-names-2-dismissed.png)"
echo "2. refused: \"$message\"; closed, still \"$title\" with pad 1 empty"

#==============================================================================
quit_by_exit
echo "3. \"Exit\" quit with status 0"
echo "PASS: archives of names that are not strict UTF-8: not opened from the command line (a new project), listed by \"Open file\", the one JUCE hands back refused with \"File Loading Error\", exit"
