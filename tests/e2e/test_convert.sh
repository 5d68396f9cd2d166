#!/usr/bin/env bash
# The command-line converter as a real process, without any display: every
# output kind from one map, the chain .mindmap → .mm → .mindmap and
# → .opml →, the import report on stderr and the exit codes 0, 1 and 2.
# Usage: test_convert.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2
rm -rf "$out/convert"
mkdir -p "$out/convert"
cd "$out/convert"
scratch_home
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=1"

run() { # expected-exit args…
  local want=$1
  shift
  set +e
  "$bin" "$@" >stdout.txt 2>stderr.txt
  local got=$?
  set -e
  [ "$got" = "$want" ] || fail "$* exited $got, expected $want; stderr: $(cat stderr.txt)"
}

cat > start.md <<'MD'
# Umzug

> Plan

## 1️⃣ Packen

- Kartons — *📅 07.03.2025 · 🔗 <https://example.org>*
  - Klebeband
## Einladen
MD

run 0 --help
grep -q -- "--convert EINGABE AUSGABE" stdout.txt || fail "usage lacks --convert"

run 0 --convert start.md map.mindmap
[ ! -s stderr.txt ] || fail "nothing was lost, yet stderr says: $(cat stderr.txt)"
grep -q '"text": "Kartons"' map.mindmap || fail "map.mindmap lacks a topic"
for kind in xmind mm opml md; do
  run 0 --convert map.mindmap "out.$kind"
  [ -s "out.$kind" ] || fail "no out.$kind"
done
head -c 31 out.mm | grep -q '<map version="freeplane 1.7.0">' || fail "out.mm does not start as Freeplane takes for its own"
xmllint --noout out.mm out.opml || fail "the XML outputs are not well-formed"
grep -q '1️⃣ Packen' out.md || fail "Markdown lacks the marker"

