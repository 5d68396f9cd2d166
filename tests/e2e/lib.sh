# Shared by the real-window tests: a private Xvfb display, a scratch home, the
# editor started and stopped, and waits that poll for what the test needs to
# see (a window mapped, a title, a file written, the picture changed) with a
# time-out, never a fixed pause: a sanitizer build among other tests on a busy
# machine may take many times longer than on a quiet one.
# Usage: source lib.sh; e2e_setup "$1" "$2" xvfb; start_editor; …
# Everything started here is stopped, and the scratch folders go, on exit.
set -euo pipefail

# Fails the test; the window as it was then is kept next to the test's pictures.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${WID:-}" ] && [ -n "${out:-}" ]; then
    import -window "$WID" "$out/failed_$(basename "$0" .sh).png" 2>/dev/null &&
      echo "the window at the failure: $out/failed_$(basename "$0" .sh).png" >&2
  fi
  if [ -n "${SCRATCH:-}" ] && [ -s "$SCRATCH/work/editor.log" ]; then
    echo "the editor's last output:" >&2
    tail -n 20 "$SCRATCH/work/editor.log" >&2
  fi
  exit 1
}

cleanup() {
  [ -n "${EDITOR_PID:-}" ] && kill -KILL "$EDITOR_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "${SCRATCH:-}" ] && rm -rf "$SCRATCH"
  return 0
}
trap cleanup EXIT

# wait_for SECONDS WHAT COMMAND…: runs COMMAND every tenth of a second until it
# succeeds; after SECONDS the test fails, saying what it waited for.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "waited ${limit}s for $what"
    sleep 0.1
  done
}

# e2e_setup BINARY OUTDIR [xvfb]: what every test starts with: $bin and $out
# set, OUTDIR made, a scratch home, and with "xvfb" a private display.
e2e_setup() {
  bin=$1
  out=$2
  mkdir -p "$out"
  scratch_home
  if [ "${3:-}" = xvfb ]; then start_xvfb; fi
}

start_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  # -noreset: a server resets (and forgets a keyboard layout set with
  # setxkbmap) whenever its last client leaves.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_for 20 "Xvfb to start" test -s "$fdfile"
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

# A scratch home so the editor never sees the user's real settings or autosave.
# SCRATCH/work is free for the test's own files.
scratch_home() {
  [ -n "${SCRATCH:-}" ] && rm -rf "$SCRATCH"
  SCRATCH=$(mktemp -d)
  export HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/config" XDG_DATA_HOME="$SCRATCH/data" GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$SCRATCH/work"
  APPDIR="$XDG_CONFIG_HOME/Mindmap"
  AUTOSAVE="$APPDIR/autosave.mindmap"
}

# Leak reports of the windowed editor come from the X11, GL and GTK libraries'
# process-lifetime allocations, whose stacks cannot even be unwound; the unit
# tests keep leak checking for our own code. Address and UB checks stay on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The window's title as the window manager sees it. SDL writes the legacy
# WM_NAME in the locale's encoding (double-encoded UTF-8 under the C locale of
# CI), so undo that when it happened.
window_title() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from Xlib import display, X
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
p = w.get_full_property(d.intern_atom('WM_NAME'), X.AnyPropertyType)
raw = p.value if p else b''
t = raw.decode('utf-8', 'replace') if isinstance(raw, bytes) else str(raw)
try:
    t = t.encode('latin-1').decode('utf-8')
except (UnicodeEncodeError, UnicodeDecodeError):
    pass
print(t)
PY
}

