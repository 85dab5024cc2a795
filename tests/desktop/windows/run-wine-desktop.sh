#!/bin/bash
# The end-to-end test of the Windows program: the zip's talvex.exe under wine
# on a private X server, against other Win32 programs (built here) and wine's
# notepad and wordpad.
#
# usage: run-wine-desktop.sh ZIP WORK_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
zip="$(realpath "$1")"
mkdir -p "$2"
work="$(cd "$2" && pwd)"

source "$here/wineenv.sh"
# The test scripts import each other: no byte code left in the source tree.
export PYTHONDONTWRITEBYTECODE=1
wine_find
[[ -n "$wine64" ]] || { echo "wine64 is not installed (Debian: wine64)"; exit 1; }
bash "$here/build-fixtures.sh" "$work"
export TALVEX_LAYOUT="$work/layout.json"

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
    TALVEX_WINESERVER="$wineserver" TALVEX_WINE_LOCALE="$(printf '%s\n' "${japanese[@]}")" \
        /usr/bin/python3 "$here/test_wine_desktop.py" -v || status=1
    if [[ $dpi == 96 ]]; then
        # Drops into drawn fields, notepad and wordpad, and past a hung target.
        TALVEX_WINDOWS_ZIP="$zip" TALVEX_WINE="$wine64" TALVEX_DRAWNFIELD="$work/drawnfield.exe" \
        TALVEX_WINTOOL="$work/wintool.exe" TALVEX_WINE_LOCALE="$(printf '%s\n' "${japanese[@]}")" \
            /usr/bin/python3 "$here/test_wine_drop.py" -v || status=1
    fi
    "$wineserver" -k 2>/dev/null || true
    # The README's picture is taken at 100 %.
    unset TALVEX_WINDOWS_SCREENSHOT
done
exit "$status"
