#!/bin/sh
# Output that cannot be written (a full disk, a closed pipe) must not be
# reported as success: every command that writes to stdout exits non-zero
# with a one-line message on stderr.
set -u
cli="$1"
err=$(mktemp)
status_file=$(mktemp)
trap 'rm -f "$err" "$status_file"' EXIT
failures=0

fail() { echo "FAIL: $*"; echo "--- stderr"; cat "$err"; failures=$((failures + 1)); }

# One command with stdout on /dev/full: status and stderr.
expect_refused_write() {
    "$@" >/dev/full 2>"$err"
    status=$?
    if [ "$status" -eq 0 ]; then
        fail "$* > /dev/full: exit status 0"
    elif [ "$(wc -l <"$err")" -ne 1 ]; then
        fail "$* > /dev/full: expected one line on stderr, got $(wc -l <"$err")"
    elif ! grep -q "could not write" "$err"; then
        fail "$* > /dev/full: the message does not say the output was lost"
    elif grep -q "solutions\? found" "$err"; then
        fail "$* > /dev/full: the summary claims the solutions were found"
    fi
}

expect_refused_write "$cli" search --config double --max 5
expect_refused_write "$cli" search --config double --format json
expect_refused_write "$cli" search --config double --format csv
expect_refused_write "$cli" search --config double --target 2 --range 1 --max 200000
expect_refused_write "$cli" pair --teeth 20 40 --pitch 10
expect_refused_write "$cli" pair --teeth 20 40 --pitch 10 --format json
expect_refused_write "$cli" --help
expect_refused_write "$cli" search --help

# A reader that goes away after the first bytes: the writer gets a broken
# pipe, not a silent death by SIGPIPE and not success.
{ "$cli" search --config double --target 2 --range 1 --max 200000 2>"$err"; echo $? >"$status_file"; } |
    head -c 10 >/dev/null
status=$(cat "$status_file")
if [ "$status" -eq 0 ] || [ "$status" -gt 128 ]; then
    fail "search | head: exit status $status, expected a failure status of its own"
elif ! grep -q "could not write" "$err"; then
    fail "search | head: no message about the lost output"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok: every write failure reported"
