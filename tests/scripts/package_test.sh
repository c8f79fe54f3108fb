#!/usr/bin/env bash
# Builds the Debian package of a build, checks what it installs and declares, unpacks it into a
# folder standing for a system's root and runs the programs from there: the window until it is
# shown, and a fit computed by the headless companion.
set -euo pipefail
build="$1"
fixtures="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb="$(ls "$work"/keelhaven_*.deb)"
info="$(dpkg-deb --info "$deb")"
grep -q '^ Package: keelhaven$' <<<"$info"
grep -q '^ Depends: .*qt6-qpa-plugins' <<<"$info"
grep -q '^ Depends: .*libqt6widgets6' <<<"$info"
grep -q '^ Depends: .*libqt6charts6' <<<"$info"
grep -q '^ Recommends: .*python3-yaml' <<<"$info"
files="$(dpkg-deb --contents "$deb")"
for f in ./usr/bin/keelhaven ./usr/bin/keelhaven-cli ./usr/lib/keelhaven/keelhaven ./usr/lib/keelhaven/.installed \
    ./usr/lib/keelhaven/data/dogma.bin ./usr/lib/keelhaven/library/rifter_tackle.xml ./usr/lib/keelhaven/tools/make_dogma.py \
    ./usr/share/applications/keelhaven.desktop ./usr/share/icons/hicolor/scalable/apps/keelhaven.svg; do
    grep -q " $f\( \|$\)" <<<"$files" || { echo "package lacks $f" >&2; exit 1; }
done
root="$work/root"
dpkg-deb --extract "$deb" "$root"
home="$work/home"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
"$root/usr/bin/keelhaven-cli" fit "$fixtures/reference/rupture_ac.eft" --brief --all-skills 5 | grep -q '"ship": "Rupture"'
timeout 60 "$root/usr/bin/keelhaven" --quit-when-shown
test -z "$(find "$root/usr/lib/keelhaven" -name config.dat)"
echo "packaged program installed and started"
