#!/usr/bin/env bash
# End-to-end test of the arranger as a person uses it, on the main-window
# harness (Xvfb, JACK's dummy backend, xdotool):
#   1. the program opens a project archive given on its command line (written
#      by the program's own writer through app_tests) at 120 BPM whose box 1,
#      of group 1, is a loop of a generated 8 s beat track at 120 BPM, over an
#      empty arrangement;
#   2. View, "Arranger": the lanes show beside the grid, empty;
#   3. a real pointer drag carries pad 1 from the grid onto bar 1 of the first
#      loop lane: a clip shows there, bar 2 stays empty;
#   4. Start: the play line leaves bar 1 and screenshots show it at two
#      places, the clip still in bar 1;
#   5. Ctrl+Z: the lane is empty again;
#   6. File, "Exit": status 0.
# Screenshots land in OUT (arranger-*).
#
#   run_arranger.sh PROGRAM APP_TESTS OUT
set -u
app="$1"
app_tests="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" arranger xdotool jack_lsp convert compare identify import
[ -x "$app_tests" ] || fail "build the app_tests target first ($app_tests is missing)"

# The arranger sits at (602, 20) of the wide panel; its lanes at (2, 90) in
# it, so at (604, 110): cells 30 square, 33 apart, column 0 (bar numbers) at
# x 8, row 0 (bar 1) at y 1. The transport lies at (148, 630) of the arranger,
# Start at (10, 9) in it.
start_x=$(( 602 + 148 + 10 ))
start_y=$(( 20 + 630 + 9 ))

# How many of the cell's bands in screenshot $1 look as they do in $2 (within 12).
bands_alike() {
    local band n=0
    for band in 0 1 2; do
        [ "$(colour_distance "$(band_colour "$1" "$3" "$4" "$band")" "$(band_colour "$2" "$3" "$4" "$band")")" -le 12 ] && n=$(( n + 1 ))
    done
    echo "$n"
}
# How many of the cell's bands in screenshot $1 stand out (by 60) from the
# same band of the empty cell in $2: a clip, whatever its shade (selected,
# playing), covers at least two the play line does not cross.
bands_filled() {
    local band n=0
    for band in 0 1 2; do
        [ "$(colour_distance "$(band_colour "$1" "$3" "$4" "$band")" "$(band_colour "$2" "$3" "$4" "$band")")" -ge 60 ] && n=$(( n + 1 ))
    done
    echo "$n"
}

# The play line: the first row of the lanes at x 300 (inside the eighth loop
# lane, empty) in its orange (255, 165, 0); prints its y in the lanes, or
# nothing.
play_line_y() {
    to_image $(( lanes_x + 300 )) "$lanes_y"
    convert "$1" -crop "1x530+$ix+$iy" +repage -depth 8 txt:- \
        | awk -F'[(),: ]+' '/^[0-9]/ { if ($3 >= 235 && $4 >= 145 && $4 <= 185 && $5 <= 40) { print $2; exit } }'
}

#==============================================================================
start_display
start_jack

mkdir -p "$work/projects"
archive="$work/projects/Beat Song.krv"
write_arranger_song "$archive" arranger-archive.log

program_args=("$archive")
program_title="Beat Song.krv"
start_program "$out/arranger.log" left
echo "1. the program opened \"Beat Song.krv\" from its command line"

#==============================================================================
# 2. View, "Arranger" (below "Media Explorer", a separator, "Box Editor" and
#    "Page Editor").
menu_at 100
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 18 + 10 + 18 * 2 + 9 ))
width_becomes "$wide_w" || fail "\"Arranger\" left the window $win_w wide, not $wide_w"
pointer_away

# The lanes are drawn: the first loop lane's bar 1 and bar 2 look alike and
# differ from the bar number column's cell beside them.
lanes_shown() {
    local png="$out/arranger-2-opened.png"
    [ "$(colour_distance "$(cell_colour "$png" 1 0)" "$(cell_colour "$png" 1 1)")" -le 6 ] \
        && [ "$(colour_distance "$(cell_colour "$png" 1 0)" "$(cell_colour "$png" 0 0)")" -ge 6 ]
}
shot_until 2-opened lanes_shown "$hang_limit" || fail "no empty lanes beside the grid (see arranger-2-opened.png)"
empty_colour="$(cell_colour "$out/arranger-2-opened.png" 1 0)"
rest_line="$(play_line_y "$out/arranger-2-opened.png")"
[ -n "$rest_line" ] && [ "$rest_line" -le 3 ] || fail "the play line is not at bar 1 (y ${rest_line:-none}; see arranger-2-opened.png)"
echo "2. View, \"Arranger\": empty lanes (bar 1 of the first loop lane $empty_colour), the play line at the top"

