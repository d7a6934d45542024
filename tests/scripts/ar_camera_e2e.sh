#!/usr/bin/env bash
# The demo school's AR activities seen through a camera: a clip of the printed demo targets
# (sorvanta-tracker-eval --write-clip: leaf, flower, bench, clock, leaf, with pauses between)
# played as the camera with --camera, and SCRIPT run against the demo school.
#   Usage: ar_camera_e2e.sh BIN_DIR WORK_DIR SCRIPT
set -euo pipefail
bin="$1"
work="$2"
script="$3"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
clip="$work/demo-targets.avi"
# Made anew each run: the clip is cheap and must match the tool that describes it.
"$bin/sorvanta-tracker-eval" --write-clip "$clip"
"$here/demo_school_e2e.sh" "$bin" "$work" "$script" sorvanta --camera "$clip"
