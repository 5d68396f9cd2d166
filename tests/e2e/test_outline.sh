#!/usr/bin/env bash
# The outline view in the real editor under Xvfb: the sample map started in
# the outline view (MINDMAP_DEMO=outline) is edited with Enter, Tab,
# Umschalt+Tab and Backspace; the tree is checked in the autosave written
# when the window closes. Screenshots stay in OUTDIR for a person to look at.
# Usage: test_outline.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
start_editor MINDMAP_DEMO=outline
import -window "$WID" "$out/real_outline_start.png"

# Each key waits for its effect: a new row takes the keyboard a frame or two
# after it appears, and keys sent before would land in the old one.
key() { visibly xdotool key "$1"; }
type_text() { visibly xdotool type "$1"; }

# "Keller ausmisten" is the tenth row; its field's middle lies at y = 372
# with the default fonts (measured on the start picture), its text starts
# at M + 2 × 26 + 22 with M = 140 beside the side panel.
visibly xdotool mousemove --window "$WID" 300 372 click 1
key End
key Return            # a new empty sibling after "Keller ausmisten"
type_text "Neu"
key Tab               # "Neu" becomes the last child of "Keller ausmisten"
key Return            # a sibling after "Neu", under "Keller ausmisten"
type_text "Zwei"
key shift+Tab         # "Zwei" moves right after "Keller ausmisten"
key Return            # an empty row after "Zwei" …
key BackSpace         # … deleted again; the focus goes back to "Zwei"
type_text "!"         # the caret stands at the end: "Zwei!"
import -window "$WID" "$out/real_outline_edited.png"

# The map has no file: closing asks nothing and writes the autosave.
request_close
wait_exit "closing an unsaved map"
[ -f "$AUTOSAVE" ] || fail "no autosave written"

/usr/bin/python3 - "$AUTOSAVE" <<'EOF' || fail "the tree in the autosave is not the edited one"
import json, sys
sheet = json.load(open(sys.argv[1]))["sheets"][0]
topics = sheet["topics"]
text = lambda i: topics[str(i)]["text"]
kids = lambda i: [text(c) for c in topics[str(i)]["children"]]
packen = next(i for i in topics if text(i) == "Packen")
keller = next(i for i in topics if text(i) == "Keller ausmisten")
got = (kids(packen), kids(keller))
want = (["Kartons besorgen", "Keller ausmisten", "Zwei!"], ["Neu"])
if got != want:
    sys.exit(f"got {got}, want {want}")
if any(t["text"] == "" for t in topics.values()):
    sys.exit("an empty topic survived")
EOF
echo "outline editing ok; pictures in $out"
