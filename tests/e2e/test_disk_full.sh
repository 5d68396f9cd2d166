#!/usr/bin/env bash
# A full disk under the configuration folder and the map's folder, made by a
# small write() shim (LD_PRELOAD, built here): the autosave says it failed,
# once; settings.json keeps its recent list; Strg+S reports the failure and
# leaves the map as it was; no temporary file stays behind. Once there is
# room again, the autosave catches up.
# Usage: test_disk_full.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
appdir="$XDG_CONFIG_HOME/Mindmap"
mkdir -p "$appdir" "$SCRATCH/maps"

# write() fails with ENOSPC for files under $FULL_DIRS while $FULL_FLAG exists.
cat >"$SCRATCH/enospc.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
static int is_full(int fd) {
    const char* flag = getenv("FULL_FLAG");
    const char* dirs = getenv("FULL_DIRS");
    if (!flag || !dirs || access(flag, F_OK) != 0) return 0;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return 0;
    target[n] = 0;
    char copy[4096];
    snprintf(copy, sizeof copy, "%s", dirs);
    for (char* d = strtok(copy, ":"); d; d = strtok(NULL, ":"))
        if (strncmp(target, d, strlen(d)) == 0) return 1;
    return 0;
}
ssize_t write(int fd, const void* buf, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (count > 0 && is_full(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, count);
}
C
cc -shared -fPIC -O1 -o "$SCRATCH/enospc.so" "$SCRATCH/enospc.c" -ldl || fail "cannot build the ENOSPC shim"

# A saved map, last opened: the editor starts with it.
map="$SCRATCH/maps/Karte.mindmap"
cat >"$map" <<'J'
{"format": "mindmap", "version": 1, "sheets": [{"title": "Map 1", "root": 1, "topics": {"1": {"id": 1, "text": "Karte"}}}], "active": 0}
J
printf '{\n  "recent": [\n    "%s"\n  ]\n}' "$map" >"$appdir/settings.json"
map_before=$(cat "$map")
settings_before=$(cat "$appdir/settings.json")

export FULL_FLAG="$SCRATCH/full" FULL_DIRS="$appdir:$SCRATCH/maps"
# The sanitizer runtime must come first in the list of libraries; it may not here.
LD_PRELOAD="$SCRATCH/enospc.so" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" "$bin" & pid=$!
wid=$(window_of $pid) || fail "no window"
WID=$wid
wait_first_frame "$wid"
[ "$(net_wm_name "$wid")" = "Karte – Zindrel:Mind" ] || fail "the map did not open: '$(net_wm_name "$wid")'"

touch "$FULL_FLAG"
focus_window "$wid"
xdotool key Tab
wait_for 20 "the new topic to make the map dirty" title_dirty
xdotool type --delay 30 "Kein Platz"
visibly xdotool key Return
# The autosave falls due two seconds after the change; its failure shows in the status line.
settled=$(picture)
wait_for 30 "the failed autosave's message" picture_differs "$settled"
import -window "$wid" "$out/disk_full_autosave.png"
[ "$(cat "$appdir/settings.json")" = "$settings_before" ] || fail "settings.json changed while the disk was full"
[ -e "$appdir/autosave.mindmap" ] && fail "an autosave exists although nothing could be written"

focus_window "$wid"
visibly xdotool key ctrl+s   # the failure shows in the status line
import -window "$wid" "$out/disk_full_save.png"
[ "$(cat "$map")" = "$map_before" ] || fail "the map was changed by a failed save"
case "$(net_wm_name "$wid")" in *" • – Zindrel:Mind") ;; *) fail "a failed save passed as saved: '$(net_wm_name "$wid")'" ;; esac
leftovers=$(find "$appdir" "$SCRATCH/maps" -name '*.tmp~' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers temporary files left behind"

rm -f "$FULL_FLAG"
wait_until 20 grep -qs "Kein Platz" "$appdir/autosave.mindmap" || fail "the autosave did not catch up once there was room"
wait_until 10 grep -q "Karte.mindmap" "$appdir/settings.json" || fail "the recent list is gone"
wait_until 10 grep -qs '"autosave_dirty": true' "$appdir/settings.json" || fail "the autosave is not recorded after it was written"
kill -9 $pid; wait $pid 2>/dev/null || true  # a polite close would ask about the unsaved change
echo "disk full ok; pictures kept at $out/disk_full_autosave.png and $out/disk_full_save.png"
