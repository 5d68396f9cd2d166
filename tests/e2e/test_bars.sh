#!/usr/bin/env bash
# The bars with the mouse and keyboard in the real window: the main menu's
# "Neue Mindmap", a search that steps into a folded branch, renaming a sheet
# tab by double click. Screenshots of the open menu and the search bar stay
# in OUTDIR for a person to look at.
# Usage: test_bars.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2
mkdir -p "$out"
start_xvfb

# Starts the editor in the current scratch home and waits for its window.
start_editor() {
  "$bin" >/dev/null 2>&1 &
  PID=$!
  WID=$(window_of "$PID") || fail "no window"
  sleep 1.5
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}
# The map has unsaved changes and a path, so a polite close would ask first.
stop_editor() { kill -KILL "$PID" 2>/dev/null || true; wait "$PID" 2>/dev/null || true; }
at() { xdotool mousemove --window "$WID" "$1" "$2"; sleep 0.3; }
click_at() { at "$1" "$2"; xdotool click 1; sleep 0.5; }
autosave() { cat "$XDG_CONFIG_HOME/Mindmap/autosave.mindmap" 2>/dev/null || true; }

# 1. The main menu opens with a click and "Neue Mindmap" replaces the sample.
scratch_home
start_editor
click_at 20 27
import -window "$WID" "$out/bars_main_menu.png"
click_at 60 79
sleep 3
autosave | grep -q '"Zentrales Thema"' || fail "Neue Mindmap did not make a new map"
autosave | grep -q 'Wohnungsumzug' && fail "the sample is still there"
stop_editor

# 2. A search steps into a folded branch; 3. a tab is renamed by double click.
scratch_home
map="$SCRATCH/Suche.mindmap"
cat >"$map" <<'JSON'
{"sheets":[{"title":"Map 1","root":1,"next_id":5,"topics":{
 "1":{"id":1,"text":"Wurzel","children":[2,4]},
 "2":{"id":2,"parent":1,"text":"Ordner","children":[3],"collapsed":true},
 "3":{"id":3,"parent":2,"text":"Zielwort eins"},
 "4":{"id":4,"parent":1,"text":"ZIELWORT zwei"}}}]}
JSON
mkdir -p "$XDG_CONFIG_HOME/Mindmap"
printf '{"recent": ["%s"], "show_panel": true}\n' "$map" >"$XDG_CONFIG_HOME/Mindmap/settings.json"
start_editor
xdotool key ctrl+f
sleep 0.5
xdotool type "zielwort"
sleep 0.5
import -window "$WID" "$out/bars_search.png"
xdotool key Return   # the second hit, "ZIELWORT zwei"
sleep 0.5
xdotool key Return   # wraps to the first, inside the folded branch
sleep 0.5
xdotool key Escape   # closes the bar, the selection stays
sleep 0.5
xdotool key Delete
sleep 0.5
at 44 881
xdotool click --repeat 2 --delay 80 1
sleep 0.5
xdotool type "Reise"
xdotool key Return
sleep 3
saved=$(autosave)
echo "$saved" | grep -q '"Zielwort eins"' && fail "the hit in the folded branch was not selected"
echo "$saved" | grep -q '"ZIELWORT zwei"' || fail "the wrong topic went"
echo "$saved" | grep -q '"title": "Reise"' || fail "the tab was not renamed: $(echo "$saved" | grep title)"
stop_editor
echo "bars ok: pictures in $out"
