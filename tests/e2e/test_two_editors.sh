#!/usr/bin/env bash
# Two editors on one configuration folder: the second keeps an autosave of its
# own and leaves the first one's alone; both add to one recent list; an
# autosave left by a second editor that was killed comes back in the next one.
# Usage: test_two_editors.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
appdir="$XDG_CONFIG_HOME/Mindmap"

# A new child of the root with the text typed, in the editor of window $1.
add_topic() {
  WID=$1
  focus_window "$1"
  xdotool key Escape
  visibly xdotool key Tab   # the new topic's editor is open
  xdotool type --delay 30 "$2"
  xdotool key Return
}
holds() { grep -q "$2" "$1" 2>/dev/null; }

"$bin" & first=$!
wid_a=$(window_of $first) || fail "no window for the first editor"
wait_first_frame "$wid_a"
add_topic "$wid_a" "Arbeit von A"
wait_until 20 holds "$appdir/autosave.mindmap" "Arbeit von A" || fail "the first editor's autosave lacks its topic"

"$bin" & second=$!
wid_b=$(window_of $second) || fail "no window for the second editor"
wait_first_frame "$wid_b"
add_topic "$wid_b" "Arbeit von B"
wait_until 20 holds "$appdir/autosave-2.mindmap" "Arbeit von B" || fail "the second editor keeps no autosave of its own"
holds "$appdir/autosave-2.mindmap" "Arbeit von A" && fail "the second editor restored the first one's autosave"
# One more autosave round of each: both files stay untouched for longer than the autosave interval.
at_rest() { [ $(( $(date +%s) - $(stat -c %Y "$appdir/autosave.mindmap") )) -ge 3 ] && [ $(( $(date +%s) - $(stat -c %Y "$appdir/autosave-2.mindmap") )) -ge 3 ]; }
wait_for 30 "both autosaves to be at rest" at_rest
holds "$appdir/autosave.mindmap" "Arbeit von A" || fail "the first editor's autosave was replaced"
holds "$appdir/autosave.mindmap" "Arbeit von B" && fail "the second editor wrote into the first one's autosave"
import -window "$wid_b" "$out/second_editor.png"

# Killed: its lock goes with the process; the next second editor takes its work over.
kill -9 $second; wait $second 2>/dev/null || true
"$bin" & third=$!
wid_c=$(window_of $third) || fail "no window for the third editor"
wait_first_frame "$wid_c"
add_topic "$wid_c" "Weiter in C"
wait_until 20 holds "$appdir/autosave-2.mindmap" "Weiter in C" || fail "the next editor does not autosave in the free slot"
holds "$appdir/autosave-2.mindmap" "Arbeit von B" || fail "the killed editor's work did not come back"
kill $third; wait $third 2>/dev/null || true
kill $first; wait $first 2>/dev/null || true

# A planted link where the first lock file belongs: with no other editor
# running, the next one still keeps away from the first slot's autosave.
rm -f "$appdir/instance.lock"
ln -s "$SCRATCH/work/planted.lock" "$appdir/instance.lock"
before=$(md5sum <"$appdir/autosave.mindmap")
"$bin" & fourth=$!
wid_d=$(window_of $fourth) || fail "no window for the editor beside the planted link"
wait_first_frame "$wid_d"
import -window "$wid_d" "$out/linked_lock.png"  # the status line says why the lock file is not used
add_topic "$wid_d" "Neben dem Link"
wait_until 20 holds "$appdir/autosave-2.mindmap" "Neben dem Link" || fail "the editor beside a linked lock file keeps no private autosave"
[ "$(md5sum <"$appdir/autosave.mindmap")" = "$before" ] || fail "the editor beside a linked lock file wrote into the first slot's autosave"
holds "$appdir/autosave-2.mindmap" "Arbeit von A" && fail "the editor beside a linked lock file opened the first slot's work"
[ -e "$SCRATCH/work/planted.lock" ] && fail "a file was created through the planted link"
[ -L "$appdir/instance.lock" ] || fail "the planted link was replaced"
kill $fourth; wait $fourth 2>/dev/null || true
echo "two editors ok; the second editor's window kept at $out/second_editor.png, the one beside a linked lock at $out/linked_lock.png"
