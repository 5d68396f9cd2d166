#!/usr/bin/env bash
# A randomised input soak of the real window under Xvfb: keys and shortcuts,
# clicks, double clicks, drags, the wheel, zoom by Strg+wheel from the least
# to the most the editor allows, the main and the topic menus, the native
# open and save dialogs (always cancelled), the picture export windows, the
# side panel's themes and structures, the sheet tabs, undo and redo, on a
# map of two sheets. Any sanitizer report, crash or exit fails it.
#
# The inputs come from bash's random numbers seeded with SEED, printed at the
# start: the same seed replays the same inputs (what they meet may still
# differ with the editor's timing). A state that no longer reacts to input
# (a window that keeps the keyboard and the pointer) is left by closing the
# editor and starting it again on its autosave, and counted.
#
# Usage: test_soak.sh BINARY OUTDIR [SECONDS] [SEED]
#   SECONDS defaults to 50 (the short run of the test suite); SOAK_SECONDS
#   and SOAK_SEED in the environment do the same as the arguments.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
seconds=${3:-${SOAK_SECONDS:-50}}
seed=${4:-${SOAK_SEED:-$(((RANDOM << 15) | RANDOM))}}
work="$SCRATCH/work"
echo "soak: seed $seed, $seconds s (replay: $0 BINARY OUTDIR $seconds $seed)"
RANDOM=$seed
# The sanitizers write their reports into files of their own: a report is
# kept whole even when the editor is ended while writing it (symbolising a
# report takes minutes on a busy machine).
rm -f "$out"/soak_sanitizer.*
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$out/soak_sanitizer"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:log_path=$out/soak_sanitizer"

#----- the map: two sheets, one small, one with more topics, long texts and emoji
/usr/bin/python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
open(work + "/one.md", "w").write("# Umzug\n\n## Packen\n\n- Kartons besorgen\n- Keller ausmisten\n\n## Planung\n\n- Budget festlegen 💶\n- Umzugsfirma vergleichen\n")
words = ["Änderung", "größer", "日本語", "🚀 Start", "Straße", "ελληνικά", "ein langer Text, der umbrochen werden muss, weil er so lang ist", "✓ fertig"]
lines = ["# Zweites Blatt", ""]
for i in range(6):
    lines += ["## %s %d" % (words[i % len(words)], i), ""]
    for j in range(5):
        lines.append("- %s %d.%d" % (words[(i + j) % len(words)], i, j))
        lines.append("  - %s" % words[(i * j) % len(words)])
    lines.append("")
open(work + "/two.md", "w").write("\n".join(lines))
PY
for m in one two; do
  "$bin" --convert "$work/$m.md" "$work/$m.part.mindmap" >>"$work/editor.log" 2>&1 || fail "could not make the soak's map ($m)"
done
/usr/bin/python3 - "$work/one.part.mindmap" "$work/two.part.mindmap" "$work/two.mindmap" <<'PY'
import json, sys
one, two = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
one["sheets"].append(two["sheets"][0])
json.dump(one, open(sys.argv[3], "w"), ensure_ascii=False)
PY

#----- geometry and small helpers
win_w=1440 win_h=900
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$WID" | grep -E '^(WIDTH|HEIGHT)=')"
  win_w=$WIDTH win_h=$HEIGHT
}
rnd() { echo $((RANDOM % $1)); }               # 0 … N-1
between() { echo $(($1 + RANDOM % ($2 - $1 + 1))); }  # A … B
pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }
move() { xdotool mousemove --window "$WID" "$1" "$2"; }
click() { xdotool mousemove --window "$WID" "$1" "$2" click "${3:-1}"; }
# Somewhere on the canvas (left of the side panel, between the bars).
canvas_point() { echo "$(between 10 $((win_w - 320))) $(between 60 $((win_h - 50)))"; }
side_point() { echo "$(between $((win_w - 300)) $((win_w - 10))) $(between 60 $((win_h - 50)))"; }
any_point() { echo "$(between 2 $((win_w - 2))) $(between 2 $((win_h - 2)))"; }
# A short pause: inputs come faster than a person types, but each gets frames.
breath() { sleep "0.0$(between 2 9)"; }

