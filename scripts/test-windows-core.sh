#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit Windows with Debian's MinGW-w64 toolchain and
# runs the tests under Wine (into ${WINDOWS_BUILD_DIR:-build-windows}). GoogleTest is built for
# the same toolchain from Debian's googletest source package; pugixml (the core's XML parser) is
# compiled with the core from Debian's pugixml source package, fetched by apt-get into the build
# folder with a source list of its own (the system's apt configuration is left as it is). Installs what is missing first
# (as root). Further arguments go to the test program (for instance --gtest_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
source scripts/lib/packages.sh
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
steps_init "$build_dir"
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

install_packages() {
  install_missing cmake g++-mingw-w64-x86-64-posix googletest wine wine64
}
step "Installing missing packages (MinGW-w64, GoogleTest source, Wine)" install_packages

build_path=$(cd "$build_dir" && pwd)
gtest_prefix=$build_path/googletest
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  step "Building GoogleTest for Windows" bash -c "
    cmake -S /usr/src/googletest -B '$build_dir/googletest-build' -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE='$toolchain' -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
      -DCMAKE_INSTALL_PREFIX='$gtest_prefix' &&
    cmake --build '$build_dir/googletest-build' -j$(nproc) &&
    cmake --install '$build_dir/googletest-build'"
fi

# The core's XML parser, pugixml, from Debian's source package (Debian has no MinGW pugixml).
pugixml_source=$(bash scripts/lib/pugixml-source.sh "$build_dir" 2>>"$LOOMGATE_LOG") ||
  { echo "Fetching pugixml's source failed (see $LOOMGATE_LOG)" >&2; exit 1; }
step "Configuring the Windows build in $build_dir" \
  cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DLOOMGATE_PUGIXML_SOURCE="$pugixml_source" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DLOOMGATE_WITH_QT=OFF \
  -DLOOMGATE_BUILD_BENCH=OFF -DLOOMGATE_WERROR="${LOOMGATE_WERROR:-OFF}" \
  -DGTest_DIR="$gtest_prefix/lib/cmake/GTest"
step "Building the core and its tests (compiler output in $LOOMGATE_LOG)" \
  cmake --build "$build_dir" -j"$(nproc)" --target core_tests

# A Wine prefix of our own in the build folder, without the Mono and Gecko installers and with
# Wine's own messages off.
export WINEPREFIX=$build_path/wine-prefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
[ -d "$WINEPREFIX" ] || step "Preparing the Wine prefix" "$wine" wineboot --init
echo "Running the core tests under Wine ..."
start=$SECONDS
rc=0
"$wine" "$build_dir/tests/core_tests.exe" --gtest_brief=1 "$@" || rc=$?
"$(dirname "$wine")/wineserver" -w 2>/dev/null || wineserver -w 2>/dev/null || true
echo "core tests under Wine: exit $rc ($((SECONDS - start)) s)"
exit $rc
