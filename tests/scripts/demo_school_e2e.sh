#!/usr/bin/env bash
# End to end: the reference server with the demo school, and the app signing the demo pupil in,
# passing the content check and arriving in Main.
#   Usage: demo_school_e2e.sh BIN_DIR WORK_DIR [SCRIPT [APP]]
# SCRIPT (default demo_school_e2e.txt, beside this file) may write files into @WORK@ and read the
# media fixtures from @FIXTURES@; APP is the executable (default sorvanta).
set -euo pipefail
bin="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
script="${3:-$here/demo_school_e2e.txt}"
app="${4:-sorvanta}"
rm -rf "$work/server" "$work/app-data"
mkdir -p "$work"
"$bin/sorvanta-democontent" --out "$work/media" --check >/dev/null 2>&1 || "$bin/sorvanta-democontent" --out "$work/media" >/dev/null
# The last run's log goes first, so nothing is read from it before the new server writes.
rm -f "$work/server.log"
"$bin/sorvanta-server" --port 0 --data "$work/server" --media "$work/media" --demo >"$work/server.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -f "$work/session.txt" "$work/app.conf"' EXIT
url="" account=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:[^ ]*\)$/\1/p' "$work/server.log" 2>/dev/null | head -1)
  account=$(sed -n 's/^demo pupil: \([^ ]*\) \/ .*/\1/p' "$work/server.log" 2>/dev/null | head -1)
  [ -n "$url" ] && [ -n "$account" ] && break
  sleep 0.1
done
[ -n "$url" ] && [ -n "$account" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
password=$(sed -n 's/^demo pupil: [^ ]* \/ \(.*\)$/\1/p' "$work/server.log" | head -1)
umask 077
sed -e "s|@ACCOUNT@|$account|" -e "s|@PASSWORD@|$password|" -e "s|@WORK@|$work|g" \
  -e "s|@FIXTURES@|$here/../fixtures/media|g" "$script" >"$work/session.txt"
# The base URLs come from a config file written without their closing "/", as a school might.
printf 'cloudLink = %s\nvoiceLink = %sapi\n' "${url%/}" "$url" >"$work/app.conf"
"$bin/$app" --headless --config "$work/app.conf" --data "$work/app-data" --cache "$work/app-cache" \
  --seed 3 --script "$work/session.txt"
