#!/usr/bin/env bash
# End-to-end test of the loop editor as a person uses it, on the main-window
# harness (Xvfb, JACK's dummy backend, xdotool):
#   1. the program opens a project archive given on its command line (written
#      by the program's own writer through app_tests) at 128 BPM whose box 1
#      is a loop of a generated 8 s click track at 120 BPM (4 bars of 4/4),
#      played at 128 BPM ("tempoRatio" 0.9375);
#   2. View, "Box Editor", then a click on pad 1: the loop editor shows the
#      4-bar grid over the waveform, "120" in the tempo field and the Tempo
#      knob at 128;
#   3. Play: screenshots show Stop in Play's place and the playhead at two
#      places;
#   4. File, "Exit": status 0.
# Screenshots land in OUT (loop-editor-*).
#
#   run_loop_editor.sh PROGRAM APP_TESTS OUT
set -u
app="$1"
app_tests="$2"
out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

source "$here/main_window_begin.sh" loop-editor xdotool jack_lsp convert compare identify import
[ -x "$app_tests" ] || fail "build the app_tests target first ($app_tests is missing)"

# The editors of the box editor sit at (604, 30) of the wide panel, 464 wide.
# In the loop editor: Play at (10, 40), the waveform area (15, 69, 434, 136),
# the tempo field at (110, 377), 60 wide, the Tempo knob's square at (200, 510).
editor_x=604
editor_y=30
wave_x=$(( editor_x + 15 ))
wave_w=434
# A row 9 px into the waveform: no horizontal grid line and, with clicks at
# most half the full scale, no waveform; only the bar grid and the playhead.
grid_row=$(( editor_y + 69 + 9 ))

# "x R G B" of each pixel of the grid row across the waveform area.
grid_row_pixels() {
    to_image "$wave_x" "$grid_row"
    convert "$1" -crop "${wave_w}x1+$ix+$iy" +repage -depth 8 txt:- \
        | awk -F'[(),: ]+' '/^[0-9]/ { print $1, $3, $4, $5 }'
}

# The bar grid of 4 bars in 4/4 (a line every half beat, 33 in all, from
# x = A.x in steps of A.w / 32; a bar's line solid, the others faint): every line within 1 px of its place, solid at bar starts,
# faint between, and the background midway between lines. The background is
# the row's commonest colour. Prints what it found; fails on the first miss.
bar_grid() {
    grid_row_pixels "$1" | awk -v w="$wave_w" '
        { r[$1] = $2; g[$1] = $3; b[$1] = $4; count[$2 " " $3 " " $4]++ }
        function dist(x,   d) {
            d = r[x] - br; if (d < 0) d = -d; s = d
            d = g[x] - bg; if (d < 0) d = -d; s += d
            d = b[x] - bb; if (d < 0) d = -d; return s + d
        }
        function near(x,   best, k, d) {
            best = 0
            for (k = x - 1; k <= x + 1; k++) if (k >= 0 && k < w) { d = dist(k); if (d > best) best = d }
            return best
        }
        END {
            top = 0
            for (c in count) if (count[c] > top) { top = count[c]; split(c, rgb, " ") }
            br = rgb[1]; bg = rgb[2]; bb = rgb[3]
            step = w / 32.0
            bars = 0; faint = 0
            # The line at x = A.right falls outside the clipped area.
            for (i = 0; i < 32; i++) {
                x = int(i * step + 0.5)
                d = near(x)
                if (i % 8 == 0) {
                    if (d < 140) { printf "no bar line at x %d (bar %d): %d from the background\n", x, i / 8 + 1, d; exit 1 }
                    bars++
                } else {
                    if (d < 25) { printf "no half-beat line at x %d (line %d): %d from the background\n", x, i, d; exit 1 }
                    if (d >= 140) { printf "a solid line at x %d (line %d), a half-beat line belongs there\n", x, i; exit 1 }
                    faint++
                }
                m = int((i + 0.5) * step + 0.5)
                if (dist(m) >= 25) { printf "no background between the lines at x %d: %d from it\n", m, dist(m); exit 1 }
            }
            printf "%d bar lines and %d half-beat lines in place", bars, faint
        }'
}

