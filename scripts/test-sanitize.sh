#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# ${SANITIZE_BUILD_DIR:-build-asan} and runs it; any sanitizer report fails the test it occurs in.
# LOOMGATE_WERROR=ON builds with warnings as errors (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
build_dir=${SANITIZE_BUILD_DIR:-build-asan}
steps_init "$build_dir"
step "Installing missing packages" bash scripts/install-deps.sh
BUILD_DIR=$build_dir bash scripts/build.sh -DLOOMGATE_SANITIZE=ON -DLOOMGATE_BUILD_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The web tests check the WebAssembly module and the page, which the sanitizers do not
# instrument; the normal suite runs them.
run_ctest "$build_dir" -j"$(nproc)" -E '^web_'
