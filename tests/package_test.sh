#!/usr/bin/env bash
# make package builds a Debian package that holds exactly the installed
# files under /usr and the Debian ones (copyright, changelog, lintian's
# overrides), with its name, version (the one of the build), dependencies
# and description filled in; lintian finds no error and no warning in it;
# it installs with dpkg (into a scratch root: the pages gzipped and naming
# /usr, the completion in place) and dpkg -r leaves nothing.  Building it
# leaves the build's install listing, which make uninstall goes by, as it
# was.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR VERSION WITH_MND(0|1)
set -euo pipefail
source_dir=$1 build_dir=$2 version=$3 with_mnd=$4
. "$source_dir/tests/required_tools.sh"
have_tool dpkg-deb dpkg || missing_tool "dpkg not installed (not a Debian-like system)"
have_tool readelf ldd || missing_tool "readelf or ldd not installed"
have_tool lintian || missing_tool "lintian not installed"

fail() { echo "FAILED: $*"; exit 1; }
manifest=$build_dir/install_manifest.txt
before=$(cat "$manifest" 2>/dev/null || echo "(none)")
# Whatever happens, the listing is left as it was found, and the package
# unpacked and the scratch root of dpkg -i are removed.
saved=$(mktemp)
unpacked=$(mktemp -d)
root=$(mktemp -d)
[ -e "$manifest" ] && cp -p "$manifest" "$saved"
restore() {
  if [ -s "$saved" ] || [ "$before" != "(none)" ]; then cp -p "$saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$saved" "$unpacked" "$root"
}
trap restore EXIT

log=$(make -s --no-print-directory -C "$source_dir" BUILD="$build_dir" package 2>&1) || { echo "$log"; fail "make package"; }
arch=$(dpkg --print-architecture)
deb=$build_dir/planszownik_${version}_$arch.deb
[ -f "$deb" ] || fail "no $deb after make package:"$'\n'"$log"

after=$(cat "$manifest" 2>/dev/null || echo "(none)")
[ "$before" = "$after" ] || fail "make package changed install_manifest.txt:"$'\n'"$after"

# The files, under /usr.
expected=(
  usr/bin/planszownik
  usr/share/doc/planszownik/README.md
  usr/share/doc/planszownik/changelog.gz
  usr/share/doc/planszownik/copyright
  usr/share/lintian/overrides/planszownik
  usr/share/man/man1/planszownik.1.gz
  usr/share/planszownik/PROBKI/wzor2.bmp
  usr/share/planszownik/planszow.dat
  usr/share/planszownik/wzor2.mnd
)
[ "$with_mnd" = 1 ] && expected+=(usr/bin/mnd usr/share/man/man1/mnd.1.gz usr/share/bash-completion/completions/mnd
                                  usr/share/zsh/vendor-completions/_mnd)
want=$(printf '%s\n' "${expected[@]}" | sort)
listing=$(dpkg-deb -c "$deb")
got=$(grep -v '^d' <<<"$listing" | awk '{print $6}' | sed 's|^\./||' | sort)
[ "$got" = "$want" ] || fail "the package holds other files:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"
grep -q '^-rwxr-xr-x root/root .* \./usr/bin/planszownik$' <<<"$listing" ||
  fail "usr/bin/planszownik is not an executable owned by root"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = planszownik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
# The package names alone, without their version bounds.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
# Every shared library a packaged program needs comes from a package that
# Depends names (a program linked statically needs none).
owner() {   # owner LIBRARY-PATH: the Debian package that ships it
  local path
  for path in "$1" "/usr$1" "${1#/usr}"; do
    dpkg -S "$path" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return 0
  done
  return 1
}
programs=(usr/bin/planszownik)
[ "$with_mnd" = 1 ] && programs+=(usr/bin/mnd)
dpkg-deb -x "$deb" "$unpacked"
for program in "${programs[@]}"; do
  for library in $(readelf -d "$unpacked/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$unpacked/$program" | awk -v l="$library" '$1 == l {print $3}')
    package=$(owner "$path") || fail "$program needs $library ($path), which no package ships"
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package, whose $library $program needs: $depends"
  done
done
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "no long description: $description"
grep -q Meandrion <<<"$description" || fail "the description does not say what it is for: $description"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Section)" = editors ] || fail "Section: $(field Section)"

# The changelog's latest entry is this version.
changelog_version=$(sed -n '1s/^planszownik (\([^)]*\)).*/\1/p' "$source_dir/packaging/changelog")
[ "$changelog_version" = "$version" ] || fail "packaging/changelog's latest entry is $changelog_version, not $version"

# lintian: no error and no warning (an override stands with its reason).
said=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian:"$'\n'"$said"

# dpkg -i into a scratch root, then dpkg -r: nothing is left but dpkg's own
# records.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root() { dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless "$@"; }
log=$(in_root -i "$deb" 2>&1) || fail "dpkg -i:"$'\n'"$log"
for page in planszownik $([ "$with_mnd" = 1 ] && echo mnd); do
  text=$(zcat "$root/usr/share/man/man1/$page.1.gz") || fail "$page.1.gz is no gzip file"
  grep -q /usr/local <<<"$text" && fail "the installed $page.1 names /usr/local"
done
zcat "$root/usr/share/man/man1/planszownik.1.gz" | grep -q '^cp /usr/share/planszownik/planszow.dat' ||
  fail "planszownik.1's example does not name /usr/share/planszownik"
if [ "$with_mnd" = 1 ]; then
  [ -f "$root/usr/share/bash-completion/completions/mnd" ] || fail "no bash completion installed"
fi
log=$(in_root -r planszownik 2>&1) || fail "dpkg -r:"$'\n'"$log"
left=$(cd "$root" && find . -mindepth 1 ! -path './var/lib/dpkg*' ! -path './var/lib' ! -path './var' -printf '%P\n')
[ -z "$left" ] || fail "dpkg -r left behind:"$'\n'"$left"
echo "$(basename "$deb"): $(wc -l <<<"$got") files, Depends: $depends"
