#!/usr/bin/env bash
# Shortcuts in the real window on US, German, French and Russian keyboards.
# Each layout gets a fresh Xvfb with the layout set once (switching layouts
# makes xdotool type keysyms it cannot find through remapped key codes, which
# no real keyboard sends), and every press names the key code a user of that
# layout hits for the shortcut's symbol: Strg+я is Strg+Z on a Russian
# keyboard, Strg+& is Strg+1 on a French one.
# Usage: test_keyboard_layouts.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2"

saved_has() { grep -q -- "$1" "$map"; }
saved_lacks() { ! grep -q -- "$1" "$map"; }
# Parts of the window: the band below the top bar, empty canvas of one
# colour unless the search bar is open there, and the bottom bar's zoom box.
area() { import -window "$WID" -crop "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
search_bar_open() { [ "$(import -window "$WID" -crop 1440x40+0+56 png:- 2>/dev/null | identify -format '%k' -)" != 1 ]; }
search_bar_closed() { ! search_bar_open; }
zoom_box() { area 90x30+1250+864; }
# The zoom box once two looks in a row agree (a look may catch a frame half drawn).
zoom_box_settled() {
  local a b
  a=$(zoom_box)
  for _ in $(seq 50); do
    b=$(zoom_box)
    [ "$a" = "$b" ] && { echo "$a"; return; }
    a=$b
    sleep 0.1
  done
  fail "the zoom box never held still"
}
area_differs() { [ "$($1)" != "$2" ]; }
saved_count() { [ "$(grep -c -- "\"text\": \"$1\"" "$map")" = "$2" ]; }
# A press of the key codes "$1" with Strg held, and the frame that shows it.
strg() { xdotool key --clearmodifiers "ctrl+$1"; }

# run_layout LAYOUT S Z Y C V F Q ONE PLUS MINUS: the key codes that give
# these symbols on the layout ("shift+N" where the symbol needs Shift).
run_layout() {
  local layout=$1 s=$2 z=$3 y=$4 c=$5 v=$6 f=$7 q=$8 one=$9 plus=${10} minus=${11}
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  scratch_home
  start_xvfb
  setxkbmap -layout "$layout" || fail "setxkbmap $layout"
  map="$SCRATCH/work/karte.mindmap"
  printf '{"sheets":[{"title":"Map 1","root":1,"next_id":2,"topics":{"1":{"id":1,"text":"Wurzel"}}}]}\n' >"$map"
  mkdir -p "$APPDIR"
  printf '{"recent": ["%s"]}\n' "$map" >"$APPDIR/settings.json"
  start_editor

  # Strg+1 sets the priority of the selected root, Strg+S saves it.
  strg "$one"
  wait_for 20 "$layout: Strg+1 to change the map" title_dirty
  strg "$s"
  wait_for 20 "$layout: Strg+S to save the priority" saved_has prio-1
  saved_has '"text": "Wurzel"' || fail "$layout: Strg+S typed into the topic"
  # Strg+Z takes it back, Strg+Y brings it again.
  strg "$z"
  strg "$s"
  wait_for 20 "$layout: Strg+Z to undo the priority" saved_lacks prio-1
  strg "$y"
  strg "$s"
  wait_for 20 "$layout: Strg+Y to redo the priority" saved_has prio-1
  # Strg+C and Strg+V: a copy of the root below it; Strg+X cuts it again.
  strg "$c"
  strg "$v"
  strg "$s"
  wait_for 20 "$layout: Strg+C, Strg+V to paste a copy" saved_count Wurzel 2
  strg "$c"
  strg "$v"
  strg "$s"
  wait_for 20 "$layout: a second copy" saved_count Wurzel 3
  strg "$z"
  strg "$s"
  wait_for 20 "$layout: Strg+Z after the paste" saved_count Wurzel 2
  # A change that only the answer to Strg+Q's question will save: the root
  # loses its priority, its copy keeps it.
  strg "$one"
  wait_for 20 "$layout: a change before quitting" title_dirty
  # Strg+F opens the search bar and Escape closes it; Strg++ and Strg+- each
  # change the zoom the bottom bar shows.
  local zoom
  search_bar_closed || fail "$layout: the search bar is open too soon"
  strg "$f"
  wait_for 20 "$layout: Strg+F to open the search bar" search_bar_open
  xdotool key Escape
  wait_for 20 "$layout: Escape to close the search bar" search_bar_closed
  wait_for 20 "$layout: the window to settle" picture_still
  zoom=$(zoom_box_settled)
  strg "$plus"
  wait_for 20 "$layout: Strg++ to zoom in" area_differs zoom_box "$zoom"
  zoom=$(zoom_box_settled)
  strg "$minus"
  wait_for 20 "$layout: Strg+- to zoom out" area_differs zoom_box "$zoom"
  # Strg+Q asks about the change ("Speichern" is the default): the map is saved and the editor ends.
  visibly strg "$q"
  kill -0 "$EDITOR_PID" 2>/dev/null || fail "$layout: Strg+Q closed a changed map without asking"
  import -window "$WID" "$out/keyboard_quit_question_$layout.png"
  xdotool key Return
  wait_exit "$layout: Strg+Q, then Speichern"
  [ "$(grep -c prio-1 "$map")" = 1 ] || fail "$layout: the answer Speichern did not save (only the copy keeps its priority)"
  echo "$layout ok"
}

#          layout S  Z  Y  C  V  F  Q  1  +              -
run_layout us     39 52 29 54 55 41 24 10 21             20
run_layout de     39 29 52 54 55 41 24 10 35             61
run_layout fr     39 25 29 54 55 41 38 10 shift+21       15
run_layout ru     39 52 29 54 55 41 24 10 21             20
echo "keyboard layouts ok"
