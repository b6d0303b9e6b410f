#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine (run as root).
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"
packages=(build-essential cmake clang clang-format clang-tidy libclang-rt-14-dev qt6-base-dev libgtest-dev
          libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils qt6-translations-l10n
          poppler-utils qpdf zlib1g-dev libpugixml-dev libx11-dev emscripten chromium nodejs)
# npm comes with some builds of nodejs; Debian's own nodejs needs the npm package beside it.
command -v npm >/dev/null || packages+=(npm)
install_missing "${packages[@]}"
