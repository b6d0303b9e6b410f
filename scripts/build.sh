#!/usr/bin/env bash
# Configures and builds into ${BUILD_DIR:-build}, one line per step (the output of cmake and the
# compiler goes to the build folder's setup.log, shown when a step fails). Builds everything, or
# only the targets named in LOOMGATE_TARGETS (separated by spaces).
# LOOMGATE_WERROR=ON turns warnings into errors (CI); further arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
build_dir=${BUILD_DIR:-build}
steps_init "$build_dir"
step "Configuring the build in $build_dir" \
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DLOOMGATE_WERROR="${LOOMGATE_WERROR:-OFF}" "$@"
targets=()
[ -z "${LOOMGATE_TARGETS:-}" ] || read -r -a targets <<<"--target $LOOMGATE_TARGETS"
step "Building (compiler output in $LOOMGATE_LOG)" cmake --build "$build_dir" -j"$(nproc)" \
  "${targets[@]}"
