#!/usr/bin/env bash
# Pop-up menus in the real window under Xvfb: Escape closes the topic menu's
# "Datum" sub-menu and then the menu itself, even while the pointer rests on
# "Datum" (which opens the sub-menu on hover), so the next click on "+"
# beside the sheet tabs adds a sheet. Checked through the autosave.
# Usage: test_menu_escape.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
start_editor

move() { xdotool mousemove --sync --window "$WID" "$1" "$2"; }
sheets() {
  /usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["sheets"]))' "$AUTOSAVE"
}
two_sheets() { [ -f "$AUTOSAVE" ] && [ "$(sheets 2>/dev/null)" = "2" ]; }

# The sample map's root sits in the middle of the canvas, "+" right of the only tab.
rx=508 ry=457
move "$rx" "$ry"
visibly xdotool click 3
visibly move $((rx + 32)) $((ry + 148)) # "Datum", the sixth entry: its sub-menu opens
move $((rx + 36)) $((ry + 149))         # and the pointer rests on it
import -window "$WID" "$out/menu_escape_submenu.png"
# Each Escape closes one pop-up: a second one that changed nothing would time out here.
visibly xdotool key Escape
visibly xdotool key Escape
import -window "$WID" "$out/menu_escape_closed.png"
move 100 880
xdotool click 1
move 300 700
wait_for 30 "the autosave to hold the sheet that '+' added after Escape closed the menu" two_sheets
echo "Escape closes the sub-menu and the menu; '+' adds a sheet"
