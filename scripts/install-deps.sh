#!/usr/bin/env bash
# Installs every Debian package Keelhaven needs to build, test and run.
# Works as root or through sudo; never prompts. Prints what is missing when it cannot install.
set -euo pipefail

list="$(dirname "$0")/packages.txt"
mapfile -t packages < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    run=(sudo -n)
else
    echo "install-deps: cannot install (not root and no password-less sudo). Missing packages:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
    "${run[@]}" apt-get update -q </dev/null || true
    if ! "${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
        echo "install-deps: apt-get could not install: ${missing[*]}" >&2
        exit 1
    fi
fi
