#!/bin/bash
# Runs one cross-built test program under wine, headless, with ANSI code page
# 932: ctest's emulator for the Windows build.
#
# usage: wine-run.sh WORK_DIR DLL_FOLDERS PROGRAM.exe [ARGS...]
# DLL_FOLDERS: the folders of the DLLs the program loads (Qt, the compiler's
# runtime), separated by colons.
#
# Wine passes no QT_* variable on to the program, so they live in the
# prefix's HKCU\Environment: QT_QPA_PLATFORM=offscreen and the font folder
# always, and any other QT_* value for the one run that asks for it (such runs
# take the prefix for themselves).
# QtTest writes nothing through wine's pipe: its report goes to a file,
# printed afterwards.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$1"
work="$(cd "$1" && pwd)"
dlls=$2
exe=$3
shift 3

source "$here/wineenv.sh"
wine_find
[[ -n "$wine64" ]] || { echo "wine64 is not installed (Debian: wine64)"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY
export WINEPATH="Z:${dlls//:/;Z:}"
wine_prefix "$work/prefix" null
wine_japanese "$work"

# Qt's offscreen platform on Windows reads fonts from one folder only: the
# Japanese fonts the forms are drawn with, and DejaVu for the rest.
(
    flock 8
    [[ -f "$work/prefix/.talvex-fonts" ]] && exit 0
    mkdir -p "$work/fonts"
    for font in /usr/share/fonts/opentype/ipafont-*/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf; do
        [[ -f "$font" ]] && ln -sf "$font" "$work/fonts/"
    done
    "$wine64" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "Z:$work/fonts" /f >/dev/null
    "$wine64" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null
    touch "$work/prefix/.talvex-fonts"
) 8>"$work/fonts.lock"

args=("$@")
registry=()
while IFS='=' read -r name value; do
    [[ -n "$name" ]] || continue
    [[ "$name=$value" == QT_QPA_PLATFORM=offscreen ]] || registry+=("$name=$value")
done < <(env | grep '^QT_' || true)

report=""
if grep -q 'Qt6Test\.dll' "$exe"; then
    report="$(mktemp "$work/report-XXXXXX.txt")"
    args+=(-o "$report,txt")
fi

setEnvironment() { # add|delete
    local entry
    for entry in "${registry[@]}"; do
        if [[ $1 == add ]]; then
            "$wine64" reg add 'HKCU\Environment' /v "${entry%%=*}" /d "${entry#*=}" /f >/dev/null
        elif [[ ${entry%%=*} == QT_QPA_PLATFORM ]]; then
            "$wine64" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null
        else
            "$wine64" reg delete 'HKCU\Environment' /v "${entry%%=*}" /f >/dev/null 2>&1 || true
        fi
    done
}

exec 9>"$work/environment.lock"
if [[ ${#registry[@]} -gt 0 ]]; then
    flock -x 9
    setEnvironment add
else
    flock -s 9
fi
status=0
env -u LOCPATH "${japanese[@]}" timeout 300 "$wine64" "$exe" "${args[@]}" || status=$?
[[ ${#registry[@]} -gt 0 ]] && setEnvironment delete
if [[ -n "$report" ]]; then
    cat "$report" 2>/dev/null || echo "no report written"
    rm -f "$report"
fi
exit "$status"
