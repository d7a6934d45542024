#!/usr/bin/env bash
# The illustrated dictionary against the reference server with the demo school, from the course
# menu of the Main scene (tests/scripts/voc_dictionary.txt), then what the server stored.
#   Usage: voc_dictionary_e2e.sh BIN_DIR WORK_DIR [APP]
set -euo pipefail
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
"$here/demo_school_e2e.sh" "$1" "$work" "$here/voc_dictionary.txt" "${3:-sorvanta}"
# The spoken word with its stars and its 1.5 s recording (44 + 24,000 bytes), at least one time
# count of 10 s, and the visit as one course result with its run code.
"$here/expect_stored.sh" "$work" "select stars, length(recording) from single_results;
  select count(*) > 0 from time_counts where cost_time = 10; select count(*) from course_results
  where random_code is not null" "$(printf '3|24044\n1\n1')"
