#!/bin/bash
# Runs a command that starts the program against a copy of the program in a
# folder that holds data files of its own, as the build's program folder
# holds the user's after a run, and fails when the command changed, removed
# or added anything there: every program a test starts must keep to the
# private data folder it is given (--data-dir).
# Usage: program-folder-untouched.sh PROGRAM COMMAND [ARGS...]
# The command finds the copy in $TALVEX_BINARY.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program=$1
shift
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

cp "$program" "$folder/talvex"
# Details no test expects (a name other than the palette's own), and a log.
cp "$here/../details/fixtures/talvex.dat" "$folder/talvex.dat"
printf '%s\r\n' $'26/10/01\t26/10/31\t勝　\tセンチネル懸賞' | iconv -f UTF-8 -t CP932 > "$folder/talvex.db"
chmod 0600 "$folder/talvex.dat" "$folder/talvex.db"
snapshot() { (cd "$folder" && find . -print0 | LC_ALL=C sort -z | xargs -0 stat -c '%n %s %a %Y' && sha256sum talvex.dat talvex.db); }
before="$(snapshot)"

status=0
TALVEX_BINARY="$folder/talvex" "$@" || status=$?

after="$(snapshot 2>&1 || true)"
if [[ "$after" != "$before" ]]; then
    echo "FAIL: the program's folder changed while the command ran:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
fi
echo "the program's folder and its data files are as they were"
exit "$status"
