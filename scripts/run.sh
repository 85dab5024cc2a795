#!/bin/bash
# Builds and starts the palette.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "${BUILD:-build}/src/app/talvex"
