#!/usr/bin/env bash
# End to end, learning offline against the reference server with the demo school, one data
# folder for all four sessions of offline/:
#   1. the demo pupil online: every content file, the library's and the lab's menus;
#   2. the same pupil started without a network: the matching game and the mission's first
#      stages, then the network back: the results arrive exactly once, the kept lists are new;
#   3. a second pupil signs in online;
#   4. the second pupil started offline sees none of the first pupil's kept lists.
#   Usage: offline_e2e.sh BIN_DIR WORK_DIR [APP]
set -euo pipefail
bin="$1"
work="$2"
app="${3:-sorvanta}"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work/app-cache"
clean_up() { rm -f "$work"/session-*.txt "$work/app.conf"; }
# shellcheck source=demo_server.sh
. "$here/demo_server.sh"
start_demo_server "$bin" "$work"
"$bin/sorvanta-server" add-pupil --data "$work/server" --account second01 --password second-pass-01 >/dev/null
umask 077
printf 'cloudLink = %s\nvoiceLink = %sapi\n' "${url%/}" "$url" >"$work/app.conf"
if [ "$app" = sorvanta-simplified ]; then
  sign="离线模式" nodownload="离线模式：现在无法下载，请连上网路后再试"
  kept="成绩已保存，连上网路后自动送出" needs="这里的内容要连上网路才能打开"
  uptodate="已更新为最新数据"
else
  sign="離線模式" nodownload="離線模式：現在無法下載，請連上網路後再試"
  kept="成績已保存，連上網路後自動送出" needs="這裡的內容要連上網路才能打開"
  uptodate="已更新為最新資料"
fi
# The library and the lab lie left of the map's first view: a finger moves the map to them.
pan='touch down 0 100 700\nframes 1\ntouch move 0 400 700\nframes 1\ntouch move 0 700 700\nframes 10\ntouch up 0 700 700\nwait 1'
session() {
  sed -e "s|@ACCOUNT@|$account|" -e "s|@PASSWORD@|$password|" -e "s|@WORK@|$work|g" \
    -e "s|@SIGN@|\"$sign\"|" -e "s|@NODOWNLOAD@|\"$nodownload\"|" -e "s|@KEPT@|\"$kept\"|" \
    -e "s|@NEEDS@|\"$needs\"|" -e "s|@UPTODATE@|\"$uptodate\"|" -e "s|^@PAN@$|$pan|" "$here/offline/$1" >"$work/session-$1"
  "$bin/$app" --headless --config "$work/app.conf" --data "$work/app-data" --cache "$work/app-cache" \
    --seed 3 --script "$work/session-$1"
}
kept_lists() { find "$work/app-data/lists" -name '*.json' -newer "$1" | wc -l; }

session 1_online_first.txt
touch "$work/offline-start-mark"
sleep 1
session 2_offline_play.txt
# One course result of the matching game (mode 3), however often it was tried.
"$here/expect_stored.sh" "$work" "select count(*) from course_results where mode = 3;" "1"
# Offline nothing was written into the kept lists; the refresh after coming back wrote the
# content list, news, extensions, maps and the lab's record anew.
[ "$(kept_lists "$work/offline-start-mark")" -ge 5 ] || { echo "kept lists not refreshed"; exit 1; }
session 3_other_pupil.txt
session 4_other_offline.txt
# Each pupil's lists in a folder of their own.
[ "$(find "$work/app-data/lists" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 2 ] || { echo "lists not kept per pupil"; exit 1; }
echo "offline path ok"
