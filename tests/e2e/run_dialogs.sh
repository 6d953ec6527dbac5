#!/usr/bin/env bash
# End-to-end test of the dialog host as a person uses it, on the main-window
# harness (Xvfb, JACK's dummy backend, xdotool), in a fresh home (the program
# starts with the dark theme):
#   1. the program starts dark;
#   2. Edit, "Project Settings": the settings dialog shows in the dark theme,
#      the window dimmed around it;
#   3. "Light" chosen in its "Theme" select with two real clicks;
#   4. "Save": the dialog closes, the window turns light and config.ini holds
#      theme=Light;
#   5. Help, "About": the about dialog shows in the light theme;
#   6. its "Close" closes it: the window looks as before it opened;
#   7. File, "Exit": status 0.
# Screenshots land in OUT (dialogs-*).
#
#   run_dialogs.sh PROGRAM OUT
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" dialogs xdotool jack_lsp convert compare identify import

# Dialogs open centred in the 603 x 687 panel: a content of w x h at
# ((603 - w) / 2, (687 - h) / 2).
settings_x=$(( (panel_w - 390) / 2 )); settings_y=$(( (panel_h - 250) / 2 ))
about_x=$(( (panel_w - 270) / 2 )); about_y=$(( (panel_h - 160) / 2 ))

# Mean colour of a 6 x 6 square at panel coordinates ($2, $3) of screenshot $1.
colour_at() { to_image "$2" "$3"; mean_colour "$1" "$ix" "$iy" 6 6; }
# A point beside every dialog: the panel's background left of the toolbar,
# dimmed while a dialog is open.
outside() { colour_at "$1" 2 30; }
# Empty places inside the contents: right of the controller select of the
# settings dialog, left of the about dialog's Close button.
settings_point() { colour_at "$1" $(( settings_x + 320 )) $(( settings_y + 18 )); }
about_point() { colour_at "$1" $(( about_x + 10 )) $(( about_y + 138 )); }
near() { [ "$(colour_distance "$1" "$2")" -le "${3:-9}" ]; }

dark_window="64 65 68"   # 0xff404144
light_window="236 236 236" # 0xffececec

#==============================================================================
start_display
start_jack
start_program "$out/dialogs.log"
config="$work/home/.config/Korvani/config.ini"

shot_painted 1-start
[ "$(brightness "$(outside "$out/dialogs-1-start.png")")" -lt 100 ] \
    || fail "the program did not start with the dark theme (see dialogs-1-start.png)"
grep -q '^theme=Light' "$config" 2>/dev/null && fail "config.ini holds theme=Light before any choice"
echo "1. the program started dark"

#==============================================================================
# 2. Edit ("Audio Settings", "Project Settings", a separator, two more items).
menu_at 52
[ "$menu_h" -eq "$(menu_items_height 4 1)" ] || fail "the menu at \"Edit\" is $menu_h high, not the Edit menu's $(menu_items_height 4 1)"
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 18 + 9 ))
pointer_away

settings_shown() {
    local png="$out/dialogs-2-settings.png"
    near "$(settings_point "$png")" "$dark_window" \
        && [ "$(colour_distance "$(outside "$png")" "$(outside "$out/dialogs-1-start.png")")" -ge 20 ]
}
shot_until 2-settings settings_shown "$hang_limit" \
    || fail "no settings dialog in the dark theme: $(settings_point "$out/dialogs-2-settings.png") inside, want $dark_window (see dialogs-2-settings.png)"
echo "2. Edit, \"Project Settings\": the dialog shows ($(settings_point "$out/dialogs-2-settings.png")), the window dimmed around it"

#==============================================================================
# 3. The "Theme" select at (80, 75) of the content, 90 x 22; its list opens
#    below it, "Light" the first row (rows about 26 high). The list is drawn
#    in the window: it is open when the rows below the select have changed,
#    and the choice is made when the select's face shows another text.
list_x=$(( settings_x + 80 )); list_y=$(( settings_y + 75 + 22 ))
theme_list_changed() { to_image "$list_x" "$list_y"; pixels_differ "$1" "$out/dialogs-2-settings.png" "$ix" "$iy" 90 44; }
theme_face_changed() { to_image $(( settings_x + 80 + 4 )) $(( settings_y + 75 + 3 )); pixels_differ "$1" "$out/dialogs-2-settings.png" "$ix" "$iy" 60 16; }
click_panel $(( settings_x + 80 + 45 )) $(( settings_y + 75 + 11 ))
pointer_away
list_open() { [ "$(theme_list_changed "$out/dialogs-3-theme-list.png")" -ge 40 ]; }
shot_until 3-theme-list list_open "$hang_limit" \
    || fail "the \"Theme\" select opened no list: $(theme_list_changed "$out/dialogs-3-theme-list.png") pixels below it changed (see dialogs-3-theme-list.png)"
