#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and serves it on 127.0.0.1; prints the address.
#   bash scripts/web.sh [PORT]      (default 8431)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
exec node web/serve.mjs "${1:-8431}"
