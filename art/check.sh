#!/usr/bin/env bash
# Makes all the art again (installing Blender first if needed) and fails if
# any file it ships under content/ differs from the committed one. The preview
# renders in docs/art/ are made too but not compared: they are pictures of the
# content, not content.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-art
art/build.sh
changed=$(git status --porcelain --untracked-files=all -- content)
if [ -n "$changed" ]; then
  echo "art: making the art again changed these files (commit what make art writes):"
  echo "$changed"
  git diff --stat -- content
  exit 1
fi
echo "art: the regenerated files match the committed ones"
