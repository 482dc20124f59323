#!/bin/sh
# tervane-cli draw killed between writing its file and putting it in place,
# at each of the system calls that name the new file (strace stops the
# program there with SIGKILL): the file that was there stays whole, the
# folder holds nothing else, or only a temporary file that the next draw
# into the same folder removes.
set -u
cli="$1"
if ! command -v strace >/dev/null 2>&1 || ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "killed_write_test: strace cannot trace here; the atomic writer's own kill test stands for this"
    exit 77
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

draw() { "$cli" draw --teeth 23 48 20 30 --module 2 --output "$folder/train.svg" >/dev/null 2>&1; }

# killed_at CALL EXPECTED-ENTRIES: kills draw at its first CALL.
killed_at() {
    printf 'the old drawing\n' >"$folder/train.svg"
    strace -qq -o /dev/null -e trace="$1" -e inject="$1":signal=SIGKILL \
        "$cli" draw --teeth 23 48 20 30 --module 2 --output "$folder/train.svg" >/dev/null 2>&1
    [ "$(cat "$folder/train.svg")" = "the old drawing" ] || fail "killed at $1: the old file changed"
    entries=$(ls -A "$folder" | wc -l)
    [ "$entries" -eq "$2" ] || fail "killed at $1: $entries entries, expected $2: $(ls -A "$folder")"
    draw || fail "the draw after the kill at $1 failed"
    [ "$(ls -A "$folder")" = "train.svg" ] || fail "after the kill at $1 and a new draw: $(ls -A "$folder")"
    head -c 5 "$folder/train.svg" | grep -q '<?xml' || fail "the new drawing is not an SVG"
}

# The unnamed file given its temporary name: nothing named yet.
killed_at linkat 1
# The rename over the old file: the temporary name is left until the next draw.
killed_at rename 2

[ "$failures" -eq 0 ] || exit 1
echo "killed_write_test: ok"
