#!/usr/bin/env bash
# The demo's desktop entry for sorvanta:// links, registered with a stand-in xdg-mime that writes
# down what it was asked: the entry runs the app on the demo's folders and server with the link,
# and a folder whose name a desktop entry would need quoted registers nothing.
#   Usage: link_handler.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/asked"\n' "$work" >"$work/bin/xdg-mime"
chmod +x "$work/bin/xdg-mime"
register() {
  HOME="$work" XDG_DATA_HOME="$work/data" PATH="$work/bin:/usr/bin:/bin" \
    "$source_dir/scripts/demo-scripts/register-link-handler" "$@"
}
register /opt/s/sorvanta "$work/app data" "$work/cache" http://127.0.0.1:9/ >/dev/null
[ ! -e "$work/data/applications/sorvanta-demo.desktop" ] && [ ! -e "$work/asked" ] ||
  { echo "registered a folder with a space"; exit 1; }
register /opt/s/sorvanta "$work/app-data" "$work/cache" http://127.0.0.1:9/ >/dev/null
grep -x "Exec=/opt/s/sorvanta --data $work/app-data --cache $work/cache --server http://127.0.0.1:9/ --deeplink %u" \
  "$work/data/applications/sorvanta-demo.desktop"
grep -x "MimeType=x-scheme-handler/sorvanta;" "$work/data/applications/sorvanta-demo.desktop"
cat "$work/asked"