steps=0 restarts=0 dialogs=0 stuck_restarts=0 pictures=0 counted=""
count() { counted="$counted $1"; }

sanitizer_report() { cat "$work/editor.log" "$out"/soak_sanitizer.* 2>/dev/null | grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:'; }
# Fails with the sanitizer's report, once it is complete: the editor aborts
# when it has written it.
report() {
  wait_until 600 editor_gone || true
  cp "$work/editor.log" "$out/soak_editor.log" 2>/dev/null || true
  cat "$out"/soak_sanitizer.* 2>/dev/null | head -n 160 >&2
  EDITOR_PID="" WID=""
  fail "$1 (seed $seed; the report: $(ls "$out"/soak_sanitizer.* 2>/dev/null | tr '\n' ' '))"
}
check_alive() {
  if sanitizer_report; then report "sanitizer report after step $steps, last: $last"; fi
  kill -0 "$XVFB_PID" 2>/dev/null || fail "the X server ended after step $steps (seed $seed), last: $last"
  if ! kill -0 "$EDITOR_PID" 2>/dev/null; then
    local rc=0
    wait "$EDITOR_PID" 2>/dev/null || rc=$?
    cp "$work/editor.log" "$out/soak_editor.log" 2>/dev/null || true
    EDITOR_PID="" WID=""  # no window to keep a picture of
    fail "the editor ended (status $rc) after step $steps (seed $seed), last: $last"
  fi
}

# The native file dialogs belong to the editor's process; each is cancelled
# with Escape (and its window closed if Escape does not reach it).
other_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$EDITOR_PID" 2>/dev/null); do
    [ "$w" != "$WID" ] && { echo "$w"; return 0; }
  done
  return 1
}
cancel_dialogs() {
  local dlg tries=0
  while dlg=$(other_window); do
    tries=$((tries + 1))
    [ "$tries" -le 20 ] || fail "a dialog window did not close ($(xdotool getwindowname "$dlg" 2>/dev/null))"
    [ "$tries" = 1 ] && dialogs=$((dialogs + 1))
    xdotool windowfocus --sync "$dlg" 2>/dev/null || true
    # Sometimes a few inputs reach the dialog first, as a user's would.
    if [ $((RANDOM % 3)) = 0 ]; then xdotool key --window "$dlg" Tab Down 2>/dev/null || true; fi
    xdotool key Escape 2>/dev/null || true
    wait_until 3 dialog_gone "$dlg" || { [ "$tries" -gt 5 ] && xdotool windowclose "$dlg" 2>/dev/null; }
    check_alive
  done
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}
dialog_gone() { ! xdotool search --onlyvisible --pid "$EDITOR_PID" 2>/dev/null | grep -qx "$1"; }

# Starts the editor on what it left: its autosave.
launch() {
  start_editor
  geometry
  check_alive
}
# Gets out of a state that takes no input: closes the window, and when the
# editor will not close (a question that cannot be answered either), ends it.
restart() {
  restarts=$((restarts + 1))
  import -window "$WID" "$out/soak_stuck_$restarts.png" 2>/dev/null || true
  echo "soak: step $steps: $1; the window is in $out/soak_stuck_$restarts.png; starting again" >&2
  request_close
  if ! wait_until 5 editor_gone; then
    xdotool key Escape
    kill -KILL "$EDITOR_PID" 2>/dev/null || true
  fi
  wait "$EDITOR_PID" 2>/dev/null || true
  if sanitizer_report; then report "sanitizer report on closing"; fi
  EDITOR_PID=""
  launch
}

#----- the inputs
keys_plain=(Tab Return shift+Return ctrl+Return Delete BackSpace F2 space Up Down Left Right Escape Escape Insert
  alt+Up alt+Down Home End Page_Up Page_Down)
