#!/usr/bin/env bash
# "Zusammenführen" in the real editor under Xvfb: the open map gets a new
# topic, someone else saves the file with changes of their own meanwhile,
# Strg+S asks, and Enter (the default answer) merges and saves both sides.
# Undo then brings back the map as it was before the merge. Pictures of the
# question and of the marked changes stay in OUTDIR.
# Usage: test_merge_window.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
work="$SCRATCH/work"
map="$work/Umzug.mindmap"
shoot() { import -window "$WID" "$out/$1.png"; }

cat >"$work/start.md" <<'MD'
# Umzug

## Packen

- Kartons

## Einladen
MD
"$bin" --convert "$work/start.md" "$map" || fail "no map to start from"

start_editor -- "$map"
wait_for 30 "the map's title" title_is "Umzug – Zindrel:Mind"
xdotool key Tab  # a new main topic: the map is dirty
wait_for 20 "the new topic to make the map dirty" title_dirty
xdotool key Escape

# Another editor (a sync tool) brings its version: a new topic, a new text.
python3 - "$map" <<'PY'
import json, sys
path = sys.argv[1]
doc = json.load(open(path))
sheet = doc["sheets"][0]
topics = sheet["topics"]
by_text = {t["text"]: t for t in topics.values()}
new = sheet["next_id"]
sheet["next_id"] = new + 1
topics[str(new)] = {"id": new, "parent": by_text["Einladen"]["id"], "children": [], "text": "Transporter mieten"}
by_text["Einladen"]["children"].append(new)
by_text["Kartons"]["text"] = "Kartons (20 Stück)"
json.dump(doc, open(path, "w"), ensure_ascii=False)
PY

visibly xdotool key ctrl+s
shoot real_merge_question
grep -q "Hauptthema" "$map" && fail "the question wrote before it was answered"
merged() { grep -q "Hauptthema" "$map" && grep -q "Transporter mieten" "$map" && grep -q "Kartons (20 Stück)" "$map"; }
xdotool key Return
wait_for 30 "the merged map on disk" merged
wait_for 20 "the title of the saved map" title_is "Umzug – Zindrel:Mind"
shoot real_merge_marked

# One undo step is the map before the merge: our topic, not theirs.
before=$(picture)
xdotool key ctrl+z
wait_for 20 "undo to dirty the map" title_dirty
wait_for 20 "the window to show the undo" picture_differs "$before"
shoot real_merge_undone
echo PASS
