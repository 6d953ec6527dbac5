#!/usr/bin/env bash
# End-to-end test of the media explorer as a person uses it, on the
# main-window harness (Xvfb, JACK's dummy backend, xdotool), in a fresh home
# whose "config.ini" lists one folder of two sox-made files: a loop with its
# tempo in its name and a one-shot.
#   1. the program starts in that home;
#   2. View, "Media Explorer": the window widens, the folder is listed;
#   3. a click on the folder: both files are listed and, once parsed, show
#      their waveforms;
#   4. a click on the loop's play button: the row plays and the player shows
#      its waveform; JACK's recorder on the program's output hears it;
#   5. a real pointer drag carries the one-shot from the list onto empty
#      pad 1, which fills;
#   6. View, "Light Theme": the explorer turns light;
#   7. File, "Exit": status 0; "mediadb.bin" holds both files' records, the
#      loop's with its tempo, and the folder as scanned.
# Screenshots land in OUT (media-explorer-*).
#
#   run_media_explorer.sh PROGRAM OUT
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" media-explorer xdotool recorder jack_lsp sox convert import

# The explorer sits at (604, 20) of the wide panel. With one folder the tree
# has no "All Folders" row: the folder's row is its first, its middle 80 below
# the explorer's top. The file list's rows, 30 high, start 273 below it and 6
# right of it; in a row the play button lies 6-26 from the left, the waveform
# at (66, 4), 62 x 22. The player, 29 high, lies 630 below the explorer's top,
# under its card; its waveform runs from 33 to about 235 from its left. The
# tree's and the list's tops were measured on screenshots of the dark theme.
explorer_x=604
explorer_y=20
folder_row_y=$(( explorer_y + 80 ))
list_x=$(( explorer_x + 6 ))
list_y=$(( explorer_y + 273 ))
row_top() { echo $(( list_y + 30 * $1 )); }

# Mean colour of row $2's waveform area.
waveform_colour() { to_image $(( list_x + 68 )) $(( $(row_top "$2") + 6 )); mean_colour "$1" "$ix" "$iy" 58 18; }
# Mean colour of row $2's play button.
play_button_colour() { to_image $(( list_x + 8 )) $(( $(row_top "$2") + 7 )); mean_colour "$1" "$ix" "$iy" 16 16; }
# Mean colour of the player's waveform.
player_colour() { to_image $(( explorer_x + 36 )) $(( explorer_y + 634 )); mean_colour "$1" "$ix" "$iy" 196 21; }
# How far a colour is from grey: its largest channel less its smallest. Names
# and empty rows are grey; the waveforms of parsed rows are coloured.
saturation() { local c; read -ra c <<<"$1"; local hi=${c[0]} lo=${c[0]} v; for v in "${c[@]}"; do (( v > hi )) && hi=$v; (( v < lo )) && lo=$v; done; echo $(( hi - lo )); }

#==============================================================================
start_display
start_jack

sounds="$work/sounds"
mkdir -p "$sounds"
loop_file="$sounds/beat 120bpm.wav"
shot_file="$sounds/shot 440.wav"
# Sixteen beats at 120 bpm: 8 s.
sox -q -n -r 48000 -b 16 -c 2 "$loop_file" synth 0.08 sine 110 fade h 0 0.08 0.07 pad 0 0.42 repeat 15 gain -3 \
    || fail "sox could not write the loop"
sox -q -n -r 48000 -b 16 -c 2 "$shot_file" synth 1.3 sine 440 fade h 0.005 1.3 1.2 gain -3 || fail "sox could not write the one-shot"

config="$work/home/.config/Korvani/config.ini"
mkdir -p "$(dirname "$config")"
printf 'mediaExplorerFolders=%s\r\n' "$sounds" >"$config"
mediadb="$(dirname "$config")/mediadb.bin"

start_program "$out/media-explorer.log" left
echo "1. the program started in a home whose config.ini lists $sounds"

