#!/usr/bin/env bash
# Installs the package that scripts/package.sh made (build/loomgate_<version>_*.deb) into this
# machine with apt-get, checks the installed programs (loomgate-cli --version, the sample design
# converted, the window started offscreen until it has drawn its first page), and removes it
# again, checking that nothing of it is left. Refuses to run where loomgate is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
debs=(build/loomgate_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "test-package: expected one build/loomgate_*.deb (run scripts/package.sh)"; exit 1; }
deb=${debs[0]}
if dpkg-query -W -f='${Status}' loomgate 2>/dev/null | grep -q "install ok installed"; then
  echo "test-package: loomgate is installed already; not touching it"
  exit 1
fi
version=$(dpkg-deb -f "$deb" Version)
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d "${TMPDIR:-/tmp}/loomgate-package.XXXXXX")
cleanup() {
  dpkg-query -W -f='${Status}' loomgate 2>/dev/null | grep -q "install ok installed" &&
    apt-get remove -y -qq loomgate >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

echo "installing $deb"
apt-get install -y -qq --no-install-recommends "./$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; exit 1; }
files=$(dpkg -L loomgate)

echo "checking the installed programs"
[ "$(command -v loomgate-cli)" = /usr/bin/loomgate-cli ]
[ "$(loomgate-cli --version)" = "loomgate-cli $version" ] ||
  { echo "loomgate-cli --version says: $(loomgate-cli --version)"; exit 1; }
cp samples/flower.csd "$work/"
export LOOMGATE_SETTINGS_DIR=$work/settings
(cd "$work" && loomgate-cli --format pes flower.csd)
# With the default settings the sample is two hoop pieces.
for f in flower_0.pes flower_0_pes.txt flower_0_Preview.png flower_1.pes flower_1_pes.txt \
         flower_1_Preview.png; do
  [ -s "$work/$f" ] || { echo "missing after the conversion: $f"; exit 1; }
done
# The window from the installed package: without its languages (/usr/share/loomgate) or a Qt
# platform plugin it ends at once; here it must still be running after 5 s (the update check
# and the device link pointed at loopback).
status=0
QT_QPA_PLATFORM=offscreen LOOMGATE_UPDATE_URL=http://127.0.0.1:9/ LOOMGATE_LINK_DISCOVERY=127.0.0.1:9 \
  timeout 5 /usr/bin/loomgate "$work/flower.csd" >"$work/window.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "the window ended early (exit $status):"; cat "$work/window.log"; exit 1; }
man -w loomgate-cli >/dev/null && man -w loomgate >/dev/null

echo "removing the package"
apt-get remove -y -qq loomgate >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
left=()
while IFS= read -r f; do
  [ -f "$f" ] && left+=("$f")
done <<<"$files"
[ ${#left[@]} -eq 0 ] || { echo "left after removal: ${left[*]}"; exit 1; }
! command -v loomgate-cli >/dev/null || { echo "loomgate-cli still found"; exit 1; }
echo "package installed, ran and was removed cleanly (version $version)"