keys_chords=(ctrl+z ctrl+z ctrl+y ctrl+shift+z ctrl+slash ctrl+period ctrl+plus ctrl+minus ctrl+0 ctrl+1 ctrl+2 ctrl+3 ctrl+6
  ctrl+shift+f ctrl+shift+m ctrl+shift+n ctrl+shift+r ctrl+shift+b ctrl+shift+d ctrl+c ctrl+x ctrl+v ctrl+shift+c ctrl+f
  F1 F1 F11 ctrl+a ctrl+equal)
keys_dialogs=(ctrl+o ctrl+shift+s ctrl+s ctrl+e ctrl+shift+n)
words=("Hallo" "Änderung" "🚀" "a" "Größe 12" "日本" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")

act_key() { last="key $1"; xdotool key "$1"; }
act_type() {
  last="type"
  xdotool type --delay 5 "$(pick "${words[@]}")"
  [ $((RANDOM % 2)) = 0 ] && xdotool key "$(pick Return Escape Tab)"
}
act_click() {
  local p; p=$(pick canvas canvas canvas side any)
  read -r x y <<<"$(${p}_point)"
  last="click $p $x $y"
  case $((RANDOM % 6)) in
    0) xdotool mousemove --window "$WID" "$x" "$y" click --repeat 2 --delay 60 1 ;;  # double click
    1) click "$x" "$y" 3; breath; [ $((RANDOM % 2)) = 0 ] && click $((x + $(between 5 120))) $((y + $(between 5 300))) ;;  # a context menu and maybe an entry
    2) xdotool keydown shift; click "$x" "$y"; xdotool keyup shift ;;
    *) click "$x" "$y" ;;
  esac
}
act_drag() {
  read -r x y <<<"$(canvas_point)"
  local b; b=$(pick 1 1 1 2 3)
  last="drag $b from $x $y"
  move "$x" "$y"
  xdotool mousedown "$b"
  local i n; n=$(between 2 8)
  for ((i = 0; i < n; i++)); do
    x=$((x + $(between -80 80))) y=$((y + $(between -60 60)))
    move "$((x < 0 ? 0 : x))" "$((y < 0 ? 0 : y))"
    sleep 0.02
  done
  [ $((RANDOM % 8)) = 0 ] && xdotool key Escape  # a drag given up
  xdotool mouseup "$b"
}
act_wheel() {
  read -r x y <<<"$(pick "$(canvas_point)" "$(canvas_point)" "$(side_point)")"
  local n dir mods
  n=$(pick 1 2 5 10 40 60)  # 60 notches reach either end of the zoom
  dir=$(pick 4 5 6 7)
  mods=$(pick "" "" ctrl ctrl shift)
  last="wheel $dir x$n ${mods:-plain} at $x $y"
  move "$x" "$y"
  [ -n "$mods" ] && xdotool keydown "$mods"
  xdotool click --repeat "$n" --delay 8 "$dir"
  [ -n "$mods" ] && xdotool keyup "$mods"
}
# The main menu: the button at the top left, then an entry by its row.
act_menu() {
  click 27 27
  breath
  # Rows of "Datei", "Exportieren", "Bearbeiten", "Ansicht" as far as the
  # menu shows them without scrolling; "Neue Mindmap" and "Drucken…" (the
  # system's print dialog) are left to their own tests.
  local rows=(111 135 160 187 268 292 317 342 367 392 417 473 498 523 548 573 598 623 648 673 729 754 779 804 829 854)
  local y; y=$(pick "${rows[@]}")
  last="menu row $y"
  move 80 "$y"
  breath
  [ $((RANDOM % 6)) = 0 ] && { xdotool key Escape; return; }
  [ "$y" = 135 ] && { move 300 135; breath; move 450 "$(between 130 300)"; }  # the recent files
  xdotool click 1
}
# A picture export window, a few inputs at it, then out of it: Escape, the
# cancel button, the ×; when none of them closes it, the editor is closed.
act_picture() {
  pictures=$((pictures + 1))
  local rest before
  move 640 $((win_h - 20))  # the bottom bar's empty middle: hovers nothing
  wait_until 5 picture_still || true
  before=$(picture)
  click 27 27
  breath
  local y; y=$(pick 292 317 342)
  last="picture window at row $y"
  click 80 "$y"
  breath
  # The window's buttons from its centre: the PNG window has the scales and is larger.
  local cx=$((win_w / 2)) cy=$((win_h / 2)) i save_dx save_dy cancel_dx close_dx close_dy notes_dx notes_dy
  if [ "$y" = 267 ]; then
    save_dx=-99 save_dy=59 cancel_dx=0 close_dx=135 close_dy=-68 notes_dx=-133 notes_dy=22
  else
    save_dx=-69 save_dy=43 cancel_dx=31 close_dx=105 close_dy=-52 notes_dx=-104 notes_dy=6
  fi
  for ((i = 0; i < $(between 1 4); i++)); do
    case $((RANDOM % 6)) in
      0) click $((cx - 31)) $((cy - 34)) ;;  # "100 %" (PNG)
      1) click $((cx + 12)) $((cy - 34)) ;;  # "200 %"
      2) click $((cx + 90)) $((cy - 34)) ;;  # "300 %"
      3) click $((cx + notes_dx)) $((cy + notes_dy)) ;;  # "Alle Notizen anzeigen"
      4) click $((cx + save_dx)) $((cy + save_dy)); breath; cancel_dialogs ;;  # "Speichern…", the save dialog cancelled
      5) xdotool key "$(pick Tab space Return Up Down)" ;;
    esac
    breath
    cancel_dialogs
  done
  case $((RANDOM % 3)) in
    0) xdotool key Escape ;;
    1) click $((cx + cancel_dx)) $((cy + save_dy)) ;;  # "Abbrechen"
    2) click $((cx + close_dx)) $((cy + close_dy)) ;;  # the ×
  esac
  cancel_dialogs
  move 640 $((win_h - 20))
  wait_until 5 picture_still || true
  [ "$(picture)" = "$before" ] && return 0
  # Escape and then "Abbrechen" by its place: if either works the window is gone.
  xdotool key Escape
  wait_until 3 picture_is "$before" && return 0
  click $((cx + cancel_dx)) $((cy + save_dy))
  move 640 $((win_h - 20))
  wait_until 3 picture_is "$before" && return 0
  # A status message may have come or gone meanwhile: the canvas answers a
  # shortcut when no window holds the input.
  rest=$(picture)
  xdotool key F11
  if wait_until 3 picture_differs "$rest"; then
    xdotool key F11
    wait_until 5 picture_still || true
    # F11 reaches the editor under a modal window too; the map's own keys do not.
    rest=$(picture)
    xdotool key ctrl+shift+m
    if wait_until 3 picture_differs "$rest"; then
      xdotool key ctrl+shift+m
      return 0
    fi
  fi
  stuck_restarts=$((stuck_restarts + 1))
  restart "the picture export window would not close"
}
picture_is() { [ "$(picture)" = "$1" ]; }
act_side() {
  # The side panel's tabs, then somewhere on the tab: themes, structures,
  # fonts, colours; a combo opened gets a click on one of its entries.
  local tabs=(1187 1259 1323 1391) x y
  x=$(pick "${tabs[@]}")
  last="side tab $x"
  click $((x - 1440 + win_w)) 81
  breath
  for ((i = 0; i < $(between 1 3); i++)); do
    read -r x y <<<"$(side_point)"
    last="side $x $y"
    click "$x" "$y"
    breath
    [ $((RANDOM % 2)) = 0 ] && { click "$x" $((y + $(between 15 200))); breath; }
  done
  [ $((RANDOM % 3)) = 0 ] && xdotool key Escape
}
act_sheets() {
  local y=$((win_h - 20)) x
  x=$(pick 40 40 130 130 220 100 190 280)
  last="sheet tabs at $x"
  case $((RANDOM % 5)) in
    0) xdotool mousemove --window "$WID" "$x" "$y" click --repeat 2 --delay 60 1; breath; xdotool type --delay 5 "Blatt $(rnd 100)"; xdotool key "$(pick Return Escape)" ;;
    1) click "$x" "$y" 3; breath; click $((x + $(between 5 100))) $((y - $(between 10 120))) ;;
    *) click "$x" "$y" ;;
  esac
}
act_zoom_box() {
  # The zoom field in the bottom bar: its list of steps, or typed.
  local x=$((win_w - 157)) y=$((win_h - 20))
  last="zoom field"
  click "$x" "$y"
  breath
  case $((RANDOM % 3)) in
    0) click "$x" $((y - $(between 30 220))) ;;
    1) xdotool type --delay 5 "$(pick 2 400 100 37 1000 0)"; xdotool key Return ;;
    2) xdotool key Escape ;;
  esac
}
act_top() {
  # The top bar's buttons.
  local x
  x=$(pick 608 642 689 723 757 791 825 1182 1217 1262 1297 1331 1376 1410)
  last="top bar $x"
  click $((x > 1000 ? x - 1440 + win_w : x)) 27
}
act_resize() {
  local w h
  w=$(between 900 1600) h=$(between 620 1000)
  last="resize $w $h"
  xdotool windowsize "$WID" "$w" "$h"
  wait_until 5 picture_still || true
  geometry
}

