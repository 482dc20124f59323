#!/bin/sh
# tervane --version and tervane-cli --version: status 0, the same record,
# whose first line ends with the version and whose version strings say
# the same version (the FileVersion "1, 0, 0, 1" of "1.0.0.1").
#
# version_test.sh BINDIR
set -u
bin=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime"

for program in tervane tervane-cli; do
    "$bin/$program" --version >"$runtime/$program.out" 2>"$runtime/$program.err"
    code=$?
    [ "$code" -eq 0 ] || fail "$program --version: status $code: $(cat "$runtime/$program.err")"
    [ -s "$runtime/$program.out" ] || fail "$program --version printed nothing"
done
cmp -s "$runtime/tervane.out" "$runtime/tervane-cli.out" ||
    fail "the two records differ: $(diff "$runtime/tervane.out" "$runtime/tervane-cli.out")"

version=$(sed -n '1s/^.* \([0-9][0-9.]*\)$/\1/p' "$runtime/tervane-cli.out")
[ -n "$version" ] || fail "no version at the end of the first line: $(head -n 1 "$runtime/tervane-cli.out")"
comma=$(printf '%s' "$version" | sed 's/\./, /g')
for name in FileVersion ProductVersion; do
    grep -qx "$name: $comma" "$runtime/tervane-cli.out" ||
        fail "no '$name: $comma' line in the record"
done
[ "$status" -eq 0 ] && echo "both programs print version $version"
exit "$status"
