#!/usr/bin/env bash
# XMind interoperability with the official XMind SDK for JavaScript as peer:
# the SDK writes a workbook that our import must read as intended, and our
# export must be a workbook the SDK's own model and schema accept.
# Usage: run.sh XMIND_INTEROP_TOOL WORK_DIR. Exit 77 (skipped) without Node.js
# or without the registry.
set -euo pipefail
tool=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "SKIP: node and npm are needed for the XMind interoperability test"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/peer.js" "$work/"
cd "$work"
# The SDK comes from the npm registry: a registry that cannot be reached
# (after a few tries) means this check cannot run here, not that it failed.
installed=0
for attempt in 1 2 3; do
  if npm ci --no-audit --no-fund --loglevel=error; then
    installed=1
    break
  fi
  sleep $((attempt * 5))
done
if [ "$installed" != 1 ]; then
  echo "SKIP: the XMind SDK could not be installed from the npm registry"
  exit 77
fi
node peer.js make "$work/peer.xmind"
"$tool" read "$work/peer.xmind" > "$work/peer.mindmap.json"
node peer.js read "$work/peer.xmind" < "$work/peer.mindmap.json"
"$tool" write "$work/ours.xmind"
node peer.js export "$work/ours.xmind"
"$tool" again "$work/peer.xmind" "$work/again.xmind"
node peer.js again "$work/again.xmind"
echo "interop: 1 passed, 0 failed"
