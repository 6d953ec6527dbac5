#!/usr/bin/env bash
# End-to-end test of the beat editor as a person uses it, on the main-window
# harness (Xvfb, JACK's dummy backend, xdotool):
#   1. the box editor on an empty pad; "Beat" shows the template's four tracks;
#   2. four cells of track 1, one beat apart, then Play: two screenshots
#      show the playhead at different places, and the recorder on
#      the program's first two output ports hears the hits one beat apart at
#      the project's 100 bpm (within 20 ms), peaking above -40 dBFS;
#   3. Stop, then File, "Exit": status 0.
# Screenshots and the recording land in OUT (beat-editor-*).
#
#   run_beat_editor.sh PROGRAM OUT
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" beat-editor xdotool recorder jack_lsp sox convert import

# The box editor's editors sit at (604, 30) of the wide panel. In the beat
# editor: rows 12 high from y 82, step cells 12 wide from x 40 (32 steps),
# the Play button at (10, 40).
editor_x=604
editor_y=30
cell_x() { echo $(( editor_x + 40 + 12 * $1 + 5 )); }
row_y() { echo $(( editor_y + 83 + 12 * $1 + 5 )); }

# The x (panel coordinates) of the orange playhead on row $2 (1 when not
# given) of a screenshot, or nothing when it is not there. The line runs over
# the tracks' rows only, so it also tells how many there are.
playhead_x() {
    to_image $(( editor_x + 30 )) "$(row_y "${2:-1}")"
    convert "$1" -crop "400x1+$ix+$iy" +repage -depth 8 txt:- \
        | awk -F'[(),: ]+' -v left=$(( editor_x + 30 )) '/^[0-9]/ {
              # "x,y: (r,g,b) ...": the 1 px line falls across two pixels at
              # about two thirds of its orange (0xffa500) over the dark cells.
              r = $3; g = $4; b = $5
              if (r > 130 && b < 80 && g > 70 && r - g > 25) { print left + $1; exit }
          }'
}

#==============================================================================
start_display
start_jack

start_program "$out/beat-editor.log" left

#==============================================================================
# 1. Box editor, an empty pad, "Beat".
click_panel $(( 10 + 88 + 12 )) $(( 28 + 12 ))
width_becomes "$wide_w" || fail "the edit-box button left the window $win_w wide, not $wide_w"
pad_corner 20
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away
shot_until 1-empty 'empty_editor_shown "$out/beat-editor-1-empty.png"' "$hang_limit" \
    || fail "pad 21 did not open the empty editor: caption strip spread $(empty_strip "$out/beat-editor-1-empty.png") (see beat-editor-1-empty.png)"
# The empty editor's "Beat" tile: 68 wide at (303, 240) in the editor.
click_panel $(( editor_x + 303 + 34 )) $(( editor_y + 240 + 34 ))
pointer_away

# Four tracks: the stopped playhead's line crosses rows 0 to 3 and stops
# above row 5 (its marker sits just below the last row).
four_tracks() {
    local png="$out/beat-editor-1-beat.png" r
    for r in 0 1 2 3; do
        [ -n "$(playhead_x "$png" "$r")" ] || return 1
    done
    [ -z "$(playhead_x "$png" 5)" ]
}
shot_until 1-beat four_tracks "$hang_limit" || fail "\"Beat\" did not show four tracks (see beat-editor-1-beat.png)"
echo "1. \"Beat\" filled box 21: four track rows, the playhead marker at x $(playhead_x "$out/beat-editor-1-beat.png")"

#==============================================================================
# 2. Hits on steps 0, 4, 8 and 12 of track 1 (a beat is four 16ths), each
#    shown before the next click, then Play.
stopped="$out/beat-editor-1-beat.png"
# Whether screenshot $1 shows a hit on each step named after it.
hits_set_in() {
    local png="$1" step
    shift
    for step in "$@"; do
        to_image "$(cell_x "$step")" "$(row_y 0)"
        [ "$(colour_distance "$(mean_colour "$png" $(( ix - 3 )) $(( iy - 3 )) 6 6)" \
                             "$(mean_colour "$stopped" $(( ix - 3 )) $(( iy - 3 )) 6 6)")" -ge 24 ] || return 1
    done
}
for step in 0 4 8 12; do
    click_panel "$(cell_x "$step")" "$(row_y 0)"
    pointer_away
    shot_until "2-hit-$step" "hits_set_in \"\$out/beat-editor-2-hit-$step.png\" $step" "$hang_limit" \
        || fail "the click on step $step set no hit (see beat-editor-2-hit-$step.png)"
done
hits_set() { hits_set_in "$out/beat-editor-2-hits.png" 0 4 8 12; }
shot_until 2-hits hits_set "$hang_limit" || fail "the four clicks did not set four hits (see beat-editor-2-hits.png)"

start_recording

