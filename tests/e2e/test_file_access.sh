#!/usr/bin/env bash
# The files a user can point the editor at, through the real binary: a pipe,
# /dev/zero, a folder or a huge file as input are refused at once with a
# reason; a recent entry naming a pipe or /dev/zero still lets the editor
# reach its first frame and say why; saving onto a link writes through to
# its file (--convert and Strg+S); names at the length limit save; the
# temporary file of a writer killed mid-write goes at the next write of its
# target, and the application folder's at the next start, while the one of
# a writer that still lives stays.
# Usage: test_file_access.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
writer="" holder=""
trap '[ -n "$writer" ] && kill -9 $writer 2>/dev/null; [ -n "$holder" ] && kill $holder 2>/dev/null; cleanup' EXIT
work="$SCRATCH/work"
cd "$work"

run() { # expected-exit args…: the converter, which must never block
  local want=$1
  shift
  set +e
  timeout 60 "$bin" "$@" >stdout.txt 2>stderr.txt
  local got=$?
  set -e
  [ "$got" = "$want" ] || fail "$* exited $got, expected $want; stderr: $(cat stderr.txt)"
}
said() { grep -qF -- "$1" stderr.txt || fail "stderr lacks '$1': $(cat stderr.txt)"; }

cat >map.mindmap <<'J'
{"format": "mindmap", "version": 1, "sheets": [{"title": "Map 1", "root": 1, "topics": {"1": {"id": 1, "text": "Karte", "children": [2]}, "2": {"id": 2, "parent": 1, "text": "Kind"}}}], "active": 0}
J

#----- Inputs that are no regular file, or too large
mkfifo pipe.md pipe
mkdir folder.md
truncate -s 257M big.md
for input in pipe.md pipe; do
  run 1 --convert "$input" x.md
  said "Öffnen fehlgeschlagen: Keine gewöhnliche Datei, sondern eine benannte Pipe (FIFO)"
done
run 1 --convert /dev/zero x.md
said "Keine gewöhnliche Datei, sondern ein Gerät"
run 1 --convert folder.md x.md
said "Keine gewöhnliche Datei, sondern ein Ordner"
run 1 --convert big.md x.md
said "Datei zu groß: 257 MB; Markdown- und Textdateien werden bis 256 MB geöffnet"
[ ! -e x.md ] || fail "a refused input still wrote x.md"

#----- Links
mkdir -p real/deep
printf 'alt\n' >real/deep/target.md
ln -s real/deep/target.md link.md
ln -s link.md link2.md
run 0 --convert map.mindmap link2.md
[ -L link.md ] && [ -L link2.md ] || fail "saving replaced a link"
grep -q Kind real/deep/target.md || fail "the link's file was not written through"
ln -s real/new.md dangling.md
run 0 --convert map.mindmap dangling.md
[ -L dangling.md ] && grep -q Kind real/new.md || fail "a dangling link did not create its file"
[ -z "$(find . -name '*.tmp~')" ] || fail "temporary files left: $(find . -name '*.tmp~')"

#----- Names up to the file system's limit
for n in 243 250 255; do
  name="$(head -c $((n - 3)) </dev/zero | tr '\0' 'n').md"
  run 0 --convert map.mindmap "$name"
  grep -q Kind "$name" || fail "a name of $n bytes was not saved"
  rm "$name"
done

#----- A writer killed mid-write
# write() to a temporary file of ours waits while $HOLD_FLAG exists: the
# converter is caught in the middle of its write, holding its lock.
cat >"$SCRATCH/hold.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
ssize_t write(int fd, const void* buf, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* flag = getenv("HOLD_FLAG");
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (flag && n > 5) {
        target[n] = 0;
        if (strcmp(target + n - 5, ".tmp~") == 0)
            while (access(flag, F_OK) == 0) usleep(10000);
    }
    return real(fd, buf, count);
}
C
cc -shared -fPIC -O1 -o "$SCRATCH/hold.so" "$SCRATCH/hold.c" -ldl || fail "cannot build the write shim"
touch "$SCRATCH/hold"
HOLD_FLAG="$SCRATCH/hold" LD_PRELOAD="$SCRATCH/hold.so" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" \
  "$bin" --convert map.mindmap out.md 2>/dev/null & writer=$!
temp_of_out() { compgen -G '.out.md.??????.tmp~' >/dev/null; }
wait_for 60 "the held writer's temporary file" temp_of_out
held=$(compgen -G '.out.md.??????.tmp~')
run 0 --convert map.mindmap out.md
[ -e "$held" ] || fail "a second write removed the temporary file of a writer that still lives"
kill -9 $writer; wait $writer 2>/dev/null || true
writer=""
rm -f "$SCRATCH/hold"
[ -e "$held" ] || fail "the killed writer left nothing to clean up (the test lost its point)"
run 0 --convert map.mindmap out.md
[ ! -e "$held" ] || fail "the killed writer's temporary file stayed after the next write of out.md"

#----- The editor's start with stale temporary files and a recent pipe or device
mkdir -p "$APPDIR"
recent_is() { printf '{\n  "recent": [\n    "%s"\n  ]\n}' "$1" >"$APPDIR/settings.json"; }
printf 'halb' >"$APPDIR/.autosave.mindmap.Dead00.tmp~"
# A live writer of another editor holds the lock on its file as replace_file does.
/usr/bin/python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "a"); fcntl.flock(f, fcntl.LOCK_EX); open(sys.argv[2], "w").close(); time.sleep(600)' \
  "$APPDIR/.autosave-2.mindmap.Live00.tmp~" "$SCRATCH/locked" & holder=$!
wait_for 10 "the live writer's lock" test -e "$SCRATCH/locked"
for special in "$work/pipe.md" /dev/zero; do
  recent_is "$special"
  start_editor
  [ "$(net_wm_name "$WID")" = "Projekt Wohnungsumzug – Zindrel:Mind" ] || fail "the editor did not start with the sample map: '$(net_wm_name "$WID")'"
  import -window "$WID" "$out/recent_$(basename "$special").png"
  kill_editor
done
[ ! -e "$APPDIR/.autosave.mindmap.Dead00.tmp~" ] || fail "the stale temporary file in the application folder stayed"
[ -e "$APPDIR/.autosave-2.mindmap.Live00.tmp~" ] || fail "the start removed a temporary file that a live writer holds"
kill $holder; wait $holder 2>/dev/null || true
holder=""

#----- Strg+S onto a link
cp map.mindmap real/saved.mindmap
ln -s real/saved.mindmap "$work/link.mindmap"
recent_is "$work/link.mindmap"
rm -f "$AUTOSAVE"
start_editor
[ "$(net_wm_name "$WID")" = "link – Zindrel:Mind" ] || fail "the linked map did not open: '$(net_wm_name "$WID")'"
visibly xdotool key Tab
xdotool type --delay 30 "Durch den Link"
xdotool key Return
wait_for 20 "the new topic to make the map dirty" title_dirty
xdotool key ctrl+s
wait_until 20 grep -q "Durch den Link" real/saved.mindmap || fail "Strg+S did not write through the link"
[ -L "$work/link.mindmap" ] || fail "Strg+S replaced the link with a file"
kill_editor
echo "file access ok; pictures of the refused recent files kept at $out/recent_pipe.md.png and $out/recent_zero.png"
