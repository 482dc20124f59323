#!/bin/sh
# Runs a fuzz target over its seed corpus: new inputs go to a scratch
# folder, so the committed corpus is only read. The target's temporary
# directory is a folder of this run's own: what the target leaves there
# fails the run (it must remove its scratch itself), and goes with the rest.
#   run_fuzz.sh TARGET CORPUS [libFuzzer options...]
set -eu
target="$1"
corpus="$2"
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new" "$work/tmp"
# libFuzzer's own files (a crash's input) stay in the working directory.
TMPDIR="$work/tmp" "$target" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "$@" \
    "$work/new" "$corpus"
# A target that ended well has removed its scratch already.
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "run_fuzz.sh: $(basename "$target") left in its temporary directory:" \
        "$(ls -A "$work/tmp")" >&2
    exit 1
fi
