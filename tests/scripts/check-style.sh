#!/bin/bash
# The sources as the project's tools want them: every C and C++ file of src/,
# tests/ and bench/ already laid out as clang-format lays it out with the
# project's .clang-format, and every shell script of scripts/ and tests/
# (and .ci/run) passing shellcheck, following the files they source.
# Usage: check-style.sh SOURCE_DIR format|shell
set -euo pipefail
cd "$1"
case "$2" in
format)
    find src tests bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 \
        | xargs -0 clang-format --dry-run --Werror
    ;;
shell)
    { find scripts tests -type f -name '*.sh' -print0; printf '%s\0' .ci/run; } \
        | xargs -0 shellcheck --external-sources --source-path=SCRIPTDIR
    ;;
*)
    echo "usage: check-style.sh SOURCE_DIR format|shell" >&2
    exit 2
    ;;
esac
