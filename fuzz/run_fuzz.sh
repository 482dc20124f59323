#!/bin/sh
# Runs a fuzz target over its seed corpus: new inputs go to a scratch
# folder, so the committed corpus is only read.
#   run_fuzz.sh TARGET CORPUS [libFuzzer options...]
set -eu
target="$1"
corpus="$2"
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$target" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "$@" "$scratch" "$corpus"
