#!/usr/bin/env bash
# The real program converts a map file into PNG, SVG and PDF without any
# display: the PNG has the page's size, the SVG parses as XML and its text
# layer holds the topic texts, the PDF's text layer too (pdftotext); bad
# arguments and unreadable input fail with a message and leave no file.
# Usage: test_convert_pictures.sh BINARY OUTDIR   (the files stay in OUTDIR/pictures for a person to look at)
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2/pictures
mkdir -p "$out"
scratch_home
map="$(cd "$(dirname "$0")/../.." && pwd)/fuzz/corpus/fuzz_native/sample.mindmap"
texts=("Projekt Wohnungsumzug" "Kartons besorgen" "Umzugsfirma vergleichen" "Mietvertrag unterschreiben" "Behörden")
run() { env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$bin" "$@"; }

rm -f "$out"/sample.*
run --convert "$map" "$out/sample.png" || fail "PNG conversion exited with $?"
run --convert "$map" "$out/sample-100.png" --scale 100 || fail "PNG at 100 % exited with $?"
run --convert "$map" "$out/sample.svg" || fail "SVG conversion exited with $?"
run --convert "$map" "$out/sample.pdf" --sheet 1 || fail "PDF conversion exited with $?"

# PNG: 200 % by default, twice the size of the 100 % picture, and not blank.
w2=$(identify -format '%w' "$out/sample.png"); h2=$(identify -format '%h' "$out/sample.png")
w1=$(identify -format '%w' "$out/sample-100.png"); h1=$(identify -format '%h' "$out/sample-100.png")
[ $(( w2 - 2 * w1 )) -le 2 ] && [ $(( w2 - 2 * w1 )) -ge -2 ] || fail "200 % is ${w2}px wide, 100 % ${w1}px"
[ $(( h2 - 2 * h1 )) -le 2 ] && [ $(( h2 - 2 * h1 )) -ge -2 ] || fail "200 % is ${h2}px high, 100 % ${h1}px"
colours=$(convert "$out/sample.png" -format '%k' info:)
[ "$colours" -gt 50 ] || fail "the PNG looks blank ($colours colours)"

# SVG: well-formed XML whose text elements are the topic texts.
xmllint --noout "$out/sample.svg" || fail "the SVG is not well-formed XML"
svg_texts=$(xmllint --xpath '//*[local-name()="text"]/text()' "$out/sample.svg")
for t in "${texts[@]}"; do
  grep -qF "$t" <<<"$svg_texts" || fail "the SVG's text layer lacks '$t'"
done
size=$(xmllint --xpath 'string(/*[local-name()="svg"]/@width)' "$out/sample.svg")
[ "${size%%[!0-9.]*}" != "" ] || fail "the SVG has no width"

# PDF: one page of the map's size, its text layer holds the topic texts.
pages=$(pdfinfo "$out/sample.pdf" | awk '/^Pages:/{print $2}')
[ "$pages" = 1 ] || fail "the PDF has $pages pages"
pdf_text=$(pdftotext "$out/sample.pdf" -)
for t in "${texts[@]}"; do
  grep -qF "$t" <<<"$pdf_text" || fail "pdftotext does not find '$t'"
done

# Failures: a clear message, an exit code, no file.
set +e
msg=$(run --convert "$out/missing.mindmap" "$out/missing.png" 2>&1)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "a missing input exited with $rc"
grep -q "Öffnen fehlgeschlagen" <<<"$msg" || fail "no message for a missing input: '$msg'"
[ ! -e "$out/missing.png" ] || fail "a failed conversion left a file"
for args in "--convert $map $out/x.gif" "--convert $map $out/x.png --scale abc" "--convert $map $out/x.png --sheet 9" "--convert $map"; do
  set +e
  # shellcheck disable=SC2086
  msg=$(run $args 2>&1)
  rc=$?
  set -e
  [ "$rc" -ne 0 ] || fail "'$args' succeeded"
  [ -n "$msg" ] || fail "'$args' failed without a message"
done
ls "$out"/x.* 2>/dev/null && fail "a refused conversion left a file"

# A page past what SVG and PDF hold is refused before rendering, with the
# scale at which it fits.
rm -f "$out"/deep.*
python3 -c 'import json
n=10000
topics={str(i+1): {"text": "Thema %d" % i, "children": [i+2] if i+1 < n else []} for i in range(n)}
print(json.dumps({"sheets": [{"title": "Tief", "root": 1, "layout": "Right", "topics": topics}]}))' > "$out/deep.mindmap"
for kind in svg pdf; do
  set +e
  msg=$(run --convert "$out/deep.mindmap" "$out/deep.$kind" --scale 1000 2>&1)
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "a page too large exited with $rc: $msg"
  grep -q "Die Seite wäre .* Punkte groß, SVG und PDF fassen höchstens 8000000 Punkte je Seite" <<<"$msg" || fail "message: $msg"
  [ ! -e "$out/deep.$kind" ] || fail "a refused $kind was written"
done
echo "convert ok: PNG ${w2}x${h2}, SVG and PDF with their texts, kept in $out"
