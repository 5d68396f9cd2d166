#!/usr/bin/env bash
# The review set of the map painting: the real editor under Xvfb shows the
# sample map on its canvas (checked on the screenshot, kept for a person to
# look at), then the headless renderer writes the whole set of structures,
# themes and options into <build>/review/maps/.
# Usage: test_review_maps.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb

shot="$out/review_sample_map.png"
rm -f "$shot"
timeout 60 "$bin" --screenshot "$shot" || fail "editor exited with $?"
[ -f "$shot" ] || fail "no screenshot written"
pixel() { convert "$shot" -format "%[pixel:p{$1,$2}]" info:; }
# The canvas wears the Graphit background (56, 56, 56) of the sample map.
case "$(pixel 40 120)" in *"56,56,56"*) ;; *) fail "canvas background is $(pixel 40 120)" ;; esac
# The root sits in the middle of the canvas in Graphit's root fill (116, 116, 116).
cx=720; cy=$(( (54 + 900 - 38) / 2 ))
hits=0
for dx in -100 -60 60 100; do
  case "$(pixel $((cx + dx)) $((cy + 12)))" in *"116,116,116"*) hits=$((hits + 1)) ;; esac
done
[ "$hits" -ge 2 ] || fail "no root box in the middle of the canvas"
# Many topics, pills and markers make many colours.
colours=$(convert "$shot" -format '%k' info:)
[ "$colours" -gt 200 ] || fail "the map looks empty ($colours colours)"
echo "sample map ok: $colours colours, kept at $shot"

# The headless review set, when the layout test program was built next to the editor.
tests="$(dirname "$bin")/test_layout"
if [ -x "$tests" ]; then
  ZM_REVIEW_ALL=1 "$tests" --gtest_filter='ReviewMaps.*' >/dev/null || fail "review set failed"
  echo "review set written to $(dirname "$bin")/review/maps"
fi
