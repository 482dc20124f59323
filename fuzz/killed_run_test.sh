#!/bin/sh
# A fuzz target killed while it fuzzes (as a finding or a timeout ends it
# without exit()'s handlers) still leaves nothing in its temporary
# directory: its watcher removes its scratch folder once it is gone.
#   killed_run_test.sh TARGET CORPUS
set -u
target="$1"
corpus="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new" "$work/tmp"
TMPDIR="$work/tmp" "$target" -runs=100000000 "$work/new" "$corpus" >"$work/log" 2>&1 &
pid=$!
# Waits (up to 20 s) until the folder's listing is non-empty ($1 = 1) or empty.
wait_for() {
    for _ in $(seq 1 100); do
        if [ -n "$(ls -A "$work/tmp")" ]; then [ "$1" = 1 ] && return 0; else [ "$1" = 0 ] && return 0; fi
        sleep 0.2
    done
    return 1
}
if ! wait_for 1; then
    kill -9 "$pid" 2>/dev/null
    echo "killed_run_test: the target made no scratch folder"; cat "$work/log"; exit 1
fi
kill -9 "$pid"
wait "$pid" 2>/dev/null
if ! wait_for 0; then
    echo "killed_run_test: left after the kill: $(ls -A "$work/tmp")"; exit 1
fi
echo "killed_run_test: ok"
