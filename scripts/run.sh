#!/bin/bash
# Builds and starts the palette, installing only what that needs (the run
# list). Arguments go to the program (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "${BUILD:-build}/src/app/talvex" "$@"
