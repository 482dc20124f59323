#!/bin/bash
# The installed completion of tervane-cli, loaded by bash-completion as at
# a user's first Tab (from the installation's share/bash-completion, found
# through XDG_DATA_DIRS), offers:
#   - for `tervane-cli <Tab>` exactly the commands the program names;
#   - for `tervane-cli COMMAND --<Tab>` every option of that command's help;
#   - for an option with a fixed list of values exactly the values the
#     program's own check of that option names when it refuses one;
#   - for a file option the files there are.
#
# bash_completion_test.sh PREFIX   (an installation: PREFIX/bin, PREFIX/share)
set -u
prefix=$1
program=$prefix/bin/tervane-cli
status=0
fail() { echo "FAIL: $*"; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion"; exit 1; }
# Only the installation's: not a user's own completions folder.
export XDG_DATA_DIRS=$prefix/share BASH_COMPLETION_USER_DIR=$work/user
__load_completion tervane-cli || { echo "FAIL: bash-completion finds no completion for tervane-cli"; exit 1; }
spec=$(complete -p tervane-cli) || { echo "FAIL: the completion sets none for tervane-cli"; exit 1; }
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$spec")

# The words offered for the command line given (the last word the one
# being completed), sorted, one a line.
offered() {
    COMP_WORDS=(tervane-cli "$@")
    COMP_CWORD=$#
    COMP_LINE="tervane-cli $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" tervane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
# A list as the program writes it ("a, b or c", "a, b and c", "one of a,
# b, or 0 to 6"), sorted, one a line; the numbers' part left out.
words() {
    sed 's/^one of //; s/,\{0,1\} or [0-9].*$//; s/, or /\n/g; s/ or /\n/g; s/ and /\n/g; s/, /\n/g' <<<"$1" | sort
}

# The commands, as the program names them when refusing one it does not know.
commands=$("$program" no-such-command 2>&1 >/dev/null | sed -n 's/.*the commands are //p')
[ -n "$commands" ] || fail "the program named no commands"
[ "$(offered '')" = "$(words "$commands")" ] ||
    fail "tervane-cli <Tab> offers '$(offered '' | tr '\n' ' ')', the commands are $commands"
[ "$(offered s)" = search ] || fail "tervane-cli s<Tab> offers '$(offered s)'"

for command in $(words "$commands"); do
    "$program" "$command" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u >"$work/options"
    offered "$command" -- >"$work/offered"
    missing=$(comm -23 "$work/options" "$work/offered")
    [ -z "$missing" ] || fail "tervane-cli $command --<Tab> leaves out: $missing"
done

# Each option with a fixed list: the arguments that bring the program to
# check it, then the option.
cases=(
    "search --config"
    "search --format"
    "search --rank"
    "search --check-mesh --module 1 --layout"
    "search --check-mesh --module 1 --form"
    "pair --teeth 20 30 --module 1 --format"
    "draw --teeth 20 30 --module 1 --output $work/t.svg --layout"
    "draw --teeth 20 30 --module 1 --output $work/t.svg --form"
    "gears --set 20-40 --target 2 --shape"
    "gears --set 20-40 --target 2 --format"
    "gears --set 20-40 --target 2 --rank"
    "chart --set 20-40 --leadscrew 8tpi --thread 1mm --shape"
    "chart --set 20-40 --leadscrew 8tpi --thread 1mm --format"
    "clock --bph 3600 --format"
)
for line in "${cases[@]}"; do
    read -r -a args <<<"$line"
    option=${args[${#args[@]} - 1]}
    refusal=$("$program" "${args[@]}" no-such-value 2>&1 >/dev/null)
    expected=$(sed -n "s/.*$option: expected \\(.*\\), got 'no-such-value'.*/\\1/p" <<<"$refusal")
    if [ -z "$expected" ]; then
        fail "tervane-cli $line no-such-value: no list in the refusal: $refusal"
        continue
    fi
    got=$(offered "${args[@]}" '')
    [ "$got" = "$(words "$expected")" ] ||
        fail "tervane-cli $line <Tab> offers '$(tr '\n' ' ' <<<"$got")'; the program takes $expected"
    # The start of a value narrows the list to the values it starts.
    first=$(words "$expected" | head -n 1)
    [ "$(offered "${args[@]}" "${first:0:3}")" = "$(words "$expected" | grep "^${first:0:3}")" ] ||
        fail "tervane-cli $line ${first:0:3}<Tab> offers '$(offered "${args[@]}" "${first:0:3}")'"
done

# A value that is no fixed list: nothing offered (not the options).
[ -z "$(offered search --target '')" ] || fail "tervane-cli search --target <Tab> offers words"
# A file option: the files.
mkdir "$work/files" && : >"$work/files/gear train.svg"
(cd "$work/files" && [ "$(offered draw --output '')" = "gear train.svg" ]) ||
    fail "tervane-cli draw --output <Tab> does not offer the file there"
[ "$status" -eq 0 ] && echo "the completion offers the commands ($commands), options and values"
exit "$status"
