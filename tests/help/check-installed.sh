#!/bin/bash
# Installs the built program into a scratch DESTDIR and checks what a desktop
# sees of it: the program, a valid desktop entry with a Japanese name, valid
# AppStream metadata with the version information, and the icons.
# Usage: check-installed.sh BUILD_DIR
set -euo pipefail
build=$1
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"
desktop="$root/share/applications/com.example.Talvex.desktop"
metainfo="$root/share/metainfo/com.example.Talvex.metainfo.xml"

[[ -x "$root/bin/talvex" ]] || fail "no program at bin/talvex"
[[ -f "$desktop" ]] || fail "no desktop entry"
[[ -f "$metainfo" ]] || fail "no metainfo"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# The tree as a whole: the metainfo's launchable names the installed entry.
appstreamcli validate-tree --no-net "$dest" || fail "appstreamcli validate-tree"

key() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(key 'Name\[ja\]')" == "タルベックス" ]] || fail "Name[ja] is '$(key 'Name\[ja\]')'"
[[ -x "$root/bin/$(key Exec)" ]] || fail "Exec=$(key Exec) is not the installed program"
icon="$(key Icon)"
for size in 32 48 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [[ -f "$png" ]] || fail "no ${size}x${size} icon"
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file -b "$png")"
done
[[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "no scalable icon"

# The version information: 1.00, product Talvex, internal name talvex.
grep -q '<release version="1.00"' "$metainfo" || fail "release version"
for pair in ProductName:Talvex ProductVersion:1.00 FileVersion:1.00 InternalName:talvex; do
    grep -q "<value key=\"${pair%%:*}\">${pair#*:}</value>" "$metainfo" || fail "version information $pair"
done
echo "installed tree checked: $(cd "$dest" && find . -type f | wc -l) files"
