#!/usr/bin/env bash
# The outline view in the real editor under Xvfb: the sample map started in
# the outline view (MINDMAP_DEMO=outline) is edited with Enter, Tab,
# Umschalt+Tab and Backspace; the tree is checked in the autosave written
# when the window closes. Screenshots stay in OUTDIR for a person to look at.
# Usage: test_outline.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2
mkdir -p "$out"
scratch_home
start_xvfb
trap 'kill $XVFB_PID ${EDITOR_PID:-} 2>/dev/null || true; rm -rf "$SCRATCH"' EXIT
autosave="$XDG_CONFIG_HOME/Mindmap/autosave.mindmap"

MINDMAP_DEMO=outline "$bin" >/dev/null 2>&1 &
EDITOR_PID=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --name "Zindrel:Mind" | head -n1) || fail "no editor window"
focus_window "$WID"
sleep 1.5  # the first frames (fonts, layout) take a while under the sanitizers
import -window "$WID" "$out/real_outline_start.png"

key() {
  xdotool key "$1"
  sleep 0.3
}
type_text() {
  xdotool type "$1"
  sleep 0.3
}

# "Keller ausmisten" is the tenth row; its field's middle lies at y = 372
# with the default fonts (measured on the start picture), its text starts
# at M + 2 × 26 + 22 with M = 140 beside the side panel.
xdotool mousemove --window "$WID" 300 372 click 1
sleep 0.4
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
/usr/bin/python3 - "$WID" <<'EOF'
import sys
from Xlib import X, display
from Xlib.protocol import event
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
protocols = d.intern_atom('WM_PROTOCOLS')
delete = d.intern_atom('WM_DELETE_WINDOW')
w.send_event(event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=X.NoEventMask)
d.flush()
EOF
for _ in $(seq 1 50); do
  kill -0 "$EDITOR_PID" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not close"
[ -f "$autosave" ] || fail "no autosave written"

/usr/bin/python3 - "$autosave" <<'EOF' || fail "the tree in the autosave is not the edited one"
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
