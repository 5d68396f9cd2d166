#!/usr/bin/env bash
# Frame times of the real window: the Release editor under Xvfb on the
# headless frame benchmarks' maps (bench/support/generated_maps.h, realistic,
# 1440 × 900, side panel shown), driven by xdotool through the same frames as
# bench_frame: the fitted map with the pointer moving over it, panning at 100 %
# with the plain wheel (to and fro), and Ctrl+wheel notches about the pointer
# (in and out in turn between 100 % and 121 %). The editor logs where each
# frame's time went (ZM_FRAME_LOG, see src/main.cpp); this script waits for
# the frames each input causes and prints per phase the medians over the
# frames that carried the input (ms):
#   cost    time between two swaps minus the time asleep waiting for events
#   update  App::update (backend: the SDL and GL backends' part of it)
#   gui     Dear ImGui's draw data, the text cache
#   gl      clear, draw calls and glFinish: the rasterising (llvmpipe here)
#   swap    handing the picture to the X server      gl%  gl's share of cost
#   slowest the largest cost among them
#   drawn   the part of the window drawn again (0: the frame showed nothing new)
# and the same for the repaint frames that follow each input without one;
# then per phase
#   frames/input  frames that drew something per input event (all frames in brackets)
#   cpu s/s       the editor's processor time (all threads) per second of the phase
# "undo" is Ctrl+Z after a new child of the central topic (Tab, Escape).
# "drag" pans with the middle button, 120 pointer moves at about 60 a second,
# as a hand drags. "idle" is the editor's processor time over 5 s without
# input (% of one core), then again while a topic is being edited and its
# caret blinks.
#
#   bench/real_window_frames.sh [BUILD_DIR] [TOPICS…]     (default: build 10000 100000)
#   SHOTS=DIR bench/real_window_frames.sh build 100000    also saves fitted.png,
#       zoom_10.png and zoom_100_overview.png of each map in DIR
#   KEEP=DIR keeps each run's frame log (frames_TOPICS.tsv) in DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
bin="$build/zindrel-mind"
for tool in "$bin" "$build/bench/generate_map"; do
  [ -x "$tool" ] || { echo "missing $tool: build the release preset first" >&2; exit 2; }
done
# The real-window tests' helpers: scratch home, Xvfb, start_editor, wait_for.
source "$here/../tests/e2e/lib.sh"
EVENTS=${EVENTS:-40}  # inputs per phase

lines() { wc -l <"$log"; }
grown() { [ "$(lines)" -gt "$1" ]; }
# Waits until the frames an input caused are drawn: the log grew past $1 and
# then held still for a tenth of a second (the editor went back to sleep).
# An editor that goes on drawing for 5 s without input is reported and left so.
idle_after() {
  local before=$1 now end=$((SECONDS + 5))
  wait_for 60 "a frame after the input" grown "$before"
  while :; do
    now=$(lines)
    sleep 0.1
    [ "$(lines)" -eq "$now" ] && return 0
    if [ "$SECONDS" -ge "$end" ]; then
      echo "  (the editor still draws frames 5 s after the input)"
      return 0
    fi
  done
}
# input COMMAND…: one input through xdotool, then the frames it causes.
input() {
  local before
  before=$(lines)
  "$@"
  idle_after "$before"
}

# summarise NAME RANGES LETTER: medians over the log's lines in RANGES
# ("FROM:TO FROM:TO …", frame numbers, both ends included).
summarise() {
  awk -F'\t' -v name="$1" -v ranges="$2" -v letter="$3" '
    BEGIN { nr = split(ranges, rs, " "); for (q = 1; q <= nr; ++q) { split(rs[q], ab, ":"); lo[q] = ab[1]; hi[q] = ab[2] } }
    function within(f,   q) { for (q = 1; q <= nr; ++q) if (f >= lo[q] && f <= hi[q]) return q; return 0 }
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    # The frame before a range: where its time and processor time start.
    NR > 1 { for (q = 1; q <= nr; ++q) if (NR - 1 == lo[q] - 1) { at0[q] = $2; cpu0[q] = $14 } }
    NR > 1 && (q = within(NR - 1)) {
      at1[q] = $2; cpu1[q] = $14
      if ($10 != "-") events += length($10)
      frames++
      if ($13 > 0) drawn_frames++
      input = index($10, letter) > 0
      repaint = $10 == "-"
      if (!input && !repaint) next
      k = input ? "i" : "r"; n[k]++
      cost[k, n[k]] = $3 - $4; upd[k, n[k]] = $6; gui[k, n[k]] = $7; gl[k, n[k]] = $8; swp[k, n[k]] = $9; bk[k, n[k]] = $11
      dr[k, n[k]] = $13
      share[k, n[k]] = ($3 - $4) > 0 ? 100 * $8 / ($3 - $4) : 0
    }
    END {
      split("i r", ks, " ")
      for (q = 1; q <= 2; ++q) {
        k = ks[q]; m = n[k] + 0
        if (!m) continue
        for (i = 1; i <= m; ++i) { c[i] = cost[k, i]; u[i] = upd[k, i]; b[i] = bk[k, i]; g[i] = gui[k, i]; l[i] = gl[k, i]; s[i] = swp[k, i]; p[i] = share[k, i]; d[i] = dr[k, i] }
        top = 0
        for (i = 1; i <= m; ++i) if (c[i] > top) top = c[i]
        printf "%-20s %-7s %3d frames  cost %6.2f  update %6.2f (backend %5.2f)  gui %5.2f  gl %6.2f  swap %5.2f  gl%% %5.1f  slowest %6.2f  drawn %4.2f\n",
          name, k == "i" ? "input" : "repaint", m, median(c, m), median(u, m), median(b, m), median(g, m), median(l, m), median(s, m), median(p, m), top, median(d, m)
      }
      wall = 0; cpu = 0
      for (q = 1; q <= nr; ++q) if (q in at1 && q in at0) { wall += at1[q] - at0[q]; cpu += cpu1[q] - cpu0[q] }
      fpi = 0; all = 0; per = 0
      if (events > 0) { fpi = drawn_frames / events; all = frames / events }
      if (wall > 0) per = cpu / wall
      printf "%-20s frames/input %4.2f (%4.2f)  cpu s/s %5.2f over %.1f s\n", name, fpi, all, per, wall / 1000
    }' "$log"
}

