#!/bin/bash
# Builds the Win32 fixture programs (fixtures/) for 64-bit wine into a folder:
# editwindow.exe, drawnfield.exe and wintool.exe; and, with this machine's
# compiler and Qt, the design's tables the scripts read (layout.json).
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
# shellcheck disable=SC2046  # pkg-config's flags are words
g++ -std=c++20 -fPIC $(pkg-config --cflags Qt6Core Qt6Gui) -I "$here/../../../src" \
    "$here/../linux/fixtures/layouttables.cpp" -o "$1/layouttables" $(pkg-config --libs Qt6Core Qt6Gui) &
pids+=($!)
for pid in "${pids[@]}"; do
    wait "$pid"
done
"$1/layouttables" > "$1/layout.json"
