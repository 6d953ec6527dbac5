#!/usr/bin/env bash
# End-to-end test of the beat preset windows as a person uses them, on the
# main-window harness (Xvfb, JACK's dummy backend, xdotool):
#   1. the box editor on an empty pad, "Beat": the template's empty pattern;
#   2. the beat editor's Load: "LOAD BEAT" over the window; the beats of
#      "User" counted; the first beat of "Default" chosen and "Import": the
#      window closes and the beat editor shows the imported pattern;
#   3. the beat editor's Save: "SAVE Beat"; a new name typed and "Save": the
#      window closes and "userbeats.json" holds the new beat;
#   4. Load again, the "User" collection chosen: its list holds one beat more
#      than before the save; Close, then File, "Exit".
# Screenshots land in OUT (beat-presets-*).
#
#   run_beat_presets.sh PROGRAM OUT
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" beat-presets xdotool convert import

# The beat editor sits at (604, 30) of the wide panel: Load and Save are
# 25 px icons at (380, 10) and (408, 10), the step grid's rows 12 high from
# (40, 83), 384 wide.
editor_x=604
editor_y=30
load_x=$(( editor_x + 380 + 12 )); load_y=$(( editor_y + 10 + 12 ))
save_x=$(( editor_x + 408 + 12 )); save_y=$(( editor_y + 10 + 12 ))

# The older windows centre their panel box in the 1077 x 687 panel: "LOAD
# BEAT" is 620 x 400, "SAVE Beat" 1000 x 550. Lists and drop-downs have rows
# 28 high inside a 2 px frame; drop-down faces are 24 high; the button row
# lies 3 px below the box, buttons 110 x 24, "Import"/"Save" left of the
# centre, "Close" right of it.
load_bx=$(( (wide_w - 620) / 2 )); load_by=$(( (panel_h - 400) / 2 ))
save_bx=$(( (wide_w - 1000) / 2 )); save_by=$(( (panel_h - 550) / 2 ))
box_fill="32 37 40"

# Whether the screenshot $1 shows the panel box's fill at panel point ($2, $3).
box_at() {
    to_image "$2" "$3"
    [ "$(colour_distance "$(mean_colour "$1" "$ix" "$iy" 3 3)" "$box_fill")" -le 12 ]
}

# Mean colour of the beat editor's first four step rows in screenshot $1.
grid_colour() {
    to_image $(( editor_x + 40 )) $(( editor_y + 83 ))
    mean_colour "$1" "$ix" "$iy" 384 48
}

# Mean colour of row $2 (from 0) of the load window's beat list in screenshot $1.
beat_row_colour() {
    to_image $(( load_bx + 10 )) $(( load_by + 35 + 2 + 28 * $2 + 3 ))
    mean_colour "$1" "$ix" "$iy" 180 22
}

# How many rows of the beat list in screenshot $1 hold a name: rows count
# from the top until one looks like the list's empty background (measured
# below the twelfth row).
rows_filled() {
    local empty n=0
    to_image $(( load_bx + 10 )) $(( load_by + 35 + 2 + 28 * 12 + 3 ))
    empty="$(mean_colour "$1" "$ix" "$iy" 180 14)"
    while [ "$n" -lt 12 ] && [ "$(colour_distance "$(beat_row_colour "$1" "$n")" "$empty")" -ge 9 ]; do
        n=$(( n + 1 ))
    done
    echo "$n"
}

