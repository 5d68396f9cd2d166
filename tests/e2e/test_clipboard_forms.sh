#!/usr/bin/env bash
# The clipboard of the real window under X: Strg+C offers the branch as text
# and as HTML (nested lists), as another program on the display sees them.
# Usage: test_clipboard_forms.sh BINARY OUTDIR
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" xvfb
bin=$(readlink -f "$bin")
cd "$SCRATCH/work"
printf '# Plan & Ziel\n\n## Packen\n\n- Kartons\n' >Plan.md
"$bin" --convert Plan.md Plan.mindmap >/dev/null

# clipboard TARGET: what the CLIPBOARD's owner hands over for TARGET
# ("TARGETS" gives the names of what it offers, one a line).
clipboard() {
  /usr/bin/python3 - "$1" <<'PY'
import sys, time
from Xlib import X, Xatom, display
d = display.Display()
w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
target = d.intern_atom(sys.argv[1])
prop = d.intern_atom('ZM_TEST')
w.convert_selection(d.intern_atom('CLIPBOARD'), target, prop, X.CurrentTime)
d.flush()
end = time.time() + 10
while time.time() < end:
    if not d.pending_events():
        time.sleep(0.02)
        continue
    e = d.next_event()
    if e.type == X.SelectionNotify:
        if e.property == X.NONE:
            sys.exit(1)
        p = w.get_full_property(prop, X.AnyPropertyType, sizehint=1 << 24)
        if sys.argv[1] == 'TARGETS':
            print('\n'.join(d.get_atom_name(a) for a in p.value))
        else:
            v = p.value
            sys.stdout.buffer.write(v if isinstance(v, bytes) else str(v).encode())
        sys.exit(0)
sys.exit(2)
PY
}
offers() { clipboard TARGETS 2>/dev/null | grep -qx "$1"; }

start_editor -- "$PWD/Plan.mindmap"
wait_for 30 "the map's title" title_is "Plan – Zindrel:Mind"
# Nothing selected: Strg+C copies the whole map.
xdotool key ctrl+c
wait_for 20 "the HTML form on the clipboard" offers text/html
offers UTF8_STRING || fail "no text form: $(clipboard TARGETS)"
html=$(clipboard text/html)
expected='<meta charset="utf-8"><ul><li>Plan &amp; Ziel<ul><li>Packen<ul><li>Kartons</li></ul></li></ul></li></ul>'
[ "$html" = "$expected" ] || fail "the HTML form is '$html'"
text=$(clipboard UTF8_STRING)
grep -q "Kartons" <<<"$text" || fail "the text form is '$text'"
kill_editor
echo "clipboard forms: ok"