# Round trips through the XML formats keep the tree and its texts.
tree() { python3 -c 'import json,sys
d=json.load(open(sys.argv[1])); s=d["sheets"][0]; t=s["topics"]
def walk(i, depth):
  print("  "*depth + t[str(i)]["text"] + " | " + t[str(i)]["note"] + " | " + t[str(i)]["link"])
  for c in t[str(i)]["children"]: walk(c, depth+1)
walk(s["root"], 0)' "$1"; }
run 0 --convert out.mm back-mm.mindmap
run 0 --convert out.opml back-opml.mindmap
run 0 --convert out.xmind back-xmind.mindmap
tree map.mindmap > want.txt
for f in back-mm back-opml back-xmind; do
  tree "$f.mindmap" > "$f.txt"
  diff -u want.txt "$f.txt" || fail "$f lost something"
done

# A FreeMind map with an icon we have no marker for: reported on stderr.
printf '<map><node TEXT="R"><node TEXT="a"><icon BUILTIN="penguin"/><arrowlink DESTINATION="nirgends"/></node></node></map>' > lossy.mm
run 0 --convert lossy.mm lossy.opml
grep -qx 'Nicht übernommen: 1 Symbol, 1 Beziehung' stderr.txt || fail "report: $(cat stderr.txt)"

# Failures: exit 1 with the reader's or writer's message, nothing written.
printf 'kein xml' > broken.mm
run 1 --convert broken.mm broken.mindmap
grep -q 'Öffnen fehlgeschlagen: Die Datei ist kein gültiges XML' stderr.txt || fail "message: $(cat stderr.txt)"
[ ! -e broken.mindmap ] || fail "a failed conversion wrote its output"
run 1 --convert missing.mindmap x.mm
run 1 --convert map.mindmap no/such/folder/x.mm
grep -q 'Schreiben fehlgeschlagen: ' stderr.txt || fail "message: $(cat stderr.txt)"

# A wrong command line: exit 2 with the usage.
run 2 --convert map.mindmap
run 2 --convert map.mindmap out.pdf.unknown
run 2 --convert map.mindmap x.md --levels 9
run 2 --convert map.mindmap x.md --frobnicate
run 2 map.mindmap --convert x.md
grep -q "Aufruf:" stderr.txt || fail "no usage on stderr"
# Numbers are whole and in range; options the output ignores are refused.
run 2 --convert map.mindmap x.png --sheet 1e300
grep -q -- '--sheet erwartet die Nummer einer Map als ganze Zahl ab 1, nicht "1e300"' stderr.txt || fail "message: $(head -1 stderr.txt)"
run 2 --convert map.mindmap x.md --scale 200
grep -q -- '--scale gilt nur für .png, .svg und .pdf, nicht für x.md' stderr.txt || fail "message: $(head -1 stderr.txt)"
run 2 --convert map.mindmap x.md --sheet 1 --all-maps
grep -q -- '--sheet und --all-maps schließen einander aus' stderr.txt || fail "message: $(head -1 stderr.txt)"
run 1 --convert map.mindmap x.png --sheet 2
grep -q 'Blatt 2 gibt es nicht (die Datei hat 1)' stderr.txt || fail "message: $(cat stderr.txt)"
run 1 --convert map.mindmap x.mm --sheet 2
grep -q 'Blatt 2 gibt es nicht (die Datei hat 1)' stderr.txt || fail "message: $(cat stderr.txt)"
ls x.* 2>/dev/null && fail "a refused conversion left a file"

# Three maps into formats that hold one: the active one is written and
# stderr says how many were not; --sheet picks another for every format.
python3 -c 'import json
sheets=[{"title": "Karte %d" % k, "root": 1, "topics": {"1": {"text": "Wurzel %d" % k, "children": []}}} for k in (1, 2, 3)]
print(json.dumps({"sheets": sheets, "active": 1}))' > three.mindmap
for kind in mm opml md; do
  run 0 --convert three.mindmap "three.$kind"
  grep -q '^Nur die aktive Map exportiert – 2 weitere nicht (eine andere mit --sheet K' stderr.txt || fail "$kind: $(cat stderr.txt)"
  grep -q 'Wurzel 2' "three.$kind" || fail "three.$kind is not the active map"
  run 0 --convert three.mindmap "first.$kind" --sheet 1
  [ ! -s stderr.txt ] || fail "--sheet 1 to $kind, yet stderr says: $(cat stderr.txt)"
  grep -q 'Wurzel 1' "first.$kind" || fail "first.$kind is not the first map"
done
run 0 --convert three.mindmap all.md --all-maps
[ ! -s stderr.txt ] || fail "--all-maps, yet stderr says: $(cat stderr.txt)"
run 0 --convert three.mindmap third.mindmap --sheet 3
python3 -c 'import json,sys
d=json.load(open(sys.argv[1])); assert [s["title"] for s in d["sheets"]] == ["Karte 3"], d["sheets"]' third.mindmap || fail "third.mindmap holds more than the third map"

# A chain 20 000 topics deep: the Markdown stays linear in size (two spaces
# a level would be 400 MB) and reads back as the same chain.
python3 -c 'import json
n=20000
topics={str(i+1): {"text": "t%d" % i, "children": [i+2] if i+1 < n else []} for i in range(n)}
print(json.dumps({"sheets": [{"title": "Tief", "root": 1, "topics": topics}]}))' > deep.mindmap
run 0 --convert deep.mindmap deep.md
size=$(stat -c %s deep.md)
[ "$size" -lt 3000000 ] || fail "deep.md has $size bytes"
grep -q '^ *- t19999 <!-- Ebene 19997 -->$' deep.md || fail "the deepest item lacks its level: $(tail -1 deep.md)"
run 0 --convert deep.md deep-back.mindmap
python3 -c 'import json,sys
s=json.load(open(sys.argv[1]))["sheets"][0]; t=s["topics"]; i=str(s["root"]); n=0
while t[i]["children"]:
  assert len(t[i]["children"]) == 1, i
  i=str(t[i]["children"][0]); n+=1
  assert t[i]["text"] == "t%d" % n, (i, t[i]["text"])
assert n == 19999, n' deep-back.mindmap || fail "the chain did not come back"
echo "convert: passed"
