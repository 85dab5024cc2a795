#!/bin/bash
# Cross-builds qtbase (Core, Gui, Widgets, Concurrent, Test, the windows and
# offscreen platform plugins) for x86_64-w64-mingw32 from Debian's own
# qt6-base source, with Debian's host Qt tools, and caches the result once
# per machine.
#
# usage: build-qt-windows.sh          prints the Qt prefix as its last line
# Environment: TALVEX_CACHE (default ~/.cache/talvex), TALVEX_QT_JOBS
# (default: all cores).
#
# The source comes through a private apt configuration (its own sources list,
# lists and cache under the work folder) whose deb-src entries mirror the
# machine's own deb entries, so the system's apt setup is never changed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
cache="${TALVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvex}"
jobs="${TALVEX_QT_JOBS:-$(nproc)}"

# The host tools fix the version: moc and rcc must match the libraries.
hostVersion="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)"
[[ -n "$hostVersion" ]] || { echo "error: qt6-base-dev-tools is not installed" >&2; exit 1; }
hostCmake="/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/cmake"

# Everything that changes the result is in the key.
features=(
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    # Code page 932 comes from Windows itself; no ICU for Windows here.
    -DFEATURE_icu=OFF
    # The +dfsg source carries no wintab.h.
    -DFEATURE_tabletevent=OFF
    # Without direct2d, directwrite3 breaks every program's link.
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    # The windows plugin of 6.4 does not build without OpenGL.
    -DFEATURE_vulkan=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF
    -DFEATURE_sql_sqlite=OFF -DFEATURE_system_sqlite=OFF
)
key="$(printf '%s\n' "$hostVersion" "${features[@]}" | cat - "$toolchain" | sha256sum | cut -c1-12)"
prefix="$cache/qt-windows-x86_64-${hostVersion//[^A-Za-z0-9.+-]/_}-$key"

if [[ -f "$prefix/.talvex-complete" ]]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/qt-windows.lock"
flock 9   # two builds at once wait for each other rather than race
if [[ -f "$prefix/.talvex-complete" ]]; then
    echo "$prefix"
    exit 0
fi

# Debian's source, through deb-src entries matching the machine's deb
# entries: one-line lists are rewritten, deb822 stanzas get Types: deb-src.
fetch_source() {
    rm -rf "$work"
    mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/parts" "$work/src"
    {
        for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [[ -f "$list" ]] || continue
            sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list"
        done
    } >"$work/apt/sources.list"
    for list in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$list" ]] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ && !/(^|\n)Enabled:[[:space:]]*no/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print }' "$list" \
            >"$work/apt/parts/$(basename "$list")"
    done
    apt=(
        -o Dir::Etc::SourceList="$work/apt/sources.list"
        -o Dir::Etc::SourceParts="$work/apt/parts"
        -o Dir::State="$work/apt"
        -o Dir::State::Lists="$work/apt/lists"
        -o Dir::Cache="$work/apt"
        -o Dir::Cache::Archives="$work/apt/archives"
        -o Debug::NoLocking=1
        -o APT::Sandbox::User="$(id -un)"
    )
    echo "Fetching Debian's qt6-base $hostVersion source..." >&2
    apt-get "${apt[@]}" update -qq >&2
    (cd "$work/src" || exit 1
        apt-get "${apt[@]}" source -qq "qt6-base=$hostVersion" >&2 \
            || apt-get "${apt[@]}" source -qq qt6-base >&2)
    touch "$work/src/.fetched"
}

start=$SECONDS
work="$cache/work-$key"
if [[ -f "$work/src/.fetched" ]]; then
    # An interrupted build resumes; what it compiled with other flags, ninja redoes.
    echo "Resuming the Qt build in $work" >&2
    rm -f "$work/build/CMakeCache.txt"
else
    fetch_source
fi
srcdir="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)"
[[ -n "$srcdir" ]] || { echo "error: no qt6-base source unpacked" >&2; exit 1; }

# The toolchain file is kept with the build, so the installed Qt keeps
# finding it when this tree moves.
rm -rf "$prefix"
mkdir -p "$prefix/share/talvex"
cp "$toolchain" "$prefix/share/talvex/mingw-w64-x86_64.cmake"

echo "Building Qt for Windows ($jobs jobs)..." >&2
cmake -S "$srcdir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/share/talvex/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$hostCmake" \
    "${features[@]}" >"$work/configure.log" 2>&1 \
    || { tail -60 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 \
    || { grep -m20 -A12 "^FAILED" "$work/build.log" >&2 || tail -60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 \
    || { tail -30 "$work/install.log" >&2; exit 1; }
times >"$work/times"
cp "$work/configure.log" "$prefix/share/talvex/configure.log"
touch "$prefix/.talvex-complete"
echo "Qt for Windows built in $((SECONDS - start)) s, CPU (user system) $(tail -1 "$work/times"): $prefix" >&2
rm -rf "$work"
echo "$prefix"
