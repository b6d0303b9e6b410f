#!/usr/bin/env bash
# Builds the core as a WebAssembly module with Debian's emscripten into ${WEB_BUILD_DIR:-build-web}
# (loomgate.js and loomgate.wasm), then the page into web/dist: the folder any static host can
# serve and the single file web/dist/loomgate.html (see docs/web.md). Needs emcc, node and the
# page's two npm packages (installed from web/package-lock.json, nothing else is fetched).
# LOOMGATE_WERROR=ON turns warnings into errors (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
# Debian's emscripten runs its JavaScript optimizer with node, which finds acorn here.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
build_dir=${WEB_BUILD_DIR:-build-web}
steps_init "$build_dir"
command -v emcmake >/dev/null || { echo "emscripten is missing: bash scripts/install-deps.sh" >&2; exit 1; }
# The core's XML parser, pugixml, from Debian's source package (emscripten has no pugixml).
pugixml_source=$(bash scripts/lib/pugixml-source.sh "$build_dir" 2>>"$LOOMGATE_LOG") ||
  { echo "Fetching pugixml's source failed (see $LOOMGATE_LOG)" >&2; exit 1; }
step "Configuring the WebAssembly build in $build_dir" \
  emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DLOOMGATE_WITH_QT=OFF \
  -DLOOMGATE_PUGIXML_SOURCE="$pugixml_source" \
  -DLOOMGATE_BUILD_TESTS=OFF -DLOOMGATE_BUILD_BENCH=OFF \
  -DLOOMGATE_WERROR="${LOOMGATE_WERROR:-OFF}"
step "Building the WebAssembly module (compiler output in $LOOMGATE_LOG)" \
  cmake --build "$build_dir" -j"$(nproc)" --target loomgate_web
if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules ]; then
  step "Installing the page's pinned npm packages" npm --prefix web ci --no-audit --no-fund
fi
step "Building the page in web/dist" node web/build.mjs "$build_dir"
