#!/usr/bin/env bash
# Builds Loomgate and starts the window. Without a display it says how to see the window and
# draws every page (the gallery) into PNG pictures in a fresh folder instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/steps.sh
build_dir=${BUILD_DIR:-build}
steps_init "$build_dir"
step "Installing missing packages" bash scripts/install-deps.sh
LOOMGATE_TARGETS="loomgate loomgate_gallery" bash scripts/build.sh
program="$build_dir/src/app/loomgate"
platform=${QT_QPA_PLATFORM:-}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] ||
   { [ -n "$platform" ] && [ "$platform" != offscreen ] && [ "$platform" != minimal ]; }; then
  echo "Starting $program"
  exec "$program"
fi
echo "No display here (DISPLAY and WAYLAND_DISPLAY are not set), so the window is not started."
echo "To see it, run it under a virtual X server and take a screenshot, for instance:"
echo "  xvfb-run -a -s '-screen 0 1400x800x24' $program"
gallery_dir=$(mktemp -d "${TMPDIR:-/tmp}/loomgate-gallery.XXXXXX")
step "Drawing every page of the window into $gallery_dir" \
  env QT_QPA_PLATFORM=offscreen "$build_dir/tests/loomgate_gallery" "$gallery_dir"
echo "Pictures of the window (style_language_size_page.png): $gallery_dir"
