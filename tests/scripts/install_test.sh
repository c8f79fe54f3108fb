#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed programs on the installed
# data, headless, the way a player's desktop entry would: the window until it is shown, and the
# headless companion's data summary.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
home="$(mktemp -d)"
trap 'rm -rf "$prefix" "$home"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/keelhaven"
test -x "$prefix/bin/keelhaven-cli"
test -f "$prefix/share/applications/keelhaven.desktop"
test -f "$prefix/share/icons/hicolor/scalable/apps/keelhaven.svg"
grep -q '^Exec=keelhaven$' "$prefix/share/applications/keelhaven.desktop"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
"$prefix/bin/keelhaven-cli" data | grep -q '"ships": [1-9]'
timeout 60 "$prefix/bin/keelhaven" --quit-when-shown
# It started on the installed data (its log names the load steps) and wrote into the user's folder
# alone, whoever runs it.
log="$(find "$home" -name keelhaven.log | head -1)"
grep -q "modules load in" "$log"
test -z "$(find "$prefix/lib/keelhaven" -name keelhaven.log -o -name config.dat)"
echo "installed program started"
