#!/usr/bin/env bash
# End-to-end test of a musician's first session, on the main-window harness
# (Xvfb, JACK's dummy backend, xdotool), in a fresh home:
#   1. two sox-made files dragged from a drag source of ours onto pad 1: a
#      2-bar loop of 150 Hz clicks at 100 bpm fills box 2, a short 880 Hz
#      one-shot fills box 1;
#   2. the loop launched from its pad and, while it plays, the one-shot's pad
#      pressed three times, each press once the last hit has died away; the
#      loop stopped at its pad's stop corner. JACK's recorder on the program's
#      output hears exactly three 880 Hz hits, each between two clicks of the
#      loop, and clicks 600 ms apart;
#   3. the sample editor of box 1: the Pitch knob switched on and turned to
#      +12, "Apply"; its Play sounds an octave up (1760 Hz, nothing at 880);
#   4. View, "Arranger" with the loop dragged into bar 1 of the first lane,
#      then File, "Save As" with the name "Set B" typed without its extension:
#      "Set B.krv" is written (no "Set B"), the window's title becomes "Set
#      B.krv" and the archive holds both boxes, the one-shot with its
#      transposition, and the clip; "Save As" again as "Gig 12.03 Rehearsal",
#      its dots kept: "Gig 12.03 Rehearsal.krv" and its title. With nothing
#      changed since, File, "Open Project" asks nothing: its chooser lists
#      both files (their names read from its file name box) and nothing else,
#      and is cancelled;
#   5. a clip dragged into bar 5, the arranger closed and the loop started,
#      then File, "Open Project": the question "Are you sure you want to
#      discard your changes?" comes up while the loop plays on, heard
#      through JACK;
#      "Cancel" leaves it playing. Asked again (its text read by copying it
#      from the alert), "OK" stops the loop and brings the "Open file"
#      chooser; the saved file is opened and bar 5 is empty again;
#   6. File, "Render Audio": the render dialog, "Render", the chooser; the WAV
#      file holds bar 1's four clicks of the loop (the grid's drop makes a
#      clip one bar long) and nothing else;
#   7. File, "Exit": status 0.
# Every step polls for the state it needs and fails the script when its check
# fails. Screenshots and recordings land in OUT (first-session-*).
#
#   run_first_session.sh PROGRAM DROP_SOURCE OUT
set -u
app="$1"
drop_source="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" first-session xdotool recorder jack_lsp sox convert compare import
[ -x "$drop_source" ] || fail "build korvani_e2e_drop_source first ($drop_source is missing)"

#==============================================================================
listen_pid=""
# Follows $work/rec.wav (start_recording's) into $1.
start_listening() {
    /usr/bin/python3 "$here/listen.py" "$work/rec.wav" 20 >"$1" 2>&1 &
    listen_pid=$!
    helper_pids="$helper_pids $listen_pid"
}
# How many "$2 $3" lines (kind, band) the report $1 holds.
events() { local n; n="$(grep -c "^$2 $3 " "$1" 2>/dev/null)"; echo "${n:-0}"; }
# Waits until the report $1 holds $4 lines "$2 $3", for at most $5 s.
# (A listener that ended has no more to say.)
wait_events() {
    poll_until "$5" events_or_no_listener "$@" && [ "$(events "$1" "$2" "$3")" -ge "$4" ]
}
events_or_no_listener() { [ "$(events "$1" "$2" "$3")" -ge "$4" ] || process_gone "$listen_pid"; }
# Ends the take and stops the listener; the recording goes to $1 and the report of
# the whole of it to $2.
stop_recording() {
    stop_recorder
    kill "$listen_pid" 2>/dev/null
    wait "$listen_pid" 2>/dev/null
    helper_pids=""; listen_pid=""
    timeout 120 /usr/bin/python3 "$here/listen.py" "$work/rec.wav" 0 "$1" >"$2" 2>&1 \
        || fail "the listener could not read the recording: $(tail -n 3 "$2")"
    grep -q "^take $takes: .*overruns" "$work/rec.log" && fail "the recording has gaps: $(tr '\n' ' ' <"$work/rec.log")"
}
# The spectrum of $3 s of the left channel of $1 from $2 s, above 400 Hz:
# "PEAK_HZ PERCENT" with the share of its power within $4-$5 Hz.
peak_frequency() {
    sox "$1" "$work/cut.wav" remix 1 trim "$2" "$3" sinc 400-4000 2>"$work/sox.log" || { echo "0 0"; return; }
    sox "$work/cut.wav" -n stat -freq 2>&1 | awk -v lo="$4" -v hi="$5" '
        NF == 2 && $1 + 0 == $1 { all += $2; if ($2 > best) { best = $2; f = $1 }; if ($1 >= lo && $1 <= hi) band += $2 }
        END { printf "%d %d", f, (all > 0 ? 100 * band / all : 0) }'
}

