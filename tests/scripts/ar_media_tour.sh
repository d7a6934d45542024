#!/usr/bin/env bash
# The AR multimedia tour against the demo school, with the app's home (and so its pictures
# folder) inside the work folder; prints the photos it finds there.
#   Usage: ar_media_tour.sh BIN_DIR WORK_DIR [APP]
set -euo pipefail
bin="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work/home"
mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_PICTURES_DIR XDG_CONFIG_HOME
"$here/demo_school_e2e.sh" "$bin" "$work" "$here/ar_media_tour.txt" "${3:-sorvanta}"
cd "$HOME" && find . -name '*.png' | sort
