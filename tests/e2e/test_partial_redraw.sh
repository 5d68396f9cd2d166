#!/usr/bin/env bash
# Drawing only what changed shows what drawing everything shows: the same
# scripted pan (wheel notches, a horizontal notch, a drag with the middle
# button, a hover) on the first start's map, once as the editor draws (the
# kept picture moved, the strips that came into view drawn) and once with
# ZM_FULL_REDRAW=1; after every step the two windows' pictures must agree.
# Positions computed from another origin differ in their last bits, so an
# antialiased edge may differ by two levels of 255; a wrong strip, a mark
# left behind or a stale topic differs by far more. The pan frames of the
# first run must have drawn only a part of the window, or nothing was tested.
# The pictures stay in OUTDIR (partial_redraw_STEP.png, full_redraw_STEP.png).
# Usage: test_partial_redraw.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
steps=0

# run PREFIX [NAME=VALUE…]: a first start, the pan, a picture after every step.
run() {
  local prefix=$1 step=0
  shift
  scratch_home
  xdotool mousemove 0 0
  start_editor ZM_FRAME_LOG="$out/${prefix}_frames.tsv" "$@"
  wait_for 60 "the first start's map to settle" picture_still
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  local cx=$((WIDTH / 2 - 230)) cy=$((HEIGHT / 2 + 70))
  shot() {
    wait_for 20 "the window to settle" picture_still
    import -window "$WID" "$out/${prefix}_$step.png"
    step=$((step + 1))
  }
  xdotool mousemove --window "$WID" "$cx" "$cy"
  shot
  for button in 5 5 5 4 6 7 7; do
    xdotool click "$button"
    shot
  done
  xdotool mousedown 2
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$WID" $((cx - 9 * i)) $((cy + 6 * i))
    wait_for 20 "the drag to show" picture_still
  done
  xdotool mouseup 2
  shot
  # The pointer comes to rest over the map: whatever it hovers shows in both.
  xdotool mousemove --window "$WID" $((cx + 140)) $((cy - 40))
  shot
  kill_editor
  steps=$step
}

run partial_redraw
run full_redraw ZM_FULL_REDRAW=1

for ((i = 0; i < steps; ++i)); do
  a="$out/partial_redraw_$i.png" b="$out/full_redraw_$i.png"
  # The largest difference of a channel, as a fraction of its range.
  # (compare's status says whether they differ at all)
  worst=$({ compare -metric PAE "$a" "$b" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p')
  [ -n "$worst" ] || fail "step $i: the pictures could not be compared"
  awk -v w="$worst" 'BEGIN { exit !(w <= 2.5 / 255) }' ||
    fail "step $i: the partly drawn picture differs from the full one by $worst (see $a and $b)"
  if [ "$i" -gt 0 ] && [ "$i" -lt $((steps - 1)) ]; then
    moved=$(compare -metric AE "$out/full_redraw_$((i - 1)).png" "$b" null: 2>&1 || true)
    [ "${moved%% *}" -gt 1000 ] 2>/dev/null || fail "step $i: the pan did not move the map ($moved pixels changed)"
  fi
done

# The wheel's pan frames drew strips, not the window.
parts=$(awk -F'\t' 'NR > 1 && $10 ~ /W/ && $13 > 0 && $13 < 0.5 { n++ } END { print n + 0 }' "$out/partial_redraw_frames.tsv")
[ "$parts" -ge 5 ] || fail "only $parts of the wheel's frames drew a part of the window"
echo "$steps steps alike; $parts wheel frames drew only strips"
