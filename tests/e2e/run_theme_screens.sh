#!/usr/bin/env bash
# End-to-end screenshots of every panel and dialog the main window's menus and
# toolbar open, first in the dark theme and then in the light one, on the
# main-window harness (Xvfb, JACK's dummy backend, xdotool) in a fresh home:
#   1. the program opens a project archive given on its command line (written
#      by the program's own writer through app_tests: box 1 a loop, an empty
#      arrangement) and starts dark; the grid;
#   2. View: the media explorer; the box editor with nothing selected and on
#      an empty pad; the page editor, each closed again by its own item; the
#      arranger (in the dark pass pad 1 is dragged into its first lane, so
#      that there is something to render), closed by the toolbar's button;
#   3. Edit, "Audio Settings": the audio and MIDI settings window;
#   4. File: the question of "New Project" (cancelled), "Open Project" (its
#      question answered OK, its file chooser), "Save As" and "Export
#      Project" (their file choosers), "Render Audio" (its dialog, cancelled);
#   5. Help: "Project Notes", "Check for Updates" (the service is a loopback
#      address nothing answers on: the dialog tells that the check failed)
#      and "About";
#   6. Edit, "Project Settings": in the dark pass "Light" is chosen in its
#      "Theme" select and saved, and the second pass runs; in the light pass
#      it is closed;
#   7. the panel's background beside the toolbar differs between the passes;
#      File, "Exit": status 0.
# Each opening is confirmed by what it paints (a dialog dims the window, a side
# panel widens it, a dialog of its own is a new window) and each closing by
# the window looking as before. Screenshots land in OUT as
# theme-<dark|light>-<name>.png.
# Not opened: "Online Help" and "User Panel" (they start the desktop's
# browser), "Reload Project" (the question "New Project" asks), "Save" (it
# writes the open archive without a window), and the items that open nothing
# ("Turn off All Sounds", "Refresh MIDI Grid Device", the zoom and theme items).
#
#   run_theme_screens.sh PROGRAM APP_TESTS OUT
set -u
app="$1"
app_tests="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

rm -f "$out"/theme-dark-*.png "$out"/theme-light-*.png
source "$here/main_window_begin.sh" theme-screens xdotool jack_lsp convert compare identify import
shot_prefix=theme-dark
[ -x "$app_tests" ] || fail "build the app_tests target first ($app_tests is missing)"
# JUCE hands its file choosers to these when they are installed: their
# windows would be another program's.
for chooser in zenity kdialog; do
    command -v "$chooser" >/dev/null && fail "$chooser is installed: the file choosers would not be the program's own windows"
done

#==============================================================================
# Places, in panel coordinates.

# The side panels beside the grid (the box editor and the media explorer at
# (604, 20), the arranger at (602, 20)): a region inside all of them.
side=(610 30 450 620)
side_spread() { to_image "${side[0]}" "${side[1]}"; spread "$1" "$ix" "$iy" "${side[2]}" "${side[3]}"; }
side_painted() { [ "$(side_spread "$1")" -ge 5 ]; }
# The box editor's "NOTHING SELECTED" caption at the host's y 300-330.
nothing_shown() { to_image $(( 604 + 100 )) $(( 20 + 302 )); [ "$(spread "$1" "$ix" "$iy" 264 26)" -ge 20 ]; }

# The arranger's lanes at (604, 110): cells 30 square, 33 apart, column 0 the
# bar numbers (run_arranger.sh).
# Shown: bars 1 and 2 of the second loop lane (the first holds a clip in
# the light pass) look alike and differ from the bar number beside them.
lanes_shown() {
    [ "$(colour_distance "$(cell_colour "$1" 2 0)" "$(cell_colour "$1" 2 1)")" -le 6 ] \
        && [ "$(colour_distance "$(cell_colour "$1" 2 0)" "$(cell_colour "$1" 0 0)")" -ge 6 ]
}

# The panel's background left of the toolbar: no control lies over it, a
# dialog or the busy spinner dims it. Undimmed it is the theme's background.
outside() { to_image 2 30; mean_colour "$1" "$ix" "$iy" 6 6; }
declare -A background=([dark]="64 65 68" [light]="217 217 218")

# Dialogs of the dialog host open centred in the 603 x 687 panel: a content
# of w x h at ((603 - w) / 2, (687 - h) / 2), the frame's title above it.
centred() { dw="$1"; dh="$2"; dx=$(( (panel_w - dw) / 2 )); dy=$(( (panel_h - dh) / 2 )); }
# Alerts and questions: 297.5 x 153 (the dark theme's size, kept for good),
# centred the same way; their buttons 26 high, 8.5 above the bottom: "OK"
# left of the middle, "Cancel" right of it, 76.5 wide and 10 apart.
alert_box() { dw=297; dh=153; dx=152; dy=267; }
alert_ok=(104 131)
alert_cancel=(191 131)

