#!/usr/bin/env bash
# End-to-end test of the box editor and the page editor as a person uses
# them, on the main-window harness (Xvfb, JACK's dummy backend, xdotool):
#   1. the toolbar's edit-box button opens the box editor on "NOTHING SELECTED";
#   2. a click on an empty pad shows the empty editor ("THE BOX IS EMPTY" and
#      its four tiles);
#   3. its "Note" tile fills the box: the note editor replaces the empty one
#      and the pad lights up;
#   4. the toolbar's page button opens the page editor; a right-drag over four
#      pads, the note box among them, enables "Copy"; Ctrl+C copies them;
#   5. a second right-drag and Delete empty the pads, Ctrl+Z brings the note
#      box back;
#   6. File, "Exit": status 0.
# Screenshots land in OUT (box-editors-*.png).
#
#   run_box_editors.sh PROGRAM OUT
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" box-editors xdotool convert import

# The side panels right of the 583-wide grid: the box editor at (604, 20), its
# editors 10 lower; the page editor at (604, 60).
side_x=604
editor_y=30
page_y=60

# The caption strips, in panel coordinates: "NOTHING SELECTED" at the host's
# y 300-330 and "THE BOX IS EMPTY" at the empty editor's y 180-210
# (empty_strip, main_window_common.sh).
nothing_strip() { to_image $(( side_x + 100 )) $(( 20 + 302 )); spread "$1" "$ix" "$iy" 264 26; }
# The empty editor's "Note" tile: 68 wide at (99, 240) in the editor.
note_tile() { to_image $(( side_x + 99 + 10 )) $(( editor_y + 240 + 10 )); mean_colour "$1" "$ix" "$iy" 48 48; }
# The page editor's "Copy" button: a tile of the themes' 68 px at (15 + 68 + 17
# + 15, 12 + 28) in the editor.
copy_button() { to_image $(( side_x + 115 + 10 )) $(( page_y + 40 + 10 )); mean_colour "$1" "$ix" "$iy" 48 48; }

# A right-button drag from pad $1 to pad $2; the program has handled every
# move before the button comes up.
right_drag() {
    pad_corner "$1"
    to_screen $(( pad_x + 30 )) $(( pad_y + 30 ))
    xdotool mousemove --sync "$sx" "$sy" mousedown 3
    local from_x="$sx" from_y="$sy" step
    pad_corner "$2"
    to_screen $(( pad_x + 30 )) $(( pad_y + 30 ))
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --sync $(( from_x + (sx - from_x) * step / 6 )) $(( from_y + (sy - from_y) * step / 6 ))
    done
    program_sync
    xdotool mouseup 3
    pointer_away
}

keys() { xdotool windowfocus --sync "$window" key --clearmodifiers "$@"; }

#==============================================================================
start_display
start_jack

start_program "$out/box-editors.log" left
shot_painted 0-start
empty_pad="$(pad_colour "$out/box-editors-0-start.png" 20)"

#==============================================================================
# 1. The edit-box button: the box editor with nothing selected.
click_panel $(( 10 + 88 + 12 )) $(( 28 + 12 ))
pointer_away
width_becomes "$wide_w" || fail "the edit-box button left the window $win_w wide, not $wide_w"
nothing_shown() { [ "$(nothing_strip "$out/box-editors-1-nothing-selected.png")" -ge 20 ]; }
shot_until 1-nothing-selected nothing_shown "$hang_limit" || fail "no \"NOTHING SELECTED\" caption (see box-editors-1-nothing-selected.png)"
nothing="$out/box-editors-1-nothing-selected.png"
[ "$(empty_strip "$nothing")" -lt 5 ] || fail "a caption stands where the empty editor's goes before any box was chosen"
echo "1. box editor open, ${win_w} wide, \"NOTHING SELECTED\" caption (spread $(nothing_strip "$nothing"))"

