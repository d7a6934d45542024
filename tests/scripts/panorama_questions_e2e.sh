#!/usr/bin/env bash
# The panorama's question pins against the reference server with the demo school
# (tests/scripts/panorama_questions.txt), then what the server stored.
#   Usage: panorama_questions_e2e.sh BIN_DIR WORK_DIR [APP]
set -euo pipefail
bin="$1"
work="$2"
app="${3:-sorvanta}"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
cp "$here/../fixtures/media/spoken_welcome_8000.wav" "$work/"
"$here/demo_school_e2e.sh" "$bin" "$work" "$here/panorama_questions.txt" "$app"
# Both question pins reported once each (kind 5, by pin), nothing else of the panorama.
if command -v sqlite3 >/dev/null; then
  rows=$(sqlite3 "$work/server/school.db" "select count(*), count(distinct pin_id) from single_results
    where kind = 5")
  [ "$rows" = "2|2" ] || { echo "stored: $rows"; exit 1; }
fi
