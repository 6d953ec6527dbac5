#!/usr/bin/env bash
# End-to-end test of the sample editor as a person uses it, on the main-window
# harness (Xvfb, JACK's dummy backend, xdotool):
#   1. the program opens a project archive given on its command line (written
#      by the program's own writer through app_tests) whose box 1 plays a
#      generated 2 s tone;
#   2. View, "Box Editor", then a click on pad 1: the sample editor shows the
#      tone's waveform and "Box ID: 1";
#   3. Play: Stop takes Play's place and the recorder on the program's first two
#      output ports hears the tone above -30 dBFS;
#   4. File, "Exit": status 0.
# Screenshots and the recording land in OUT (sample-editor-*).
#
#   run_sample_editor.sh PROGRAM APP_TESTS OUT
set -u
app="$1"
app_tests="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" sample-editor xdotool recorder jack_lsp sox convert import
[ -x "$app_tests" ] || fail "build the app_tests target first ($app_tests is missing)"

# The editors of the box editor sit at (604, 30) of the wide panel. In the
# sample editor: Play at (10, 40), the waveform (15, 69, W - 30, 135), the
# box id at (10, 584).
editor_x=604
editor_y=30

# Pixels of the waveform's colour in the waveform area's middle row band:
# the tone fills it; "No File Loaded" would leave a few letters only.
wave_pixels() {
    to_image $(( editor_x + 15 )) $(( editor_y + 69 + 40 ))
    convert "$1" -crop "400x55+$ix+$iy" +repage -depth 8 txt:- \
        | awk -F'[(),: ]+' '/^[0-9]/ { r = $3; g = $4; b = $5; if (b > r + 25 && g > r) n++ } END { print n + 0 }'
}

#==============================================================================
start_display
start_jack

mkdir -p "$work/projects"
archive="$work/projects/Tone Song.krv"
KORVANI_E2E_SAMPLE_ARCHIVE="$archive" timeout 120 "$app_tests" \
    --gtest_filter=SampleEditorEndToEnd.WritesTheSampleArchive >"$out/sample-editor-archive.log" 2>&1 \
    || fail "writing the archive failed (see sample-editor-archive.log)"
grep -q '\[  PASSED  \] 1 test' "$out/sample-editor-archive.log" || fail "the archive step did not run"
[ -f "$archive" ] || fail "no archive was written"

program_args=("$archive")
program_title="Tone Song.krv"
start_program "$out/sample-editor.log" left
echo "1. the program opened \"Tone Song.krv\" from its command line"

#==============================================================================
# 2. View, "Box Editor" (below "Media Explorer" and a separator), then pad 1.
menu_at 100
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 18 + 10 + 9 ))
width_becomes "$wide_w" || fail "\"Box Editor\" left the window $win_w wide, not $wide_w"
pad_corner 0
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away

waveform_shown() { [ "$(wave_pixels "$out/sample-editor-2-editor.png")" -ge 2000 ]; }
shot_until 2-editor waveform_shown "$hang_limit" || fail "the sample editor shows no waveform (see sample-editor-2-editor.png)"

# "Box ID: 1": text pixels at the editor's foot, none right of the short text.
to_image $(( editor_x + 10 )) $(( editor_y + 584 + 8 ))
text_colour="$(mean_colour "$out/sample-editor-2-editor.png" "$ix" "$iy" 60 14)"
blank_colour="$(mean_colour "$out/sample-editor-2-editor.png" $(( ix + 120 )) "$iy" 60 14)"
[ "$(colour_distance "$text_colour" "$blank_colour")" -ge 8 ] || fail "no \"Box ID\" text at the editor's foot (see sample-editor-2-editor.png)"
echo "2. View, \"Box Editor\", pad 1: the waveform fills $(wave_pixels "$out/sample-editor-2-editor.png") pixels of its band, the box id is written below"

#==============================================================================
# 3. Play: Stop replaces Play and the tone is heard.
to_image $(( editor_x + 10 )) $(( editor_y + 40 ))
play_colour="$(mean_colour "$out/sample-editor-2-editor.png" "$ix" "$iy" 24 24)"
start_recording
click_panel $(( editor_x + 10 + 12 )) $(( editor_y + 40 + 12 ))
pointer_away
stop_shown() {
    to_image $(( editor_x + 10 )) $(( editor_y + 40 ))
    [ "$(colour_distance "$(mean_colour "$out/sample-editor-3-playing.png" "$ix" "$iy" 24 24)" "$play_colour")" -ge 3 ]
}
shot_until 3-playing stop_shown "$hang_limit" || fail "Play did not turn into Stop (see sample-editor-3-playing.png)"
finish_recording "$out/sample-editor-3-recording.wav" 0.5
peak="$(sox "$work/rec.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')"
awk -v p="$peak" 'BEGIN { exit !(p > 0.0316) }' || fail "the tone peaks at ${peak:-nothing}, not above -30 dBFS (see sample-editor-3-recording.wav)"
echo "3. Play showed Stop; the recording peaks at $peak"

#==============================================================================
quit_by_exit
echo "4. \"Exit\" quit with status 0"
echo "PASS: archive opened, sample editor on box 1 with its waveform, played and heard, exit"
