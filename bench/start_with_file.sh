#!/usr/bin/env bash
# How long the Release editor takes to its first frame when a map is named on
# the command line, against a start that opens the same map as the most
# recent file (the usual start without an autosave). Under Xvfb, RUNS starts
# of each in turn on a generated map; prints the medians of the first
# frame's time since the program started (ZM_FRAME_LOG's "at", ms) and their ratio.
#
#   bench/start_with_file.sh [BUILD_DIR] [TOPICS]     (default: build 10000)
#   RUNS=N                                            starts of each kind (default 7)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
topics=${2:-10000}
runs=${RUNS:-7}
bin="$build/zindrel-mind"
for tool in "$bin" "$build/bench/generate_map"; do
  [ -x "$tool" ] || { echo "missing $tool: build the release preset first" >&2; exit 2; }
done
source "$here/../tests/e2e/lib.sh"
scratch_home
start_xvfb
map="$SCRATCH/work/Karte.mindmap"
"$build/bench/generate_map" "$map" "$topics" >/dev/null

log="$SCRATCH/work/frames.tsv"
has_frame() { [ -f "$log" ] && [ "$(wc -l <"$log")" -ge 2 ]; }
# first_frame file|recent: one start with an empty application folder but
# for the recent list, the first frame's time.
first_frame() {
  rm -rf "$APPDIR" "$log"
  mkdir -p "$APPDIR"
  local args=("$map")
  if [ "$1" = recent ]; then
    printf '{"recent": ["%s"], "show_panel": true}\n' "$map" >"$APPDIR/settings.json"
    args=()
  fi
  ZM_FRAME_LOG="$log" "$bin" "${args[@]}" >/dev/null 2>&1 &
  EDITOR_PID=$!
  wait_for 120 "the first frame" has_frame
  kill_editor
  sed -n 2p "$log" | cut -f2
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
file_times=() recent_times=()
for _ in $(seq "$runs"); do
  file_times+=("$(first_frame file)")
  recent_times+=("$(first_frame recent)")
done
f=$(printf '%s\n' "${file_times[@]}" | median)
r=$(printf '%s\n' "${recent_times[@]}" | median)
echo "first frame, $topics topics, median of $runs starts on $(nproc) cores:"
echo "  named on the command line  $f ms   (${file_times[*]})"
echo "  the most recent file       $r ms   (${recent_times[*]})"
awk -v f="$f" -v r="$r" 'BEGIN {printf "  ratio %.3f\n", f / r}'
