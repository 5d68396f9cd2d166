#!/usr/bin/env bash
# Pop-up menus in the real window under Xvfb: Escape closes the topic menu's
# "Datum" sub-menu and then the menu itself, even while the pointer rests on
# "Datum" (which opens the sub-menu on hover), so the next click on "+"
# beside the sheet tabs adds a sheet. Checked through the autosave.
# Usage: test_menu_escape.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2
mkdir -p "$out"
scratch_home
start_xvfb
autosave="$XDG_CONFIG_HOME/Mindmap/autosave.mindmap"

"$bin" >"$SCRATCH/log" 2>&1 &
app=$!
trap 'kill $app 2>/dev/null || true; kill $XVFB_PID 2>/dev/null || true; rm -rf "$SCRATCH"' EXIT
wid=$(window_of "$app") || fail "no window"
focus_window "$wid"
wait_first_frame "$wid"
sleep 1

move() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.3; }
sheets() {
  /usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["sheets"]))' "$autosave"
}

# The sample map's root sits in the middle of the canvas, "+" right of the only tab.
rx=508 ry=457
move "$rx" "$ry"
xdotool click 3; sleep 0.6
move $((rx + 32)) $((ry + 148))  # "Datum", the sixth entry
move $((rx + 36)) $((ry + 149))
import -window "$wid" "$out/menu_escape_submenu.png"
xdotool key Escape; sleep 0.4
xdotool key Escape; sleep 0.4
import -window "$wid" "$out/menu_escape_closed.png"
move 100 880
xdotool click 1; sleep 0.6
move 300 700
sleep 2.5; move 302 702; sleep 0.5
{ [ -f "$autosave" ] && [ "$(sheets)" = "2" ]; } || fail "the click on '+' after Escape closed the menu added no sheet"
echo "Escape closes the sub-menu and the menu; '+' adds a sheet"
