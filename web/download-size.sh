#!/usr/bin/env bash
# What a player downloads for the page: each file raw and compressed (gzip -9,
# as a web server would send it), and the total of the game's three files.
# Fails when the total is over the 15 MB a phone on a mobile network should
# have to fetch, so new content that would cross it is noticed where it lands.
#   web/download-size.sh [PAGE_DIR]      (default build-web/page)
set -euo pipefail
page=${1:-build-web/page}
limit=15000000
for f in longshot.wasm longshot.data longshot.js; do
  [ -f "$page/$f" ] || { echo "web: no $page/$f (make web builds it)" >&2; exit 1; }
done
for f in longshot.wasm longshot.data longshot.js; do
  echo "$f $(stat -c %s "$page/$f") $(gzip -9 -c "$page/$f" | wc -c)"
done | awk -v limit=$limit '
  { printf "web: %-14s %6.2f MB, %6.2f MB compressed\n", $1, $2 / 1e6, $3 / 1e6; total += $3 }
  END {
    printf "web: download %.2f MB compressed (wasm + data + js; at most %.0f MB)\n", total / 1e6, limit / 1e6
    if (total > limit) { printf "web: the download is %.2f MB over its limit\n", (total - limit) / 1e6 > "/dev/stderr"; exit 1 }
  }'
