#!/usr/bin/env bash
# What a player downloads for the page: each file raw and compressed (gzip -9,
# as a web server would send it), and the total of the game's three files.
#   web/download-size.sh [PAGE_DIR]      (default build-web/page)
set -euo pipefail
page=${1:-build-web/page}
for f in longshot.wasm longshot.data longshot.js; do
  echo "$f $(stat -c %s "$page/$f") $(gzip -9 -c "$page/$f" | wc -c)"
done | awk '{ printf "web: %-14s %6.2f MB, %6.2f MB compressed\n", $1, $2 / 1e6, $3 / 1e6; total += $3 }
            END { printf "web: download %.2f MB compressed (wasm + data + js; the aim is 15 MB at most)\n", total / 1e6 }'
