#!/bin/bash
# The Windows leg of the tests: builds Qt for Windows if this machine has not
# yet, builds talvex.exe, its zip, its installer and the test suites for
# Windows, checks the zip's licences, its readme and that its DLLs are
# stripped, runs the suites and the installer under wine (headless, ANSI code
# page 932), then the end-to-end test of the zip's talvex.exe under wine on a
# private X server. Prints how long the leg took.
#
# Environment: BUILD_WINDOWS (default build-windows), TALVEX_JOBS (parallel
# test programs, default 4).
set -uo pipefail
cd "$(dirname "$0")/../../.." || exit 1
start=$SECONDS
status=0
jobs="${TALVEX_JOBS:-4}"
build="${BUILD_WINDOWS:-build-windows}"

if zip="$(TALVEX_WINDOWS_TESTS=1 bash scripts/build-windows.sh | tail -1)" && [[ -f "$zip" ]]; then
    built=$SECONDS
    echo "Windows build: $((built - start)) s, $zip"
    /usr/bin/python3 tests/desktop/windows/check_licences.py "$zip" "$(bash scripts/build-qt-windows.sh | tail -1)" || status=1
    /usr/bin/python3 tests/desktop/windows/check_readme.py "$zip" || status=1
    /usr/bin/python3 tests/desktop/windows/check_stripped.py "$zip" || status=1
    # The installer's test has a wine prefix of its own: it runs beside the suites.
    bash tests/desktop/windows/test_installer.sh "$zip" "${zip%.zip}-setup.exe" "$build/installer-test" \
        >"$build/installer-test.log" 2>&1 &
    installer=$!
    (cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 600) || status=1
    wait "$installer" || status=1
    cat "$build/installer-test.log"
    suites=$SECONDS
    echo "Windows test suites and the installer under wine: $((suites - built)) s"
    bash tests/desktop/windows/run-wine-desktop.sh "$zip" "$build/wine-desktop" || status=1
    echo "Windows end-to-end test under wine: $((SECONDS - suites)) s"
else
    echo "error: the Windows build failed"
    status=1
fi
echo "Windows leg: $((SECONDS - start)) s, $([[ $status == 0 ]] && echo passed || echo FAILED)"
exit "$status"
