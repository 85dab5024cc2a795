#!/bin/bash
# Builds and runs every test, installing first what the tests need besides
# (every package list): the Linux build's tests, then the Windows leg (the
# Windows program and its tests under wine; see tests/desktop/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
status=0
(cd "${BUILD:-build}" && ctest --output-on-failure --timeout 600) || status=1
# TALVEX_WINDOWS_LEG=0 leaves the Windows leg out.
if [[ "${TALVEX_WINDOWS_LEG:-1}" != 0 ]]; then
    bash tests/desktop/windows/run-windows-leg.sh || status=1
fi
exit "$status"