#==============================================================================
# The sample editor (the box editor's editors at (604, 30) of the wide panel):
# Play at (10, 40); the DSP panel's Pitch knob's 62 px square at (280, 510),
# its lamp 6 px in, its body's middle at (31, 34); "Apply" 50 wide at (375, 480).
editor_x=604
editor_y=30
pitch_x=$(( editor_x + 280 ))
pitch_y=$(( editor_y + 510 ))
apply_x=$(( editor_x + 375 ))
apply_y=$(( editor_y + 480 ))
apply_pixels() { to_image "$apply_x" "$apply_y"; pixels_differ "$1" "$2" "$ix" "$iy" 50 16; }

# The arranger's lanes at (604, 110): cells 30 square, 33 apart; column 0
# holds the bar numbers, row 0 is bar 1. Its transport may be running (the
# grid's loop started it): the play line, 1 or 2 px high, runs down across
# the lanes, so a cell is judged by three bands of its inner 20 x 20 (20 x 4,
# 8 px apart), of which the line crosses one at most. An empty cell has the
# window's colour.
# How many bands of the cell of column $2, row $3 of screenshot $1 lie within
# $5 of colour $4 ("near") or $5 and more from it ("far", $6).
bands() {
    local k n=0 d
    for k in 0 1 2; do
        d="$(colour_distance "$(band_colour "$1" "$2" "$3" "$k")" "$4")"
        if [ "$6" = near ]; then [ "$d" -le "$5" ] && n=$(( n + 1 )); else [ "$d" -ge "$5" ] && n=$(( n + 1 )); fi
    done
    echo "$n"
}
cell_empty() { [ "$(bands "$1" "$2" "$3" "$dark_window" 6 near)" -ge 2 ]; }
clip_in() { [ "$(bands "$1" 1 "$2" "$dark_window" 60 far)" -ge 2 ]; }

#==============================================================================
start_display
start_jack

mkdir -p "$work/sounds" "$work/projects"
start_program "$out/first-session.log" left
shot_painted 1-start
before="$out/first-session-1-start.png"
empty_pad="$(pad_colour "$before" 2)"

#==============================================================================
# 1. The one-shot and the loop dragged onto pad 1 together, as from a file
#    manager: they fill boxes 1 and 2 in that order.
shot_file="$work/sounds/bell.wav"
loop_file="$work/sounds/clicks 100bpm.wav"
sox -q -n -r 48000 -b 16 -c 2 "$shot_file" synth 0.5 sine 880 fade h 0.005 0.5 0.05 gain -12 || fail "sox could not write the one-shot"
# Eight beats at 100 bpm: two bars of 4/4, 4.8 s.
sox -q -n -r 48000 -b 16 -c 2 "$loop_file" synth 0.06 sine 150 fade h 0.005 0.06 0.03 pad 0 0.54 repeat 7 gain -9 \
    || fail "sox could not write the loop"

start_drop_source "$shot_file" "$loop_file"
drop_onto_pad 0
finish_drop_source
pointer_away

# Pads 1 and 2 filled, pad 3 as empty as before (no spinner dimming it).
boxes_filled() {
    local png="$out/first-session-1-filled.png"
    [ "$(colour_distance "$(pad_colour "$png" 0)" "$empty_pad")" -ge 24 ] \
        && [ "$(colour_distance "$(pad_colour "$png" 1)" "$empty_pad")" -ge 24 ] \
        && near "$(pad_colour "$png" 2)" "$empty_pad" 6
}
shot_until 1-filled boxes_filled "$hang_limit" \
    || fail "the drop did not fill boxes 1 and 2 alone: pads $(pad_colour "$out/first-session-1-filled.png" 0), $(pad_colour "$out/first-session-1-filled.png" 1), $(pad_colour "$out/first-session-1-filled.png" 2); empty $empty_pad (see first-session-1-filled.png); the drag source said: $(tr '\n' ' ' <"$work/drop.out")"
filled="$out/first-session-1-filled.png"
echo "1. dropped the one-shot and the loop: box 1 $(pad_colour "$filled" 0), box 2 $(pad_colour "$filled" 1), box 3 empty ($(pad_colour "$filled" 2))"

