#!/usr/bin/env bash
# scripts/check-layers against copies of this tree with one fault each: every
# fault must fail the check and be named with its file, line and rule; the
# tree as it is must pass.
# Usage: check_layers.sh WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work"

fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp -r "$root/src" "$work/tree/src"
  cp "$root/ARCHITECTURE.md" "$work/tree/"
  cp "$root/scripts/check-layers" "$work/tree/scripts/"
}

failed=0
fresh
if ! out=$(python3 "$work/tree/scripts/check-layers" "$work/tree" 2>&1); then
  echo "FAIL: the tree as it is: $out"
  failed=1
fi

# name | file to change | line appended to it ("-" for none) | text the report must hold
cases=(
  "paint includes a widget|src/icons/icons.cpp|#include \"ui/widgets.h\"|src/icons/icons.cpp:LAST: paint may not include ui/widgets.h"
  "app includes ICU|src/app/bars/search_bar.cpp|#include <unicode/casemap.h>|src/app/bars/search_bar.cpp:LAST: app may not include unicode/casemap.h (ICU)"
  "app includes Dear ImGui's internals|src/app/frame_cycle.cpp|#include \"imgui_internal.h\"|src/app/frame_cycle.cpp:LAST: app may not include imgui_internal.h"
  "io includes the toolkit|src/io/settings.cpp|#include \"imgui.h\"|src/io/settings.cpp:LAST: io may not include imgui.h"
  "model includes io|src/model/repair.cpp|#include \"io/settings.h\"|src/model/repair.cpp:LAST: model may not include io/settings.h (layer io)"
  "ui includes the app|src/ui/painter.cpp|#include \"app/app.h\"|src/ui/painter.cpp:LAST: ui may not include app/app.h (layer app)"
  "an unknown library|src/ui/image.cpp|#include <jpeglib.h>|src/ui/image.cpp:LAST: jpeglib.h is an external header that no group"
  "a folder of no layer|src/widgets/extra.h|-|src/widgets/extra.h:1: belongs to no layer"
  "the page loses a row|ARCHITECTURE.md|-|the layer table has no row \"io\""
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file line want <<<"$c"
  fresh
  target="$work/tree/$file"
  mkdir -p "$(dirname "$target")"
  if [ "$file" = ARCHITECTURE.md ]; then
    sed -i '/^| io |/d' "$target"
  elif [ "$line" = - ]; then
    echo "#pragma once" >"$target"
  else
    echo "$line" >>"$target"
  fi
  [ -f "$target" ] && want=${want//LAST/$(wc -l <"$target")}
  if out=$(python3 "$work/tree/scripts/check-layers" "$work/tree" 2>&1); then
    echo "FAIL: $name: the check passed"
    failed=1
  elif ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL: $name: the report lacks \"$want\":"
    echo "$out"
    failed=1
  fi
done
rm -rf "$work"
[ "$failed" = 0 ] && echo "check-layers: ${#cases[@]} faults caught, the tree passes"
exit "$failed"