click_panel $(( list_x + 45 )) $(( list_y + 15 ))
pointer_away
light_chosen() {
    local png="$out/dialogs-3-light-chosen.png"
    [ "$(theme_face_changed "$png")" -ge 10 ] && [ "$(theme_list_changed "$png")" -lt 40 ]
}
shot_until 3-light-chosen light_chosen "$hang_limit" \
    || fail "choosing \"Light\" left $(theme_face_changed "$out/dialogs-3-light-chosen.png") pixels of the select's face changed and $(theme_list_changed "$out/dialogs-3-light-chosen.png") below it (see dialogs-3-light-chosen.png)"
[ "$(brightness "$(outside "$out/dialogs-3-light-chosen.png")")" -lt 100 ] \
    || fail "choosing \"Light\" changed the theme before Save (see dialogs-3-light-chosen.png)"
echo "3. \"Light\" chosen in \"Theme\" ($(theme_face_changed "$out/dialogs-3-light-chosen.png") pixels of its face changed); the window is still dark"

#==============================================================================
# 4. "Save": 80 wide, 5 above the bottom edge and 15 from the right.
click_panel $(( settings_x + 390 - 95 + 40 )) $(( settings_y + 250 - 5 - 13 ))
pointer_away
# The light panel's background is 0xffd9d9da (217); dimmed by an open dialog
# it would be about 163, the dark one's 64.
light_shown() { [ "$(brightness "$(outside "$out/dialogs-4-saved.png")")" -ge 200 ]; }
shot_until 4-saved light_shown "$hang_limit" \
    || fail "\"Save\" did not leave the window light and undimmed: $(outside "$out/dialogs-4-saved.png") (see dialogs-4-saved.png)"
poll_until 20 grep -q $'^theme=Light\r\\?$' "$config" 2>/dev/null || fail "config.ini does not hold theme=Light: $(grep '^theme' "$config" 2>/dev/null)"
echo "4. \"Save\": the window turned light ($(outside "$out/dialogs-4-saved.png")), config.ini holds theme=Light"

#==============================================================================
# 5. Help ("Project Notes", a separator, four more items; "About" the last).
menu_at 145
[ "$menu_h" -eq "$(menu_items_height 5 1)" ] || fail "the menu at \"Help\" is $menu_h high, not the Help menu's $(menu_items_height 5 1)"
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + menu_h - 2 - 9 ))
pointer_away

about_shown() {
    local png="$out/dialogs-5-about.png"
    near "$(about_point "$png")" "$light_window" \
        && [ "$(colour_distance "$(outside "$png")" "$(outside "$out/dialogs-4-saved.png")")" -ge 20 ]
}
shot_until 5-about about_shown "$hang_limit" \
    || fail "no about dialog in the light theme: $(about_point "$out/dialogs-5-about.png") inside, want $light_window (see dialogs-5-about.png)"
# Its three lines of text between the top and the Close button.
ink="$(colour_at "$out/dialogs-5-about.png" $(( about_x + 135 )) $(( about_y + 12 )))"
echo "5. Help, \"About\": the about dialog shows ($(about_point "$out/dialogs-5-about.png"), text $ink)"

#==============================================================================
# 6. "Close", centred, 5 above the bottom edge.
click_panel $(( about_x + 135 )) $(( about_y + 160 - 5 - 13 ))
pointer_away
closed() {
    local png="$out/dialogs-6-closed.png"
    near "$(outside "$png")" "$(outside "$out/dialogs-4-saved.png")" 6 \
        && near "$(about_point "$png")" "$(about_point "$out/dialogs-4-saved.png")" 6
}
shot_until 6-closed closed "$hang_limit" \
    || fail "the about dialog is still there: $(about_point "$out/dialogs-6-closed.png"), before it opened $(about_point "$out/dialogs-4-saved.png") (see dialogs-6-closed.png)"
echo "6. \"Close\": the window looks as before the about dialog opened"

#==============================================================================
quit_by_exit
grep -q $'^theme=Light\r\\?$' "$config" || fail "config.ini lost theme=Light on exit: $(grep '^theme' "$config")"
echo "7. \"Exit\" quit with status 0, config.ini still holds theme=Light"
echo "PASS: settings opened from the Edit menu, Light chosen and saved, about opened from the Help menu and closed, exit"
