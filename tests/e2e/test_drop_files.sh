#!/usr/bin/env bash
# Files dragged from a file manager onto the real window (XDND): with
# unsaved changes the question of "Öffnen…" comes first ("Abbrechen" keeps
# the map, "Nicht speichern" opens the file), a further file opens in an
# editor of its own, and on a map without changes a drop just opens.
# Usage: test_drop_files.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
work="$SCRATCH/work"
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
OTHER_PID=""
trap '[ -n "$OTHER_PID" ] && kill -KILL "$OTHER_PID" 2>/dev/null; cleanup' EXIT

printf '# Umzug\n\n## Packen\n' >"$work/Umzug.md"
"$bin" --convert "$work/Umzug.md" "$work/Wohnungsumzug.mindmap" >/dev/null
printf '# Ziel\n\n## Angekommen\n' >"$work/Ziel.md"
"$bin" --convert "$work/Ziel.md" "$work/Ziel.mindmap" >/dev/null
printf '# Zweite Karte\n' >"$work/Zweite Karte.md"

# The question's buttons sit where they do for a map named Wohnungsumzug.
start_editor -- "$work/Wohnungsumzug.mindmap"
wait_for 30 "the map's title" title_is "Wohnungsumzug – Zindrel:Mind"
xdotool key Tab
wait_for 20 "the new topic to make the map dirty" title_dirty

drop_files "$WID" "$work/Ziel.mindmap" "$work/Zweite Karte.md" || fail "the drop did not go through"
# The second file has an editor of its own. Without a window manager its
# window lies over the first one: it goes once it is seen.
has_second() { window_named "Zweite Karte" >/dev/null; }
wait_for 60 "an editor for the second file" has_second
OTHER_PID=$(xdotool getwindowpid "$(window_named "Zweite Karte")")
[ "$OTHER_PID" != "$EDITOR_PID" ] || fail "the second file opened in the first editor"
kill -KILL "$OTHER_PID"
OTHER_PID=""
wait_for 30 "the unsaved-changes question" question_shown
import -window "$WID" "$out/drop_question.png"
title_is "Wohnungsumzug • – Zindrel:Mind" || fail "the dropped file opened before the answer"
visibly click $Q_CANCEL
title_is "Wohnungsumzug • – Zindrel:Mind" || fail "Abbrechen did not keep the map: $(window_title "$WID")"

drop_files "$WID" "$work/Ziel.mindmap" || fail "the second drop did not go through"
wait_for 30 "the question again" question_shown
click $Q_DISCARD
wait_for 30 "the dropped map" title_is "Ziel – Zindrel:Mind"

# No changes: no question.
drop_files "$WID" "$work/Wohnungsumzug.mindmap" || fail "the third drop did not go through"
wait_for 30 "the map dropped on a map without changes" title_is "Wohnungsumzug – Zindrel:Mind"
wait_for 20 "the window to settle" picture_still
import -window "$WID" "$out/drop_opened.png"
echo "drop files: ok"
