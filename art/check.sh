#!/usr/bin/env bash
# Makes all the art again (installing Blender first if needed) and fails if
# any generated file under content/ or docs/art/ differs from the committed one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-art
art/build.sh
changed=$(git status --porcelain --untracked-files=all -- content docs/art)
if [ -n "$changed" ]; then
  echo "art: making the art again changed these files (commit what make art writes):"
  echo "$changed"
  git diff --stat -- content docs/art
  exit 1
fi
echo "art: the regenerated files match the committed ones"
