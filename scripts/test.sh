#!/bin/bash
# Builds and runs every test, installing first what the tests need besides
# (every package list).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd "${BUILD:-build}"
ctest --output-on-failure --timeout 600
