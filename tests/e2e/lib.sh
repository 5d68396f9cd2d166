# Shared by the real-window tests: a private Xvfb display for this test only.
# Usage: source lib.sh; start_xvfb; ... (the display is stopped on exit)
set -euo pipefail

start_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  if [ ! -s "$fdfile" ]; then
    echo "Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

# A scratch home so the editor never sees the user's real settings or autosave.
scratch_home() {
  SCRATCH=$(mktemp -d)
  export HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/config" XDG_DATA_HOME="$SCRATCH/data" GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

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
  local wid=""
  for _ in $(seq 1 300); do
    wid=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Gives a window the keyboard. A window that was just found may not be
# viewable yet, and the X server then refuses the focus: try a few times.
focus_window() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.2
  done
  fail "window $1 never took the focus"
}

# The UTF-8 title window managers and task bars read (_NET_WM_NAME).
net_wm_name() {
  xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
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
