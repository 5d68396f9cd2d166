#!/usr/bin/env bash
# A map whose root topic holds 20 MB of text in one line: the editor starts,
# shows it and stays up. The window system is given a title of one short
# line (X refuses a property of that size with an error that ends the
# program), a copy of the root is refused instead of going to the
# clipboard whole, and the map can still be edited.
# Usage: test_long_texts.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
work="$SCRATCH/work"

/usr/bin/python3 - "$work/lang.md" <<'PY'
import sys
with open(sys.argv[1], 'w') as f:
    f.write('# ' + 'Sehr langer Titel ' * (20 * 1024 * 1024 // 18) + '\n\n## Kurz\n')
PY
mkdir -p "$APPDIR"
"$bin" --convert "$work/lang.md" "$work/lang.mindmap" >/dev/null || fail "could not write the map"
# Found as the autosave of a map never saved: the title names the root.
mkdir -p "$APPDIR"
mv "$work/lang.mindmap" "$AUTOSAVE"
printf '{"show_panel": false}\n' >"$APPDIR/settings.json"

start_editor
title=$(net_wm_name "$WID")
bytes=$(printf '%s' "$title" | wc -c)
[ "$bytes" -le 512 ] || fail "the title has $bytes bytes"
case "$title" in "Sehr langer Titel Sehr langer"*"… – Zindrel:Mind") ;; *) fail "title '$title'" ;; esac
import -window "$WID" "$out/long_root_text.png"

# Copied: too large for the clipboard (X takes no more than 16 MB in one
# request), which the status line says instead of the X error ending the editor.
xdotool mousemove --window "$WID" 573 460 click 1  # the root: a tall column in the middle
xdotool key ctrl+c ctrl+shift+c
# Edited like any map: a new main topic on the root.
xdotool key Tab
wait_for 60 "the new topic in the autosave" autosave_has '"text": "Hauptthema 2"'
kill -0 "$EDITOR_PID" 2>/dev/null || fail "the editor ended"
import -window "$WID" "$out/long_root_text_edited.png"
echo "long root text ok: a title of $bytes bytes"