#==============================================================================
# 2. An empty pad: the empty editor.
pad_corner 20
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away
empty_shown() {
    local png="$out/box-editors-2-empty.png"
    [ "$(empty_strip "$png")" -ge 20 ] && [ "$(colour_distance "$(note_tile "$png")" "$(note_tile "$nothing")")" -ge 24 ]
}
shot_until 2-empty empty_shown "$hang_limit" || fail "the empty editor did not open on box 21 (see box-editors-2-empty.png)"
empty="$out/box-editors-2-empty.png"
echo "2. pad 21 chose the empty editor: \"THE BOX IS EMPTY\" (spread $(empty_strip "$empty")) over its four tiles"

#==============================================================================
# 3. Its "Note" tile: a note box.
click_panel $(( side_x + 99 + 34 )) $(( editor_y + 240 + 34 ))
pointer_away
note_shown() {
    local png="$out/box-editors-3-note.png"
    [ "$(colour_distance "$(pad_colour "$png" 20)" "$empty_pad")" -ge 24 ] \
        && [ "$(colour_distance "$(note_tile "$png")" "$(note_tile "$empty")")" -ge 24 ]
}
shot_until 3-note note_shown "$hang_limit" || fail "\"Note\" did not fill box 21 and open its editor (see box-editors-3-note.png)"
note_pad="$(pad_colour "$out/box-editors-3-note.png" 20)"
echo "3. \"Note\" filled box 21 (pad $note_pad) and the note editor replaced the empty one"

#==============================================================================
# 4. The page editor; a right-drag over pads 20, 21, 28 and 29 enables Copy.
click_panel $(( 10 + 116 + 12 )) $(( 28 + 12 ))
pointer_away
width_becomes "$wide_w" || fail "the page button left the window $win_w wide, not $wide_w"
# The window was wide already: the page editor is there when its Copy tile
# has taken the note editor's place.
page_shown() { [ "$(colour_distance "$(copy_button "$out/box-editors-4-page-editor.png")" "$(copy_button "$out/box-editors-3-note.png")")" -ge 24 ]; }
shot_until 4-page-editor page_shown "$hang_limit" \
    || fail "the page button did not show the page editor: $(copy_button "$out/box-editors-4-page-editor.png") where the note editor showed $(copy_button "$out/box-editors-3-note.png") (see box-editors-4-page-editor.png)"
no_selection="$out/box-editors-4-page-editor.png"
right_drag 20 29
copy_enabled() { [ "$(colour_distance "$(copy_button "$out/box-editors-4-selected.png")" "$(copy_button "$no_selection")")" -ge 12 ]; }
shot_until 4-selected copy_enabled "$hang_limit" || fail "the right-drag did not enable Copy (see box-editors-4-selected.png)"
keys ctrl+c
echo "4. page editor open; the right-drag over four pads enabled Copy (button $(copy_button "$out/box-editors-4-selected.png") from $(copy_button "$no_selection")); Ctrl+C"

#==============================================================================
# 5. Delete empties the note box, Ctrl+Z brings it back.
right_drag 20 29
reselected() { [ "$(colour_distance "$(copy_button "$out/box-editors-5-reselected.png")" "$(copy_button "$no_selection")")" -ge 12 ]; }
shot_until 5-reselected reselected "$hang_limit" || fail "the second right-drag did not select the pads again (see box-editors-5-reselected.png)"
keys Delete
pad_emptied() { [ "$(colour_distance "$(pad_colour "$out/box-editors-5-deleted.png" 20)" "$empty_pad")" -lt 24 ]; }
shot_until 5-deleted pad_emptied "$hang_limit" || fail "Delete left box 21 filled (see box-editors-5-deleted.png)"
keys ctrl+z
pad_back() { [ "$(colour_distance "$(pad_colour "$out/box-editors-5-undone.png" 20)" "$note_pad")" -lt 24 ]; }
shot_until 5-undone pad_back "$hang_limit" || fail "Ctrl+Z did not bring box 21 back (see box-editors-5-undone.png)"
echo "5. Delete emptied box 21, Ctrl+Z brought it back"

#==============================================================================
# 6. File, "Exit".
quit_by_exit
echo "6. \"Exit\" quit with status 0"
echo "PASS: box editor on nothing, empty editor, note box added, page editor selection, copy, delete and undo, exit"