#==============================================================================
# 2. The loop launched; three presses of the one-shot while it plays, each
#    once the hit before has died away; the loop stopped at its pad's stop
#    corner (the top-left 8 px of a playing pad).
start_recording
start_listening "$work/live-2.txt"
pad_corner 1
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away
wait_events "$work/live-2.txt" on loop 2 "$hang_limit" || fail "the loop was not heard within $hang_limit s of its pad's press: $(tr '\n' ' ' <"$work/live-2.txt")"
shot 2-loop-playing
for hit in 1 2 3; do
    pad_corner 0
    click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
    pointer_away
    wait_events "$work/live-2.txt" off shot "$hit" "$hang_limit" \
        || fail "press $hit of the one-shot was not heard through within $hang_limit s: $(tr '\n' ' ' <"$work/live-2.txt")"
done
# Two more clicks of the loop after the last hit: it played on under them.
clicks="$(events "$work/live-2.txt" on loop)"
wait_events "$work/live-2.txt" on loop $(( clicks + 2 )) "$hang_limit" || fail "the loop stopped with the hits: $(tr '\n' ' ' <"$work/live-2.txt")"
pad_corner 1
click_panel $(( pad_x + 7 )) $(( pad_y + 7 ))
pointer_away
wait_events "$work/live-2.txt" silent loop 1 "$hang_limit" || { shot 2-not-stopped; fail "the loop did not stop at its pad's stop corner (see first-session-2-not-stopped.png): $(tr '\n' ' ' <"$work/live-2.txt")"; }
stop_recording "$out/first-session-2-recording.wav" "$out/first-session-2-heard.txt"

# Exactly three hits at 880 Hz, each 0.3-0.9 s long (the tone is 0.5 s) and
# peaking above 0.05, none at 1760 Hz; the loop's clicks 600 ms apart (within
# 50, and a server cycle ($jack_period frames) more each way for every cycle the JACK server
# logged the recorder or the program as missing; a recorder that missed
# cycles may have lost a whole click, leaving two beats) from before the first
# hit to after the last, one within 0.7 s before and after each hit's start.
verdict="$(awk -v early="$(missed_cycles jackrec)" -v late="$(missed_cycles Korvani)" -v p="$jack_period" '
    $1 == "on" && $2 == "loop" { loops[++nl] = $3 }
    $1 == "on" && $2 == "shot" { starts[++ns] = $3 }
    $1 == "off" && $2 == "shot" { peaks[++np] = $4; lengths[np] = $5 }
    $1 == "on" && $2 == "high" { nh++ }
    END {
        bad = ""
        if (ns != 3 || np != 3) bad = bad sprintf(" %d hits at 880 Hz, not 3;", ns)
        for (i = 1; i <= np; i++) if (peaks[i] < 0.05 || lengths[i] < 0.3 || lengths[i] > 0.9)
            bad = bad sprintf(" hit %d peaks at %.4f for %.3f s;", i, peaks[i], lengths[i])
        if (nh > 0) bad = bad sprintf(" %d sounds at 1760 Hz;", nh)
        if (nl < 6) bad = bad sprintf(" %d clicks of the loop;", nl)
        for (i = 2; i <= nl; i++) {
            gap = loops[i] - loops[i - 1]; beats = int(gap / 0.6 + 0.5); if (beats < 1) beats = 1
            if (gap < beats * 0.6 - 0.05 - early * p / 48000 || gap > beats * 0.6 + 0.05 + late * p / 48000 || (beats > 1 && early == 0))
                bad = bad sprintf(" clicks %.3f s apart at %.3f (recorder missed %d cycles, program %d);", gap, loops[i], early, late)
        }
        for (i = 1; i <= ns; i++) {
            b = 0; a = 0
            for (j = 1; j <= nl; j++) { if (loops[j] <= starts[i] && starts[i] - loops[j] < 0.7) b = 1; if (loops[j] >= starts[i] && loops[j] - starts[i] < 0.7) a = 1 }
            if (!(a && b)) bad = bad sprintf(" hit %d at %.3f s is not between two clicks of the loop;", i, starts[i])
        }
        hits = ""; for (i = 1; i <= ns; i++) hits = hits sprintf(" %.2f s (peak %.3f, %.2f s long)", starts[i], peaks[i], lengths[i])
        printf "%s|hits at%s; %d clicks of the loop from %.2f to %.2f s", (bad == "" ? "ok" : bad), hits, nl, loops[1], loops[nl]
    }' "$out/first-session-2-heard.txt")"
