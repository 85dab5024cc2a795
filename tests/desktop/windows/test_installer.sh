#!/bin/bash
# The Windows installer under wine, silently as an administrator would run it
# (in a wine prefix of its own, so its user profile is the test's): an older
# version installed, the installed program started (it keeps its data in the
# per-user folder), the user's data added, the newer version installed over
# it, then the uninstaller: the program's files, its Start menu entry and its
# keys gone, the data kept byte for byte. The update and the uninstaller each
# meet the installed palette running, and ask it to end first. On the way,
# the installed program's --help started with no console (a message box) and
# --version into a pipe.
#
# usage: test_installer.sh ZIP SETUP WORK_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
zip="$(realpath "$1")"
setup="$(realpath "$2")"
mkdir -p "$3"
work="$(cd "$3" && pwd)"

source "$here/wineenv.sh"
wine_find
[[ -n "$wine64" ]] || { echo "wine64 is not installed (Debian: wine64)"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY
status=0
fail() { echo "FAIL: $*"; status=1; }

old="$(bash "$here/../../../scripts/build-installer.sh" "$zip" 0.99 "$work")"
x86_64-w64-mingw32-g++-posix -municode -O1 -Wall -Wextra -static \
    "$here/fixtures/startdetached.cpp" -o "$work/startdetached.exe"
rm -rf "$work/prefix"
wine_prefix "$work/prefix" null
trap '"$wineserver" -k 2>/dev/null || true' EXIT
user="$work/prefix/drive_c/users/$(whoami)"
program="$user/AppData/Local/Programs/Talvex"
data="$user/AppData/Roaming/talvex/talvex"
menu="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Talvex.lnk"
uninstallKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvex'
runKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
value() { "$wine64" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }
# A silent install or uninstall is done when every process of the prefix is.
settle() { timeout 120 "$wineserver" -w || fail "wine's processes did not end"; }
# The installed palette, running once its hand-over window is up: its address
# is the second line of the data folder's lock file.
startPalette() {
    rm -f "$data/.talvex.lock"
    "$wine64" "$program/talvex.exe" &
    palette=$!
    for _ in $(seq 300); do
        [[ -n "$(sed -n 2p "$data/.talvex.lock" 2>/dev/null)" ]] && return 0
        kill -0 "$palette" 2>/dev/null || break
        sleep 0.1
    done
    fail "the installed palette did not start"
}
# The palette asked to end by the installer ended as its 終了 does: by itself,
# with exit code 0, not killed.
paletteEnded() {
    local code=0
    if kill -0 "$palette" 2>/dev/null; then
        fail "$1 left the palette running"
        "$wineserver" -k 2>/dev/null || true
    fi
    wait "$palette" || code=$?
    [[ $code == 0 ]] || fail "the palette ended with exit code $code before $1"
}

echo "== the older version, silently"
"$wine64" "$old" /S || fail "the older installer failed"
settle
[[ -f "$program/talvex.exe" ]] || fail "no talvex.exe in $program"
[[ "$(value "$uninstallKey" DisplayVersion)" == 0.99 ]] || fail "listed as $(value "$uninstallKey" DisplayVersion), not 0.99"
[[ -z "$(value "$runKey" Talvex)" ]] || fail "a silent install starts at sign-in unasked"

echo "== the installed program keeps its data per user"
"$wine64" "$program/talvex.exe" &
started=$!
for _ in $(seq 300); do
    [[ -e "$data/.talvex.lock" ]] && break
    kill -0 "$started" 2>/dev/null || break
    sleep 0.1
done
[[ -e "$data/.talvex.lock" ]] || fail "the installed program took no data folder in $data"
[[ ! -e "$program/.talvex.lock" ]] || fail "the installed program keeps its data in its own folder"
"$wineserver" -k 2>/dev/null || true
wait "$started" 2>/dev/null || true

echo "== --help and --version, from Explorer and into a pipe"
# Started as Explorer starts a program, with no console: a message box.
code=0
"$wine64" "$work/startdetached.exe" "$work/help.txt" "$program/talvex.exe" --help || code=$?
[[ $code == 0 ]] || fail "--help with no console: exit code $code"
grep -q '使い方: talvex' "$work/help.txt" || fail "--help's message box says: $(cat "$work/help.txt")"
# Sent into a pipe: the text itself, in the ANSI code page (932).
version="$("$wine64" "$program/talvex.exe" --version | tr -d '\r')"
[[ "$version" == "Talvex $(basename "$setup" | sed 's/^talvex-\(.*\)-windows-x86_64-setup\.exe$/\1/')" ]] \
    || fail "--version into a pipe: $version"
settle
# The user's details and log, as the program writes them (code page 932, CR LF).
cp "$here/../../details/fixtures/talvex.dat" "$data/talvex.dat"
printf '97/01/01\t--/--/--\t\x81\x7c\x81\x7c\t\x8c\x9c\x8f\xdc\r\n' >"$data/talvex.db"
sha256sum "$data/talvex.dat" "$data/talvex.db" >"$work/data.sha256"

echo "== the newer version over it, starting at sign-in, while the installed palette runs"
startPalette
"$wine64" "$setup" /S /StartAtSignIn || fail "the installer failed"
settle
paletteEnded "the update"
[[ "$(value "$uninstallKey" DisplayVersion)" == "$(basename "$setup" | sed 's/^talvex-\(.*\)-windows-x86_64-setup\.exe$/\1/')" ]] \
    || fail "listed as $(value "$uninstallKey" DisplayVersion) after the update"
(cd "$work" && sha256sum --quiet -c data.sha256) || fail "the update changed the user's data"
[[ -f "$program/はじめにお読みください.txt" ]] || fail "the readme is not installed"
[[ -f "$program/licenses/NOTICE.txt" ]] || fail "the licences are not installed"
[[ -f "$program/installed-copy" ]] || fail "the installed copy has no marker"
[[ -f "$menu" ]] || fail "no Start menu entry"
[[ "$(value "$runKey" Talvex)" == *'\Programs\Talvex\talvex.exe"' ]] || fail "no start at sign-in: $(value "$runKey" Talvex)"
[[ "$(value "$uninstallKey" UninstallString)" == *'\uninstall.exe"' ]] || fail "no uninstaller listed"

echo "== the uninstaller, silently, while the installed palette runs"
startPalette
"$wine64" "$program/uninstall.exe" /S || fail "the uninstaller failed"
settle
paletteEnded "the uninstaller"
if [[ -e "$program" ]]; then
    fail "program files left: $(cd "$program" && find . -type f | head -5 | tr '\n' ' ')"
fi
[[ ! -e "$menu" ]] || fail "the Start menu entry is left"
[[ -z "$(value "$uninstallKey" DisplayName)" ]] || fail "still listed under Apps"
[[ -z "$(value "$runKey" Talvex)" ]] || fail "still starts at sign-in"
(cd "$work" && sha256sum --quiet -c data.sha256) || fail "the uninstaller touched the user's data"

[[ $status == 0 ]] && echo "installer checked: install, update and uninstall keep the data"
exit "$status"
