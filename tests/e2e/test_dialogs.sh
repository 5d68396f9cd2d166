#!/usr/bin/env bash
# The dialog windows in the real editor under Xvfb: Strg+E exports Markdown
# through the dialog and the native save dialog; closing a dirty saved map
# asks the question, answered each of the three ways. Screenshots of the
# windows stay in OUTDIR for a person to look at.
# Usage: test_dialogs.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2
mkdir -p "$out"
scratch_home
start_xvfb
work=$(mktemp -d)
trap 'kill $XVFB_PID ${EDITOR_PID:-} 2>/dev/null || true; rm -rf "$work" "$SCRATCH"' EXIT
autosave="$XDG_CONFIG_HOME/Mindmap/autosave.mindmap"

# Button centres in window coordinates, for the sample map saved as
# "Wohnungsumzug" (the question's width follows the file name), with the
# default fonts; measured on the headless pictures of the same windows.
MD_SAVE="453 668"
Q_SAVE="546 481"
Q_DISCARD="657 481"
Q_CANCEL="771 481"

start_editor() {
  "$bin" >"$work/editor.log" 2>&1 &
  EDITOR_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name "Zindrel:Mind" | head -n1) || fail "no editor window"
  focus_window "$WID"
  sleep 1.5  # the first frames (fonts, layout) take a while under the sanitizers
}
shoot() { import -window "$WID" "$out/$1.png"; }
click() {
  xdotool mousemove --window "$WID" $1 $2 click 1
  sleep 0.5
}
press() {
  xdotool key "$1"
  sleep 0.5
}
# Chooses a file in the native dialog with the given title.
choose_file() {
  local dlg
  dlg=$(timeout 20 xdotool search --sync --name "$1" | head -n1) || fail "no dialog \"$1\""
  focus_window "$dlg"
  xdotool key ctrl+a
  xdotool type "$2"
  xdotool key Return
  sleep 1
}
# The window manager's close button: a WM_DELETE_WINDOW client message.
request_close() {
  sleep 0.3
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
  sleep 0.8
}
wait_exit() {
  for _ in $(seq 1 50); do
    kill -0 "$EDITOR_PID" 2>/dev/null || return 0
    sleep 0.2
  done
  fail "$1: the editor did not close"
}

#----- Markdown export through the dialog
start_editor
press ctrl+e
sleep 0.5  # a new window takes clicks from its second frame on
shoot real_dialog_markdown
click $MD_SAVE
choose_file "Markdown speichern" "$work/export.md"
[ -f "$work/export.md" ] || fail "no Markdown file written"
[ "$(head -n1 "$work/export.md")" = "# Projekt Wohnungsumzug" ] || fail "Markdown starts with '$(head -n1 "$work/export.md")'"
grep -q '^## Planung$' "$work/export.md" || fail "main topics are not level-2 headings"
grep -q '^### ' "$work/export.md" || fail "three heading levels by default"
shoot real_after_export
echo "markdown export ok: $(wc -l <"$work/export.md") lines"

#----- the question: Abbrechen, then Nicht speichern
press ctrl+s
choose_file "Mindmap speichern" "$work/Wohnungsumzug.mindmap"
[ -f "$work/Wohnungsumzug.mindmap" ] || fail "map not saved"
press Tab  # a new main topic, "Hauptthema 6": the map is dirty
request_close
shoot real_dialog_unsaved
click $Q_CANCEL
kill -0 "$EDITOR_PID" 2>/dev/null || fail "Abbrechen closed the editor"
request_close
click $Q_DISCARD
wait_exit "Nicht speichern"
grep -q 'Hauptthema 6' "$work/Wohnungsumzug.mindmap" && fail "Nicht speichern wrote the change"
[ -e "$autosave" ] && fail "Nicht speichern left the autosave behind"
echo "question: Abbrechen and Nicht speichern ok"

#----- the question: Speichern
# The next start opens the recent file, the saved version, with its path:
# the question comes up again and "Speichern" needs no file dialog.
start_editor
press Tab
request_close
shoot real_dialog_unsaved_again
click $Q_SAVE
wait_exit "Speichern"
grep -q 'Hauptthema 6' "$work/Wohnungsumzug.mindmap" || fail "Speichern did not write the change"
echo "question: Speichern ok; pictures in $out"
