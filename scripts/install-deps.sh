#!/bin/bash
# Installs the Debian packages of the named lists in scripts/packages.d that
# are missing: with apt-get as root, through sudo otherwise.
# Usage: install-deps.sh [--print] [LIST...]
#   LIST: a list's name without .txt (run, desktop-tests, help, windows);
#         none: every list. A list's NAME.pre, if any, runs before apt-get.
#   --print: prints the missing packages of those lists and installs nothing.
# While another package manager holds the package lock (unattended upgrades,
# PackageKit on a fresh desktop), apt-get is tried again every
# TALVEX_APT_LOCK_POLL seconds (default 5) for up to TALVEX_APT_LOCK_WAIT
# seconds (default 1800), and the wait is told.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

print=false
if [[ "${1:-}" == --print ]]; then
    print=true
    shift
fi
lists=("$@")
if [[ ${#lists[@]} -eq 0 ]]; then
    for list in "$here"/packages.d/*.txt; do lists+=("$(basename "$list" .txt)"); done
fi

wanted=()
for name in "${lists[@]}"; do
    list="$here/packages.d/$name.txt"
    [[ -f "$list" ]] || { echo "error: no package list $list" >&2; exit 2; }
    while read -r pkg _; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        wanted+=("$pkg")
    done < "$list"
done

missing=()
for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == installed ]] || missing+=("$pkg")
done
if $print; then
    [[ ${#missing[@]} -eq 0 ]] || printf '%s\n' "${missing[@]}"
    exit 0
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages (${lists[*]}): ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    run=()
elif command -v sudo >/dev/null 2>&1; then
    run=(sudo)
else
    echo "error: these Debian packages are missing and neither root nor sudo is available to install them:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them (apt-get install ${missing[*]}) and run again." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
lock_wait="${TALVEX_APT_LOCK_WAIT:-1800}"
lock_poll="${TALVEX_APT_LOCK_POLL:-5}"

# apt-get with these arguments, again while another program holds the lock.
apt_get() {
    local errors status holder deadline=$((SECONDS + lock_wait)) told=false
    errors="$(mktemp)"
    while true; do
        "${run[@]}" apt-get "$@" 2>"$errors" && { rm -f "$errors"; return 0; }
        status=$?
        if grep -qE 'Could not get lock|Unable to acquire|Unable to lock' "$errors" && ((SECONDS < deadline)); then
            if ! $told; then
                holder="$(grep -oE 'held by process [0-9]+( \([^)]*\))?' "$errors" | head -1 || true)"
                echo "Another package manager is using apt (${holder:-the lock is held}), such as unattended" \
                     "upgrades or PackageKit; waiting up to ${lock_wait} s for it to finish..." >&2
                told=true
            fi
            sleep "$lock_poll"
            continue
        fi
        cat "$errors" >&2
        rm -f "$errors"
        return "$status"
    done
}

for name in "${lists[@]}"; do
    hook="$here/packages.d/$name.pre"
    [[ -e "$hook" ]] && "${run[@]}" bash "$hook"
done
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
