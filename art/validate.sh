#!/usr/bin/env bash
# Checks every committed model with the Khronos glTF validator (0 errors).
# The validator is an npm package, installed once into $ART_TOOLS
# (default: a folder outside the work tree) at a pinned version.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq nodejs npm
fi
tools=${ART_TOOLS:-$HOME/.cache/longshot-art-tools}
version=2.0.0-dev.3.10
if [ ! -f "$tools/node_modules/gltf-validator/package.json" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund "gltf-validator@$version" >/dev/null
fi
mapfile -t files < <(find content/models -name '*.glb' | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "validate: no models under content/models"
  exit 0
fi
NODE_PATH="$tools/node_modules" node art/tools/validate.js "${files[@]}"
