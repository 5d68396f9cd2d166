#!/usr/bin/env bash
# The real window paints what the headless driver paints: the editor's own
# screenshot of a first start (the sample map, 1440 × 900) against the
# headless picture of the same state, compared with a tolerance for the two
# rasterisers (GL and ours on the CPU). The same comparison must notice a
# picture that differs in one topic, one letter, two points of position, the
# order of two topics or the selection mark.
# Usage: window_paints_as_headless.sh BINARY HEADLESS_PICTURE OUTDIR
#   (the pictures, and the differing pixels marked red, stay in OUTDIR)
source "$(dirname "$0")/lib.sh"
tool=$2
e2e_setup "$1" "$3" xvfb

window="$out/window_paints_as_headless.png"
headless="$out/headless_paints_as_window.png"
rm -f "$window" "$headless"
# The editor's window is centred on the screen, where the pointer starts:
# keep it off the window so no topic is hovered.
xdotool mousemove 0 0
# The headless pictures are painted while the editor starts (their own
# folders are fresh, too: the fake services live under the build tree).
changes=(no-topic text moved order no-selection)
painters=()
for change in "" "${changes[@]}"; do
  "$tool" paint "$SCRATCH/work/headless${change:+_$change}.png" $change &
  painters+=($!)
done
timeout 120 "$bin" --screenshot "$window" || fail "editor exited with $?"
for pid in "${painters[@]}"; do wait "$pid" || fail "a headless picture failed"; done
cp "$SCRATCH/work/headless.png" "$headless"

verdict=$("$tool" compare "$window" "$headless" "$out/window_paints_as_headless_marks.png") ||
  fail "the window's picture is not the headless one: $verdict (marked in $out/window_paints_as_headless_marks.png)"
echo "window and headless: $verdict"
for change in "${changes[@]}"; do
  if verdict=$("$tool" compare "$window" "$SCRATCH/work/headless_$change.png"); then
    fail "the comparison missed a picture with the change '$change': $verdict"
  fi
  echo "$change: $verdict"
done
