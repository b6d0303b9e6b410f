#!/usr/bin/env bash
# Builds Loomgate and runs every test, one line per step, then the tests' summary.
# LOOMGATE_WERROR=ON builds with warnings as errors (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
build_dir=${BUILD_DIR:-build}
steps_init "$build_dir"
step "Installing missing packages" bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
run_ctest "$build_dir" -j"$(nproc)"
