#!/usr/bin/env bash
# The session `scripts/demo` plays (scripts/demo-scripts/session.txt) against the demo school,
# with the spoken takes of the test fixtures; then the contact sheet it wrote, which must be a
# PNG file.
#   Usage: demo_session.sh BIN_DIR WORK_DIR [APP]
set -euo pipefail
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -f "$work/tour.png"
"$here/demo_school_e2e.sh" "$1" "$work" "$here/../../scripts/demo-scripts/session.txt" "${3:-sorvanta}"
[ "$(head -c 8 "$work/tour.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  { echo "no contact sheet at $work/tour.png"; exit 1; }
echo "contact sheet: png"