[ "${verdict%%|*}" = ok ] || fail "the recording is not the loop with three hits:${verdict%%|*} ${verdict#*|} (see first-session-2-recording.wav, first-session-2-heard.txt)"
first_hit="$(awk '$1 == "on" && $2 == "shot" { print $3; exit }' "$out/first-session-2-heard.txt")"
read -r hit_peak hit_share <<<"$(peak_frequency "$out/first-session-2-recording.wav" "$first_hit" 0.3 820 940)"
[ "$hit_peak" -ge 850 ] && [ "$hit_peak" -le 910 ] && [ "$hit_share" -ge 80 ] \
    || fail "the first hit peaks at $hit_peak Hz with $hit_share % of its power within 820-940 Hz, not the 880 Hz one-shot (see first-session-2-recording.wav)"
echo "2. ${verdict#*|}; the first hit peaks at $hit_peak Hz ($hit_share % within 820-940 Hz); the loop stopped"

#==============================================================================
# 3. The box editor on box 1: the Pitch knob's lamp, a drag up and right past
#    its end (+12 semitones), "Apply"; Play sounds an octave up.
click_panel $(( 10 + 88 + 12 )) $(( 28 + 12 ))
width_becomes "$wide_w" || fail "the edit-box button left the window $win_w wide, not $wide_w"
pad_corner 0
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away
# The waveform's colour in the middle band of the waveform area (15, 69, W - 30, 135).
wave_pixels() {
    to_image $(( editor_x + 15 )) $(( editor_y + 69 + 40 ))
    convert "$1" -crop "400x55+$ix+$iy" +repage -depth 8 txt:- \
        | awk -F'[(),: ]+' '/^[0-9]/ { if ($5 > $3 + 25 && $4 > $3) n++ } END { print n + 0 }'
}
editor_shown() { [ "$(wave_pixels "$out/first-session-3-editor.png")" -ge 1000 ]; }
shot_until 3-editor editor_shown "$hang_limit" || fail "the sample editor shows no waveform for box 1 (see first-session-3-editor.png)"
untouched="$out/first-session-3-editor.png"

click_panel $(( pitch_x + 6 )) $(( pitch_y + 6 ))
to_screen $(( pitch_x + 31 )) $(( pitch_y + 32 ))
# A move onto the body first: the knob takes a drag only after a hover.
xdotool mousemove --sync $(( sx - 2 )) "$sy"
xdotool mousemove --sync "$sx" "$sy" mousedown 1
for step in $(seq 1 15); do
    xdotool mousemove --sync $(( sx + 10 * step )) $(( sy - 10 * step ))
done
xdotool mouseup 1
pointer_away
apply_enabled() { [ "$(apply_pixels "$out/first-session-3-turned.png" "$untouched")" -ge 40 ]; }
shot_until 3-turned apply_enabled "$hang_limit" || fail "turning the Pitch knob did not enable \"Apply\" (see first-session-3-turned.png)"
click_panel $(( apply_x + 25 )) $(( apply_y + 8 ))
pointer_away
# Applied: "Apply" disabled again as before any change, no spinner dimming the window.
applied() {
    local png="$out/first-session-3-applied.png"
    [ "$(apply_pixels "$png" "$untouched")" -lt 40 ] && near "$(outside "$png")" "$(outside "$untouched")" 6
}
shot_until 3-applied applied "$hang_limit" || fail "\"Apply\" did not finish (see first-session-3-applied.png)"

start_recording
start_listening "$work/live-3.txt"
click_panel $(( editor_x + 10 + 12 )) $(( editor_y + 40 + 12 ))
pointer_away
wait_events "$work/live-3.txt" off high 1 "$hang_limit" || fail "Play sounded nothing at 1760 Hz within $hang_limit s: $(tr '\n' ' ' <"$work/live-3.txt")"
stop_recording "$out/first-session-3-recording.wav" "$out/first-session-3-heard.txt"
verdict="$(awk '
    $1 == "off" && $2 == "high" && !p { p = $4; l = $5 }
    $1 == "on" && $2 == "high" && !t { t = $3 }
    $1 == "on" && $2 == "shot" { ns++ }
    $1 == "on" && $2 == "loop" { nl++ }
    END {
        bad = ""
        if (p < 0.05 || l < 0.15 || l > 0.9) bad = bad sprintf(" the 1760 Hz sound peaks at %.4f for %.3f s;", p, l)
        if (ns > 0) bad = bad sprintf(" %d sounds at 880 Hz;", ns)
        if (nl > 0) bad = bad sprintf(" %d clicks of the loop;", nl)
        printf "%s|%.3f|1760 Hz from %.2f s, peak %.3f, %.2f s long, nothing at 880 Hz", (bad == "" ? "ok" : bad), t, t, p, l
    }' "$out/first-session-3-heard.txt")"
