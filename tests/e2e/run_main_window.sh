#!/usr/bin/env bash
# End-to-end test of the main window as a person uses it, under a virtual
# display without a window manager and JACK's dummy backend, with real pointer
# and key events (xdotool) and a fresh home:
#   1. the controller panel with the grid; the title becomes "New Project.krv";
#   2. three sox-made files dragged from a small JUCE drag source of ours onto
#      an empty pad (X drag and drop): the spinner shows, the boxes fill,
#      "Samples Skipped" comes up for the 40 s file and its "Close" button is
#      clicked;
#   3. a click on the one-shot's pad: JACK's recorder on the program's output
#      ports hears a 440 Hz tone, and the pad and the meter light up;
#   4. a press held on an empty pad draws its white outline; the toolbar's
#      edit-box button widens the window and narrows it again;
#   5. View, "Light Theme" lightens the window and "Dark Theme" darkens it again; Edit, "Audio Settings" opens the
#      dialog, Escape closes it;
#   6. File, "Exit": status 0, no process and no JACK client left, the
#      wrapper's settings file written.
# Every step fails the script when its check fails. Screenshots land in OUT
# (main-window-*.png); places and pixels: main_window_common.sh.
#
#   run_main_window.sh PROGRAM DROP_SOURCE OUT
set -u
app="$1"
drop_source="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" main-window xdotool recorder jack_lsp sox convert import
[ -x "$drop_source" ] || fail "build korvani_e2e_drop_source first ($drop_source is missing)"

#==============================================================================
start_display
start_jack

mkdir -p "$work/sounds"

#==============================================================================
# 1. The window: the controller panel with its grid, then the project's title.
start_program "$out/main-window.log"

# The grid is painted.
shot_painted 1-start
echo "1. window $window on $DISPLAY: ${win_w} x ${win_h}, panel at ($frame_x, $frame_y), titled \"New Project.krv\", grid painted"

#==============================================================================
# 2. Three files dragged onto pad 9 from a drag source of ours.
shot_file="$work/sounds/shot 440.wav"
loop_file="$work/sounds/beat 120bpm.wav"
long_file="$work/sounds/long tone.wav"
sox -q -n -r 48000 -b 16 -c 2 "$shot_file" synth 1.3 sine 440 fade h 0.005 1.3 1.2 gain -3 || fail "sox could not write the one-shot"
# Sixteen beats at 120 bpm: 8 s.
sox -q -n -r 48000 -b 16 -c 2 "$loop_file" synth 0.08 sine 110 fade h 0 0.08 0.07 pad 0 0.42 repeat 15 gain -3 \
    || fail "sox could not write the loop"
sox -q -n -r 48000 -b 16 -c 2 "$long_file" synth 40 sine 330 gain -12 || fail "sox could not write the long tone"

start_drop_source "$shot_file" "$loop_file" "$long_file"

before="$out/main-window-1-start.png"
empty_before="$(pad_colour "$before" 9)"

# Press on the source, drag past JUCE's threshold, cross to pad 9 and let go there.
drop_onto_pad 9

# The alert box, 297.5 x 153 in the middle of the panel, with its "Close"
# button (76.5 wide) centred 8.5 above its bottom. The spinner before it dims
# the panel too: the alert is there when its button stands out brighter than
# the pads and its background, a dark grey a little darker than the pads, fills
# its top-left corner.
alert_x=$(( (panel_w - 297) / 2 ))
alert_y=$(( (panel_h - 153) / 2 ))
close_x=$(( panel_w / 2 ))
close_y=$(( alert_y + 153 - 9 - 12 ))
close_button_brightness() { to_image $(( close_x - 30 )) $(( close_y - 6 )); brightness "$(mean_colour "$1" "$ix" "$iy" 60 12)"; }
alert_corner_brightness() { to_image $(( alert_x + 7 )) $(( alert_y + 6 )); brightness "$(mean_colour "$1" "$ix" "$iy" 20 10)"; }
pad_brightness="$(brightness "$empty_before")"
alert_shown() {
    local png="$out/main-window-2-skipped.png" corner
    corner="$(alert_corner_brightness "$png")"
    [ "$(close_button_brightness "$png")" -ge $(( pad_brightness + 12 )) ] \
        && [ "$corner" -le $(( pad_brightness - 20 )) ] && [ "$corner" -ge $(( pad_brightness / 2 + 5 )) ]
}
# The spinner dims the whole panel (pad 0 too) and shows no alert button.
spinner_shown() {
    local png="$out/main-window-2-spinner.png"
    [ "$(brightness "$(pad_colour "$png" 0)")" -le $(( pad_brightness - 25 )) ] \
        && [ "$(close_button_brightness "$png")" -lt $(( pad_brightness + 12 )) ]
}
shot_until 2-spinner spinner_shown "$hang_limit" \
    || fail "no spinner while the files loaded (see main-window-2-spinner.png); the drag source said: $(tr '\n' ' ' <"$work/drop.out")"

