#!/bin/bash
# Installs the built program into a scratch DESTDIR and checks what a desktop
# sees of it: the program, a valid desktop entry with a Japanese name, valid
# AppStream metadata with the version information, and the icons; then where
# the data files of an installed copy and of a program folder of its own go.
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

# The screenshots are the README's pictures of the source tree, at their size.
shots="$(grep -oE '<image type="source" width="[0-9]+" height="[0-9]+">[^<]*' "$metainfo")"
[[ $(wc -l <<<"$shots") -ge 4 ]] || fail "fewer than four screenshots: $shots"
while read -r shot; do
    picture="$(dirname "$0")/../../docs/${shot##*/}"
    size="$(sed -E 's/.*width="([0-9]+)" height="([0-9]+)".*/\1 x \2/' <<<"$shot")"
    file -b "$picture" | grep -q "PNG image data, $size," || fail "screenshot ${shot##*/}: $(file -b "$picture"), not $size"
done <<<"$shots"
grep -q '<caption xml:lang="ja">' "$metainfo" || fail "no Japanese screenshot captions"

# The version information: 1.00, product Talvex, internal name talvex.
grep -q '<release version="1.00"' "$metainfo" || fail "release version"
for pair in ProductName:Talvex ProductVersion:1.00 FileVersion:1.00 InternalName:talvex; do
    grep -q "<value key=\"${pair%%:*}\">${pair#*:}</value>" "$metainfo" || fail "version information $pair"
done
[[ -f "$root/share/talvex/installed-copy" ]] || fail "no installed-copy marker"
# The manual page in English and Japanese: each renders without a warning,
# names the options and the version the program itself gives.
version="$("$root/bin/talvex" --version)"
[[ "$version" == "Talvex "* ]] || fail "talvex --version says '$version'"
for page in man/man1/talvex.1.gz:NAME man/ja/man1/talvex.1.gz:名前; do
    file="$root/share/${page%%:*}"
    [[ -f "$file" ]] || fail "no manual page ${page%%:*}"
    rendered="$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$dest/man-warnings")" || fail "man ${page%%:*}"
    [[ ! -s "$dest/man-warnings" ]] || fail "${page%%:*}: $(cat "$dest/man-warnings")"
    grep -q "^${page#*:}" <<<"$rendered" || fail "${page%%:*} has no ${page#*:} section"
    grep -qF "$version" <<<"$rendered" || fail "${page%%:*} does not give the version $version"
    ! grep -q "@" <<<"$rendered" || fail "${page%%:*} keeps a placeholder"
    for option in --data-dir --help --version; do
        grep -q -- "$option" <<<"$rendered" || fail "${page%%:*} does not name $option"
    done
done
# Both pages carry the version's date, the day the metadata's release gives.
released="$(sed -nE 's/.*<release version="[^"]*" date="([^"]*)".*/\1/p' "$metainfo")"
[[ "$(date -u -d "$released" +%F 2>/dev/null)" == "$released" ]] || fail "release date '$released'"
for page in man/man1/talvex.1.gz man/ja/man1/talvex.1.gz; do
    dated="$(gzip -dc "$root/share/$page" | sed -nE '1s/^\.TH [^ ]+ [^ ]+ "([^"]*)".*/\1/p')"
    [[ "$dated" == "$released" ]] || fail "$page is dated '$dated', the release '$released'"
done
echo "installed tree checked: $(cd "$dest" && find . -type f | wc -l) files"

# Where the data files go: an installed copy keeps them in the per-user data
# folder, a program folder of its own (here a copy of the built program in a
# scratch folder, as an unzipped one) keeps them beside the program. Each run
# starts the program on a private X server with a window manager, in a
# private home, and ends it through its menu (ファイル, 終了), which saves.
prefix="$dest/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
own="$dest/own"
mkdir -p "$own"
cp "$build/src/app/talvex" "$own/talvex"

source "$(dirname "$0")/../../scripts/privatedesktop.sh"
trap 'stop_private_desktop "$dest"' EXIT
start_private_desktop "$dest"

# Runs PROGRAM in the fresh home HOME until it is ended through its menu.
run_and_quit() {
    local program=$1 home=$2 pid id
    mkdir -p "$home"
    HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_RUNTIME_DIR="$home" LANG=C.UTF-8 "$program" >"$home/talvex.log" 2>&1 &
    pid=$!
    desktop_started $pid
    id="$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Talvex$' | head -n1)" \
        || fail "$program: no palette appeared ($(cat "$home/talvex.log"))"
    # On a loaded machine a key can go to a window not yet active: the menu
    # is asked again, up to three times.
    for _ in 1 2 3; do
        palette_menu "$id" f q
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null || break
    done
    ! kill -0 "$pid" 2>/dev/null || fail "$program did not end through its menu"
}

run_and_quit "$prefix/bin/talvex" "$dest/home-installed"
per_user="$dest/home-installed/.local/share/talvex/talvex"
[[ -f "$per_user/talvex.dat" ]] || fail "the installed copy saved no talvex.dat in the per-user folder"
[[ ! -e "$prefix/bin/talvex.dat" ]] || fail "the installed copy saved talvex.dat beside itself"

run_and_quit "$own/talvex" "$dest/home-own"
[[ -f "$own/talvex.dat" ]] || fail "a program folder of its own holds no talvex.dat"
[[ ! -e "$dest/home-own/.local/share/talvex" ]] || fail "a program folder of its own used the per-user folder"
echo "data files: the installed copy's per user, the program folder's of its own beside it"
