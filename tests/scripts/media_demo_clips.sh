#!/usr/bin/env bash
# The demo school's clips in the media developer scene: each plays with its sound, and the panel
# rewinds it at its end.   Usage: media_demo_clips.sh BIN_DIR WORK_DIR
set -euo pipefail
bin="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
"$bin/sorvanta-democontent" --out "$work/media" --check >/dev/null 2>&1 || "$bin/sorvanta-democontent" --out "$work/media" >/dev/null
"$bin/sorvanta" --headless --scene MediaTest --data "$work/media" --cache "$work/cache" \
  --script "$here/media_demo_clips.txt"
