#!/usr/bin/env bash
# The demo school's matching game played from a script against the reference server, over the
# simulated camera, with screenshots of the playing and result screens.
# Usage: ar_game_demo.sh BIN_DIR WORK_DIR   (screenshots in WORK_DIR/shots)
set -euo pipefail
bin="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work/server" "$work/app-data" "$work/shots"
mkdir -p "$work/shots"
"$bin/sorvanta-democontent" --out "$work/media" --check >/dev/null 2>&1 || "$bin/sorvanta-democontent" --out "$work/media" >/dev/null
"$bin/sorvanta-server" --port 0 --data "$work/server" --media "$work/media" --demo --hash-iterations 1000 >"$work/server.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -f "$work/session.txt"' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:[^ ]*\)$/\1/p' "$work/server.log" | head -1)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
account=$(sed -n 's/^demo pupil: \([^ ]*\) \/ .*/\1/p' "$work/server.log" | head -1)
password=$(sed -n 's/^demo pupil: [^ ]* \/ \(.*\)$/\1/p' "$work/server.log" | head -1)
umask 077
sed -e "s|@ACCOUNT@|$account|" -e "s|@PASSWORD@|$password|" -e "s|@SHOTS@|$work/shots|" \
  "$here/ar_game_demo.txt" >"$work/session.txt"
"$bin/sorvanta" --headless --server "$url" --data "$work/app-data" --cache "$work/app-cache" \
  --seed 3 --script "$work/session.txt"
