#!/usr/bin/env bash
# The dialog windows in the real editor under Xvfb: Strg+E exports Markdown
# through the dialog and the native save dialog; closing a dirty saved map
# asks the question, answered each of the three ways. Screenshots of the
# windows stay in OUTDIR for a person to look at.
# Usage: test_dialogs.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
work="$SCRATCH/work"

# The button centre of the Markdown dialog's "Speichern", in window
# coordinates, measured on the headless picture of the same window.
MD_SAVE="453 668"

shoot() { import -window "$WID" "$out/$1.png"; }
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
# Chooses a file in the native dialog with the given title.
choose_file() {
  local dlg
  dlg=$(window_named "$1") || fail "no dialog \"$1\""
  focus_window "$dlg"
  xdotool key ctrl+a
  xdotool type "$2"
  xdotool key Return
  wait_for 30 "$2 to be written" test -f "$2"
}
# The question about unsaved changes, asked when the window is closed.
# It takes clicks once it is drawn: its default button "Speichern" shows in the accent colour.
# On a machine loaded with sanitizer tests, a close message sent to a window
# that had just started was seen to get lost on its way, never reaching the
# editor's event queue (about one run in twenty); a user would click the close
# button again, and so does the test.
ask_to_close() {
  local try
  for try in 1 2 3; do
    request_close
    wait_until 10 question_shown && return 0
  done
  fail "waited 30s for the question about unsaved changes"
}

#----- Markdown export through the dialog
start_editor
visibly xdotool key ctrl+e
shoot real_dialog_markdown
click $MD_SAVE
choose_file "Markdown speichern" "$work/export.md"
[ "$(head -n1 "$work/export.md")" = "# Projekt Wohnungsumzug" ] || fail "Markdown starts with '$(head -n1 "$work/export.md")'"
grep -q '^## Planung$' "$work/export.md" || fail "main topics are not level-2 headings"
grep -q '^### ' "$work/export.md" || fail "three heading levels by default"
shoot real_after_export
echo "markdown export ok: $(wc -l <"$work/export.md") lines"

#----- the question: Abbrechen, then Nicht speichern
xdotool key ctrl+s
choose_file "Mindmap speichern" "$work/Wohnungsumzug.mindmap"
wait_for 30 "the title of the saved map" title_is "Wohnungsumzug – Zindrel:Mind"
xdotool key Tab  # a new main topic, "Hauptthema 6": the map is dirty
wait_for 20 "the new topic to make the map dirty" title_dirty
ask_to_close
shoot real_dialog_unsaved
visibly click $Q_CANCEL
kill -0 "$EDITOR_PID" 2>/dev/null || fail "Abbrechen closed the editor"
ask_to_close
click $Q_DISCARD
wait_exit "Nicht speichern"
grep -q 'Hauptthema 6' "$work/Wohnungsumzug.mindmap" && fail "Nicht speichern wrote the change"
[ -e "$AUTOSAVE" ] && fail "Nicht speichern left the autosave behind"
echo "question: Abbrechen and Nicht speichern ok"

#----- the question: Speichern
# The next start opens the recent file, the saved version, with its path:
# the question comes up again and "Speichern" needs no file dialog.
start_editor
xdotool key Tab
wait_for 20 "the new topic to make the map dirty" title_dirty
ask_to_close
shoot real_dialog_unsaved_again
click $Q_SAVE
wait_exit "Speichern"
grep -q 'Hauptthema 6' "$work/Wohnungsumzug.mindmap" || fail "Speichern did not write the change"
echo "question: Speichern ok; pictures in $out"