#==============================================================================
# 3. Drag pad 1 from the grid to bar 1 of the first loop lane, in small steps.
#    The grid draws the dragged clip with the pointer at its top-left corner
#    and drops it into the cell under the clip's centre. The program has
#    handled every move before the button comes up.
drag_pad_to_cell 0 1 0

clip_shown() {
    local png="$out/arranger-3-dropped.png"
    [ "$(colour_distance "$(cell_colour "$png" 1 0)" "$empty_colour")" -ge 60 ] \
        && [ "$(colour_distance "$(cell_colour "$png" 1 1)" "$empty_colour")" -le 6 ]
}
shot_until 3-dropped clip_shown "$hang_limit" \
    || fail "no clip in bar 1 alone of the first loop lane: $(cell_colour "$out/arranger-3-dropped.png" 1 0), bar 2 $(cell_colour "$out/arranger-3-dropped.png" 1 1), empty $empty_colour (see arranger-3-dropped.png)"
clip_colour="$(cell_colour "$out/arranger-3-dropped.png" 1 0)"
echo "3. the drag from pad 1 left a clip ($clip_colour) in bar 1 of the first loop lane"

#==============================================================================
# 4. Start: 120 BPM in 4/4 is 2 s a bar, 33 px: the line moves about 16 px a
#    second. It may come round to the start again between two screenshots:
#    the second only has to show it elsewhere. The clip is judged by the
#    bands of its cell the line does not cross: two of three unlike the
#    empty cell (the clip may be drawn in another shade while it plays).
click_panel $(( start_x + 8 )) $(( start_y + 8 ))
pointer_away
moving() {
    local y
    y="$(play_line_y "$out/arranger-4-playing-$1.png")"
    [ -n "$y" ] && [ "$y" -gt 3 ] && [ "$y" != "${2:-}" ]
}
shot_until 4-playing-a "moving a" "$hang_limit" || fail "the play line did not leave bar 1 after Start: y $(play_line_y "$out/arranger-4-playing-a.png") (see arranger-4-playing-a.png)"
first="$(play_line_y "$out/arranger-4-playing-a.png")"
shot_until 4-playing-b "moving b $first" "$hang_limit" || fail "the play line stayed at y $first (see arranger-4-playing-a.png and -b.png)"
second="$(play_line_y "$out/arranger-4-playing-b.png")"
filled="$(bands_filled "$out/arranger-4-playing-b.png" "$out/arranger-2-opened.png" 1 0)"
[ "$filled" -ge 2 ] \
    || fail "the clip is gone while playing: $filled of 3 bands of bar 1 unlike the empty cell ($(band_colour "$out/arranger-4-playing-b.png" 1 0 0), $(band_colour "$out/arranger-4-playing-b.png" 1 0 1), $(band_colour "$out/arranger-4-playing-b.png" 1 0 2); empty $(band_colour "$out/arranger-2-opened.png" 1 0 0), $(band_colour "$out/arranger-2-opened.png" 1 0 1), $(band_colour "$out/arranger-2-opened.png" 1 0 2)), play line at y $second (see arranger-4-playing-b.png)"
echo "4. Start: the play line at y $first then $second of the lanes, the clip still in place ($filled of 3 bands unlike the empty cell)"

#==============================================================================
# 5. Ctrl+Z takes the clip out again.
xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+z
# The play line may still run: the bands again, against the empty lane's.
undone() { [ "$(bands_alike "$out/arranger-5-undone.png" "$out/arranger-2-opened.png" 1 0)" -ge 2 ]; }
shot_until 5-undone undone "$hang_limit" \
    || fail "bar 1 of the first loop lane still shows $(cell_colour "$out/arranger-5-undone.png" 1 0) after Ctrl+Z ($(bands_alike "$out/arranger-5-undone.png" "$out/arranger-2-opened.png" 1 0) of 3 bands as when empty), empty is $empty_colour (see arranger-5-undone.png)"
echo "5. Ctrl+Z: bar 1 of the first loop lane empty again"

#==============================================================================
quit_by_exit
echo "6. \"Exit\" quit with status 0"
echo "PASS: archive opened, arranger opened, a loop dragged from the grid into its lane, played, undone, exit"
