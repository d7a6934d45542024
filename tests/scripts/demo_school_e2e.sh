#!/usr/bin/env bash
# End to end: the reference server with the demo school, and the app signing the demo pupil in,
# passing the content check and arriving in Main.
#   Usage: demo_school_e2e.sh BIN_DIR WORK_DIR [SCRIPT [APP [APP_OPTION...]]]
# SCRIPT (default demo_school_e2e.txt, beside this file) may write files into @WORK@ and read the
# media fixtures from @FIXTURES@; APP is the executable (default sorvanta); APP_OPTIONs go on its
# command line (e.g. --camera FILE).
set -euo pipefail
bin="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
script="${3:-$here/demo_school_e2e.txt}"
app="${4:-sorvanta}"
app_options=("${@:5}")
clean_up() { rm -f "$work/session.txt" "$work/app.conf"; }
# shellcheck source=demo_server.sh
. "$here/demo_server.sh"
start_demo_server "$bin" "$work"
umask 077
sed -e "s|@ACCOUNT@|$account|" -e "s|@PASSWORD@|$password|" -e "s|@WORK@|$work|g" \
  -e "s|@FIXTURES@|$here/../fixtures/media|g" "$script" >"$work/session.txt"
# The base URLs come from a config file written without their closing "/", as a school might.
printf 'cloudLink = %s\nvoiceLink = %sapi\n' "${url%/}" "$url" >"$work/app.conf"
"$bin/$app" --headless --config "$work/app.conf" --data "$work/app-data" --cache "$work/app-cache" \
  --seed 3 --script "$work/session.txt" "${app_options[@]}"
