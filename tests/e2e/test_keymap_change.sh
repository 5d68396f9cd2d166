#!/usr/bin/env bash
# The keyboard layout changed while the editor runs (as a desktop's layout
# switch does): each shortcut follows the layout in force when it is pressed.
# Presses name key codes, as a keyboard sends them: Strg with the key that
# gives "z" is key code 52 on a US keyboard, 29 on a German, 25 on a French.
# Usage: test_keymap_change.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb

map="$SCRATCH/work/karte.mindmap"
printf '{"sheets":[{"title":"Map 1","root":1,"next_id":2,"topics":{"1":{"id":1,"text":"Wurzel"}}}]}\n' >"$map"
mkdir -p "$APPDIR"
printf '{"recent": ["%s"]}\n' "$map" >"$APPDIR/settings.json"
setxkbmap -layout us
start_editor

saved_has() { grep -q -- "$1" "$map"; }
saved_lacks() { ! grep -q -- "$1" "$map"; }
strg() { xdotool key --clearmodifiers "ctrl+$1"; }
layout() { setxkbmap -layout "$1" || fail "setxkbmap $1"; }
# Priority on with Strg+1, saved; undone with Strg+Z ($1: its key code), saved.
priority_and_undo() {
  strg 10
  strg 39
  wait_for 20 "$2: Strg+1 and Strg+S" saved_has prio-1
  strg "$1"
  strg 39
  wait_for 20 "$2: Strg+Z (key code $1)" saved_lacks prio-1
}

priority_and_undo 52 us
layout de
priority_and_undo 29 "de after us"
layout fr
priority_and_undo 25 "fr after de"
layout ru
priority_and_undo 52 "ru after fr"
saved_has '"text": "Wurzel"' || fail "Strg+S on the Russian layout typed into the topic"
layout de
layout fr
layout de
priority_and_undo 29 "de after ru, de, fr"
echo "keymap changes ok"
