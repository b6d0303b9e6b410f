#!/usr/bin/env bash
# Prints the folder of pugixml's source for a cross build that has no pugixml package (the
# WebAssembly module, the Windows build): Debian's source package, of the version of the
# installed libpugixml-dev when there is one, from the mirror and suite of the system's own
# Debian entry. Fetched once into BUILD_DIR/pugixml-source (with an apt state of its own in
# BUILD_DIR/pugixml-apt; the system's apt configuration is not touched) and reused after.
# Usage: bash scripts/lib/pugixml-source.sh BUILD_DIR   (what apt prints goes to stderr)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
mkdir -p "$1"
build_path=$(cd "$1" && pwd)
source_dir=$build_path/pugixml-source
if [ -f "$source_dir/src/pugixml.cpp" ]; then
  echo "$source_dir"
  exit 0
fi
command -v dpkg-source >/dev/null || { echo "dpkg-source is missing: bash scripts/install-deps.sh" >&2; exit 1; }

sources=/etc/apt/sources.list.d/debian.sources
field() { awk -v key="$1:" '$1 == key { print $2; exit }' "$sources"; }
uri=$(field URIs)
suite=$(field Suites)
keyring=$(field Signed-By)
[ -n "$uri" ] && [ -n "$suite" ] || { echo "no Debian entry in $sources" >&2; exit 1; }

apt_dir=$build_path/pugixml-apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/parts" "$apt_dir/download"
echo "deb-src${keyring:+ [signed-by=$keyring]} $uri $suite main" >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Cache::archives=$apt_dir/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -q update >&2
version=$(dpkg-query -W -f='${source:Version}' libpugixml-dev 2>/dev/null || true)
(cd "$apt_dir/download" &&
  apt-get "${apt_options[@]}" -q source --download-only "pugixml${version:+=$version}" >&2)
rm -rf "$source_dir.new"
dpkg-source -x "$apt_dir"/download/pugixml_*.dsc "$source_dir.new" >&2
mv "$source_dir.new" "$source_dir"
rm -rf "$apt_dir"
echo "$source_dir"
