#!/usr/bin/env bash
# Several topics selected in the real window under Xvfb, on the sample map of
# a first start, checked through the autosave: Strg+click two main topics and
# delete both (one undo brings both back), Umschalt+drag a rectangle over two
# leaves and delete them, Umschalt+click a run of siblings and drag all three
# onto another topic. Each state is kept as a screenshot in OUTDIR.
# Usage: test_multi_selection.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
start_editor

shot() { import -window "$WID" "$1"; }
key() { visibly xdotool key "$@"; }
click() { visibly xdotool mousemove --window "$WID" "$1" "$2" click 1; }
# A click with a modifier held (ctrl, shift).
click_with() { visibly xdotool mousemove --window "$WID" "$2" "$3" keydown "$1" click 1 keyup "$1"; }
# The centre of the topic the arrow keys reach from the root (an arrow
# without a selection selects the root; Escape clears what a delete left selected).
reach() {
  xdotool key Escape
  wait_for 20 "the window to settle after Escape" picture_still
  key Up
  local k
  for k in "$@"; do key "$k"; done
  centre_of_selection
}

# A first start has the root selected; the sample map's main topics lie
# right (Planung, Neue Wohnung) and left (Packen, Behörden, Ideen) of it.
centre_of_selection >/dev/null || fail "root not found"
read -r plx ply <<<"$(reach Right)" || fail "'Planung' not found"
read -r nwx nwy <<<"$(reach Right Down)" || fail "'Neue Wohnung' not found"
read -r mvx mvy <<<"$(reach Right Down Right)" || fail "'Mietvertrag unterschreiben' not found"
read -r iax iay <<<"$(reach Right Down Right Down)" || fail "'Internet anmelden' not found"

#----- Strg+click: two main topics, deleted together, back with one undo
click "$plx" "$ply"
click_with ctrl "$nwx" "$nwy"
shot "$out/multi_strg_click.png"
key Delete
saved '"Planung" not in by_text and "Neue Wohnung" not in by_text and "Budget festlegen" not in by_text and "Packen" in by_text'
key ctrl+z
saved '"Planung" in by_text and "Neue Wohnung" in by_text and "Internet anmelden" in by_text'
echo "Strg+click and delete ok"

#----- Umschalt+drag from the empty canvas below the two leaves of Neue Wohnung up over both
x0=$((iax + 60)) y0=$((iay + 60)) x1=$((mvx - 40)) y1=$((mvy - 8))
xdotool mousemove --window "$WID" "$x0" "$y0" keydown shift mousedown 1
for i in 1 2 3 4 5 6; do
  visibly xdotool mousemove --window "$WID" "$((x0 + (x1 - x0) * i / 6))" "$((y0 + (y1 - y0) * i / 6))"
done
shot "$out/multi_rectangle.png"
xdotool mouseup 1 keyup shift
key Delete
saved '"Mietvertrag unterschreiben" not in by_text and "Internet anmelden" not in by_text and "Neue Wohnung" in by_text'
shot "$out/multi_rectangle_deleted.png"
echo "rectangle ok"

#----- Umschalt+click: Packen, Behörden and Ideen, dragged onto Planung together
# (found again: the deletion above may have balanced the map anew)
read -r plx ply <<<"$(reach Right)" || fail "'Planung' not found again"
read -r pax pay <<<"$(reach Left Up)" || fail "'Packen' not found again"
read -r idx idy <<<"$(reach Left Down)" || fail "'Ideen' not found again"
click "$pax" "$pay"
click_with shift "$idx" "$idy"
shot "$out/multi_umschalt_click.png"
xdotool mousemove --window "$WID" "$idx" "$idy" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  visibly xdotool mousemove --window "$WID" "$((idx + (plx - idx) * i / 8))" "$((idy + (ply - idy) * i / 8))"
done
shot "$out/multi_drag.png"
xdotool mouseup 1
saved 'by_text["Planung"]["children"][-3:] == [by_text[t]["id"] for t in ("Packen", "Behörden", "Ideen")]'
echo "Umschalt+click and drag ok; screenshots in $out"

