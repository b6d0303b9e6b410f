#!/usr/bin/env bash
# The web tests of the normal suite (registered by tests/CMakeLists.txt):
#   run.sh build                              builds the module and the page (scripts/build-web.sh)
#   run.sh module LOOMGATE_CLI MAKE_WEB_CORPUS   the module against loomgate-cli (module_test.mjs)
#   run.sh browser LOOMGATE_CLI MAKE_WEB_CORPUS  the page in headless chromium (browser_test.mjs)
# Exits with 77 (ctest: skipped) and says why when emscripten, node or chromium is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() {
  echo "SKIPPED: $1"
  exit 77
}
command -v emcc >/dev/null || skip "emscripten (emcc) is not installed: bash scripts/install-deps.sh"
command -v node >/dev/null || skip "node is not installed: bash scripts/install-deps.sh"
[ -d "$root/web/node_modules" ] || command -v npm >/dev/null ||
  skip "npm is not installed (it installs the page's pinned packages): bash scripts/install-deps.sh"
module_dir=$root/${WEB_BUILD_DIR:-build-web}/src/web
what=$1
shift
case $what in
  build) LOOMGATE_VERBOSE=1 bash "$root/scripts/build-web.sh" ;;
  module) node "$root/tests/web/module_test.mjs" "$@" "$module_dir" ;;
  browser)
    command -v chromium >/dev/null || skip "chromium is not installed: bash scripts/install-deps.sh"
    node "$root/tests/web/browser_test.mjs" "$@" "$root/web/dist" ;;
  *) echo "usage: run.sh build|module|browser ..." >&2; exit 2 ;;
esac
