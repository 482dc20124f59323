#!/bin/sh
# The Debian package of this build, made with cpack into a folder of its
# own: lintian reports no error and no warning but those named in the list
# of warnings left; the binaries in it are stripped (no debug sections);
# it holds the manual pages, the completion, the metadata, the copyright
# file and the Debian changelog where Debian wants them; its version is
# the programs' own, its Maintainer a mail address, its Depends names the
# libraries tervane-cli opens at run time.
#
# package_test.sh BUILD_DIR WARNINGS_LEFT
set -u
build=$1
allowed=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    echo "FAIL: cpack: $(cat "$work/cpack.log")"
    exit 1
fi
set -- "$work"/out/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAIL: cpack made no one package: $*"
    exit 1
fi
deb=$1

# lintian: the default checks, each tag once.
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
code=$?
# Status 2 and above: lintian itself failed.
[ "$code" -le 1 ] || fail "lintian ended with status $code: $(cat "$work/lintian")"
errors=$(grep '^E: ' "$work/lintian")
[ -z "$errors" ] || fail "lintian errors:
$errors"
sed -n 's/^\([a-z0-9+.-]*\):.*/\1/p' "$allowed" | sort -u >"$work/allowed"
sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' "$work/lintian" | sort -u >"$work/warnings"
unnamed=$(comm -23 "$work/warnings" "$work/allowed")
[ -z "$unnamed" ] || fail "lintian warnings not named in $allowed: $unnamed
$(cat "$work/lintian")"

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/tervane usr/bin/tervane-cli; do
    if [ ! -f "$work/root/$file" ]; then
        fail "no $file in the package"
    elif readelf -S -W "$work/root/$file" | grep -Eq '\.(debug_|symtab)'; then
        fail "$file is not stripped: $(readelf -S -W "$work/root/$file" | grep -Eo '\.(debug_[a-z]*|symtab)' | tr '\n' ' ')"
    fi
done
for file in usr/share/man/man1/tervane.1.gz usr/share/man/man1/tervane-cli.1.gz \
    usr/share/bash-completion/completions/tervane-cli usr/share/applications/tervane.desktop \
    usr/share/doc/tervane/copyright usr/share/doc/tervane/changelog.Debian.gz; do
    [ -s "$work/root/$file" ] || fail "no $file in the package"
done
set -- "$work"/root/usr/share/metainfo/*.metainfo.xml
[ -s "$1" ] || fail "no AppStream metadata in the package"

field() { dpkg-deb -f "$deb" "$1"; }
version=$("$work/root/usr/bin/tervane-cli" --version | sed -n '1s/.* //p')
case $(field Version) in
"$version" | "$version"-*) ;;
*) fail "the package's version $(field Version) is not the programs' $version" ;;
esac
zcat "$work/root/usr/share/doc/tervane/changelog.Debian.gz" | head -n 1 | grep -qF "($(field Version))" ||
    fail "the changelog's first entry is not of version $(field Version)"
printf '%s\n' "$(field Maintainer)" | grep -Eq '^[^<>]+ <[^@<>]+@[^@<>]+\.[a-z]+>$' ||
    fail "the Maintainer is no name and mail address: $(field Maintainer)"
for library in "libcairo2 (>= 1.16)" libpng16-16; do
    field Depends | grep -qF "$library" || fail "Depends does not name $library: $(field Depends)"
done
[ "$status" -eq 0 ] && echo "$(basename "$deb"): lintian $(grep -c '^W: ' "$work/lintian") warning(s), all named; stripped; complete"
exit "$status"