before="$work/before.png"
take_before() { timeout 30 import -display "$DISPLAY" -window "$window" "$before" || fail "the screenshot before an opening failed"; }

# A dialog over the window in screenshot $1: the dialog's rectangle has
# changed in half its pixels and the background beside the toolbar is dimmed.
dialog_changed() { to_image "$dx" "$dy"; pixels_differ "$1" "$before" "$ix" "$iy" "$dw" "$dh"; }
dimmed_by() { colour_distance "$(outside "$1")" "$(outside "$before")"; }
dialog_over() { [ "$(dialog_changed "$1")" -ge $(( dw * dh / 2 )) ] && [ "$(dimmed_by "$1")" -ge 20 ]; }
# The window as before the opening: the dialog's place differs in at most
# 0.5 % of its pixels and the background beside the toolbar is as it was.
as_before() { [ "$(dialog_changed "$1")" -le $(( dw * dh / 200 )) ] && [ "$(dimmed_by "$1")" -le 6 ]; }

# The window looks as it did before the last opening (20 s); the last check
# stays in $shot_prefix-closed.png.
wait_as_before() {
    local png="$out/$shot_prefix-closed.png"
    shot_until closed "as_before \"$png\"" "$hang_limit" \
        || fail "$1: the window does not look as before: $(dialog_changed "$png") of $(( dw * dh )) pixels of the dialog's place changed, background $(outside "$png") before $(outside "$before") (see $shot_prefix-closed.png)"
}

# Dialog $1 of the dialog host is shown: screenshots until it is over the
# window and still (limit $2 s).
dialog_shown() {
    local png="$out/$shot_prefix-$1.png"
    shot_settled "$1" "dialog_over \"$png\"" "$dx" "$dy" "$dw" "$dh" "$2" \
        || fail "no $1 dialog over the window: $(dialog_changed "$png") of $(( dw * dh )) pixels of its place changed, background $(outside "$png") before $(outside "$before") (see $shot_prefix-$1.png)"
    echo "   $1: dialog over the window ($(dialog_changed "$png") of $(( dw * dh )) pixels changed, background $(outside "$png"))"
}
# A click at ($2, $3) of the shown dialog $1's content closes it.
dialog_close_at() {
    click_panel $(( dx + $2 )) $(( dy + $3 ))
    pointer_away
    wait_as_before "the click on $1's button at ($2, $3) of it"
}

# Menu $2 item $3 opens dialog $1 of w x h ($4, $5); a click at ($6, $7) of
# it closes it. $8: seconds it may take to come (the hang limit).
host_dialog() {
    centred "$4" "$5"
    take_before
    menu_pick "$2" "$3"
    dialog_shown "$1" "${8:-$hang_limit}"
    dialog_close_at "$1" "$6" "$7"
}

# A dialog in a window of its own ($1) is there: its screenshot once painted
# and still, then Escape closes it and the main window looks as before.
own_window_dialog() {
    local id
    id="$(new_window 30)" || { shot_screen "$1-none"; fail "$1 opened no window (see $shot_prefix-$1-none.png)"; }
    window_shot_settled "$id" "$1" 10 "$hang_limit" || fail "the $1 window is not painted or keeps changing (see $shot_prefix-$1.png)"
    echo "   $1: window \"$(x11 title "$id")\" $(identify -format '%w x %h' "$out/$shot_prefix-$1.png")"
    timeout 20 xdotool windowfocus --sync "$id" key Escape
    x11 gone "$id" 20 || fail "Escape did not close the $1 window"
    # The main window's middle, where a question or the busy spinner would be.
    centred 300 300
    wait_as_before "closing $1"
}

# View item $2 opens side panel $1: the window widens, the panel paints
# (`$3 PNG` holds, by default its region is not plain) and stops moving; the
# same item closes it.
side_panel_open() {
    local png="$out/$shot_prefix-$1.png"
    menu_pick View "$2"
    width_becomes "$wide_w" || fail "View, item $2 left the window $win_w wide, not $wide_w"
    shot_settled "$1" "${3:-side_painted} \"$png\"" "${side[@]}" "$hang_limit" \
        || fail "the $1 panel is not shown or keeps moving: spread $(side_spread "$png") beside the grid (see $shot_prefix-$1.png)"
    echo "   $1: side panel, ${win_w} wide, spread $(side_spread "$png")"
}
side_panel_close() {
    menu_pick View "$1"
    width_becomes "$panel_w" || fail "View, item $1 left the window $win_w wide, not $panel_w"
}

