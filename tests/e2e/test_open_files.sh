#!/usr/bin/env bash
# Files on the command line, as a file manager hands them over: the editor
# shows the file (an import with its unsaved mark), a session with unsaved
# work survives a start with a file and comes back at the next start
# without one, and two files open two editors. --version, --help and a
# wrong option run without a display.
# Usage: test_open_files.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2"
bin=$(readlink -f "$bin")  # the test works in a folder of its own

# Editors started by the editor under test belong to this scratch home:
# found by it, they are stopped with the rest, whatever happens.
spawned_editors() {
  local p
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = "${EDITOR_PID:-}" ] && continue
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$bin" ] || continue
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qx "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" && echo "${p#/proc/}"
  done
  return 0
}
stop_spawned() {
  local pid
  for pid in $(spawned_editors); do kill -KILL "$pid" 2>/dev/null || true; done
  cleanup
}
trap stop_spawned EXIT

# The version CMake was given, and the usage naming what the editor takes.
version=$(sed -n 's/^project(ZindrelMind VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
got=$(env -u DISPLAY "$bin" --version) || fail "--version failed"
[ "$got" = "Zindrel:Mind $version" ] || fail "--version says '$got', not 'Zindrel:Mind $version'"
help=$(env -u DISPLAY "$bin" --help) || fail "--help failed"
grep -q -- "--version" <<<"$help" || fail "the usage does not name --version"
grep -q "DATEI…" <<<"$help" || fail "the usage does not name the files to open"
set +e
env -u DISPLAY "$bin" --gibt-es-nicht >/dev/null 2>"$SCRATCH/work/err.txt"
code=$?
set -e
[ "$code" = 2 ] || fail "a wrong option ended with $code, not 2"
grep -q "unbekannte Option --gibt-es-nicht" "$SCRATCH/work/err.txt" || fail "a wrong option is not named: $(cat "$SCRATCH/work/err.txt")"

start_xvfb
cd "$SCRATCH/work"
cat >Umzug.md <<'MD'
# Umzug

## Packen

- Kartons
  - Klebeband
- Bücher

## Einladen
MD
"$bin" --convert Umzug.md Wohnung.mindmap >/dev/null
sed -i 's/"Umzug"/"Wohnung"/' Wohnung.mindmap
"$bin" --convert Umzug.md Keller.mindmap >/dev/null
sed -i 's/"Umzug"/"Keller"/' Keller.mindmap

# An import opens unsaved, under its first topic's name.
start_editor -- Umzug.md
wait_for 30 "the imported map's title" title_is "Umzug • – Zindrel:Mind"
wait_for 30 "the import in the autosave" autosave_has '"text": "Klebeband"'
wait_for 20 "the window to settle" picture_still
import -window "$WID" "$out/open_file.png"
kill_editor

# The autosave now holds unsaved work. A start with a file leaves it alone
# and says so; this editor autosaves elsewhere.
session=$(md5sum <"$AUTOSAVE")
start_editor -- "file://$PWD/Wohnung.mindmap"
wait_for 30 "the map's title" title_is "Wohnung – Zindrel:Mind"
visibly xdotool key Tab
wait_for 30 "the new topic in this editor's own autosave" grep -qs '"text": "Wohnung"' "$APPDIR/autosave-2.mindmap"
import -window "$WID" "$out/open_file_kept_session.png"
[ "$(md5sum <"$AUTOSAVE")" = "$session" ] || fail "the session's unsaved work was overwritten"
kill_editor
start_editor
wait_for 30 "the session's unsaved work back" title_is "Umzug • – Zindrel:Mind"
kill_editor

# Two files: this editor shows the first, an editor of its own the second.
start_editor -- Wohnung.mindmap Keller.mindmap
wait_for 30 "the first file in the first editor" title_is "Wohnung – Zindrel:Mind"
has_spawned() { [ -n "$(spawned_editors)" ]; }
wait_for 60 "an editor for the second file" has_spawned
other_pid=$(spawned_editors | head -n1)
other=$(window_of "$other_pid") || fail "the second editor shows no window"
second_title() { [ "$(window_title "$other")" = "Keller – Zindrel:Mind" ]; }
wait_for 60 "the second file in the second editor" second_title
kill -KILL "$other_pid"
kill_editor
echo "open files: ok"
