#!/bin/bash
# The Windows drop benchmark (windows.py) under wine: builds the Win32
# programs it drops onto, makes a wine prefix of its own, and runs it against
# the newest zip of the Windows build (bash scripts/build-windows.sh first).
#
# usage: bash bench/drop/windows.sh [build-windows-dir] [drops]
set -euo pipefail
source="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$source/build-windows}" && pwd)"
zip="$(find "$build" -maxdepth 1 -name 'talvex-*-windows-x86_64.zip' | sort | tail -1)"
[[ -f "$zip" ]] || { echo "no zip in $build: run bash scripts/build-windows.sh first"; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/talvex-bench-wine-XXXXXX")"

source "$source/tests/desktop/windows/wineenv.sh"
export PYTHONDONTWRITEBYTECODE=1
wine_find
[[ -n "$wine64" ]] || { echo "wine64 is not installed (Debian: wine64)"; exit 1; }
bash "$source/tests/desktop/windows/build-fixtures.sh" "$work"
unset DISPLAY WAYLAND_DISPLAY
wine_japanese "$work"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine_prefix "$work/prefix" x11 96
TALVEX_WINDOWS_ZIP="$zip" TALVEX_WINE="$wine64" TALVEX_DRAWNFIELD="$work/drawnfield.exe" \
TALVEX_EDITWINDOW="$work/editwindow.exe" TALVEX_WINTOOL="$work/wintool.exe" \
TALVEX_WINE_LOCALE="$(printf '%s\n' "${japanese[@]}")" \
    /usr/bin/python3 "$source/bench/drop/windows.py" "${2:-20}"