# Pixels of the collection choice's list (six rows below its face) that
# differ between screenshots $1 and $2.
collection_list_changed() { to_image "$load_bx" $(( load_by + 5 + 24 + 2 )); pixels_differ "$1" "$2" "$ix" "$iy" 200 $(( 28 * 6 )); }
# Opens the collection choice and picks item $1 ("All" is 0; then the
# built-in collections sorted by name: "Default", "Undefined",
# "Undefined 1", "Undefined 2", "User"). The list is drawn in the window:
# open when the rows below the face have changed from screenshot $2-closed,
# closed (the beat list below it shown again) in screenshot $3.
choose_collection() {
    local closed="$out/beat-presets-$2-closed.png" open="$out/beat-presets-$2.png" chosen="$out/beat-presets-$3.png"
    shot "$2-closed"
    click_panel $(( load_bx + 105 )) $(( load_by + 5 + 12 ))
    pointer_away
    shot_until "$2" '[ "$(collection_list_changed "$open" "$closed")" -ge 500 ]' "$hang_limit" \
        || fail "the collection choice opened no list: $(collection_list_changed "$open" "$closed") pixels below it changed (see beat-presets-$2.png)"
    click_panel $(( load_bx + 105 )) $(( load_by + 5 + 24 + 2 + 28 * $1 + 14 ))
    pointer_away
    shot_until "$3" '[ "$(collection_list_changed "$chosen" "$open")" -ge 500 ]' "$hang_limit" \
        || fail "the collection choice's list stayed open: $(collection_list_changed "$chosen" "$open") pixels below it changed (see beat-presets-$3.png)"
}
user_item=5
default_item=1

#==============================================================================
start_display
start_jack

start_program "$out/beat-presets.log" left

#==============================================================================
# 1. Box editor, an empty pad, "Beat".
click_panel $(( 10 + 88 + 12 )) $(( 28 + 12 ))
width_becomes "$wide_w" || fail "the edit-box button left the window $win_w wide, not $wide_w"
pad_corner 20
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away
shot_until 1-empty 'empty_editor_shown "$out/beat-presets-1-empty.png"' "$hang_limit" \
    || fail "pad 21 did not open the empty editor: caption strip spread $(empty_strip "$out/beat-presets-1-empty.png") (see beat-presets-1-empty.png)"
# The empty editor's "Beat" tile; the step grid takes the empty editor's place.
click_panel $(( editor_x + 303 + 34 )) $(( editor_y + 240 + 34 ))
pointer_away
grid_changed() { to_image $(( editor_x + 40 )) $(( editor_y + 83 )); pixels_differ "$1" "$out/beat-presets-1-empty.png" "$ix" "$iy" 384 48; }
shot_until 1-beat '[ "$(grid_changed "$out/beat-presets-1-beat.png")" -ge 1000 ]' "$hang_limit" \
    || fail "\"Beat\" showed no step grid: $(grid_changed "$out/beat-presets-1-beat.png") pixels changed (see beat-presets-1-beat.png)"
empty_grid="$(grid_colour "$out/beat-presets-1-beat.png")"
echo "1. \"Beat\" filled box 21; its empty grid's mean colour is $empty_grid"

#==============================================================================
# 2. Load, the first beat of "Default", Import.
click_panel "$load_x" "$load_y"
pointer_away
load_shown() { box_at "$out/beat-presets-2-load.png" $(( load_bx + 500 )) $(( load_by + 392 )); }
shot_until 2-load load_shown "$hang_limit" || fail "Load did not show \"LOAD BEAT\" (see beat-presets-2-load.png)"
choose_collection "$user_item" 2-collections 2-user
user_before="$(rows_filled "$out/beat-presets-2-user.png")"
[ "$user_before" -lt 11 ] || fail "\"User\" lists $user_before beats: too many to see one more (see beat-presets-2-user.png)"
choose_collection "$default_item" 2-collections-again 2-default
# The first beat: its row shows the choice.
click_panel $(( load_bx + 105 )) $(( load_by + 35 + 2 + 14 ))
pointer_away
first_row_changed() { to_image $(( load_bx + 10 )) $(( load_by + 35 + 2 + 3 )); pixels_differ "$1" "$out/beat-presets-2-default.png" "$ix" "$iy" 180 22; }
shot_until 2-chosen '[ "$(first_row_changed "$out/beat-presets-2-chosen.png")" -ge 30 ]' "$hang_limit" \
    || fail "the first beat's row did not show the choice: $(first_row_changed "$out/beat-presets-2-chosen.png") pixels changed (see beat-presets-2-chosen.png)"

