#!/bin/bash
# Installs what is missing, configures once and builds, in $BUILD (build/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
build="${BUILD:-build}"
[[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