click_panel $(( editor_x + 10 + 12 )) $(( editor_y + 40 + 12 ))
pointer_away
# The playhead away from where it stood, then somewhere else again.
moved() {
    local x
    x="$(playhead_x "$out/beat-editor-2-playing-$1.png")"
    [ -n "$x" ] && [ "$x" != "$2" ]
}
shot_until 2-playing-a "moved a $(playhead_x "$stopped")" "$hang_limit" \
    || fail "the playhead did not leave x $(playhead_x "$stopped") after Play: x $(playhead_x "$out/beat-editor-2-playing-a.png") (see beat-editor-2-playing-a.png)"
first="$(playhead_x "$out/beat-editor-2-playing-a.png")"
shot_until 2-playing-b "moved b $first" "$hang_limit" \
    || fail "the playhead did not move: x $first then $(playhead_x "$out/beat-editor-2-playing-b.png") (see beat-editor-2-playing-a.png and -b.png)"
second="$(playhead_x "$out/beat-editor-2-playing-b.png")"

finish_recording "$out/beat-editor-2-recording.wav" 2.5

# Onsets: a 10 ms window whose RMS is above -40 dBFS (0.01) and three times
# the loudest of the five before the one just before it (a kick's low cycles
# rise and fall within that; the window just before may hold the attack's
# first part when a hit starts late in it), at least 0.3 s after the last onset.
sox "$work/rec.wav" -t dat "$work/rec.dat" remix 1 2>"$work/sox.log" || fail "sox could not read the recording: $(cat "$work/sox.log")"
onsets="$(awk '!/^;/ { w = int($1 / 0.01); s[w] += $2 * $2; n[w]++; v = $2 < 0 ? -$2 : $2; if (v > peak) peak = v; if (w > top) top = w }
               END { last = -1
                     for (w = 0; w <= top; w++) rms[w] = n[w] ? sqrt(s[w] / n[w]) : 0
                     for (w = 6; w <= top; w++) {
                         before = 0
                         for (k = w - 6; k < w - 1; k++) if (rms[k] > before) before = rms[k]
                         if (rms[w] > 0.01 && rms[w] > 3 * before && w * 0.01 - last > 0.3) { printf "%.2f ", w * 0.01; last = w * 0.01 }
                     }
                     printf "peak=%.4f", peak }' "$work/rec.dat")"
peak="${onsets##*peak=}"
read -ra times <<<"${onsets%peak=*}"
# One beat at 100 bpm (600 ms) between hits, within 20 ms, and a server
# cycle ($jack_period frames at 48 kHz) more each way for every cycle the JACK server
# logged the recorder (shorter) or the program (longer) as missing: on a
# starved machine the recording is only that exact. A recorder that missed
# cycles may also have lost a hit's attack, which leaves two beats between the
# onsets around it or (the first) none; without such a log every hit must be
# there.
early="$(missed_cycles jackrec)"
late="$(missed_cycles Korvani)"
[ "${#times[@]}" -ge 4 ] || { [ "$early" -gt 0 ] && [ "${#times[@]}" -ge 3 ]; } \
    || fail "the recording holds ${#times[@]} onsets, not four (${onsets}; the recorder missed $early cycles; see beat-editor-2-recording.wav)"
for (( i = 1; i < ${#times[@]}; i++ )); do
    read -r gap beats low high <<<"$(awk -v a="${times[i - 1]}" -v b="${times[i]}" -v e="$early" -v l="$late" -v p="$jack_period" 'BEGIN {
        gap = (b - a) * 1000; beats = int(gap / 600 + 0.5); if (beats < 1) beats = 1
        printf "%d %d %d %d", gap + 0.5, beats, beats * 600 - 20 - e * p * 1000 / 48000, beats * 600 + 20 + l * p * 1000 / 48000 + 0.999 }')"
    [ "$gap" -ge "$low" ] && [ "$gap" -le "$high" ] && { [ "$beats" -eq 1 ] || [ "$early" -gt 0 ]; } \
        || fail "onsets ${times[*]}: $gap ms between hits $i and $(( i + 1 )), not one beat at 100 bpm (600 ms; $low to $high ms for $beats beat(s) with the recorder missing $early cycles and the program $late) (see beat-editor-2-recording.wav)"
done
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || fail "the hits peak at $peak, not above -40 dBFS"
echo "2. playhead at x $first then $second; onsets at ${times[*]} s, one beat apart (recorder missed $early cycles, program $late), peak $peak"

#==============================================================================
# 3. Stop, then exit.
click_panel $(( editor_x + 10 + 12 )) $(( editor_y + 40 + 12 ))
pointer_away
stopped_again() { [ "$(playhead_x "$out/beat-editor-3-stopped.png")" = "$(playhead_x "$stopped")" ]; }
shot_until 3-stopped stopped_again "$hang_limit" || fail "Stop left the playhead away from the start (see beat-editor-3-stopped.png)"
quit_by_exit
echo "3. Stop brought the playhead back; \"Exit\" quit with status 0"
echo "PASS: beat box added with four tracks, hits set, playhead moving, hits heard one beat apart, stop, exit"