# The Tempo knob's value from its arc: the arc in the value colour (blue in
# both themes, where the track is grey) runs clockwise from -2.318 rad (12
# o clock = 0) to the value's angle, position / 110 rad with the position
# -255 + round(510 (value - 50) / 150) for the knob's 50-200. The knob's
# square has its centre at (30.75, 33.75) and the arc a radius of 15.45
# (knob diameter 25.5, margins 18 and 3). Prints the last angle (in
# hundredths of a radian) at which the arc is still blue.
knob_arc_end() {
    local cx cy
    to_image $(( editor_x + 200 )) $(( editor_y + 510 ))
    cx="$ix"; cy="$iy"
    convert "$1" -crop "62x62+$cx+$cy" +repage -depth 8 txt:- \
        | awk -F'[(),: ]+' '/^[0-9]/ { blue[$1 "," $2] = ($5 - $3 > 60) }
              END {
                  last = -999
                  for (t = -220; t <= 220; t++) {
                      a = t / 100.0
                      x = int(30.75 + 15.45 * sin(a)); y = int(33.75 - 15.45 * cos(a))
                      if (blue[x "," y]) last = t
                  }
                  first = int(30.75 + 15.45 * sin(-2.2)) "," int(33.75 - 15.45 * cos(-2.2))
                  print (blue[first] ? last : "none")
              }'
}

# The tempo field's inside (4 px in from each edge) against the pictures
# app_tests drew of the field showing "120", "128" and "100" in both themes:
# prints "PIXELS OTHER NAME": how many pixels differ from the closest "120"
# picture, from the closest other text's, and the closest other's name.
# "120" and "128" are 9 to 14 pixels apart; a caret after the text adds its
# height to every candidate alike.
tempo_field_match() {
    local h crop ref n best=999999 other=999999 other_name=none
    h="$(identify -format '%h' "$work/fields/tempo-field-Dark-120.png")"
    to_image $(( editor_x + 110 )) $(( editor_y + 377 ))
    crop="$work/field-shot.png"
    convert "$1" -crop "52x$(( h - 8 ))+$(( ix + 4 ))+$(( iy + 4 ))" +repage -alpha off "$crop"
    for ref in "$work"/fields/tempo-field-*.png; do
        convert "$ref" -crop "52x$(( h - 8 ))+4+4" +repage -alpha off "$work/field-ref.png"
        n="$(compare -metric AE -fuzz 12% "$crop" "$work/field-ref.png" null: 2>&1)"
        n="${n%% *}"
        [[ "$n" =~ ^[0-9]+$ ]] || continue
        if [[ "$ref" == *-120.png ]]; then
            [ "$n" -lt "$best" ] && best="$n"
        elif [ "$n" -lt "$other" ]; then
            other="$n"; other_name="$(basename "$ref" .png)"
        fi
    done
    echo "$best $other $other_name"
}

# The playhead in a playing screenshot: the columns of the grid row (right
# of the stopped playhead at the area's left edge) that differ from the
# stopped editor's; prints the first, or nothing.
playhead_x() {
    paste -d ' ' <(grid_row_pixels "$1") <(grid_row_pixels "$2") | awk '
        { d = $2 - $6; if (d < 0) d = -d; s = d
          d = $3 - $7; if (d < 0) d = -d; s += d
          d = $4 - $8; if (d < 0) d = -d; s += d
          if ($1 > 2 && s >= 30) { print $1; exit } }'
}

#==============================================================================
start_display
start_jack

mkdir -p "$work/projects"
archive="$work/projects/Click Song.krv"
KORVANI_E2E_LOOP_ARCHIVE="$archive" KORVANI_E2E_LOOP_FIELDS="$work/fields" timeout 120 "$app_tests" \
    --gtest_filter='LoopEditorEndToEnd.*' >"$out/loop-editor-archive.log" 2>&1 \
    || fail "writing the archive failed (see loop-editor-archive.log)"
grep -q '\[  PASSED  \] 2 tests' "$out/loop-editor-archive.log" || fail "the archive steps did not run"
[ -f "$archive" ] || fail "no archive was written"
[ -f "$work/fields/tempo-field-Dark-120.png" ] || fail "no pictures of the tempo field were drawn"

program_args=("$archive")
program_title="Click Song.krv"
start_program "$out/loop-editor.log" left
echo "1. the program opened \"Click Song.krv\" from its command line"

