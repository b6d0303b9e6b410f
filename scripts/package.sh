#!/usr/bin/env bash
# Builds the Debian package build/loomgate_<version>_amd64.deb with CPack (the programs alone,
# for /usr, in ${PACKAGE_BUILD_DIR:-build-package}) and checks it: its AppStream metadata
# (appstreamcli validate --no-net), its desktop entry (desktop-file-validate) and the whole
# package (lintian, which must find no errors; the warnings left are explained in the README).
# scripts/test-package.sh then installs it, runs it and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
source scripts/lib/packages.sh
build_dir=${PACKAGE_BUILD_DIR:-build-package}
steps_init "$build_dir"

install_packages() {
  bash scripts/install-deps.sh
  install_missing dpkg-dev file lintian appstream desktop-file-utils
}
step "Installing missing packages (packaging tools and checkers)" install_packages

# Debian's compiler and linker flags with every hardening feature (stack protector, fortified
# functions, read-only relocations bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
step "Configuring the package build in $build_dir" \
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DLOOMGATE_BUILD_TESTS=OFF -DLOOMGATE_BUILD_BENCH=OFF -DLOOMGATE_WERROR="${LOOMGATE_WERROR:-OFF}"
step "Building the programs (compiler output in $LOOMGATE_LOG)" \
  cmake --build "$build_dir" -j"$(nproc)"
step "Making the package with CPack" cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")
name="loomgate_${version}_$(dpkg --print-architecture).deb"
mkdir -p build
cp "$build_dir/$name" "build/$name"
echo "Package: build/$name"

contents=$build_dir/package-contents
rm -rf "$contents"
dpkg-deb -x "build/$name" "$contents"
metainfo=("$contents"/usr/share/metainfo/*.metainfo.xml)
step "Checking the AppStream metadata" appstreamcli validate --no-net --pedantic "${metainfo[@]}"
step "Checking the desktop entry" \
  desktop-file-validate "$contents/usr/share/applications/loomgate.desktop"
echo "lintian:"
# Run as root, lintian says so on stderr; nothing else goes there.
lintian --fail-on error --display-info --tag-display-limit 0 "build/$name" 2>/dev/null |
  sed 's/^/  /' || { echo "lintian found errors"; exit 1; }
echo "package checks passed"
