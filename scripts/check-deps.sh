#!/usr/bin/env bash
# Checks that a fresh machine gets every package the configure step used.
#
#   scripts/check-deps.sh BUILD_DIR [PACKAGE_LIST]
#
# Finds the CMake package configuration files (the *_DIR entries of BUILD_DIR/CMakeCache.txt) and
# the libraries our own find calls located, asks dpkg which package owns each, and fails, naming
# the package, when it is neither in the package list (default scripts/packages.txt) nor pulled in
# through Depends or Pre-Depends of a listed package. Recommends do not count: the installer uses
# --no-install-recommends, so a package only recommended is missing on a fresh machine.
set -euo pipefail

build="${1:?usage: check-deps.sh BUILD_DIR [PACKAGE_LIST]}"
list="${2:-$(dirname "$0")/packages.txt}"
cache="$build/CMakeCache.txt"
[ -f "$cache" ] || { echo "check-deps: $cache not found (configure first)" >&2; exit 1; }
[ -f "$list" ] || { echo "check-deps: $list not found" >&2; exit 1; }

# The files the configure step used: each package's configuration file, and the libraries found
# by our own find_package / pkg_check_modules calls.
files=()
while IFS= read -r line; do
    name="${line%%_DIR:PATH=*}"
    dir="${line#*_DIR:PATH=}"
    [ -d "$dir" ] || continue
    for f in "$dir/${name}Config.cmake" "$dir/$(echo "$name" | tr '[:upper:]' '[:lower:]')-config.cmake"; do
        if [ -f "$f" ]; then
            files+=("$f")
            break
        fi
    done
done < <(grep -E '^[A-Za-z0-9_]+_DIR:PATH=/' "$cache")
while IFS= read -r f; do
    [ -f "$f" ] && files+=("$f")
done < <(grep -E '^(EXPAT_LIBRARY|ZLIB_LIBRARY[A-Z_]*|pkgcfg_lib_[A-Za-z0-9_]+):FILEPATH=/' "$cache" | cut -d= -f2-)

if [ ${#files[@]} -eq 0 ]; then
    echo "check-deps: no package configuration files in $cache" >&2
    exit 1
fi

# Owner package of each file.
declare -A owner_of=()
for f in "${files[@]}"; do
    real="$(readlink -f "$f")"
    pkg=""
    for candidate in "$f" "$real"; do
        out="$(dpkg-query -S "$candidate" 2>/dev/null | grep -v '^diversion' | head -1 || true)"
        if [ -n "$out" ]; then
            pkg="${out%%: *}"
            pkg="${pkg%%,*}"
            pkg="${pkg%%:*}"
            break
        fi
    done
    if [ -z "$pkg" ]; then
        echo "check-deps: no Debian package owns $f" >&2
        exit 1
    fi
    owner_of["$pkg"]+=" $f"
done

# Every package the list brings through Depends and Pre-Depends, from the installed packages'
# metadata. Of alternatives ("a | b") the first installed one counts; a virtual package counts
# through the installed packages that provide it.
mapfile -t listed < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')
closure="$(
    dpkg-query -W -f='${Package}\t${db:Status-Abbrev}\t${Pre-Depends}, ${Depends}\t${Provides}\n' 2>/dev/null |
        awk -F'\t' -v roots="${listed[*]}" '
        function clean(x) { gsub(/\([^)]*\)/, "", x); gsub(/:[a-z0-9]+/, "", x); gsub(/[ \t]/, "", x); return x }
        {
            if ($2 !~ /^ii/) next
            installed[$1] = 1
            deps[$1] = $3
            n = split($4, prov, ",")
            for (i = 1; i <= n; i++) { p = clean(prov[i]); if (p != "") providers[p] = providers[p] " " $1 }
        }
        function resolve(name,    n, list, i) {
            if (name in installed) return name
            if (!(name in providers)) return ""
            n = split(providers[name], list, " ")
            return n > 0 ? list[1] : ""
        }
        END {
            n = split(roots, queue, " ")
            for (i = 1; i <= n; i++) { r = resolve(queue[i]); if (r != "") { seen[r] = 1; todo[++len] = r } seen[queue[i]] = 1 }
            for (k = 1; k <= len; k++) {
                m = split(deps[todo[k]], group, ",")
                for (j = 1; j <= m; j++) {
                    a = split(group[j], alt, "|")
                    for (x = 1; x <= a; x++) {
                        r = resolve(clean(alt[x]))
                        if (r != "") { if (!(r in seen)) { seen[r] = 1; todo[++len] = r } break }
                    }
                }
            }
            for (p in seen) print p
        }'
)"

missing=0
for pkg in $(printf '%s\n' "${!owner_of[@]}" | sort); do
    if ! grep -qxF "$pkg" <<<"$closure"; then
        echo "check-deps: $pkg is used by the configure step (${owner_of[$pkg]# }) but is neither in $list nor a Depends of a package in it" >&2
        missing=1
    fi
done
if [ $missing -ne 0 ]; then
    exit 1
fi
echo "check-deps: ${#owner_of[@]} packages behind ${#files[@]} configuration files and libraries, all installed by $list"
