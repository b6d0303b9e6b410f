#!/usr/bin/env bash
# Builds Loomgate and runs its main job on the bundled sample design.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
build_dir=${BUILD_DIR:-build}
steps_init "$build_dir"
step "Installing missing packages" bash scripts/install-deps.sh
LOOMGATE_TARGETS=loomgate-cli bash scripts/build.sh
out_dir=$(mktemp -d "${TMPDIR:-/tmp}/loomgate-sample.XXXXXX")
echo "Converting samples/flower.csd to PES:"
"$build_dir/src/cli/loomgate-cli" --info samples/flower.csd
"$build_dir/src/cli/loomgate-cli" samples/flower.csd --format pes --output-dir "$out_dir"
echo "Files written to $out_dir:"
ls -l "$out_dir"
