#!/bin/bash
# The end-to-end test of the Windows program: the zip's talvex.exe under wine
# on a private X server, against another Win32 program's EDIT (built here).
#
# usage: run-wine-desktop.sh ZIP WORK_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
zip="$(realpath "$1")"
mkdir -p "$2"
work="$(cd "$2" && pwd)"

source "$here/wineenv.sh"
wine_find
[[ -n "$wine64" ]] || { echo "wine64 is not installed (Debian: wine64)"; exit 1; }
x86_64-w64-mingw32-g++-posix -municode -O1 -Wall -Wextra -static \
    "$here/fixtures/editwindow.cpp" -o "$work/editwindow.exe" -luser32

unset DISPLAY WAYLAND_DISPLAY
wine_japanese "$work"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
status=0
# At 100 % and at 150 % display scaling, where the system's pixels and Qt's differ.
for dpi in 96 144; do
    echo "== at $dpi dpi"
    # The prefix's server and its desktop process outlive the programs; they
    # go with the test's X server.
    wine_prefix "$work/prefix-$dpi" x11 "$dpi"
    TALVEX_WINE_DPI="$dpi" TALVEX_WINDOWS_ZIP="$zip" TALVEX_EDITWINDOW="$work/editwindow.exe" TALVEX_WINE="$wine64" \
    TALVEX_WINE_LOCALE="$(printf '%s\n' "${japanese[@]}")" \
        /usr/bin/python3 "$here/test_wine_desktop.py" -v || status=1
    "$wineserver" -k 2>/dev/null || true
    # The README's picture is taken at 100 %.
    unset TALVEX_WINDOWS_SCREENSHOT
done
exit "$status"
