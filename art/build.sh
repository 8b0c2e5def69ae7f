#!/usr/bin/env bash
# Regenerates every generated art file: each art/*/make_*.py runs in headless
# Blender, one script at a time, and writes under content/ (and docs/art/).
# One thread (-t 1) keeps normals and the exported bytes the same every run;
# --python-exit-code 1 makes a failing script fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/content"

# Preview renders (art/preview/) read the models the others write: they run
# last, and ART_SKIP_PREVIEWS=1 leaves them out (art/check.sh, which compares
# only what ships).
scripts="$(find art -mindepth 2 -maxdepth 2 -name 'make_*.py' \
             -not -path 'art/lib/*' -not -path 'art/sound/*' -not -path 'art/preview/*' | LC_ALL=C sort)"
if [ "${ART_SKIP_PREVIEWS:-0}" != 1 ]; then
  scripts="$scripts
$(find art/preview -maxdepth 1 -name 'make_*.py' 2>/dev/null | LC_ALL=C sort)"
fi

for script in $scripts; do
  echo "art: $script"
  log=$(mktemp)
  if ! env -u DISPLAY blender -b --factory-startup -t 1 --python-exit-code 1 \
         --python "$script" -- "$out" >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "art: $script failed" >&2
    exit 1
  fi
  # Blender's own chatter stays in the log; our scripts print lines that start with "art:".
  grep -E '^(art:|Traceback|Error)' "$log" || true
  rm -f "$log"
done

if [ -f art/sound/make_sounds.py ]; then
  echo "art: art/sound/make_sounds.py"
  python3 art/sound/make_sounds.py
fi