#==============================================================================
# 2. View, "Media Explorer": the first item.
menu_at 100
[ "$menu_h" -eq "$(menu_items_height 8 3)" ] || fail "the menu at \"View\" is $menu_h high, not the View menu's $(menu_items_height 8 3)"
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 9 ))
pointer_away
width_becomes "$wide_w" || fail "\"Media Explorer\" left the window $win_w wide, not $wide_w"
# The folder's name stands out of the tree; the file list below is empty.
tree_background() { to_image $(( explorer_x + 200 )) $(( folder_row_y + 40 )); mean_colour "$1" "$ix" "$iy" 100 40; }
folder_name() { to_image $(( explorer_x + 44 )) $(( folder_row_y - 5 )); mean_colour "$1" "$ix" "$iy" 34 10; }
folder_listed() {
    local png="$out/media-explorer-1-opened.png"
    [ "$(colour_distance "$(folder_name "$png")" "$(tree_background "$png")")" -ge 30 ] \
        && [ "$(saturation "$(waveform_colour "$png" 0)")" -le 6 ]
}
shot_until 1-opened folder_listed "$hang_limit" || fail "the explorer shows no folder row (see media-explorer-1-opened.png)"
echo "2. View, \"Media Explorer\": the window widened to $win_w, the folder listed, no files yet"

#==============================================================================
# 3. A click on the folder: the scan lists both files (the loop first by
#    name), then the parse draws their coloured waveforms.
click_panel $(( explorer_x + 60 )) "$folder_row_y"
pointer_away
parsed() {
    local png="$out/media-explorer-2-parsed.png"
    [ "$(saturation "$(waveform_colour "$png" 0)")" -ge 25 ] && [ "$(saturation "$(waveform_colour "$png" 1)")" -ge 25 ] \
        && [ "$(saturation "$(waveform_colour "$png" 2)")" -le 6 ]
}
shot_until 2-parsed parsed "$hang_limit" \
    || fail "the two rows show no parsed waveforms: $(waveform_colour "$out/media-explorer-2-parsed.png" 0), $(waveform_colour "$out/media-explorer-2-parsed.png" 1) (see media-explorer-2-parsed.png)"
echo "3. the folder selected: two parsed rows, waveforms $(waveform_colour "$out/media-explorer-2-parsed.png" 0) and $(waveform_colour "$out/media-explorer-2-parsed.png" 1)"

#==============================================================================
# 4. The loop's play button, heard through JACK.
idle="$out/media-explorer-2-parsed.png"
start_recording
click_panel $(( list_x + 16 )) $(( $(row_top 0) + 15 ))
# The pointer leaves the list: the row's look is its playing state, not a hover.
to_screen $(( explorer_x + 200 )) $(( folder_row_y + 60 )); xdotool mousemove --sync "$sx" "$sy"
playing_shown() {
    local png="$out/media-explorer-3-playing.png"
    [ "$(colour_distance "$(play_button_colour "$png" 0)" "$(play_button_colour "$idle" 0)")" -ge 12 ] \
        && [ "$(colour_distance "$(player_colour "$png")" "$(player_colour "$idle")")" -ge 20 ]
}
shot_until 3-playing playing_shown "$hang_limit" \
    || fail "no playing row or player waveform: button $(play_button_colour "$out/media-explorer-3-playing.png" 0) (idle $(play_button_colour "$idle" 0)), player $(player_colour "$out/media-explorer-3-playing.png") (idle $(player_colour "$idle")) (see media-explorer-3-playing.png)"
finish_recording "$out/media-explorer-3-recording.wav" 2

sox "$work/rec.wav" -n remix 1 stat -freq >"$work/spectrum" 2>&1 || fail "sox could not analyse the recording"
peak="$(awk 'NF == 2 && $1 + 0 == $1 { if ($2 > best) { best = $2; f = $1 } } END { printf "%d", f }' "$work/spectrum")"
rms="$(awk '/RMS +amplitude/ { print $3 }' "$work/spectrum")"
maximum="$(awk '/Maximum amplitude/ { print $3 }' "$work/spectrum")"
awk -v r="${rms:-0}" -v m="${maximum:-0}" 'BEGIN { exit !(r >= 0.005 && m >= 0.05) }' \
    || fail "the preview is silent: RMS ${rms:-none}, maximum ${maximum:-none} (see media-explorer-3-recording.wav)"
[ -n "$peak" ] && [ "$peak" -ge 90 ] && [ "$peak" -le 130 ] \
    || fail "the recording is not the 110 Hz loop: its spectrum peaks at ${peak:-no} Hz (see media-explorer-3-recording.wav)"
echo "4. the loop's play button: row and player lit, the recording peaks at $peak Hz (RMS $rms, maximum $maximum)"