[ "${verdict%%|*}" = ok ] || fail "Play did not sound the one-shot an octave up:${verdict%%|*} (see first-session-3-recording.wav, first-session-3-heard.txt)"
rest="${verdict#*|}"
read -r high_peak high_share <<<"$(peak_frequency "$out/first-session-3-recording.wav" "${rest%%|*}" 0.2 1640 1880)"
[ "$high_peak" -ge 1700 ] && [ "$high_peak" -le 1820 ] && [ "$high_share" -ge 80 ] \
    || fail "the edited one-shot peaks at $high_peak Hz with $high_share % of its power within 1640-1880 Hz, not 1760 Hz (see first-session-3-recording.wav)"
echo "3. box 1's editor (its waveform $(wave_pixels "$untouched") pixels of its band), Pitch +12 applied (see first-session-3-turned.png); Play: ${rest#*|}; peak $high_peak Hz ($high_share % within 1640-1880 Hz)"

#==============================================================================
# 4. View, "Arranger" (below "Media Explorer", a separator, "Box Editor" and
#    "Page Editor"); the loop's pad dragged into bar 1 of the first lane.
menu_at 100
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 18 + 10 + 18 * 2 + 9 ))
pointer_away
lanes_shown() {
    local png="$out/first-session-4-arranger.png"
    # Bar 1's number beside them.
    cell_empty "$png" 1 0 && cell_empty "$png" 1 1 && [ "$(colour_distance "$(cell_colour "$png" 0 0)" "$dark_window")" -ge 6 ]
}
shot_until 4-arranger lanes_shown "$hang_limit" || fail "\"Arranger\" showed no empty lanes (see first-session-4-arranger.png)"
drag_pad_to_cell 1 1 0
shot_until 4-clip 'clip_in "$out/first-session-4-clip.png" 0' "$hang_limit" \
    || fail "no clip in bar 1 of the first lane: $(cell_colour "$out/first-session-4-clip.png" 1 0), empty $dark_window (see first-session-4-clip.png)"
clip_colour="$(cell_colour "$out/first-session-4-clip.png" 1 0)"

# File: "New Project", "Reload Project", "Open Project", "Save", "Save As", a
# separator, "Render Audio", "Export Project", a separator, "Exit".
file_item() { menu_at 10; menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + $1 )); }
# "Save As" with the name $1 typed (a path in the projects folder, without
# the extension): the title becomes $1.krv and that file is written, nothing
# under the typed name. Screenshot $2.
save_as_typed() {
    file_item $(( 18 * 4 + 9 ))
    choose_path "Save project as" "$work/projects/$1" "$2"
    x11 wait-title "$window" "$1.krv" 30 || { shot "$2-title"; fail "the title is \"$(x11 title "$window")\", not \"$1.krv\", after \"Save As\" typed \"$1\" (see first-session-$2-title.png)"; }
    poll_until 30 test -s "$work/projects/$1.krv" || fail "\"Save As\" typed \"$1\" wrote no \"$1.krv\": $(ls "$work/projects")"
    [ -e "$work/projects/$1" ] && fail "\"Save As\" typed \"$1\" wrote a file under that name"
    return 0
}
save_as_typed "Set B" 4-save-as
song="$work/projects/Set B.krv"
cat >"$work/archive.py" <<'EOF'
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    text = archive.read("korvani.file").decode("utf-8")
# The document, then its signature.
data = json.loads(ET.fromstring(text[:text.rfind(">") + 1].encode("utf-8")).get("data"))
shot, loop = data["pages"][0][0], data["pages"][0][1]
lane = [bar["l"][0] for bar in data["timeline"]]
print(f"box 1 type {shot.get('type')} transpose {shot.get('transpose')}, box 2 type {loop.get('type')} bpm {loop.get('bpm')} "
      f"length {loop.get('length')}, first lane {lane}")
