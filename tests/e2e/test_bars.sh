#!/usr/bin/env bash
# The bars with the mouse and keyboard in the real window: the main menu's
# "Neue Mindmap", a search that steps into a folded branch, renaming a sheet
# tab by double click. Screenshots of the open menu and the search bar stay
# in OUTDIR for a person to look at.
# Usage: test_bars.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb

click_at() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }

#----- the main menu opens with a click and "Neue Mindmap" replaces the sample
scratch_home
start_editor
visibly click_at 20 27
import -window "$WID" "$out/bars_main_menu.png"
click_at 60 79
wait_for 30 "the autosave of the new map" autosave_has '"Zentrales Thema"'
autosave_has 'Wohnungsumzug' && fail "the sample is still there"
kill_editor

#----- a search steps into a folded branch; a tab is renamed by double click
scratch_home
map="$SCRATCH/Suche.mindmap"
cat >"$map" <<'JSON'
{"sheets":[{"title":"Map 1","root":1,"next_id":5,"topics":{
 "1":{"id":1,"text":"Wurzel","children":[2,4]},
 "2":{"id":2,"parent":1,"text":"Ordner","children":[3],"collapsed":true},
 "3":{"id":3,"parent":2,"text":"Zielwort eins"},
 "4":{"id":4,"parent":1,"text":"ZIELWORT zwei"}}}]}
JSON
mkdir -p "$APPDIR"
printf '{"recent": ["%s"], "show_panel": true}\n' "$map" >"$APPDIR/settings.json"
start_editor
visibly xdotool key ctrl+f
visibly xdotool type "zielwort"
import -window "$WID" "$out/bars_search.png"
visibly xdotool key Return   # the second hit, "ZIELWORT zwei"
visibly xdotool key Return   # wraps to the first, inside the folded branch
visibly xdotool key Escape   # closes the bar, the selection stays
xdotool key Delete
wait_for 20 "the deletion to make the map dirty" title_dirty
xdotool mousemove --window "$WID" 44 881
visibly xdotool click --repeat 2 --delay 80 1
xdotool type "Reise"
xdotool key Return
wait_for 30 "the autosave of the renamed tab" autosave_has '"title": "Reise"'
autosave_has '"Zielwort eins"' && fail "the hit in the folded branch was not selected"
autosave_has '"ZIELWORT zwei"' || fail "the wrong topic went"
kill_editor
echo "bars ok: pictures in $out"
