# Sourced by the end-to-end scripts: makes the demo media (once) in $work/media, starts the
# reference server with the demo school on a free port (stopped when the script exits) and sets
# $url, $account and $password. Needs $bin and $work.
rm -rf "$work/server" "$work/app-data"
mkdir -p "$work"
"$bin/sorvanta-democontent" --out "$work/media" --check >/dev/null 2>&1 || "$bin/sorvanta-democontent" --out "$work/media" >/dev/null
"$bin/sorvanta-server" --port 0 --data "$work/server" --media "$work/media" --demo >"$work/server.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -f "$work/session.txt" "$work/app.conf"' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:[^ ]*\)$/\1/p' "$work/server.log" | head -1)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
account=$(sed -n 's/^demo pupil: \([^ ]*\) \/ .*/\1/p' "$work/server.log" | head -1)
password=$(sed -n 's/^demo pupil: [^ ]* \/ \(.*\)$/\1/p' "$work/server.log" | head -1)
