#!/usr/bin/env bash
# The real editor from the keyboard: add a topic and type its text, let the
# autosave run, kill the process, start again and find the work back (dirty,
# no file); save with Strg+S through the real file dialog; start in the
# demonstration state as an organisation chart.
# Usage: test_editor_session.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb

#----- type, autosave, kill, restart
start_editor
xdotool key Tab
wait_for 20 "the new topic to make the map dirty" title_dirty
xdotool type --delay 30 "Hallo Welt"
xdotool key Return
# The autosave runs at most every two seconds, and once more after the last change.
wait_for 30 "the autosave to hold the typed topic" autosave_has "Hallo Welt"
wait_for 30 "the settings to record unsaved work" grep -q '"autosave_dirty": true' "$APPDIR/settings.json"
kill_editor

start_editor
wait_for 30 "a dirty unsaved map after the restart (title '$(window_title "$WID")')" title_dirty
# What task bars show is the same title from the first frame on, not the name the window was created with.
[ "$(net_wm_name "$WID")" = "$(window_title "$WID")" ] || fail "_NET_WM_NAME is '$(net_wm_name "$WID")', the title '$(window_title "$WID")'"

#----- Strg+S through the real save dialog
xdotool key ctrl+s
dlg=$(window_named "Mindmap speichern") || fail "the save dialog did not appear"
target="$SCRATCH/Gespeichert.mindmap"
focus_window "$dlg"
xdotool key ctrl+a
xdotool type --delay 20 "$target"
xdotool key Return
wait_for 30 "a file written through the dialog" test -f "$target"
wait_for 10 "the saved file to hold the typed topic" grep -q "Hallo Welt" "$target"
wait_for 30 "the title of the saved map" title_is "Gespeichert – Zindrel:Mind"
[ "$(net_wm_name "$WID")" = "Gespeichert – Zindrel:Mind" ] || fail "_NET_WM_NAME after saving is '$(net_wm_name "$WID")'"
wait_for 10 "the saved file in the recent list" grep -q "Gespeichert.mindmap" "$APPDIR/settings.json"
kill_editor

#----- the demonstration state as an organisation chart
shot="$out/demo_down_map_tab.png"
MINDMAP_DEMO=layout=down,tab=map timeout 60 "$bin" --screenshot "$shot" || fail "demo screenshot run failed"
[ "$(identify -format '%wx%h' "$shot")" = "1440x900" ] || fail "demo screenshot has the wrong size"
echo "editor session ok; demo picture kept at $shot"
