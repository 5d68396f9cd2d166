#!/usr/bin/env bash
# The real editor under Xvfb writes a full-window screenshot in screenshot
# mode and quits on its own; without a display it says so and exits with 1.
# Usage: test_screenshot.sh BINARY OUTDIR   (the PNG stays in OUTDIR for a person to look at)
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2"

# No display at all: a clear message and exit code 1, no crash.
set +e
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" 2>&1 >/dev/null)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "without a display the exit code was $rc, expected 1 ($msg)"
echo "$msg" | grep -q "Zindrel:Mind:" || fail "no message without a display: '$msg'"

start_xvfb
shot="$out/screenshot.png"
rm -f "$shot"
start=$(date +%s)
timeout 60 "$bin" --screenshot "$shot" || fail "editor exited with $?"
took=$(( $(date +%s) - start ))
[ -f "$shot" ] || fail "no screenshot written"
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "1440x900" ] || fail "screenshot is $size, expected 1440x900"
colours=$(convert "$shot" -format '%k' info:)
[ "$colours" -gt 20 ] || fail "screenshot looks blank ($colours colours)"
# The panels wear the interface colours: the top bar's fill is (42, 44, 48).
bar=$(convert "$shot" -format '%[pixel:p{700,4}]' info:)
case "$bar" in *"42,44,48"*) ;; *) fail "top bar colour is $bar" ;; esac
echo "screenshot ok: $size, $colours colours, ${took}s, kept at $shot"
