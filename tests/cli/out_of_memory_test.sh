#!/bin/sh
# A search whose answers outgrow the memory the process may have ends with
# one line and the refusal's status, not an abort.
set -u
cli=$1
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# 64 MiB of address space; a million solutions take about 120 MB.
(ulimit -v 65536 && exec "$cli" search --config double --target 2 --range 1 --max 1000000 \
    --n1 20-60 --n2 20-60 --n3 20-60 --n4 20-60 --threads 1) >"$out" 2>"$err"
status=$?
if [ "$status" -ne 2 ]; then
    echo "status $status, expected 2; stderr:"; cat "$err"; exit 1
fi
if [ "$(cat "$err")" != "tervane-cli search: the problem is too large for the memory available" ]; then
    echo "stderr was:"; cat "$err"; exit 1
fi
[ -s "$out" ] && { echo "something on stdout"; exit 1; }
echo "out of memory is one line and status 2"
