#!/usr/bin/env bash
# The illustrated dictionary against the reference server with the demo school: sign in, open
# the library dictionary from the developer scene, page, record a word from a WAV file and see
# the stars arrive.   Usage: voc_dictionary_e2e.sh BIN_DIR WORK_DIR [SCREENSHOT_DIR]
set -euo pipefail
bin="$1"
work="$2"
shots="${3:-$work/shots}"
here="$(cd "$(dirname "$0")" && pwd)"
wav="$here/../fixtures/media/spoken_word_8000.wav"
mkdir -p "$shots"
cleanup="$work/session.txt"
. "$here/demo_server.sh"
umask 077
sed -e "s|@ACCOUNT@|$account|" -e "s|@PASSWORD@|$password|" -e "s|@WAV@|$wav|" \
  -e "s|@OUT@|$shots|" "$here/voc_dictionary_e2e.txt" >"$work/session.txt"
"$bin/${app:-sorvanta}" --headless --server "$url" --data "$work/app-data" --cache "$work/app-cache" \
  --seed 5 --script "$work/session.txt"
# What the server stored: the spoken word with its stars and its 1.5 s recording (44 + 24,000
# bytes), at least one time count of 10 s, and the visit as one course result with its run code.
if command -v sqlite3 >/dev/null; then
  rows=$(sqlite3 "$work/server/school.db" "select stars, length(recording) from single_results;
    select count(*) from time_counts where cost_time = 10; select count(*) from course_results
    where random_code is not null")
  [ "$rows" = "$(printf '3|24044\n1\n1')" ] || { echo "stored: $rows"; exit 1; }
fi