finish_drop_source

shot_until 2-skipped alert_shown "$hang_limit" || fail "no alert came up after the drop (see main-window-2-skipped.png)"

click_panel "$close_x" "$close_y"
pointer_away
alert_gone() { [ "$(alert_corner_brightness "$out/main-window-2-filled.png")" -ge $(( pad_brightness - 8 )) ]; }
shot_until 2-filled alert_gone "$hang_limit" || fail "the alert's \"Close\" button did not close it (see main-window-2-filled.png)"

filled="$out/main-window-2-filled.png"
for p in 9 10; do
    [ "$(colour_distance "$(pad_colour "$filled" "$p")" "$empty_before")" -ge 24 ] \
        || fail "box $(( p + 1 )) stayed empty after the drop (see main-window-2-filled.png)"
done
[ "$(colour_distance "$(pad_colour "$filled" 11)" "$empty_before")" -lt 24 ] \
    || fail "box 12 was filled although the long file was skipped (see main-window-2-filled.png)"
echo "2. dropped through X drag and drop: boxes 10 and 11 filled, box 12 empty, the skip alert closed by its button"

#==============================================================================
# 3. A click on the one-shot's pad, recorded from the program's output ports.
start_recording

idle="$filled"
pad_corner 9
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
# The pad's look is its playing state, not a hover.
pointer_away
meter_region() { to_image 499 25; mean_colour "$1" "$ix" "$iy" 94 29; }
pad_region() { pad_corner 9; to_image "$pad_x" "$pad_y"; mean_colour "$1" "$ix" "$iy" 60 60; }
playing_shown() {
    local png="$out/main-window-3-playing.png"
    [ "$(colour_distance "$(meter_region "$png")" "$(meter_region "$idle")")" -ge 3 ] \
        && [ "$(colour_distance "$(pad_region "$png")" "$(pad_region "$idle")")" -ge 3 ]
}
shot_until 3-playing playing_shown "$hang_limit" || fail "the meter or the pad did not light up while playing (see main-window-3-playing.png)"

finish_recording "$out/main-window-3-recording.wav" 1

# From the first sound on, half a second of the left channel: its spectrum
# peaks at 440 Hz (bins 11.7 Hz wide) and holds nearly all its power within
# 40 Hz of that.
sox "$work/rec.wav" "$work/heard.wav" remix 1 silence 1 0.002 1% trim 0 0.5 2>"$work/sox.log" \
    || fail "sox could not read the recording: $(cat "$work/sox.log")"
sox "$work/heard.wav" -n stat -freq >"$work/spectrum" 2>&1 || fail "sox could not analyse the recording"
peak="$(awk 'NF == 2 && $1 + 0 == $1 { if ($2 > best) { best = $2; f = $1 } } END { printf "%d", f }' "$work/spectrum")"
in_band="$(awk 'NF == 2 && $1 + 0 == $1 { all += $2; if ($1 >= 400 && $1 <= 480) band += $2 }
                END { printf "%d", (all > 0 ? 100 * band / all : 0) }' "$work/spectrum")"
rms="$(awk '/RMS +amplitude/ { print $3 }' "$work/spectrum")"
[ -n "$peak" ] && [ "$peak" -ge 428 ] && [ "$peak" -le 452 ] && [ "${in_band:-0}" -ge 90 ] \
    || fail "the recording is no 440 Hz tone: spectrum peak ${peak:-none} Hz, ${in_band:-no} % of its power within 400-480 Hz, RMS ${rms:-none} (see main-window-3-recording.wav)"
echo "3. the one-shot played: the recording peaks at $peak Hz with $in_band % of its power within 400-480 Hz (RMS $rms); pad and meter lit"

