#!/usr/bin/env bash
# The panorama walk against the reference server with the demo school.
#   Usage: panorama_walk.sh BIN_DIR WORK_DIR
set -euo pipefail
bin="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=demo_server.sh
. "$here/demo_server.sh"
umask 077
sed -e "s|@ACCOUNT@|$account|" -e "s|@PASSWORD@|$password|" -e "s|@WORK@|$work|g" \
  "$here/panorama_walk.txt" >"$work/session.txt"
"$bin/sorvanta" --headless --server "$url" --data "$work/app-data" --cache "$work/app-cache" \
  --seed 5 --script "$work/session.txt"
