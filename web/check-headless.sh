#!/usr/bin/env bash
# The headless runner built for wasm, under Node, must play every level exactly
# as the native one does: same demo output, line for line, and the same
# verdict on the content.
#   web/check-headless.sh [NATIVE_BUILD_DIR] [WEB_BUILD_DIR]     (defaults: build build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}/bin/longshot-headless
wasm=${2:-build-web}/bin/longshot-headless.js
levels=21  # the game's levels
web() { node --no-experimental-fetch "$wasm" "$@"; }

failed=0
compare() {  # <what> <args...>
  local what=$1; shift
  if ! diff -u <("$native" "$@" 2>&1) <(web "$@" 2>&1) > /tmp/check-headless.$$.diff; then
    echo "check-headless: $what differs (native -, wasm +):" >&2
    head -n 40 /tmp/check-headless.$$.diff >&2
    failed=1
  fi
  rm -f /tmp/check-headless.$$.diff
}
compare "validate" validate
for level in $(seq 1 "$levels"); do
  compare "demo of level $level" demo --level "$level" --seed 3
done
[ "$failed" -eq 0 ] && echo "check-headless: wasm and native agree on validate and the demo of all $levels levels"
exit "$failed"
