#!/bin/bash
# Installs the Debian packages of the named lists in scripts/packages.d that
# are missing: with apt-get as root, through sudo otherwise.
# Usage: install-deps.sh [--print] [LIST...]
#   LIST: a list's name without .txt (run, desktop-tests, help, windows);
#         none: every list. A list's NAME.pre, if any, runs before apt-get.
#   --print: prints the missing packages of those lists and installs nothing.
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
for name in "${lists[@]}"; do
    hook="$here/packages.d/$name.pre"
    [[ -e "$hook" ]] && "${run[@]}" bash "$hook"
done
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
