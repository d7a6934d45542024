#!/usr/bin/env bash
# The illustrated dictionary against the reference server with the demo school, from the course
# menu of the Main scene (tests/scripts/voc_dictionary.txt), then what the server stored.
#   Usage: voc_dictionary_e2e.sh BIN_DIR WORK_DIR [APP]
set -euo pipefail
bin="$1"
work="$2"
app="${3:-sorvanta}"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
cp "$here/../fixtures/media/spoken_word_8000.wav" "$work/"
"$here/demo_school_e2e.sh" "$bin" "$work" "$here/voc_dictionary.txt" "$app"
# The spoken word with its stars and its 1.5 s recording (44 + 24,000 bytes), at least one time
# count of 10 s, and the visit as one course result with its run code.
if command -v sqlite3 >/dev/null; then
  rows=$(sqlite3 "$work/server/school.db" "select stars, length(recording) from single_results;
    select count(*) > 0 from time_counts where cost_time = 10; select count(*) from course_results
    where random_code is not null")
  [ "$rows" = "$(printf '3|24044\n1\n1')" ] || { echo "stored: $rows"; exit 1; }
fi
