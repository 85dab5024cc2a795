#!/bin/bash
# Builds the Windows layer's test program with mingw-w64 (32-bit always, and
# 64-bit) and runs it under wine with no display: once with code page 932 as
# the ANSI code page, as on a Japanese system, and once with 1252.
#
# usage: run-wine-tests.sh SOURCE_DIR WORK_DIR VERSION_HEADER_DIR
#   VERSION_HEADER_DIR: where the build made talvexversion.h
# Exits 77 (a skip for ctest) only when the cross compiler or wine is missing.
set -euo pipefail

src="$(cd "$1" && pwd)"
mkdir -p "$2"
work="$(cd "$2" && pwd)"
version="$(cd "$3" && pwd)"
skipCode=77

skip() {
    echo "SKIP: $*"
    exit "$skipCode"
}

mapfile -t listed < <(grep -v -e '^#' -e '^$' "$src/tests/desktop/windows/layer-sources.txt")
sources=("${listed[@]/#/$src/}")
libraries=(-luser32 -lversion -lole32 -loleaut32 -luuid -limm32 -lgdi32)

# build TRIPLE BITS: the test program, with talvex.exe's version resource,
# and the window with a drawn field it drops onto.
build() {
    local triple=$1 bits=$2
    "$triple-windres" -I "$version" "$src/resources/windows/talvex.rc" -O coff -o "$work/talvex$bits.res.o"
    "$triple-g++" -std=c++20 -O1 -Wall -Wextra -static -I "$src/src" -I "$version" \
        "${sources[@]}" "$work/talvex$bits.res.o" -o "$work/windows_tests$bits.exe" "${libraries[@]}"
    "$triple-g++" -std=c++20 -O1 -Wall -Wextra -static -municode -I "$src/src" \
        "$src/tests/desktop/windows/fixtures/drawnfield.cpp" -o "$work/drawnfield$bits.exe" "${libraries[@]}"
}

command -v i686-w64-mingw32-g++ >/dev/null \
    || skip "i686-w64-mingw32-g++ not installed (Debian: g++-mingw-w64-i686); Windows layer not built or tested"
built=(32)
build i686-w64-mingw32 32 &
pid32=$!
if command -v x86_64-w64-mingw32-g++ >/dev/null; then
    build x86_64-w64-mingw32 64 &
    pid64=$!
    built+=(64)
    wait "$pid64"
fi
wait "$pid32"
echo "built: ${built[*]/%/-bit} test program"

source "$src/tests/desktop/windows/wineenv.sh"
wine_find
[[ -n "$wine32" || -n "$wine64" ]] || skip "wine not installed (Debian: wine, wine32:i386); built but not run"
unset DISPLAY WAYLAND_DISPLAY
# The prefix's own server outlives each run by a few seconds; end it with us.
trap '"$wineserver" -k 2>/dev/null || true' EXIT
wine_prefix "$work/wineprefix" null
wine_japanese "$work"

failed=0
run() { # LOADER EXE ACP ENV...
    local loader=$1 exe=$2 acp=$3
    shift 3
    echo "== $(basename "$exe") under $(basename "$loader"), ANSI code page $acp"
    # A hang must fail the run, not stall it; the program's own limits are far shorter.
    env -u LOCPATH "$@" timeout 120 "$loader" "$exe" --acp "$acp" || failed=1
}

ran=()
for bits in "${built[@]}"; do
    loader=$([[ $bits == 32 ]] && echo "$wine32" || echo "$wine64")
    if [[ -z "$loader" ]]; then
        echo "note: no ${bits}-bit wine; the ${bits}-bit build was compiled and linked only"
        continue
    fi
    exe="$work/windows_tests$bits.exe"
    run "$loader" "$exe" 932 "${japanese[@]}"
    run "$loader" "$exe" 1252 LANG=C.UTF-8 LC_ALL=C.UTF-8
    ran+=("$bits")
done
[[ ${#ran[@]} -gt 0 ]] || skip "no wine for the builds made; built but not run"
echo "ran: ${ran[*]/%/-bit} under wine"
exit "$failed"
