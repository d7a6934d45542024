#!/usr/bin/env bash
# The server's Debian package, built from BUILD_DIR into a scratch folder and unpacked there
# (not installed): it holds the program, the unit, the configuration as a conffile and the
# scripts that make the user; the unit runs the packaged program as that user with the
# configuration's options; and the packaged program runs, checking the packaged demo school
# against an empty media folder and refusing it. Prints "ok".
#   Usage: server_package.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch"
cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/sorvanta-server_*_amd64.deb)
root=$scratch/root control=$scratch/control
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$control"
fail() { echo "package: $*"; exit 1; }
unit=$root/usr/lib/systemd/system/sorvanta-server.service
for f in usr/bin/sorvanta-server usr/lib/systemd/system/sorvanta-server.service \
         etc/sorvanta/sorvanta-server.conf usr/share/doc/sorvanta-server/school.json; do
  [ -f "$root/$f" ] || fail "no /$f"
done
grep -qx /etc/sorvanta/sorvanta-server.conf "$control/conffiles" || fail "the configuration is no conffile"
grep -q "adduser --system" "$control/postinst" || fail "postinst makes no user"
grep -qx "User=sorvanta" "$unit" || fail "the unit does not run as sorvanta"
grep -qx "EnvironmentFile=/etc/sorvanta/sorvanta-server.conf" "$unit" || fail "the unit reads no configuration"
grep -qx 'ExecStart=/usr/bin/sorvanta-server $SORVANTA_SERVER_OPTIONS' "$unit" || fail "ExecStart"
# shellcheck disable=SC1091
. "$root/etc/sorvanta/sorvanta-server.conf"
case " $SORVANTA_SERVER_OPTIONS " in *" --data /var/lib/sorvanta "*) ;; *) fail "data folder";; esac
data=$scratch/data && mkdir -p "$data/media"
"$root/usr/bin/sorvanta-server" import --data "$data" --school "$root/usr/share/doc/sorvanta-server/school.json" \
  >/dev/null 2>"$scratch/import.log" && fail "an empty media folder was accepted"
grep -q 'is not in the media folder' "$scratch/import.log" || { cat "$scratch/import.log"; exit 1; }
echo ok
