#!/bin/bash
# Builds the Debian package from the built tree into a scratch folder and
# checks its control fields and contents.
# Usage: check-debpackage.sh BUILD_DIR
set -euo pipefail
build=$1
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail cpack; }
deb="$(ls "$out"/*.deb)"
[[ "$(basename "$deb")" == talvex_1.00_*.deb ]] || fail "package file $(basename "$deb")"
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == talvex ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == 1.00 ]] || fail "Version: $(field Version)"
# The libraries it runs on, as dpkg-shlibdeps found them.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6; do
    field Depends | grep -q "$lib" || fail "Depends lacks $lib: $(field Depends)"
done

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for path in ./usr/bin/talvex \
            ./usr/share/applications/com.example.Talvex.desktop \
            ./usr/share/metainfo/com.example.Talvex.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/talvex.png \
            ./usr/share/icons/hicolor/48x48/apps/talvex.png \
            ./usr/share/icons/hicolor/256x256/apps/talvex.png \
            ./usr/share/icons/hicolor/scalable/apps/talvex.svg \
            ./usr/share/talvex/installed-copy \
            ./usr/share/man/man1/talvex.1.gz \
            ./usr/share/man/ja/man1/talvex.1.gz \
            ./usr/share/doc/talvex/copyright; do
    grep -qx "$path" <<<"$contents" || fail "package lacks $path"
done
# Nothing from the build or the tests leaks into the package.
if grep -Ev '^\./(usr/(bin/(talvex)?|share/((applications|metainfo|icons|talvex|doc|man)(/.*)?)?)?)?$' <<<"$contents"; then
    fail "unexpected files in the package"
fi
dpkg-deb -x "$deb" "$out/root"
[[ -x "$out/root/usr/bin/talvex" ]] || fail "the program is not executable"

# The copyright file: machine-readable, each stanza whole, and naming every
# library package the program was found to run on.
copyright="$out/root/usr/share/doc/talvex/copyright"
[[ "$(head -1 "$copyright")" == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] \
    || fail "the copyright file is not in the machine-readable format"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file covers not every file"
awk -v RS= '/^Files:/ && !(/\nCopyright:/ && /\nLicense:/) { bad = 1 } END { exit bad }' "$copyright" \
    || fail "a Files stanza lacks its Copyright or License"
while read -r license; do
    grep -Pzq "\nLicense: \Q$license\E\n [^\n]" "$copyright" || fail "no text for the licence $license"
done < <(grep -oP '^License: \K\S+$' "$copyright" | sort -u)
while read -r lib; do
    grep -qw -- "$lib" "$copyright" || fail "the copyright file does not name $lib, which the program runs on"
done < <(field Depends | sed 's/[,|]/\n/g' | sed 's/(.*//; s/ //g' | grep .)
echo "package $(basename "$deb") checked"
