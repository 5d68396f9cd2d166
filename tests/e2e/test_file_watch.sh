#!/usr/bin/env bash
# The open file changed by another program, in the real window: without
# unsaved changes the editor reloads it at once and Strg+Z goes back; with
# them the bar above the map asks, and its "Neu laden" and "Behalten" are
# clicked. The opened map is also on the desktop's recent list, and the
# editor's own saves never bring the bar up.
# Usage: test_file_watch.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
bin=$(readlink -f "$bin")
cd "$SCRATCH/work"
printf '# Plan\n\n## Erster Schritt\n' >Plan.md
"$bin" --convert Plan.md Plan.mindmap >/dev/null
cp Plan.mindmap original.mindmap
# Another program writes the map: in place, or a new file renamed over it as git does.
in_place() { sed "s/Erster Schritt/$1/" original.mindmap >Plan.mindmap; }
by_rename() { sed "s/Erster Schritt/$1/" original.mindmap >.Plan.neu && mv .Plan.neu Plan.mindmap; }

# The bar's colour just below the top bar, and its buttons: the runs of
# another colour along the row just inside the buttons' upper edge (the
# bar's text stays below it). Prints each button's centre, left to right.
BAR_TOP=54
BAR_FILL="#5C481C"
bar_row() { import -window "$WID" png:- 2>/dev/null | convert - -crop "${WIDTH}x1+0+$1" +repage -depth 8 txt:- 2>/dev/null; }
bar_shown() { bar_row $((BAR_TOP + 2)) | grep "^4,.*$BAR_FILL" >/dev/null; }
bar_gone() { ! bar_shown; }
bar_buttons() {
  bar_row $((BAR_TOP + 7)) | awk -v fill="$BAR_FILL" -F'[ ,:]+' '
    NR > 1 { x = $1; other = index($0, fill) == 0
      if (other && start < 0) start = x
      if (!other && start >= 0) { if (x - start >= 20) print int((start + x) / 2); start = -1 } }
    BEGIN { start = -1 }'
}
click_at() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }

start_editor -- "$PWD/Plan.mindmap"
eval "$(xdotool getwindowgeometry --shell "$WID" | grep -E '^(WIDTH|HEIGHT)=')"
wait_for 30 "the map's title" title_is "Plan – Zindrel:Mind"
wait_for 30 "the map on the desktop's recent list" grep -qs "file://$PWD/Plan.mindmap" "$XDG_DATA_HOME/recently-used.xbel"

# Unchanged in the editor: reloaded at once (the autosave then holds the
# new version), and Strg+Z returns to the one before.
in_place "Von außen"
wait_for 30 "the reloaded map in the autosave" autosave_has "Von außen"
title_is "Plan – Zindrel:Mind" || fail "a reload left unsaved changes: $(window_title "$WID")"
wait_for 20 "the window to settle" picture_still
import -window "$WID" "$out/file_watch_reloaded.png"
bar_gone || fail "the bar shows for a map without unsaved changes"
xdotool key ctrl+z
wait_for 30 "Strg+Z to bring the version before the reload back" autosave_has "Erster Schritt"
wait_for 10 "the unsaved mark after Strg+Z" title_dirty

# With unsaved changes: the bar asks; "Neu laden" takes the file's version.
by_rename "Zweite Fassung"
wait_for 30 "the bar above the map" bar_shown
wait_for 20 "the window to settle" picture_still
import -window "$WID" "$out/file_watch_bar.png"
mapfile -t buttons < <(bar_buttons)
[ "${#buttons[@]}" = 2 ] || fail "the bar shows ${#buttons[@]} buttons, not 2 (at: ${buttons[*]})"
autosave_has "Zweite Fassung" && fail "the file's version replaced unsaved changes before an answer"
click_at "${buttons[0]}" $((BAR_TOP + 16))
wait_for 30 "the file's version after \"Neu laden\"" autosave_has "Zweite Fassung"
wait_for 10 "the map to be saved after \"Neu laden\"" title_is "Plan – Zindrel:Mind"
wait_for 10 "the bar to go" bar_gone

# Again, and "Behalten": the document stays and the next save overwrites
# the file without the question before overwriting.
xdotool key ctrl+z
wait_for 10 "the unsaved mark after Strg+Z" title_dirty
in_place "Dritte Fassung"
wait_for 30 "the bar above the map" bar_shown
click_at "${buttons[1]}" $((BAR_TOP + 16))
wait_for 10 "the bar to go after \"Behalten\"" bar_gone
title_dirty || fail "\"Behalten\" lost the unsaved changes"
xdotool key ctrl+s
wait_for 30 "the kept version in the file" grep -q "Erster Schritt" Plan.mindmap
wait_for 10 "the saved title" title_is "Plan – Zindrel:Mind"

# Our own save is no change from outside: edited and saved, the bar stays away.
xdotool key Tab Escape
wait_for 10 "the unsaved mark" title_dirty
xdotool key ctrl+s
wait_for 10 "the saved title" title_is "Plan – Zindrel:Mind"
xdotool key Tab Escape
wait_for 10 "the unsaved mark" title_dirty
wait_for 20 "the window to settle" picture_still
bar_gone || fail "our own save brought up the bar"
kill_editor
echo "file watch: ok"
