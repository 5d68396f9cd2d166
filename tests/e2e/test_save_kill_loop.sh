#!/usr/bin/env bash
# A save must survive a crash right after it. Round after round: add a topic,
# Strg+S, wait until the file holds it, kill the editor at a random moment
# within 1.2 s, start it again, Strg+S once more. Whatever autosave the kill
# left behind, the saved file never goes back to an older state, and the
# restart neither shows the saved map as changed nor stops the save with the
# changed-file question.
# Usage: test_save_kill_loop.sh BINARY OUTDIR [ROUNDS]   (ROUNDS: 3 unless given)
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
rounds=${3:-3}

map="$SCRATCH/work/Karte.mindmap"
printf '# Karte\n' >"$SCRATCH/work/Karte.md"
"$bin" --convert "$SCRATCH/work/Karte.md" "$map" >/dev/null || fail "could not write the starting map"
mkdir -p "$APPDIR"
printf '{"recent": ["%s"]}' "$map" >"$APPDIR/settings.json"

inode() { stat -c %i "$map"; }
rewritten() { [ "$(inode)" != "$1" ]; }  # every save renames a fresh file over the map
holds_every_step() {
  local k
  for k in $(seq 1 "$1"); do grep -q "\"Schritt $k\"" "$map" || return 1; done
}
title_clean() { [ "$(window_title "$WID")" = "Karte – Zindrel:Mind" ]; }

start_editor
for round in $(seq 1 "$rounds"); do
  xdotool key Escape
  visibly xdotool key Tab
  xdotool type --delay 20 "Schritt $round"
  xdotool key Return
  wait_for 20 "the topic of round $round to make the map dirty" title_dirty
  before=$(inode)
  xdotool key ctrl+s
  wait_for 30 "round $round's save" rewritten "$before"
  wait_for 10 "round $round's topic in the saved file" grep -q "\"Schritt $round\"" "$map"
  # The kill falls anywhere in the next 1.2 s: between the file and the
  # settings, during the next autosave, or after everything settled.
  sleep "0.$((RANDOM % 12))$((RANDOM % 10))"
  kill_editor
  holds_every_step "$round" || fail "round $round: the saved file lost a step before the restart"

  start_editor
  wait_for 20 "round $round: the restarted editor to show the saved map unchanged (title '$(window_title "$WID")')" title_clean
  before=$(inode)
  xdotool key ctrl+s
  wait_for 30 "round $round: the save after the restart (a question in the way?)" rewritten "$before"
  holds_every_step "$round" || fail "round $round: the save after the restart wrote an older state"
  echo "round $round ok"
done
import -window "$WID" "$out/save_kill_loop.png"
kill_editor
echo "save kill loop ok: $rounds rounds; the last window kept at $out/save_kill_loop.png"