# Pad 1 dragged onto bar 1 of the arranger's first loop lane in small steps:
# the grid drops the clip in the cell under the dragged clip's centre, drawn
# with the pointer at its top-left corner. A clip shows there.
drag_loop_into_arranger() {
    local empty png="$out/$shot_prefix-arranger-clip.png"
    empty="$(cell_colour "$out/$shot_prefix-arranger.png" 1 0)"
    drag_pad_to_cell 0 1 0
    # The drop handled: the dragged clip no longer drawn over the lanes.
    program_sync
    clip_shown() { [ "$(colour_distance "$(cell_colour "$png" 1 0)" "$empty")" -ge 60 ]; }
    shot_settled arranger-clip clip_shown "${side[@]}" "$hang_limit" \
        || fail "no clip in bar 1 of the first loop lane: $(cell_colour "$png" 1 0), empty $empty (see $shot_prefix-arranger-clip.png)"
    echo "   arranger-clip: pad 1 dragged into bar 1 ($(cell_colour "$png" 1 0))"
}

#==============================================================================
# Every panel and dialog, in the theme $1 names.
screens() {
    local png
    shot_prefix="theme-$1"
    echo "== the $1 theme"

    # The grid once the start-up's busy spinner (the loop is converted to
    # the project's rate) has gone: undimmed and still.
    png="$out/$shot_prefix-grid.png"
    shot_settled grid "grid_painted \"$png\" && [ \"\$(colour_distance \"\$(outside \"$png\")\" \"${background[$1]}\")\" -le 6 ]" \
        0 0 "$panel_w" "$panel_h" "$hang_limit" \
        || fail "the grid is not painted, undimmed and still in the $1 theme: background $(outside "$png"), the theme's ${background[$1]} (see $shot_prefix-grid.png)"
    echo "   grid: painted, background $(outside "$png")"

    # View: "Media Explorer" | "Box Editor", "Page Editor", "Arranger" | ...
    side_panel_open media-explorer 0
    side_panel_close 0
    side_panel_open box-editor 1 nothing_shown
    pad_corner 20
    click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
    pointer_away
    png="$out/$shot_prefix-box-editor-empty.png"
    shot_settled box-editor-empty "empty_editor_shown \"$png\"" "${side[@]}" "$hang_limit" \
        || fail "a click on empty pad 21 did not show the empty box's editor: caption spread $(empty_strip "$png") (see $shot_prefix-box-editor-empty.png)"
    echo "   box-editor-empty: \"THE BOX IS EMPTY\" (spread $(empty_strip "$png"))"
    side_panel_close 1
    side_panel_open page-editor 2
    side_panel_close 2
    side_panel_open arranger 3 lanes_shown
    [ "$1" = dark ] && drag_loop_into_arranger
    # The toolbar's arrangement button closes it and stops the players: a
    # loop the drag may have started would keep pads moving under dialogs.
    click_panel $(( 10 + 144 + 12 )) $(( 28 + 12 ))
    pointer_away
    width_becomes "$panel_w" || fail "the toolbar's arrangement button left the window $win_w wide, not $panel_w"

    # Edit: "Audio Settings", "Project Settings" | ...
    take_before
    menu_pick Edit 0
    own_window_dialog audio-settings

    # File: "New Project", "Reload Project", "Open Project", "Save", "Save As"
    # | "Render Audio", "Export Project" | "Exit".
    alert_box
    take_before
    menu_pick File 0
    dialog_shown new-project-question "$hang_limit"
    dialog_close_at new-project-question "${alert_cancel[@]}"

    alert_box
    take_before
    menu_pick File 2
    dialog_shown open-project-question "$hang_limit"
    click_panel $(( dx + alert_ok[0] )) $(( dy + alert_ok[1] ))
    pointer_away
    own_window_dialog open-project-chooser

    take_before
    menu_pick File 4
    own_window_dialog save-as-chooser

    host_dialog render File 5 265 165 $(( 265 - 185 + 40 )) $(( 165 - 8 - 13 ))

    take_before
    menu_pick File 6
    own_window_dialog export-chooser

    # Help: "Project Notes" | "Online Help", "User Panel", "Check for
    # Updates", "About". The check's answer comes from its own thread.
    host_dialog project-notes Help 0 500 400 $(( 500 - 185 + 40 )) $(( 400 - 5 - 13 ))
    host_dialog check-for-updates Help 3 300 120 $(( 300 - 95 + 45 )) $(( 120 - 13 )) "$hang_limit"
    host_dialog about Help 4 270 160 $(( 270 / 2 )) $(( 160 - 5 - 13 ))
}

#==============================================================================
start_display
start_jack

