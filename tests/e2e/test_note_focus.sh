#!/usr/bin/env bash
# The note popup keeps the keyboard after a formatting button: select the
# topic, Strg+Umschalt+N, type, click "Fett", type again and press Enter —
# everything lands in the note; the topic is not renamed and gets no sibling.
# Usage: test_note_focus.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
appdir="$XDG_CONFIG_HOME/Mindmap"
mkdir -p "$appdir"

# A map of one topic, opened at the start with the side panel hidden: the
# topic sits in the middle of the canvas.
map="$SCRATCH/Karte.mindmap"
cat >"$map" <<'J'
{"format": "mindmap", "version": 1, "sheets": [{"title": "Map 1", "root": 1, "topics": {"1": {"id": 1, "text": "Karte"}}}], "active": 0}
J
printf '{\n  "recent": [\n    "%s"\n  ]\n}' "$map" >"$appdir/settings.json"

"$bin" & pid=$!
wid=$(window_of $pid) || fail "no window"
WID=$wid
wait_first_frame "$wid"
focus_window "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"
cx=$((WIDTH / 2))
cy=$(((54 + HEIGHT - 38) / 2))   # between the top bar and the bottom bar
visibly xdotool mousemove --window "$wid" $cx $cy click 1   # the topic is selected
visibly xdotool key ctrl+shift+n                            # its note popup opens
xdotool type --delay 30 "hello"

# The popup's top edge: the first row under the topic in its fill colour.
popup_top() {
  import -window "$wid" "$SCRATCH/shot.png"
  convert "$SCRATCH/shot.png" -crop "1x$((HEIGHT - cy))+$cx+$cy" +repage txt:- |
    awk -F'[:,]' '/#2D3135/ && !found { print $2 + '"$cy"'; found = 1 }'
}
popup_shown() { [ -n "$(popup_top)" ]; }
wait_until 10 popup_shown || fail "the note popup did not open"
top=$(popup_top)
# The formatting row is centred in the 380 wide popup: 16 padding, 72 lead, 32 point buttons.
visibly xdotool mousemove --window "$wid" $((cx - 190 + 16 + 72 + 16)) $((top + 10 + 16)) click 1   # the bold pair goes in
xdotool type --delay 30 "XYZ"
xdotool key Return
import -window "$wid" "$out/note_after_bold.png"
noted() { grep -qs 'hello\*\*Text\*\*XYZ' "$appdir/autosave.mindmap"; }
wait_until 20 noted || fail "what was typed after the button did not reach the note"
grep -q '"text": "Karte"' "$appdir/autosave.mindmap" || fail "the topic was renamed"
[ "$(grep -c '"text":' "$appdir/autosave.mindmap")" -eq 1 ] || fail "Enter added a topic"
kill -9 $pid; wait $pid 2>/dev/null || true  # unsaved changes: a polite close would ask
echo "note focus ok; picture kept at $out/note_after_bold.png"
