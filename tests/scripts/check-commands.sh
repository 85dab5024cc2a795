#!/bin/bash
# The README's two commands on a machine that has none of the packages:
# run.sh installs what building and running need and nothing only the tests
# need; test.sh installs the tests' packages too. apt-get, dpkg, dpkg-query,
# sudo, cmake and ctest are stand-ins on PATH that record what they are
# asked, and the program is a stand-in in a scratch build folder.
# Usage: check-commands.sh SOURCE_DIR
set -euo pipefail
source="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/bin" "$work/build/src/app"
stub() {
    printf '#!/bin/bash\n%s\n' "$2" > "$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stub dpkg-query 'exit 1'  # nothing is installed
stub apt-get "echo \"\$*\" >> '$work/apt'"
stub dpkg "echo \"\$*\" >> '$work/dpkg'"
stub sudo 'exec "$@"'
stub cmake "echo \"\$*\" >> '$work/cmake'"
stub ctest "echo \"\$*\" >> '$work/ctest'"
printf '#!/bin/bash\necho "$*" >> %q\n' "$work/started" > "$work/build/src/app/talvex"
chmod +x "$work/build/src/app/talvex"

# Runs one command; its apt-get install line's packages, one a line.
installed_by() {
    rm -f "$work/apt" "$work/dpkg"
    # The Windows leg builds for real, which stand-ins cannot; its packages are still installed.
    PATH="$work/bin:$PATH" BUILD="$work/build" TALVEX_WINDOWS_LEG=0 bash "$source/scripts/$1" "${@:2}" >/dev/null \
        || fail "$1 failed"
    grep '^install ' "$work/apt" | tr ' ' '\n' | grep -v '^-' | grep -v '^install$' | sort -u
}

# What running needs, and what only the tests need (the packages the
# first run used to bring in: wine and its 32-bit half, two mingw
# toolchains, Chromium, ImageMagick, the virtual X server).
run_needs=(g++ cmake ninja-build qt6-base-dev fonts-ipafont-gothic libxcb1-dev libxcb-xtest0-dev)
tests_need=(wine wine64 wine32:i386 g++-mingw-w64-i686 g++-mingw-w64-x86-64 chromium imagemagick xvfb openbox)

run="$(installed_by run.sh --version)"
for pkg in "${run_needs[@]}"; do
    grep -qxF "$pkg" <<<"$run" || fail "run.sh does not install $pkg"
done
for pkg in "${tests_need[@]}"; do
    ! grep -qxF "$pkg" <<<"$run" || fail "run.sh installs $pkg, which only the tests need"
done
! grep -q 'add-architecture' "$work/dpkg" 2>/dev/null || fail "run.sh adds a foreign architecture"
[[ "$(cat "$work/started")" == "--version" ]] || fail "run.sh did not start the program with its arguments"

test="$(installed_by test.sh)"
for pkg in "${run_needs[@]}" "${tests_need[@]}"; do
    grep -qxF "$pkg" <<<"$test" || fail "test.sh does not install $pkg"
done
grep -qx -- '--add-architecture i386' "$work/dpkg" || fail "test.sh does not add i386 for wine32"
[[ -s "$work/ctest" ]] || fail "test.sh did not run ctest"
echo "run.sh installs $(wc -l <<<"$run") packages, test.sh $(wc -l <<<"$test")"
