#!/bin/sh
# Ctrl-C during a search that would never end: the solutions found so far
# are printed, the summary says it stopped, and the status is 130.
set -u
cli="$1"
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

"$cli" search --config double --target 1 --range 0 --max 1000000 \
    --n1 1-32767 --n2 2-32767 --n3 1-32767 --n4 1-32767 >"$out" 2>"$err" &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
status=$?

fail() { echo "FAIL: $*"; echo "--- stdout (head)"; head -5 "$out"; echo "--- stderr"; cat "$err"; exit 1; }
[ "$status" -eq 130 ] || fail "exit status $status, expected 130"
[ -s "$out" ] || fail "no solutions printed"
grep -q "stopped" "$err" || fail "summary does not say the search stopped"
# Every printed line is a double-reduction line with reduction 1.000.
if grep -v '^   0\.000     1\.000' "$out" | grep -q .; then fail "unexpected line"; fi
echo "ok: $(wc -l <"$out") solutions before the interrupt"
