#!/usr/bin/env bash
# After an end-to-end run: what the reference server stored in WORK_DIR's database must read
# EXPECTED, as sqlite3 prints the rows of SQL. A machine without sqlite3 checks nothing.
#   Usage: expect_stored.sh WORK_DIR SQL EXPECTED
set -euo pipefail
command -v sqlite3 >/dev/null || exit 0
rows=$(sqlite3 "$1/server/school.db" "$2")
[ "$rows" = "$3" ] || { echo "stored: $rows"; exit 1; }