# How often each kind of input comes, in parts of a hundred.
kinds=(16:key_plain 14:key_chord 4:act_type 14:act_click 6:act_drag 10:act_wheel 6:act_menu 4:key_dialog
  4:act_picture 8:act_side 5:act_sheets 4:act_zoom_box 4:act_top 1:act_resize)
key_plain() { act_key "$(pick "${keys_plain[@]}")"; }
key_chord() { act_key "$(pick "${keys_chords[@]}")"; }
key_dialog() { act_key "$(pick "${keys_dialogs[@]}")"; }
one_step() {
  local r=$((RANDOM % 100)) k
  for k in "${kinds[@]}"; do
    r=$((r - ${k%%:*}))
    [ "$r" -lt 0 ] && { "${k#*:}"; return; }
  done
}

#----- the run
# The map of two sheets is what a crashed editor left unsaved: the editor starts on it.
mkdir -p "$APPDIR"
cp "$work/two.mindmap" "$AUTOSAVE"
launch
wait_for 30 "the map of two sheets" title_is "Umzug – Zindrel:Mind"
end=$((SECONDS + seconds))
unchanged=0 shown=$(picture)
while [ "$SECONDS" -lt "$end" ]; do
  steps=$((steps + 1))
  # An input that xdotool could not send (a window just gone) is no failure:
  # only what the editor does counts.
  one_step || true
  breath
  cancel_dialogs
  check_alive
  # Every tenth step: is the window still alive to input at all? Twenty steps
  # in a row that changed nothing on the screen mean it is not.
  if [ $((steps % 10)) = 0 ]; then
    now=$(picture)
    if [ "$now" = "$shown" ]; then unchanged=$((unchanged + 10)); else unchanged=0; fi
    shown=$now
    if [ "$unchanged" -ge 20 ]; then
      unchanged=0
      stuck_restarts=$((stuck_restarts + 1))
      restart "twenty inputs changed nothing"
    fi
  fi
done
import -window "$WID" "$out/soak_end.png" 2>/dev/null || true
# The editor closes as a user would close it: the question about unsaved work
# (if any) is answered "Nicht speichern" by the keyboard's Tab order… or it is ended.
request_close
wait_until 10 editor_gone || kill -KILL "$EDITOR_PID" 2>/dev/null || true
wait "$EDITOR_PID" 2>/dev/null || true
EDITOR_PID=""
if sanitizer_report; then report "sanitizer report at the end"; fi
echo "soak ok: seed $seed, $seconds s, $steps steps, $dialogs native dialogs cancelled, $pictures picture windows, $restarts restarts ($stuck_restarts where the window took no input)"
