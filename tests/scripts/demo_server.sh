# Sourced by the end-to-end scripts: makes the demo school's media in WORK/media (once), starts
# the reference server with the demo school on a free port, and sets `url`, `account`,
# `password` and `pid`; the server is stopped when the script ends, and then the caller's
# `clean_up` runs, where it has one.
#   Usage: start_demo_server BIN_DIR WORK_DIR
start_demo_server() {
  local bin="$1" work="$2"
  rm -rf "$work/server" "$work/app-data"
  mkdir -p "$work"
  "$bin/sorvanta-democontent" --out "$work/media" --check >/dev/null 2>&1 ||
    "$bin/sorvanta-democontent" --out "$work/media" >/dev/null
  # The last run's log goes first, so nothing is read from it before the new server writes.
  rm -f "$work/server.log"
  "$bin/sorvanta-server" --port 0 --data "$work/server" --media "$work/media" --demo \
    >"$work/server.log" 2>&1 &
  pid=$!
  trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; if declare -F clean_up >/dev/null; then clean_up; fi' EXIT
  url="" account=""
  for _ in $(seq 1 100); do
    url=$(sed -n 's/^listening on \(http:[^ ]*\)$/\1/p' "$work/server.log" 2>/dev/null | head -1)
    account=$(sed -n 's/^demo pupil: \([^ ]*\) \/ .*/\1/p' "$work/server.log" 2>/dev/null | head -1)
    [ -n "$url" ] && [ -n "$account" ] && break
    sleep 0.1
  done
  [ -n "$url" ] && [ -n "$account" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
  password=$(sed -n 's/^demo pupil: [^ ]* \/ \(.*\)$/\1/p' "$work/server.log" | head -1)
}