#==============================================================================
# 4. A press held on an empty pad, then the box editor's width.
# The pressed outline: 3 px wide at the pad's inner edge, white.
held_pad=20
outline_colour() { pad_corner "$held_pad"; to_image $(( pad_x + 1 )) $(( pad_y + 20 )); mean_colour "$1" "$ix" "$iy" 2 20; }
[ "$(outline_colour "$idle")" != "255 255 255" ] || fail "pad $held_pad's edge is white before any press"
pad_corner "$held_pad"
to_screen $(( pad_x + 30 )) $(( pad_y + 30 ))
xdotool mousemove --sync "$sx" "$sy" mousedown 1
outline_shown() { [ "$(outline_colour "$out/main-window-4-held.png")" = "255 255 255" ]; }
shot_until 4-held outline_shown "$hang_limit" || { xdotool mouseup 1; fail "no white outline on the held pad (see main-window-4-held.png)"; }
xdotool mouseup 1

click_panel $(( 10 + 88 + 12 )) $(( 28 + 12 ))
width_becomes "$wide_w" || fail "the edit-box button left the window $win_w wide, not $wide_w"
widths="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
shot 4-box-editor
click_panel $(( 10 + 88 + 12 )) $(( 28 + 12 ))
width_becomes "$panel_w" || fail "the second click left the window $win_w wide, not $panel_w"
widths="$widths $(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
echo "4. held pad outlined in white; xwininfo widths after the edit-box button: $widths"

#==============================================================================
# 5. View, "Light Theme" then "Dark Theme" (the program starts dark where the
# desktop tells no preference); Edit, "Audio Settings", Escape.
# The panel's background left of the toolbar.
background() { mean_colour "$1" "$(( frame_x + 2 ))" "$(( frame_y + 30 ))" 6 20; }
# Chooses item $1 counted from the View menu's bottom (0 is the last).
choose_theme() {
    menu_at 100
    [ "$menu_h" -eq "$(menu_items_height 8 3)" ] || fail "the menu at \"View\" is $menu_h high, not the View menu's $(menu_items_height 8 3)"
    [ -n "${2:-}" ] && shot_screen "$2"
    menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + menu_h - 2 - 9 - 18 * $1 ))
    pointer_away
}
[ "$(brightness "$(background "$before")")" -lt 100 ] || fail "the program did not start with the dark theme (see main-window-1-start.png)"
choose_theme 1
light_shown() { [ "$(brightness "$(background "$out/main-window-5-light.png")")" -ge 150 ]; }
shot_until 5-light light_shown "$hang_limit" || fail "\"Light Theme\" did not lighten the window (see main-window-5-light.png)"
choose_theme 0 5-view-menu
dark_shown() { [ "$(brightness "$(background "$out/main-window-5-dark.png")")" -lt 100 ]; }
shot_until 5-dark dark_shown "$hang_limit" || fail "\"Dark Theme\" did not darken the window (see main-window-5-dark.png)"

menu_at 52
[ "$menu_h" -eq "$(menu_items_height 4 1)" ] || fail "the menu at \"Edit\" is $menu_h high, not the Edit menu's $(menu_items_height 4 1)"
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 9 ))
dialog="$(new_window 30)" || fail "\"Audio Settings\" opened no dialog"
# Painted: more than its background's colour.
colours=0
dialog_painted() {
    timeout 30 import -display "$DISPLAY" -window "$dialog" "$work/dialog.png" 2>/dev/null \
        && colours="$(identify -format '%k' "$work/dialog.png")" && [ "${colours:-0}" -gt 10 ]
}
poll_until 30 dialog_painted || fail "the audio settings dialog shows $colours colours: not painted"
shot_screen 5-audio-settings
dialog_title="$(x11 title "$dialog")"
xdotool windowfocus --sync "$dialog" key Escape
x11 gone "$dialog" 20 || fail "Escape did not close the audio settings dialog"
echo "5. View menu opened, light then dark theme chosen, \"$dialog_title\" opened from the Edit menu and closed by Escape"

#==============================================================================
# 6. File, "Exit".
quit_by_exit
timeout 20 jack_lsp -s "$JACK_DEFAULT_SERVER" >"$work/ports" 2>&1 || fail "jack_lsp failed: $(cat "$work/ports")"
grep -q '^Korvani' "$work/ports" && fail "the program's JACK client is still there: $(tr '\n' ' ' <"$work/ports")"
settings="$work/home/.config/Korvani/Korvani.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q 'name="filterState"' "$settings" || fail "the settings file holds no saved plug-in state"
grep -q 'deviceType="JACK"' "$settings" || fail "the settings file names no JACK device: the audio settings left JACK"
echo "6. \"Exit\" quit with status 0, no process or JACK client left, settings written with the JACK device"
echo "PASS: window and title, drop with its skip alert, one-shot heard at 440 Hz, held outline and box-editor width, theme and audio settings, exit"
