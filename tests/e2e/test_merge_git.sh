#!/usr/bin/env bash
# The merge and the change list as git uses them, without any display: a
# repository with the two lines of the README, two branches that changed one
# map, merged by git through the driver (cleanly, then with a conflict); git's
# diff through textconv; and the exit codes 0, 1 and 2.
# Usage: test_merge_git.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
bin=$1
out=$2
rm -rf "$out/merge_git"
mkdir -p "$out/merge_git"
cd "$out/merge_git"
scratch_home
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"
export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=Test GIT_AUTHOR_EMAIL=t@example.org GIT_COMMITTER_NAME=Test GIT_COMMITTER_EMAIL=t@example.org

run() { # expected-exit args…
  local want=$1
  shift
  set +e
  "$bin" "$@" >stdout.txt 2>stderr.txt
  local got=$?
  set -e
  [ "$got" = "$want" ] || fail "$* exited $got, expected $want; stderr: $(cat stderr.txt)"
}

# A topic's field changed in place, by its text, in the native JSON.
edit() { # file topic-text field value
  python3 - "$@" <<'PY'
import json, sys
path, text, field, value = sys.argv[1:]
doc = json.load(open(path))
for topic in doc["sheets"][0]["topics"].values():
    if topic["text"] == text:
        topic[field] = value
json.dump(doc, open(path, "w"), ensure_ascii=False, indent=1)
PY
}
# A new child, with the next id of the sheet.
add_child() { # file parent-text text
  python3 - "$@" <<'PY'
import json, sys
path, parent_text, text = sys.argv[1:]
doc = json.load(open(path))
sheet = doc["sheets"][0]
parent = next(t for t in sheet["topics"].values() if t["text"] == parent_text)
new = sheet["next_id"]
sheet["next_id"] = new + 1
sheet["topics"][str(new)] = {"id": new, "parent": parent["id"], "children": [], "text": text}
parent["children"].append(new)
json.dump(doc, open(path, "w"), ensure_ascii=False, indent=1)
PY
}

cat > start.md <<'MD'
# Umzug

## Packen

- Kartons
- Klebeband

## Einladen
MD

git init -q repo
cd repo
git config merge.zindrel-mind.name "Zindrel:Mind"
git config merge.zindrel-mind.driver "$bin --merge %O %A %B -o %A"
git config diff.zindrel-mind.textconv "$bin --diff"
echo '*.mindmap merge=zindrel-mind diff=zindrel-mind' > .gitattributes
"$bin" --convert ../start.md umzug.mindmap
git add .gitattributes umzug.mindmap
git commit -qm base
git branch -q main_start
git checkout -qb ich
edit umzug.mindmap Kartons note "zwanzig Stück"
git commit -qam "ich: Notiz"
git checkout -q main_start
git checkout -qb du
add_child umzug.mindmap Einladen "Transporter mieten"
edit umzug.mindmap Klebeband text "Klebeband, breit"
git commit -qam "du: neues Thema"

# Changes to different topics and fields: git merges through the driver.
git checkout -q ich
git merge -q --no-edit du >../merge.txt 2>&1 || fail "the clean merge failed: $(cat ../merge.txt)"
cd ..
run 0 --diff repo/umzug.mindmap
grep -q "„Transporter mieten“" stdout.txt || fail "theirs' new topic is missing: $(cat stdout.txt)"
grep -q "„Klebeband, breit“" stdout.txt || fail "theirs' text is missing"
grep -q "Notiz: „zwanzig Stück“" stdout.txt || fail "ours' note is missing"
cd repo

# git's own diff reads the maps through textconv.
git diff main_start ich -- umzug.mindmap >../gitdiff.txt
grep -q '^+      - „Transporter mieten“' ../gitdiff.txt || fail "git diff does not show the new topic: $(cat ../gitdiff.txt)"

# The same field changed on both branches: a conflict git reports, with the
# result valid and both texts in it.
git checkout -qb wir
edit umzug.mindmap Packen text "Packen (wir)"
git commit -qam "wir"
git checkout -q ich
edit umzug.mindmap Packen text "Packen (ich)"
git commit -qam "ich"
if git merge -q --no-edit wir >../conflict.txt 2>&1; then fail "a conflict merged cleanly"; fi
grep -q "Konflikt: Map „Umzug“, Thema „Packen (ich)“: Text in beiden Fassungen geändert" ../conflict.txt || fail "the conflict is not named: $(cat ../conflict.txt)"
cd ..
run 0 --diff repo/umzug.mindmap
grep -q "„Packen (ich)“" stdout.txt || fail "ours' text is gone"
grep -q "Labels: Konflikt" stdout.txt || fail "the conflict is not marked: $(cat stdout.txt)"
grep -q "Packen (wir)" repo/umzug.mindmap || fail "theirs' text is lost"

# The change list between two files, and the exit codes.
run 0 --diff start.md repo/umzug.mindmap
grep -q "Neu: „Transporter mieten“ unter „Einladen“" stdout.txt || fail "the change list lacks the new topic: $(cat stdout.txt)"
grep -q "Geändert: „Klebeband, breit“ – Text: „Klebeband“ → „Klebeband, breit“" stdout.txt || fail "the change list lacks the text"
run 0 --merge start.md start.md start.md -o same.mindmap
run 2 --merge start.md missing.mindmap start.md -o x.mindmap
grep -q "Öffnen fehlgeschlagen" stderr.txt || fail "a missing file is not named"
[ ! -e x.mindmap ] || fail "a failed merge wrote a file"
run 2 --merge start.md start.md -o x.mindmap
run 2 --diff
echo "not a map" > broken.mindmap
run 2 --diff broken.mindmap start.md
echo PASS
