#!/usr/bin/env bash
# Builds Loomgate and runs its main job on the bundled sample design.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${BUILD_DIR:-build}
"$build_dir/src/cli/loomgate-cli" --info samples/flower.csd