ok = shot.get("type") == 5 and abs(float(shot.get("transpose") or 0) - 12) < 0.01 and loop.get("type") == 6 and lane[0] != 0 and lane[4] == 0
sys.exit(0 if ok else 1)
EOF
saved="$(timeout 30 /usr/bin/python3 "$work/archive.py" "$song" 2>&1)" \
    || fail "\"Set B.krv\" does not hold the session (a one-shot transposed +12, a loop, a clip in bar 1 alone): $saved"
echo "4. clip in bar 1 ($clip_colour); \"Save As\" typed \"Set B\": \"Set B.krv\" written, title \"Set B.krv\"; the archive holds $saved"
save_as_typed "Gig 12.03 Rehearsal" 4-save-as-dotted
song="$work/projects/Gig 12.03 Rehearsal.krv"
song_title="Gig 12.03 Rehearsal.krv"
echo "4. \"Save As\" typed \"Gig 12.03 Rehearsal\": \"$song_title\" written, its title; the folder holds: $(ls "$work/projects" | tr '\n' '|')"

# Nothing changed since: "Open Project" brings its chooser at once. Its file
# list (rows 22 high, the first 82 px below the window's top) holds the two
# projects: a click on a row puts its name into the file name box, copied
# from there. Below them the list is plain.
file_item $(( 18 * 2 + 9 ))
wait_window_titled "Open file" 30 || { shot_screen 4-no-chooser; fail "\"Open Project\" with nothing changed brought no chooser (see first-session-4-no-chooser.png)"; }
chooser="$found_id"; chooser_x="$found_x"; chooser_y="$found_y"; chooser_h="$found_h"
listed=""
name=""
copied_name() { name="$(clipboard)" && [ -n "$name" ] && [ "$name" != "$1" ]; }
for row in 0 1; do
    click_screen $(( chooser_x + 200 )) $(( chooser_y + 93 + 22 * row ))
    click_screen $(( chooser_x + 200 )) $(( chooser_y + chooser_h - 62 ))
    timeout 20 xdotool windowfocus --sync "$chooser"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    poll_until 10 copied_name "$name"
    listed="$listed|$name"
done
timeout 30 import -display "$DISPLAY" -window "$chooser" "$out/first-session-4-open-list.png" || fail "screenshot 4-open-list failed"
row_spread() { spread "$out/first-session-4-open-list.png" 30 $(( 82 + 22 * $1 + 3 )) 300 16; }
[ "$listed" = "|Gig 12.03 Rehearsal.krv|Set B.krv" ] && [ "$(row_spread 0)" -ge 10 ] && [ "$(row_spread 1)" -ge 10 ] && [ "$(row_spread 2)" -le 2 ] \
    || fail "the \"Open file\" chooser lists \"${listed#|}\" (rows' spreads $(row_spread 0), $(row_spread 1), $(row_spread 2)), not \"Gig 12.03 Rehearsal.krv\" and \"Set B.krv\" alone (see first-session-4-open-list.png)"
# "Cancel": 141 px in from the window's right edge, 24 up from its bottom.
read -r _ _ chooser_w _ <<<"$(x11 geometry "$chooser")"
click_screen $(( chooser_x + chooser_w - 141 )) $(( chooser_y + chooser_h - 24 ))
x11 gone "$chooser" 30 || { shot_screen 4-open-stuck; fail "the \"Open file\" chooser did not close on \"Cancel\" (see first-session-4-open-stuck.png)"; }
pointer_away
echo "4. \"Open Project\" with nothing changed asked nothing; its chooser listed ${listed#|} and was cancelled"

#==============================================================================
# 5. A change (a clip in bar 5), the loop started, then File, "Open Project":
#    the question, while the loop plays on.
drag_pad_to_cell 1 1 4
shot_until 5-changed 'clip_in "$out/first-session-5-changed.png" 4' "$hang_limit" \
    || fail "no clip in bar 5 of the first lane (see first-session-5-changed.png)"
