#!/bin/bash
# install-deps.sh while another package manager holds apt's lock: a stand-in
# apt-get answers as apt-get does while unattended-upgrades holds the lock,
# for its first calls, then installs. The script must wait for it and say
# so, and give up with apt-get's own error when the lock stays held.
# Usage: check-aptlock.sh SOURCE_DIR
set -euo pipefail
source="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/bin"
stub() {
    printf '#!/bin/bash\n%s\n' "$2" > "$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stub dpkg-query 'exit 1'  # nothing is installed
stub sudo 'exec "$@"'
stub id 'echo 0'
# Held for the calls whose numbers $work/held lists; each call is recorded.
stub apt-get "n=\$(( \$(wc -l < '$work/calls' 2>/dev/null || echo 0) + 1 ))
echo \"\$*\" >> '$work/calls'
if grep -qx \"\$n\" '$work/held'; then
    echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)' >&2
    echo 'E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?' >&2
    exit 100
fi"

# run HELD WAIT: HELD, the calls held ("1 2 3"); WAIT, how long the script may wait.
run() {
    rm -f "$work/calls"
    tr ' ' '\n' <<<"$1" > "$work/held"
    PATH="$work/bin:$PATH" TALVEX_APT_LOCK_POLL=0 TALVEX_APT_LOCK_WAIT="$2" \
        bash "$source/scripts/install-deps.sh" run >"$work/out" 2>"$work/err"
}

# Held for the first three calls: update waits, then install runs once.
run "1 2 3" 600 || fail "install-deps.sh failed while waiting: $(cat "$work/err")"
[[ $(grep -c '^update' "$work/calls") -eq 4 ]] || fail "apt-get update was not tried again: $(cat "$work/calls")"
[[ $(grep -c '^install' "$work/calls") -eq 1 ]] || fail "apt-get install ran $(grep -c '^install' "$work/calls") times"
grep -q 'waiting' "$work/err" || fail "the wait is not told: $(cat "$work/err")"
grep -q 'held by process 4242 (unattended-upgr)' "$work/err" || fail "the lock's holder is not named"
[[ $(grep -c 'waiting' "$work/err") -eq 1 ]] || fail "the wait is told more than once"
! grep -q 'Could not get lock' "$work/err" || fail "apt-get's lock errors are shown although the wait ended well"

# Taken again between update and install: the install waits as well.
run "2 3" 600 || fail "install-deps.sh failed while waiting for the install"
[[ "$(cut -d' ' -f1 "$work/calls" | tr '\n' ' ')" == "update install install install " ]] \
    || fail "the install was not tried again: $(cat "$work/calls")"

# Held for longer than the script waits: apt-get's own error, and a failure.
if run "$(seq -s ' ' 1 50)" 0; then fail "install-deps.sh succeeded though the lock stayed held"; fi
grep -q 'Could not get lock' "$work/err" || fail "apt-get's error is not shown when giving up"
[[ $(wc -l < "$work/calls") -eq 1 ]] || fail "tried again after the wait ran out"

# Any other failure is not waited on.
stub apt-get "echo \"\$*\" >> '$work/calls'; echo 'E: Unable to locate package nosuch' >&2; exit 100"
if run "" 600; then fail "install-deps.sh succeeded though apt-get failed"; fi
[[ $(wc -l < "$work/calls") -eq 1 ]] || fail "an error other than the lock was tried again"
! grep -q 'waiting' "$work/err" || fail "told of a wait that was none"
echo "ok"
