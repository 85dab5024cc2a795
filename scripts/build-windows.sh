#!/bin/bash
# Builds Talvex for 64-bit Windows (10 and 11) with mingw-w64, against Qt for
# Windows cross-built from Debian's source (built once per machine, see
# build-qt-windows.sh), and packs the program folder into
# build-windows/talvex-<version>-windows-x86_64.zip, and makes the installer
# talvex-<version>-windows-x86_64-setup.exe beside it. Prints the installer's
# path, then the zip's as its last line.
#
# Environment: BUILD_WINDOWS (default build-windows), TALVEX_WINDOWS_TESTS=1
# to build the test suites for Windows as well, TALVEX_QT_JOBS for Qt's build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
qt="$(bash scripts/build-qt-windows.sh | tail -1)"
# Qt's own texts in Japanese: Debian's translation files, the same on every
# platform, go where the Windows Qt looks for its translations.
mkdir -p "$qt/translations"
qm=/usr/share/qt6/translations/qtbase_ja.qm
if [[ -f "$qm" ]]; then
    cp -u "$qm" "$qt/translations/"
fi
mkdir -p "${BUILD_WINDOWS:-build-windows}"
build="$(cd "${BUILD_WINDOWS:-build-windows}" && pwd)"
testing=(-DTALVEX_BUILD_TESTS=OFF)
if [[ "${TALVEX_WINDOWS_TESTS:-0}" == 1 ]]; then
    # ctest runs each test program under wine (tests/desktop/windows/wine-run.sh).
    # The test programs load Qt's and the compiler's DLLs from where they are.
    dlls="$qt/bin"
    for dll in libstdc++-6.dll libwinpthread-1.dll; do
        dlls+=":$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")"
    done
    testing=(-DTALVEX_BUILD_TESTS=ON
        "-DCMAKE_CROSSCOMPILING_EMULATOR=bash;$PWD/tests/desktop/windows/wine-run.sh;$build/wine;$dlls")
fi

# A build folder configured against another Qt for Windows (built with other
# flags) keeps that Qt's toolchain whatever is passed: it is configured anew.
toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
system=("$build"/CMakeFiles/*/CMakeSystem.cmake)
if [[ -f "${system[0]}" ]] && ! grep -qF "include(\"$toolchain\")" "${system[0]}"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/share/talvex/mingw-w64-x86_64.cmake" \
    -DTALVEX_BUILD_BENCH=OFF "${testing[@]}" >&2
cmake --build "$build" ${TALVEX_JOBS:+-j "$TALVEX_JOBS"} >&2
(cd "$build" && cpack -G ZIP >&2)
# shellcheck disable=SC2012  # the newest of the zips this script names itself
zip="$build/$(cd "$build" && ls -t talvex-*-windows-x86_64.zip | head -1)"
# The installer installs the same folder: its path, then the zip's, last.
bash scripts/build-installer.sh "$zip"
echo "$zip"
