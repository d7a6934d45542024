#!/usr/bin/env bash
# End to end: the reference server with the demo school, and the app signing the demo pupil in,
# passing the content check and arriving in Main.   Usage: demo_school_e2e.sh BIN_DIR WORK_DIR
set -euo pipefail
bin="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=demo_server.sh
. "$here/demo_server.sh"
umask 077
sed -e "s|@ACCOUNT@|$account|" -e "s|@PASSWORD@|$password|" "$here/demo_school_e2e.txt" >"$work/session.txt"
# The base URLs come from a config file written without their closing "/", as a school might.
printf 'cloudLink = %s\nvoiceLink = %sapi\n' "${url%/}" "$url" >"$work/app.conf"
"$bin/sorvanta" --headless --config "$work/app.conf" --data "$work/app-data" --cache "$work/app-cache" \
  --seed 3 --script "$work/session.txt"
