#!/usr/bin/env bash
# The canvas in the real window under Xvfb, driven by xdotool and checked
# through the autosave: a double click edits a topic's text, a topic dragged
# onto another gets it as parent, Strg+Umschalt+R and a click draw a
# relation, the note icon opens the note popup to type into. Each state is
# kept as a screenshot in OUTDIR for a person to look at.
#
# Topics are found on the screen by their selection mark: the pixels in the
# theme's accent colour that appear when a topic is selected and go when it
# is not (relations share the colour, so a single picture would not do).
# Usage: test_canvas.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
py=/usr/bin/python3
work="$SCRATCH/work"
start_editor
wid=$WID

shot() { import -window "$wid" "$1"; }
key() { visibly xdotool key "$@"; }
type_text() { visibly xdotool type --delay 40 "$1"; }
move() { xdotool mousemove --window "$wid" "$1" "$2"; }
click() { visibly xdotool mousemove --window "$wid" "$1" "$2" click 1; }
double_click() { move "$1" "$2"; visibly xdotool click --repeat 2 --delay 80 1; }
#----- a double click edits the text; Enter ends editing
# A first start has the root selected already.
read -r rx ry <<<"$(centre_of_selection)" || fail "root not found"
double_click "$rx" "$ry"
type_text "Hallo Welt"
shot "$out/canvas_editing.png"
key Return
saved 'by_text.get("Hallo Welt", {}).get("parent") is None and "Hallo Welt" in by_text'
echo "double click and typing ok"

#----- a main topic "Ziel" with a child "Quelle": Tab opens the editor on each
# (the root stays where it is while topics are added; the child is measured last)
key Tab
type_text "Ziel"
key Return
key Tab
type_text "Quelle"
key Return
read -r qx qy <<<"$(centre_of_selection)" || fail "'Quelle' not found"

#----- Strg+Umschalt+R and a click draw a relation
click "$qx" "$qy"
xdotool key ctrl+shift+r   # the preview line shows once the pointer moves
visibly move "$(( (qx + rx) / 2 ))" "$(( (qy + ry) / 2 + 40 ))"
shot "$out/canvas_relation_preview.png"
click "$rx" "$ry"
saved '[(r["from"], r["to"]) for r in sheet.get("relations", [])].count((by_text["Quelle"]["id"], by_text["Hallo Welt"]["id"])) == 1'
shot "$out/canvas_relation.png"
echo "relation ok"

#----- the note popup from the root's note icon
xdotool mousemove --window "$wid" "$rx" "$ry" click 1   # the root may be selected already
wait_for 20 "the window to settle after selecting the root" picture_still
shot "$work/root.png"
convert "$work/root.png" -depth 8 rgb:"$work/root.rgb"
read -r nx ny <<<"$($py - "$work/root.rgb" "$(identify -format '%w' "$work/root.png")" "$rx" "$ry" <<'EOF2'
import sys
data = open(sys.argv[1], 'rb').read(); w, cx, cy = (int(v) for v in sys.argv[2:5])
px = lambda x, y: tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3])
fill = px(cx, cy - 12)
x = cx
while x < w - 1 and px(x + 1, cy - 12) == fill:  # the box's right edge, above the text line
    x += 1
x -= 6
while x > cx and px(x, cy) == fill:  # the icon is the first thing left of it on the middle line
    x -= 1
print(x - 4, cy)
EOF2
)" || fail "note icon not found"
click "$nx" "$ny"
type_text "Notiz aus dem Test "
shot "$out/canvas_note_popup.png"
click 20 "$((ry + 300))"  # a press outside closes it
saved '"Notiz aus dem Test" in by_text["Hallo Welt"].get("note", "")'
echo "note popup ok"

#----- drag "Quelle" from under "Ziel" onto the root: it becomes the root's child
move "$qx" "$qy"
xdotool mousedown 1
# The drag goes in steps, each shown, as a hand would move it.
for i in 1 2 3 4 5 6 7 8; do
  visibly move "$((qx + (rx - qx) * i / 8))" "$((qy + (ry - qy) * i / 8))"
done
shot "$out/canvas_drag.png"
xdotool mouseup 1
saved 'by_text["Quelle"]["parent"] == by_text["Hallo Welt"]["id"]'
shot "$out/canvas_dropped.png"
echo "drag and drop ok; screenshots in $out"
