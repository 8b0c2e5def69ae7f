#!/usr/bin/env bash
# Makes all the art again (installing Blender first if needed) and fails if
# any file it ships under content/ differs from the committed one. The preview
# renders (art/preview/) are pictures of the content, not content: they are
# neither made nor compared here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-art
ART_SKIP_PREVIEWS=1 art/build.sh
changed=$(git status --porcelain --untracked-files=all -- content)
if [ -n "$changed" ]; then
  echo "art: making the art again changed these files (commit what make art writes):"
  echo "$changed"
  git diff --stat -- content
  exit 1
fi
echo "art: the regenerated files match the committed ones"