# The arranger closed again (View, "Arranger"), so that the loop's pad plays
# the loop in the session, on and on.
menu_at 100
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 18 + 10 + 18 * 2 + 9 ))
pointer_away
width_becomes "$panel_w" || fail "View, \"Arranger\" left the window $win_w wide, not $panel_w"
shot_painted 5-session
changed="$out/first-session-5-session.png"
start_recording
start_listening "$work/live-5.txt"
pad_corner 1
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away
wait_events "$work/live-5.txt" on loop 2 "$hang_limit" || fail "the loop was not heard within $hang_limit s of its pad's press: $(tr '\n' ' ' <"$work/live-5.txt")"
file_item $(( 18 * 2 + 9 ))
alert_box
# The alert: its OK and Cancel buttons (76 wide, 10 apart about its middle,
# 8.5 above its bottom) stand over empty pads, the window dimmed.
button_changed() { to_image $(( alert_x + $2 )) $(( alert_y + 126 )); pixels_differ "$1" "$changed" "$ix" "$iy" 60 12; }
question_shown() {
    local png="$out/first-session-5-question.png"
    [ "$(button_changed "$png" 74)" -ge 100 ] && [ "$(button_changed "$png" 161)" -ge 100 ] \
        && [ "$(colour_distance "$(outside "$png")" "$(outside "$changed")")" -ge 20 ]
}
shot_until 5-question question_shown "$hang_limit" || fail "no question came up after \"Open Project\" (see first-session-5-question.png)"
# Three more clicks of the loop while the question stands: nothing stopped it.
clicks="$(events "$work/live-5.txt" on loop)"
wait_events "$work/live-5.txt" on loop $(( clicks + 3 )) "$hang_limit" \
    || { shot 5-silenced; fail "the loop fell silent while the question was open (see first-session-5-silenced.png): $(tr '\n' ' ' <"$work/live-5.txt")"; }
shot 5-question-playing
cp "$out/first-session-5-question-playing.png" "$out/first-session-5-question.png"
question_shown || fail "the question went away by itself (see first-session-5-question-playing.png)"
asked_clicks="$(( $(events "$work/live-5.txt" on loop) - clicks ))"
# "Cancel" (the right button, its middle 38 px in): the question goes, the loop plays on.
click_panel $(( alert_x + 153 + 38 )) $(( alert_y + 132 ))
pointer_away
question_gone() { near "$(outside "$out/first-session-5-cancelled.png")" "$(outside "$changed")" 6; }
shot_until 5-cancelled question_gone "$hang_limit" || fail "\"Cancel\" did not close the question (see first-session-5-cancelled.png)"
clicks="$(events "$work/live-5.txt" on loop)"
wait_events "$work/live-5.txt" on loop $(( clicks + 3 )) "$hang_limit" \
    || fail "the loop stopped after \"Cancel\": $(tr '\n' ' ' <"$work/live-5.txt")"
[ "$(events "$work/live-5.txt" silent loop)" -eq 0 ] || fail "the loop fell silent for 3 s: $(tr '\n' ' ' <"$work/live-5.txt")"
echo "5. \"Open Project\" after a change asked while the loop played on ($asked_clicks clicks heard under the question); \"Cancel\": 3 more clicks, never silent"

# Asked again: the text, then "OK".
file_item $(( 18 * 2 + 9 ))
shot_until 5-question question_shown "$hang_limit" || fail "no question came up after \"Open Project\" again (see first-session-5-question.png)"
# Its message is a read-only text box: selected and copied as a person could.
# The click gives the box the keyboard focus only while the window holds the
# display's (the chooser that had it is gone).
timeout 20 xdotool windowfocus --sync "$window"
click_panel $(( alert_x + 148 )) $(( alert_y + 60 ))
xdotool key --clearmodifiers ctrl+a ctrl+c
question=""
# (The clipboard held a file name before: the wait is for the question's text.)
copied_question() { question="$(clipboard)" && [ "$question" = "Are you sure you want to discard your changes?" ]; }
poll_until 10 copied_question
[ "$question" = "Are you sure you want to discard your changes?" ] \
    || fail "the question after \"Open Project\" reads \"$question\", not \"Are you sure you want to discard your changes?\" (see first-session-5-question.png)"
# "OK" (its middle 38 px into the left button) lets the command go on: the loop stops.
click_panel $(( alert_x + 104 )) $(( alert_y + 132 ))
pointer_away
wait_events "$work/live-5.txt" silent loop 1 "$hang_limit" || fail "the loop did not stop after \"OK\": $(tr '\n' ' ' <"$work/live-5.txt")"
stop_recording "$out/first-session-5-recording.wav" "$out/first-session-5-heard.txt"
choose_path "Open file" "$song" 5-open
# The saved session again: bar 5 empty, the clip in bar 1.
reopened() {
    local png="$out/first-session-5-reopened.png"
    cell_empty "$png" 1 4 && clip_in "$png" 0 && near "$(outside "$png")" "$(outside "$before")" 6
}
shot_until 5-reopened reopened "$hang_limit" \
    || fail "the reopened project does not show bar 1 alone filled: bar 1 $(cell_colour "$out/first-session-5-reopened.png" 1 0), bar 5 $(cell_colour "$out/first-session-5-reopened.png" 1 4), empty $dark_window (see first-session-5-reopened.png)"