click_panel $(( load_bx + 250 )) $(( load_by + 403 + 12 ))
pointer_away
imported() {
    local png="$out/beat-presets-2-imported.png"
    ! box_at "$png" $(( load_bx + 500 )) $(( load_by + 392 )) \
        && [ "$(colour_distance "$(grid_colour "$png")" "$empty_grid")" -ge 6 ]
}
shot_until 2-imported imported "$hang_limit" \
    || fail "Import did not close \"LOAD BEAT\" and fill the grid (see beat-presets-2-imported.png)"
echo "2. \"LOAD BEAT\" shown; after Import the grid's mean colour is $(grid_colour "$out/beat-presets-2-imported.png")"

#==============================================================================
# 3. Save under a new name into "User" (the collection shown, as "Default"
#    is read-only).
click_panel "$save_x" "$save_y"
pointer_away
save_shown() { box_at "$out/beat-presets-3-save.png" $(( save_bx + 300 )) $(( save_by + 300 )); }
shot_until 3-save save_shown "$hang_limit" || fail "Save did not show \"SAVE Beat\" (see beat-presets-3-save.png)"

click_panel $(( save_bx + 105 )) $(( save_by + 35 + 12 ))
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "E2E Groove"
pointer_away
# The name field shows what was typed.
name_changed() { to_image $(( save_bx + 8 )) $(( save_by + 37 )); pixels_differ "$1" "$out/beat-presets-3-save.png" "$ix" "$iy" 180 20; }
shot_until 3-named '[ "$(name_changed "$out/beat-presets-3-named.png")" -ge 30 ]' "$hang_limit" \
    || fail "the name field did not change: $(name_changed "$out/beat-presets-3-named.png") pixels (see beat-presets-3-named.png)"
click_panel $(( save_bx + 440 )) $(( save_by + 553 + 12 ))
pointer_away
saved_file="$work/home/.config/Korvani/userbeats.json"
saved() { ! box_at "$out/beat-presets-3-saved.png" $(( save_bx + 300 )) $(( save_by + 300 )) && grep -q '"E2E Groove"' "$saved_file" 2>/dev/null; }
shot_until 3-saved saved "$hang_limit" || fail "Save did not close \"SAVE Beat\" and store the beat (see beat-presets-3-named.png, -3-saved.png)"
echo "3. \"SAVE Beat\" shown; \"E2E Groove\" saved into $(basename "$saved_file")"

#==============================================================================
# 4. Load again and choose "User": one row more than before the save.
click_panel "$load_x" "$load_y"
pointer_away
load_shown_again() { box_at "$out/beat-presets-4-load.png" $(( load_bx + 500 )) $(( load_by + 392 )); }
shot_until 4-load load_shown_again "$hang_limit" || fail "Load did not show \"LOAD BEAT\" again (see beat-presets-4-load.png)"
choose_collection "$user_item" 4-collections 4-user-chosen
listed() { [ "$(rows_filled "$out/beat-presets-4-user.png")" -eq $(( user_before + 1 )) ]; }
shot_until 4-user listed "$hang_limit" \
    || fail "\"User\" lists $(rows_filled "$out/beat-presets-4-user.png") beats after the save, not $(( user_before + 1 )) (see beat-presets-2-user.png, -4-user.png)"
echo "4. \"User\" lists $user_before beats before the save and $(( user_before + 1 )) after"

click_panel $(( load_bx + 370 )) $(( load_by + 403 + 12 ))
pointer_away
closed() { ! box_at "$out/beat-presets-4-closed.png" $(( load_bx + 500 )) $(( load_by + 392 )); }
shot_until 4-closed closed "$hang_limit" || fail "Close did not close \"LOAD BEAT\" (see beat-presets-4-closed.png)"
quit_by_exit
echo "PASS: a preset loaded into a beat box, saved under a new name, listed in \"User\"; exit"
