#!/usr/bin/env bash
# The real editor from the keyboard: add a topic and type its text, let the
# autosave run, kill the process, start again and find the work back (dirty,
# no file); save with Strg+S through the real file dialog; start in the
# demonstration state as an organisation chart.
# Usage: test_editor_session.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2
mkdir -p "$out"
scratch_home
start_xvfb
appdir="$XDG_CONFIG_HOME/Mindmap"

#----- 1. type, autosave, kill, restart
"$bin" & pid=$!
wid=$(window_of $pid) || fail "no window"
sleep 1
focus_window "$wid"
xdotool key Tab
sleep 0.5
xdotool type --delay 30 "Hallo Welt"
xdotool key Return
sleep 3.5   # the autosave runs at most every two seconds, and once more after the last change
grep -q "Hallo Welt" "$appdir/autosave.mindmap" 2>/dev/null || fail "the autosave does not hold the typed topic"
kill -9 $pid; wait $pid 2>/dev/null || true
grep -q '"autosave_dirty": true' "$appdir/settings.json" || fail "settings do not record unsaved work"

"$bin" & pid=$!
wid=$(window_of $pid) || fail "no window after restart"
title=""
for _ in $(seq 1 100); do
  title=$(window_title "$wid")
  case "$title" in *" • – Zindrel:Mind") break ;; esac
  sleep 0.1
done
case "$title" in *" • – Zindrel:Mind") ;; *) fail "after the restart the title is '$title', expected a dirty unsaved map" ;; esac
# What task bars show is the same title from the first frame on, not the name the window was created with.
[ "$(net_wm_name "$wid")" = "$title" ] || fail "_NET_WM_NAME is '$(net_wm_name "$wid")', the title '$title'"

#----- 2. Strg+S through the real save dialog
focus_window "$wid"
xdotool key ctrl+s
dlg=""
for _ in $(seq 1 100); do
  dlg=$(xdotool search --onlyvisible --name "Mindmap speichern" 2>/dev/null | head -n1 || true)
  [ -n "$dlg" ] && break
  sleep 0.1
done
[ -n "$dlg" ] || fail "the save dialog did not appear"
target="$SCRATCH/Gespeichert.mindmap"
focus_window "$dlg"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$target"
xdotool key Return
for _ in $(seq 1 50); do [ -f "$target" ] && break; sleep 0.1; done
[ -f "$target" ] || fail "no file written through the dialog"
grep -q "Hallo Welt" "$target" || fail "the saved file lacks the typed topic"
for _ in $(seq 1 50); do
  title=$(window_title "$wid")
  [ "$title" = "Gespeichert – Zindrel:Mind" ] && break
  sleep 0.1
done
[ "$title" = "Gespeichert – Zindrel:Mind" ] || fail "title after saving is '$title'"
[ "$(net_wm_name "$wid")" = "Gespeichert – Zindrel:Mind" ] || fail "_NET_WM_NAME after saving is '$(net_wm_name "$wid")'"
grep -q "Gespeichert.mindmap" "$appdir/settings.json" || fail "the saved file is not in the recent list"
kill $pid; wait $pid 2>/dev/null || true

#----- 3. the demonstration state as an organisation chart
shot="$out/demo_down_map_tab.png"
MINDMAP_DEMO=layout=down,tab=map timeout 60 "$bin" --screenshot "$shot" || fail "demo screenshot run failed"
[ "$(identify -format '%wx%h' "$shot")" = "1440x900" ] || fail "demo screenshot has the wrong size"
echo "editor session ok; demo picture kept at $shot"