#==============================================================================
# 2. View, "Box Editor" (below "Media Explorer" and a separator), then pad 1.
menu_at 100
menu_choose $(( menu_x + menu_w / 2 )) $(( menu_y + 2 + 18 + 10 + 9 ))
width_becomes "$wide_w" || fail "\"Box Editor\" left the window $win_w wide, not $wide_w"
pad_corner 0
click_panel $(( pad_x + 30 )) $(( pad_y + 30 ))
pointer_away

# The grid is drawn once the thumbnail has the file's channels.
grid_shown() { bar_grid "$out/loop-editor-2-editor.png" >/dev/null; }
shot_until 2-editor grid_shown "$hang_limit" \
    || fail "the loop editor shows no 4-bar grid: $(bar_grid "$out/loop-editor-2-editor.png") (see loop-editor-2-editor.png)"
editor_shot="$out/loop-editor-2-editor.png"
grid_found="$(bar_grid "$editor_shot")"

read -r field_pixels other_pixels other_name <<<"$(tempo_field_match "$editor_shot")"
[ "$field_pixels" -le 16 ] && [ $(( field_pixels + 6 )) -le "$other_pixels" ] \
    || fail "the tempo field is $field_pixels pixels from \"120\" and $other_pixels from $other_name (see loop-editor-2-editor.png)"

# 128 puts the arc's end at 10 / 110 = 0.09 rad; 120 would end it at -0.15
# rad, 130 at 0.15. One pixel of the arc is about 0.065 rad.
arc_end="$(knob_arc_end "$editor_shot")"
[ "$arc_end" != none ] && [ "$arc_end" -ge 0 ] && [ "$arc_end" -le 17 ] \
    || fail "the Tempo knob's arc ends at ${arc_end} hundredths of a radian, not at 128's 9 (see loop-editor-2-editor.png)"
echo "2. View, \"Box Editor\", pad 1: $grid_found; the tempo field is $field_pixels pixels from \"120\" ($other_pixels from $other_name); the Tempo knob's arc ends at $(awk -v t="$arc_end" 'BEGIN { printf "%.2f", t / 100 }') rad (128: 0.09)"

#==============================================================================
# 3. Play: Stop replaces Play and the playhead moves on. It comes round to
#    the loop's start again every 7.5 s, so a later screenshot only has to
#    show it elsewhere (the pointer away: the button's look is not a hover's).
to_image $(( editor_x + 10 )) $(( editor_y + 40 ))
play_colour="$(mean_colour "$editor_shot" "$ix" "$iy" 24 24)"
click_panel $(( editor_x + 10 + 12 )) $(( editor_y + 40 + 12 ))
pointer_away
stop_colour() { to_image $(( editor_x + 10 )) $(( editor_y + 40 )); mean_colour "$1" "$ix" "$iy" 24 24; }
playing() {
    local png="$out/loop-editor-3-playing-$1.png" x
    x="$(playhead_x "$png" "$editor_shot")"
    [ "$(colour_distance "$(stop_colour "$png")" "$play_colour")" -ge 3 ] && [ -n "$x" ] && [ "$x" != "${2:-}" ]
}
shot_until 3-playing-a "playing a" "$hang_limit" \
    || fail "Play did not turn into Stop with a moving playhead: button $(stop_colour "$out/loop-editor-3-playing-a.png"), Play's $play_colour, playhead at x $(playhead_x "$out/loop-editor-3-playing-a.png" "$editor_shot") (see loop-editor-3-playing-a.png)"
first="$(playhead_x "$out/loop-editor-3-playing-a.png" "$editor_shot")"
shot_until 3-playing-b "playing b $first" "$hang_limit" \
    || fail "the playhead did not move on: x $first then $(playhead_x "$out/loop-editor-3-playing-b.png" "$editor_shot"), button $(stop_colour "$out/loop-editor-3-playing-b.png") (see loop-editor-3-playing-a.png and -b.png)"
second="$(playhead_x "$out/loop-editor-3-playing-b.png" "$editor_shot")"
echo "3. Play showed Stop; the playhead at x $(( 15 + first )) then $(( 15 + second )) of the editor"

#==============================================================================
quit_by_exit
echo "4. \"Exit\" quit with status 0"
echo "PASS: archive opened, loop editor on box 1 with its bar grid, tempo 120 and the knob at 128, played, exit"