# The id of the first visible window of process $1, once it is mapped; fails
# after a minute. An editor built with the sanitizers, started while the other
# real-window tests run, can take well over ten seconds to show its window.
window_of() {
  local wid="" end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    wid=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The first visible window whose title contains $1 (a file dialog), once mapped.
window_named() {
  local wid="" end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# Gives a window the keyboard. A window that was just found may not be
# viewable yet, and the X server then refuses the focus: try until it takes it.
focus_window() { wait_for 10 "window $1 to take the focus" xdotool windowfocus --sync "$1"; }

#----- The editor

# start_editor [NAME=VALUE…] [-- ARGUMENT…]: starts the test's editor ($bin) with
# these variables set and waits until it has drawn its first frame (the title
# is then the map's, no longer SDL's "Zindrel:Mind"), then gives it the keyboard.
# Sets EDITOR_PID and WID; its output goes to $SCRATCH/work/editor.log.
start_editor() {
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  env ${vars[@]+"${vars[@]}"} "$bin" "$@" >>"$SCRATCH/work/editor.log" 2>&1 &
  EDITOR_PID=$!
  WID=$(window_of "$EDITOR_PID") || fail "no editor window (log: $(tail -n 5 "$SCRATCH/work/editor.log"))"
  wait_for 60 "the editor's first frame" has_drawn
  focus_window "$WID"
}
has_drawn() { local t; t=$(window_title "$WID"); [ -n "$t" ] && [ "$t" != "Zindrel:Mind" ]; }

# Kills the editor without a word (a polite close might ask about unsaved work).
kill_editor() {
  kill -KILL "$EDITOR_PID" 2>/dev/null || true
  wait "$EDITOR_PID" 2>/dev/null || true
  EDITOR_PID=""
}

# The window manager's close button: a WM_DELETE_WINDOW client message
# (xdotool windowclose would destroy the window instead).
request_close() {
  /usr/bin/python3 - "$WID" <<'PY'
import sys
from Xlib import X, display
from Xlib.protocol import event
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
protocols = d.intern_atom('WM_PROTOCOLS')
delete = d.intern_atom('WM_DELETE_WINDOW')
w.send_event(event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=X.NoEventMask)
d.flush()
PY
}
editor_gone() { ! kill -0 "$EDITOR_PID" 2>/dev/null; }
wait_exit() {
  wait_for 30 "the editor to close ($1)" editor_gone
  wait "$EDITOR_PID" 2>/dev/null || true
  EDITOR_PID=""
}

title_is() { [ "$(window_title "$WID")" = "$1" ]; }
# A title that marks unsaved changes: "Name • – Zindrel:Mind".
title_dirty() { case "$(window_title "$WID")" in *" • – Zindrel:Mind") return 0 ;; esac; return 1; }
autosave_has() { grep -q -- "$1" "$AUTOSAVE" 2>/dev/null; }

# A fingerprint of what the window shows.
picture() { import -window "$WID" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
picture_differs() { [ "$(picture)" != "$1" ]; }
# Two pictures in a row alike: the frames that follow an input have been drawn.
picture_still() {
  local a b
  a=$(picture); b=$(picture)
  [ "$a" = "$b" ]
}

# visibly COMMAND…: runs COMMAND (a key, a click) and waits until the window
# shows its effect: the picture changed and then held still. For inputs whose
# effect is only on the screen (a menu opens, the selection moves) and that
# the next input or picture depends on.
visibly() {
  local before
  before=$(picture)
  "$@"
  wait_for 20 "the window to show the effect of '$*'" picture_differs "$before"
  wait_for 20 "the window to settle after '$*'" picture_still
}

# The UTF-8 title window managers and task bars read (_NET_WM_NAME), read
# as bytes: xprop would print it escaped under a locale that is not UTF-8.
net_wm_name() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from Xlib import display
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
p = w.get_full_property(d.intern_atom('_NET_WM_NAME'), d.intern_atom('UTF8_STRING'))
raw = p.value if p else b''
sys.stdout.buffer.write((raw if isinstance(raw, bytes) else str(raw).encode()) + b'\n')
PY
}

# Runs the command until it succeeds, every 0.1 s, for at most $1 seconds.
wait_until() {
  local limit=$1
  shift
  local tries=$((limit * 10))
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the editor of window $1 ran its first frame: from then on the
# title names the map ("… – Zindrel:Mind") instead of the bare program name.
wait_first_frame() {
  local wid=$1
  first_frame_done() { case "$(net_wm_name "$wid")" in *" – Zindrel:Mind") return 0 ;; esac; return 1; }
  wait_until 60 first_frame_done || fail "window $wid never showed its first frame"
}

#----- The unsaved-changes question and files dropped on the window

# Button centres of the question in window coordinates, for a map named
# "Wohnungsumzug" (the question's width follows the name), with the default
# fonts; measured on the headless pictures of the same window.
Q_SAVE="546 481"
Q_DISCARD="657 481"
Q_CANCEL="771 481"
# The question is drawn and takes clicks: its default button "Speichern"
# shows in the accent colour.
question_shown() {
  case "$(import -window "$WID" png:- 2>/dev/null | convert - -format '%[pixel:p{546,475}]' info: 2>/dev/null)" in
    *"29,111,196"*) return 0 ;;
  esac
  return 1
}