# The editor's processor time in clock ticks (all threads).
ticks() { awk '{ print $14 + $15 }' "/proc/$EDITOR_PID/stat"; }
# idle NAME: the editor's processor time over 5 s without input, % of one core.
idle() {
  local t0 t1
  t0=$(ticks)
  sleep 5
  t1=$(ticks)
  awk -v name="$1" -v d=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%-20s cpu %5.2f %% of a core over 5 s\n", name, 100 * d / hz / 5 }'
}

for topics in "${sizes[@]}"; do
  scratch_home
  start_xvfb
  log="$SCRATCH/work/frames.tsv"
  mkdir -p "$APPDIR"
  echo "$topics topics: $("$build/bench/generate_map" "$AUTOSAVE" "$topics") (map units: the bounds' middle and size)"
  xdotool mousemove 0 0  # the pointer starts outside the window
  start_editor ZM_FRAME_LOG="$log"
  wait_for 120 "the fitted map" picture_still
  # The canvas centre, a little off, where the headless benchmarks point too.
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  cx=$((WIDTH / 2 - 140)) cy=$((HEIGHT / 2 + 21))
  input xdotool mousemove --window "$WID" "$cx" "$cy"
  [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window "$WID" "$SHOTS/fitted_$topics.png"

  from=$(lines)
  for ((i = 1; i <= EVENTS; ++i)); do input xdotool mousemove --window "$WID" $((cx + i % 2 * 3)) "$cy"; done
  summarise "fitted, $topics" "$from:$(lines)" M

  # At 100 % with the central topic selected, as the headless benchmarks
  # show it: the first arrow key selects it, and Ctrl+0 after the fit keeps
  # the middle of the map's bounds in the canvas's middle (the benchmarks put
  # the map's origin there; generate_map said how far apart the two are).
  input xdotool key Down
  input xdotool key ctrl+0
  [ -n "${SHOTS:-}" ] && import -window "$WID" "$SHOTS/zoom_100_$topics.png"
  from=$(lines)
  for ((i = 0; i < EVENTS; ++i)); do input xdotool click $(((i / 10) % 2 ? 4 : 5)); done
  summarise "pan 100 %, $topics" "$from:$(lines)" W

  xdotool keydown ctrl
  from=$(lines)
  for ((i = 0; i < EVENTS; ++i)); do input xdotool click $(((i / 2) % 2 ? 5 : 4)); done
  summarise "zoom step, $topics" "$from:$(lines)" Z
  if [ -n "${SHOTS:-}" ]; then
    # From 100 %: 23 notches of e^-0.1 come to 10.0 %.
    xdotool keyup ctrl
    input xdotool key ctrl+0
    xdotool keydown ctrl
    for ((i = 0; i < 23; ++i)); do input xdotool click 5; done
    import -window "$WID" "$SHOTS/zoom_10_$topics.png"
    xdotool keyup ctrl
    input xdotool key ctrl+0
  fi
  xdotool keyup ctrl

  # A new child of the central topic (Tab, then Escape ends its editing),
  # then the undo that takes it away again: the frames of the undo.
  input xdotool key ctrl+0
  undos=""
  for ((i = 0; i < EVENTS / 4; ++i)); do
    input xdotool key Down  # selects the central topic again (the undo took the selected child away)
    input xdotool key Tab
    input xdotool key Escape
    from=$(lines)
    input xdotool key ctrl+z
    undos="$undos $from:$(lines)"
  done
  summarise "undo, $topics" "$undos" K

  # A hand dragging the map with the middle button, without waiting for frames.
  input xdotool key ctrl+0
  input xdotool mousemove --window "$WID" "$cx" "$cy"
  from=$(lines)
  t0=$(ticks) w0=$(date +%s.%N)
  xdotool mousedown 2
  for ((i = 1; i <= 120; ++i)); do
    xdotool mousemove --window "$WID" $((cx + (i % 60 < 30 ? i % 30 : 30 - i % 30) * 4)) $((cy + (i % 40 < 20 ? i % 20 : 20 - i % 20) * 3))
    sleep 0.016
  done
  xdotool mouseup 2
  idle_after "$from"
  t1=$(ticks) w1=$(date +%s.%N)
  summarise "drag, $topics" "$from:$(lines)" M
  awk -v name="drag, $topics" -v d=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v w="$(echo "$w1 - $w0" | bc)" \
    'BEGIN { printf "%-20s cpu s/s %5.2f over %.1f s (the process, from the system)\n", name, d / hz / w, w }'

  idle "idle, $topics"
  input xdotool key F2
  idle "idle editing, $topics"
  input xdotool key Escape
  if [ -n "${SHOTS:-}" ]; then
    input xdotool key ctrl+shift+m
    import -window "$WID" "$SHOTS/zoom_100_overview_$topics.png"
  fi
  [ -n "${KEEP:-}" ] && mkdir -p "$KEEP" && cp "$log" "$KEEP/frames_$topics.tsv"
  kill_editor
  kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
done
