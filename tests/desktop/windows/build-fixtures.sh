#!/bin/bash
# Builds the Win32 fixture programs (fixtures/) for 64-bit wine into a folder:
# editwindow.exe, drawnfield.exe and wintool.exe.
#
# usage: build-fixtures.sh OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$1"
pids=()
for fixture in editwindow drawnfield wintool; do
    x86_64-w64-mingw32-g++-posix -std=c++20 -municode -O1 -Wall -Wextra -static -I "$here/../../../src" \
        "$here/fixtures/$fixture.cpp" -o "$1/$fixture.exe" -luser32 -lgdi32 -limm32 -lole32 -loleaut32 -luuid &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done
