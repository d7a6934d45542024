#!/usr/bin/env bash
# The panorama's question pins against the reference server with the demo school
# (tests/scripts/panorama_questions.txt), then what the server stored.
#   Usage: panorama_questions_e2e.sh BIN_DIR WORK_DIR [APP]
set -euo pipefail
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
"$here/demo_school_e2e.sh" "$1" "$work" "$here/panorama_questions.txt" "${3:-sorvanta}"
# Both question pins reported once each (kind 5, by pin), nothing else of the panorama.
"$here/expect_stored.sh" "$work" "select count(*), count(distinct pin_id) from single_results
  where kind = 5" "2|2"