x11 wait-title "$window" "$song_title" 60 || fail "the title is not \"$song_title\" after opening it"
echo "5. \"Open Project\" asked \"$question\"; \"OK\" stopped the loop, the chooser, \"$song_title\" opened: bar 5 empty again, the clip in bar 1"

#==============================================================================
# 6. File, "Render Audio": the dialog (265 x 165 in the middle of the panel),
#    "Render" (80 wide, 15 from its right and 8 above its bottom), the chooser.
file_item $(( 18 * 5 + 10 + 9 ))
host_width
render_x=$(( (host_w - 265) / 2 ))
render_y=$(( (panel_h - 165) / 2 ))
render_shown() {
    local png="$out/first-session-6-render.png"
    to_image $(( render_x + 15 )) $(( render_y + 110 ))
    near "$(mean_colour "$png" "$ix" "$iy" 60 16)" "$dark_window" \
        && [ "$(colour_distance "$(outside "$png")" "$(outside "$before")")" -ge 20 ]
}
shot_until 6-render render_shown "$hang_limit" || fail "\"Render Audio\" opened no render dialog (see first-session-6-render.png)"
click_panel $(( render_x + 265 - 55 )) $(( render_y + 165 - 8 - 10 ))
pointer_away
rendered="$work/projects/First Song.wav"
choose_path "Save Rendered Audio" "$rendered" 6-chooser
# Written whole: readable, and the same size as a tenth of a second before.
size=""
render_written() {
    local was="$size"
    size="$(stat -c %s "$rendered" 2>/dev/null)"
    [ -s "$rendered" ] && [ "$size" = "$was" ] && sox --i -D "$rendered" >/dev/null 2>&1
}
poll_until 60 render_written
sox --i -D "$rendered" >/dev/null 2>&1 || fail "no readable \"First Song.wav\" was rendered"
cp "$rendered" "$out/first-session-6-render.wav"
sox "$rendered" -b 16 -r 48000 "$work/render16.wav" 2>"$work/sox.log" || fail "sox could not read the render: $(cat "$work/sox.log")"
timeout 120 /usr/bin/python3 "$here/listen.py" "$work/render16.wav" 0 >"$out/first-session-6-heard.txt" 2>&1 \
    || fail "the listener could not read the render"
# The grid's drop makes a clip one bar long: the loop's first four clicks,
# 600 ms apart from the render's start, and nothing else.
clicks="$(awk '$1 == "on" && $2 == "loop" { printf "%s ", $3 }' "$out/first-session-6-heard.txt")"
others=$(( $(events "$out/first-session-6-heard.txt" on shot) + $(events "$out/first-session-6-heard.txt" on high) ))
level="$(sox "$rendered" -n stat 2>&1 | awk '/Maximum amplitude/ { m = $3 } /RMS +amplitude/ { r = $3 } END { print m, r }')"
read -r render_max render_rms <<<"$level"
awk -v c="$clicks" 'BEGIN { n = split(c, t, " "); if (n != 4 || t[1] > 0.02) exit 1
                            for (i = 2; i <= n; i++) if (t[i] - t[i - 1] < 0.58 || t[i] - t[i - 1] > 0.62) exit 1 }' \
    && [ "$others" -eq 0 ] && awk -v m="$render_max" 'BEGIN { exit !(m > 0.1) }' \
    || fail "the render holds clicks of the loop at ${clicks:-no time} s and $others other sounds, peak ${render_max:-none}, not bar 1's four clicks (see first-session-6-render.wav, first-session-6-heard.txt)"
echo "6. rendered \"First Song.wav\": $(sox --i -D "$rendered") s, $(sox --i -b "$rendered") bit, peak $render_max, RMS $render_rms, the loop's clicks at ${clicks}s"

#==============================================================================
quit_by_exit
echo "7. \"Exit\" quit with status 0"
echo "PASS: a first session: two files dropped into boxes, the loop played with three hits of the one-shot heard, the one-shot transposed and heard an octave up, saved as \"Set B\" and \"Gig 12.03 Rehearsal\" typed without the extension and listed by Open, Open asking nothing with nothing changed, the discard question asked over the playing loop, cancelled, then answered and the saved song reopened, rendered to a WAV with the loop in it, exit"
