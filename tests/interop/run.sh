#!/usr/bin/env bash
# XMind interoperability with the official XMind SDK for JavaScript as peer:
# the SDK writes a workbook that our import must read as intended, and our
# export must be a workbook the SDK's own model and schema accept.
# Usage: run.sh XMIND_INTEROP_TOOL WORK_DIR.
#
# The SDK comes from the npm registry, once: npm's cache lives outside the
# repository and outside the tests' scratch home, in $ZM_INTEROP_CACHE
# (scripts/test sets it), else $XDG_CACHE_HOME/zindrel-mind-interop, else
# ~/.cache/zindrel-mind-interop; a run that finds the locked packages there
# installs them without the network.
#
# Without Node.js, or when the registry cannot be reached, the check cannot
# run here: exit 77 (skipped). In CI (ZM_CI=1) nothing may be skipped
# silently, so the same is a failure.
set -euo pipefail
tool=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
cannot_run() {
  if [ "${ZM_CI:-0}" = 1 ]; then
    echo "FAIL: $1 (ZM_CI=1: CI runs every check, none is skipped)"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  cannot_run "node and npm are needed for the XMind interoperability test"
fi
cache=${ZM_INTEROP_CACHE:-${XDG_CACHE_HOME:-${HOME:?}/.cache}/zindrel-mind-interop}
mkdir -p "$cache/npm"
rm -rf "$work"
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/peer.js" "$work/"
cd "$work"
# npm's own retries are kept short (a request gives up after 20 s, one retry)
# so that three attempts end well inside the test's time limit.
npm_ci() {
  npm ci --no-audit --no-fund --loglevel=error --cache "$cache/npm" --fetch-timeout=20000 --fetch-retries=1 \
    --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=5000 "$@"
}
# From the cache alone first; the registry (after a few tries) only for what it lacks.
installed=0
if npm_ci --offline >/dev/null 2>&1; then
  installed=1
  echo "interop: the XMind SDK installed from the cache in $cache"
else
  for attempt in 1 2 3; do
    if npm_ci --prefer-offline; then
      installed=1
      break
    fi
    sleep $((attempt * 5))
  done
fi
[ "$installed" = 1 ] || cannot_run "the XMind SDK could not be installed from the npm registry"
node peer.js make "$work/peer.xmind"
"$tool" read "$work/peer.xmind" > "$work/peer.mindmap.json"
node peer.js read "$work/peer.xmind" < "$work/peer.mindmap.json"
"$tool" write "$work/ours.xmind"
node peer.js export "$work/ours.xmind"
"$tool" again "$work/peer.xmind" "$work/again.xmind"
node peer.js again "$work/again.xmind"
echo "interop: 1 passed, 0 failed"