#==============================================================================
# 5. A real pointer drag carries the one-shot (row 1, pressed on its name)
#    onto empty pad 1, in small steps.
empty_pad="$(pad_colour "$idle" 0)"
to_screen $(( list_x + 260 )) $(( $(row_top 1) + 15 )); from_x="$sx"; from_y="$sy"
pad_corner 0
to_screen $(( pad_x + 30 )) $(( pad_y + 30 ))
drag_screen "$from_x" "$from_y" "$sx" "$sy"
pad_filled() {
    local png="$out/media-explorer-4-dropped.png"
    [ "$(colour_distance "$(pad_colour "$png" 0)" "$empty_pad")" -ge 24 ] \
        && [ "$(colour_distance "$(pad_colour "$png" 1)" "$empty_pad")" -lt 24 ]
}
shot_until 4-dropped pad_filled "$hang_limit" \
    || fail "pad 1 did not fill alone: $(pad_colour "$out/media-explorer-4-dropped.png" 0), pad 2 $(pad_colour "$out/media-explorer-4-dropped.png" 1), empty $empty_pad (see media-explorer-4-dropped.png)"
echo "5. the one-shot dragged onto pad 1: it shows $(pad_colour "$out/media-explorer-4-dropped.png" 0), empty pads $empty_pad"

#==============================================================================
# 6. View, "Light Theme" (the second item from the menu's bottom) while the
#    loop still plays: the explorer's card and list turn light.
menu_at 100
[ "$menu_h" -eq "$(menu_items_height 8 3)" ] || fail "the menu at \"View\" is $menu_h high, not the View menu's $(menu_items_height 8 3)"
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + menu_h - 2 - 9 - 18 ))
pointer_away
light_shown() {
    local png="$out/media-explorer-5-light.png"
    [ "$(brightness "$(tree_background "$png")")" -ge 150 ] && [ "$(saturation "$(waveform_colour "$png" 0)")" -ge 25 ]
}
shot_until 5-light light_shown "$hang_limit" \
    || fail "\"Light Theme\" left the explorer's tree at $(tree_background "$out/media-explorer-5-light.png") (see media-explorer-5-light.png)"
echo "6. View, \"Light Theme\": the tree's background $(tree_background "$out/media-explorer-5-light.png"), the rows' waveforms still coloured"

#==============================================================================
# 7. File, "Exit", then the database the program saved on its way out.
quit_by_exit
[ -f "$mediadb" ] || fail "no media database at $mediadb"
cp "$mediadb" "$out/media-explorer-mediadb.bin"
timeout 20 /usr/bin/python3 "$here/read_mediadb.py" "$mediadb" >"$work/records" 2>&1 \
    || fail "the media database is unreadable: $(cat "$work/records")"
record_of() { awk -F'\t' -v p="$1" '$1 == "record" && $2 == p' "$work/records"; }
loop_record="$(record_of "$loop_file")"
shot_record="$(record_of "$shot_file")"
# Fields: record, path, parsed, loop, tempo, duration, error.
awk -F'\t' 'NF == 7 && $3 == 1 && $4 == 1 && $5 == 120 && $6 > 7.9 && $6 < 8.1 && $7 == 0 { ok = 1 } END { exit !ok }' <<<"$loop_record" \
    || fail "the loop's record is not a parsed 8 s loop at 120 BPM: '${loop_record}'; the database holds: $(tr '\n\t' '; ' <"$work/records")"
awk -F'\t' 'NF == 7 && $3 == 1 && $4 == 0 && $6 > 1.2 && $6 < 1.4 && $7 == 0 { ok = 1 } END { exit !ok }' <<<"$shot_record" \
    || fail "the one-shot's record is not a parsed 1.3 s one-shot: '${shot_record}'; the database holds: $(tr '\n\t' '; ' <"$work/records")"
grep -qxF "folder	$sounds" "$work/records" || fail "the database does not hold the folder as scanned: $(tr '\n\t' '; ' <"$work/records")"
echo "7. \"Exit\" quit with status 0; mediadb.bin holds $(grep -c '^record' "$work/records") records, both files' among them, and the folder"
echo "PASS: explorer opened, folder scanned and parsed, loop previewed and heard, one-shot dragged onto a pad, light theme, database saved"
