#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks what a desktop reads from it:
# the desktop file, the AppStream metainfo and the MIME entry with their
# validators, the icons at every size, the manual page, and that the MIME
# database the installed entry gives names a map by its extension and by
# its content. Skipped (77) only when a validator is missing.
# Usage: check_install.sh BUILD-DIR OUTDIR VERSION
set -euo pipefail
build=$1
out=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli xmllint; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/bootstrap --test installs it)"; exit 77; }
done

rm -rf "$out"
mkdir -p "$out"
dest="$out/root"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$out/install.log"
usr="$dest/usr"
id=org.zindrel.Mind

for f in bin/zindrel-mind "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/mime/packages/zindrel-mind.xml "share/icons/hicolor/scalable/apps/$id.svg" share/man/man1/zindrel-mind.1.gz; do
  [ -s "$usr/$f" ] || fail "$f is not installed"
done
[ -x "$usr/bin/zindrel-mind" ] || fail "the binary is not executable"
got=$(env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 "$usr/bin/zindrel-mind" --version)
[ "$got" = "Zindrel:Mind $version" ] || fail "the installed binary says '$got'"

#----- The desktop file
desktop="$usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $id.desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "zindrel-mind %F" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)', not the installed icon's name"
for type in application/x-zindrel-mindmap application/vnd.xmind.workbook application/x-freemind text/x-opml+xml text/markdown; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "the desktop file does not offer to open $type"
done

#----- AppStream
metainfo="$usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$out/appstream.log" 2>&1 || { cat "$out/appstream.log" >&2; fail "appstreamcli refuses the metainfo"; }
[ "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")" = "$id.desktop" ] ||
  fail "the metainfo does not launch $id.desktop"
[ "$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")" = "$version" ] ||
  fail "the metainfo's newest release is not $version, the project's version"

#----- The MIME entry and the database it gives
mime="$usr/share/mime/packages/zindrel-mind.xml"
xmllint --noout "$mime" || fail "the MIME entry is not well-formed XML"
ns='http://www.freedesktop.org/standards/shared-mime-info'
[ "$(xmllint --xpath "string(//*[local-name()='mime-type'][@type='application/x-zindrel-mindmap']/*[local-name()='glob']/@pattern)" "$mime")" = "*.mindmap" ] ||
  fail "application/x-zindrel-mindmap has no *.mindmap glob"
grep -q "xmlns=\"$ns\"" "$mime" || fail "the MIME entry lacks the shared-mime-info namespace"
db="$out/mime"
mkdir -p "$db/mime/packages"
cp "$mime" "$db/mime/packages/"
[ -f /usr/share/mime/packages/freedesktop.org.xml ] && cp /usr/share/mime/packages/freedesktop.org.xml "$db/mime/packages/"
update-mime-database "$db/mime" 2>"$out/mime.log" || fail "update-mime-database failed: $(cat "$out/mime.log")"
if grep -q "^Error\|Error in" "$out/mime.log"; then fail "update-mime-database: $(cat "$out/mime.log")"; fi
grep -q "^50:application/x-zindrel-mindmap:\*\.mindmap$" "$db/mime/globs2" || fail "the database has no *.mindmap glob"
if command -v gio >/dev/null; then
  # The native writer's own output, once with its extension and once without.
  printf '# Karte\n' >"$out/Karte.md"
  env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 "$usr/bin/zindrel-mind" --convert "$out/Karte.md" "$out/Karte.mindmap"
  cp "$out/Karte.mindmap" "$out/ohne-endung"
  printf '<map version="1.0.1"><node TEXT="Alt"/></map>\n' >"$out/Alt.mm"
  kind() { XDG_DATA_HOME="$db" XDG_DATA_DIRS="$db" gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'; }
  [ "$(kind "$out/Karte.mindmap")" = application/x-zindrel-mindmap ] || fail "Karte.mindmap reads as $(kind "$out/Karte.mindmap")"
  [ "$(kind "$out/ohne-endung")" = application/x-zindrel-mindmap ] || fail "a map without extension reads as $(kind "$out/ohne-endung")"
  [ "$(kind "$out/Alt.mm")" = application/x-freemind ] || fail "a FreeMind map reads as $(kind "$out/Alt.mm")"
fi

#----- Icons
for size in 16 22 24 32 48 64 128 256 512; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  if command -v identify >/dev/null; then
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$png")"
  fi
done
xmllint --noout "$usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon is not well-formed"

#----- The manual page
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/zindrel-mind.1.gz" 2>"$out/man.log")
[ ! -s "$out/man.log" ] || fail "the manual page has warnings: $(cat "$out/man.log")"
for section in OPTIONEN UMGEBUNG DATEIEN; do
  grep -q "^$section" <<<"$page" || fail "the manual page has no section $section"
done
for word in --version --convert --screenshot XDG_CONFIG_HOME autosave.mindmap; do
  grep -q -- "$word" <<<"$page" || fail "the manual page does not mention $word"
done
echo "install: ok"
