#!/bin/sh
# The installed manual pages: each renders with `man --warnings -l` without
# a warning; each says what its program's --help says (every option, and
# for tervane-cli every command in a subsection of COMMANDS with each of
# that command's options); each is of the program's version.
#
# manual_pages_test.sh PREFIX   (an installation: PREFIX/bin, PREFIX/share)
set -u
prefix=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" MANWIDTH=200 LC_ALL=C.UTF-8

# The long options a help text lists.
options() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }

version=$("$prefix/bin/tervane-cli" --version | sed -n '1s/.* //p')

# The commands as the program names them when refusing one it does not know
# ("...; the commands are search, pair, draw and gears").
commands=$("$prefix/bin/tervane-cli" no-such-command 2>&1 >/dev/null |
    sed -n 's/.*the commands are //p' | sed 's/, / /g; s/ and / /')
[ -n "$commands" ] || fail "tervane-cli named no commands when refusing one"

for program in tervane tervane-cli; do
    page=$prefix/share/man/man1/$program.1.gz
    if [ ! -f "$page" ]; then
        fail "no manual page $page"
        continue
    fi
    man --warnings -l "$page" >"$work/$program.txt" 2>"$work/$program.err"
    code=$?
    [ "$code" -eq 0 ] || fail "man -l $program.1.gz: status $code"
    [ ! -s "$work/$program.err" ] || fail "man warns on $program.1.gz: $(cat "$work/$program.err")"
    grep -q "^       $program - " "$work/$program.txt" || fail "$program.1: no NAME line for $program"
    grep -q "^$program $version " "$work/$program.txt" ||
        fail "$program.1 is not of version $version: $(tail -n 1 "$work/$program.txt")"
    "$prefix/bin/$program" --help | options >"$work/$program.options"
    [ -s "$work/$program.options" ] || fail "$program --help lists no option"
    while read -r option; do
        grep -Eq -- "^       (-[a-zA-Z],)?$option\\b" "$work/$program.txt" || fail "$program.1 does not describe $option"
    done <"$work/$program.options"
done

# tervane-cli.1: a subsection per command, holding that command's options.
page=$work/tervane-cli.txt
for command in $commands; do
    # The subsection: from its heading to the next heading of either level.
    awk -v heading="   $command" '
        $0 == heading { inside = 1; next }
        inside && /^[^ ]|^   [^ ]/ { exit }
        inside' "$page" >"$work/$command.part"
    if [ ! -s "$work/$command.part" ]; then
        fail "tervane-cli.1 has no subsection for the command $command"
        continue
    fi
    grep -q "tervane-cli $command \\[OPTIONS\\]" "$work/$command.part" ||
        fail "tervane-cli.1, $command: no synopsis"
    "$prefix/bin/tervane-cli" "$command" --help | options >"$work/$command.options"
    [ -s "$work/$command.options" ] || fail "tervane-cli $command --help lists no option"
    while read -r option; do
        grep -Eq -- "^       (-[a-zA-Z],)?$option\\b" "$work/$command.part" ||
            fail "tervane-cli.1, $command: $option is not described"
    done <"$work/$command.options"
done
[ "$status" -eq 0 ] && echo "both pages render cleanly; tervane-cli.1 covers: $commands"
exit "$status"
