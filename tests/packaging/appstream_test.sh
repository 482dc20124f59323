#!/bin/sh
# The installed AppStream metadata: appstreamcli validates it offline with
# no error, warning or info; it names, as its launchable, the desktop entry
# installed beside it, and repeats that entry's name, summary and
# categories; its release is the program's version.
#
# appstream_test.sh PREFIX   (an installation: PREFIX/bin, PREFIX/share)
set -u
prefix=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

set -- "$prefix"/share/metainfo/*.metainfo.xml
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAIL: not one metainfo file in $prefix/share/metainfo: $*"
    exit 1
fi
metainfo=$1

out=$(appstreamcli validate --no-net "$metainfo" 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "appstreamcli validate: status $code: $out"
# Anything but the pedantic notes is a finding.
findings=$(printf '%s\n' "$out" | grep -E '^[EWI]: ')
[ -z "$findings" ] || fail "appstreamcli validate: $findings"

# The file is named for its component id.
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$metainfo is not named for its id '$id'"

# The desktop entry it belongs with, installed beside it.
desktop_id=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
entry=$prefix/share/applications/$desktop_id
if [ -z "$desktop_id" ] || [ ! -f "$entry" ]; then
    fail "the launchable '$desktop_id' is no installed desktop entry"
    exit 1
fi
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
element() { sed -n "s:.*<$1>\(.*\)</$1>.*:\1:p" "$metainfo" | head -n 1; }
[ "$(element name)" = "$(key Name)" ] ||
    fail "the metadata's name '$(element name)' is not the entry's '$(key Name)'"
[ "$(element summary)" = "$(key Comment)" ] ||
    fail "the metadata's summary '$(element summary)' is not the entry's comment '$(key Comment)'"
categories=$(sed -n 's:.*<category>\(.*\)</category>.*:\1;:p' "$metainfo" | tr -d '\n')
[ "$categories" = "$(key Categories)" ] ||
    fail "the metadata's categories '$categories' are not the entry's '$(key Categories)'"

version=$("$prefix/bin/tervane-cli" --version | sed -n '1s/.* //p')
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "no release $version in the metadata"
[ "$status" -eq 0 ] && echo "$id validates and belongs with $desktop_id"
exit "$status"
