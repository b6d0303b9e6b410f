#!/usr/bin/env bash
# The web module and page measured against the native program (bench/web_bench.mjs says what).
# Builds loomgate-cli and make_web_corpus into ${BUILD_DIR:-build} and the page
# (scripts/build-web.sh) first.   bash bench/web_bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
LOOMGATE_TARGETS="loomgate-cli make_web_corpus" bash scripts/build.sh
bash scripts/build-web.sh
node bench/web_bench.mjs "$build_dir/src/cli/loomgate-cli" "$build_dir/tools/make_web_corpus" \
  "${WEB_BUILD_DIR:-build-web}/src/web" web/dist "${1:-3}"