mkdir -p "$work/projects"
archive="$work/projects/Beat Song.krv"
write_arranger_song "$archive" theme-screens-archive.log

# Nothing listens on port 9 of the loopback address: the update check fails
# at once and never leaves the machine.
export KORVANI_UPDATE_SERVICE_URL="https://127.0.0.1:9"
export no_proxy="127.0.0.1" NO_PROXY="127.0.0.1"
config="$work/home/.config/Korvani/config.ini"
program_args=("$archive")
program_title="Beat Song.krv"
start_program "$out/theme-screens.log" left
echo "1. the program opened \"Beat Song.krv\" from its command line"

screens dark
dark_grid="$out/theme-dark-grid.png"
[ "$(brightness "$(outside "$dark_grid")")" -lt 100 ] \
    || fail "the program did not start with the dark theme: background $(outside "$dark_grid") (see theme-dark-grid.png)"

#==============================================================================
# The theme: Edit, "Project Settings"; its "Theme" select at (80, 75) of the
# content, 90 x 22, opens its list below it, "Light" the first row (rows about
# 26 high); "Save" 80 wide, 15 from the right and 5 above the bottom.
centred 390 250
settings_x="$dx"; settings_y="$dy"
take_before
menu_pick Edit 1
dialog_shown settings "$hang_limit"
settings_png="$out/theme-dark-settings.png"
list_x=$(( settings_x + 80 )); list_y=$(( settings_y + 75 + 22 ))
theme_list_changed() { to_image "$list_x" "$list_y"; pixels_differ "$1" "$settings_png" "$ix" "$iy" 90 44; }
theme_face_changed() { to_image $(( settings_x + 80 + 4 )) $(( settings_y + 75 + 3 )); pixels_differ "$1" "$settings_png" "$ix" "$iy" 60 16; }
click_panel $(( settings_x + 80 + 45 )) $(( settings_y + 75 + 11 ))
pointer_away
list_png="$out/theme-dark-settings-theme-list.png"
shot_until settings-theme-list "[ \"\$(theme_list_changed \"$list_png\")\" -ge 40 ]" "$hang_limit" \
    || fail "the \"Theme\" select opened no list: $(theme_list_changed "$list_png") pixels below it changed (see theme-dark-settings-theme-list.png)"
click_panel $(( list_x + 45 )) $(( list_y + 15 ))
pointer_away
chosen_png="$work/light-chosen.png"
light_chosen() {
    timeout 30 import -display "$DISPLAY" -window "$window" "$chosen_png" || fail "screenshot failed"
    [ "$(theme_face_changed "$chosen_png")" -ge 10 ] && [ "$(theme_list_changed "$chosen_png")" -lt 40 ]
}
poll_until 20 light_chosen || {
    cp "$chosen_png" "$out/theme-dark-settings-light-chosen.png"
    fail "choosing \"Light\" left $(theme_face_changed "$chosen_png") pixels of the select's face changed (see theme-dark-settings-light-chosen.png)"
}
click_panel $(( settings_x + 390 - 95 + 40 )) $(( settings_y + 250 - 5 - 13 ))
pointer_away
shot_prefix=theme-light
light_png="$out/theme-light-saved.png"
shot_until saved "[ \"\$(brightness \"\$(outside \"$light_png\")\")\" -ge 200 ]" "$hang_limit" \
    || fail "\"Save\" did not leave the window light and undimmed: background $(outside "$light_png") (see theme-light-saved.png)"
rm -f "$light_png"
grep -q $'^theme=Light\r\\?$' "$config" 2>/dev/null || fail "config.ini does not hold theme=Light: $(grep '^theme' "$config" 2>/dev/null)"
echo "2. Edit, \"Project Settings\": \"Light\" chosen and saved"

screens light
host_dialog settings Edit 1 390 250 $(( 390 - 185 + 40 )) $(( 250 - 5 - 13 ))

#==============================================================================
light_grid="$out/theme-light-grid.png"
[ "$(brightness "$(outside "$light_grid")")" -ge 200 ] \
    || fail "the light pass's grid is not light: background $(outside "$light_grid") (see theme-light-grid.png)"
distance="$(colour_distance "$(outside "$dark_grid")" "$(outside "$light_grid")")"
[ "$distance" -ge 300 ] \
    || fail "the background beside the toolbar hardly differs between the themes: $(outside "$dark_grid") and $(outside "$light_grid")"
echo "3. the background beside the toolbar: $(outside "$dark_grid") dark, $(outside "$light_grid") light"

quit_by_exit
echo "4. \"Exit\" quit with status 0"
echo "PASS: every panel and dialog of the menus shown, screenshot and closed in the dark and the light theme, exit"