# drop_files WINDOW PATH…: drags the files onto the middle of the window as a
# file manager does (XDND: enter, position, drop, the text/uri-list handed
# over on request) and waits until the window says it has taken them.
drop_files() {
  /usr/bin/python3 - "$@" <<'PY'
import sys, time
from urllib.parse import quote
from Xlib import X, display
from Xlib.protocol import event
d = display.Display()
atom = d.intern_atom
target = d.create_resource_object('window', int(sys.argv[1]))
uris = ''.join('file://' + quote(p) + '\r\n' for p in sys.argv[2:]).encode()
root = d.screen().root
source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
def send(kind, data):
    target.send_event(event.ClientMessage(window=target, client_type=atom(kind), data=(32, data)), event_mask=X.NoEventMask)
    d.flush()
g = target.get_geometry()
at = root.translate_coords(target, g.width // 2, g.height // 2)
send('XdndEnter', [source.id, 5 << 24, atom('text/uri-list'), 0, 0])
send('XdndPosition', [source.id, 0, (at.x << 16) | at.y, X.CurrentTime, atom('XdndActionCopy')])
dropped = False
end = time.time() + 60
while time.time() < end:
    if not d.pending_events():
        time.sleep(0.02)
        continue
    e = d.next_event()
    if e.type == X.ClientMessage and e.client_type == atom('XdndStatus') and not dropped:
        if not e.data[1][1] & 1:
            sys.exit('the window refuses the files')
        source.set_selection_owner(atom('XdndSelection'), X.CurrentTime)
        send('XdndDrop', [source.id, 0, X.CurrentTime, 0, 0])
        dropped = True
    elif e.type == X.SelectionRequest:
        e.requestor.change_property(e.property, e.target, 8, uris)
        e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                     target=e.target, property=e.property), event_mask=0)
        d.flush()
    elif e.type == X.ClientMessage and e.client_type == atom('XdndFinished'):
        sys.exit(0)
sys.exit('the window did not finish the drop')
PY
}

#----- Topics on the map and the autosave's view of them (the editor started with start_editor)

# Waits until the autosave says what the Python expression asks about it is True.
saved() { wait_for 30 "the autosave to show: $1" asks_true "$1"; }
asks_true() { [ -f "$AUTOSAVE" ] && [ "$(ask "$1" 2>/dev/null)" = "True" ]; }
# The centre "X Y" of the selected topic: accent pixels of the picture with the selection, not in the one without,
# left of the side panel (whose tab shows the selected topic's style in its own accents).
# Leaves the selection cleared (Escape; the arrow keys or a click bring one back).
centre_of_selection() {
  local work="$SCRATCH/work" w
  import -window "$WID" "$work/with.png"
  visibly xdotool key Escape
  import -window "$WID" "$work/without.png"
  convert "$work/with.png" -depth 8 rgb:"$work/with.rgb"
  convert "$work/without.png" -depth 8 rgb:"$work/without.rgb"
  w=$(identify -format '%w' "$work/with.png")
  /usr/bin/python3 - "$work/with.rgb" "$work/without.rgb" "$w" <<'PY'
import sys
a = open(sys.argv[1], 'rb').read(); b = open(sys.argv[2], 'rb').read(); w = int(sys.argv[3])
accent = (0x2E, 0xA8, 0xFF)
xs, ys = [], []
for i in range(0, min(len(a), len(b)), 3):
    if tuple(a[i:i + 3]) == accent and tuple(b[i:i + 3]) != accent and (i // 3) % w < w - 300:
        p = i // 3
        xs.append(p % w); ys.append(p // w)
if len(xs) < 20:
    sys.exit("no selection mark found (%d pixels)" % len(xs))
print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
PY
}
# Reads the autosave: prints what the Python expression says about it ("sheet" and "topics" by text).
ask() {
  /usr/bin/python3 - "$AUTOSAVE" "$1" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
sheet = doc["sheets"][doc.get("active", 0)]
ts = sheet["topics"]
ts = list(ts.values()) if isinstance(ts, dict) else ts
by_text = {t.get("text", ""): t for t in ts}
print(eval(sys.argv[2]))
PY
}
