#!/bin/bash
# Makes the Windows installer from the zip: the same folder, installed per
# user with NSIS (resources/windows/installer.nsi). Prints the installer's
# path.
#
# usage: build-installer.sh ZIP [VERSION [OUT_DIR]]
# VERSION defaults to the zip's own, OUT_DIR to the zip's folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
zip="$(realpath "$1")"
version="${2:-$(basename "$zip" | sed -n 's/^talvex-\(.*\)-windows-x86_64\.zip$/\1/p')}"
[[ -n "$version" ]] || { echo "error: no version in the zip's name $zip" >&2; exit 1; }
out="$(realpath "${3:-$(dirname "$zip")}")"
setup="$out/talvex-$version-windows-x86_64-setup.exe"
command -v makensis >/dev/null || { echo "error: makensis is not installed (Debian: nsis)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && unzip -q "$zip")
source=("$work"/talvex-*-windows-x86_64)
[[ -d "${source[0]}" ]] || { echo "error: the zip holds no talvex folder" >&2; exit 1; }

# What the uninstaller removes: each file the installer puts there, then each
# folder, the deepest first, where it is left empty.
# $INSTDIR is the installer's variable; the paths take Windows' separators.
instdir="\$INSTDIR"
{
    (cd "${source[0]}" && find . -type f | sort) | while read -r file; do
        printf 'Delete "%s/%s"\n' "$instdir" "${file#./}" | sed 's|/|\\|g'
    done
    (cd "${source[0]}" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
        printf 'RMDir "%s/%s"\n' "$instdir" "${folder#./}" | sed 's|/|\\|g'
    done
} >"$work/removals.nsh"

makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DSOURCE=${source[0]}" "-DICON=$here/../resources/icons/talvex.ico" \
    "-DFILES=$work/removals.nsh" "-DOUTFILE=$setup" \
    "$here/../resources/windows/installer.nsi" >&2
echo "$setup"
