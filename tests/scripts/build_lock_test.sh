#!/bin/sh
# scripts/build's lock on the build folder (scripts/build-lock.sh), on a
# copy of the scripts with stand-ins for cmake and install-deps: two builds
# at once take turns; a build started by a run that holds the lock (./test)
# builds under it instead of waiting for ever; a run that holds it makes
# every other build wait; a lock named in the environment but held by
# nobody is taken as usual.
#   build_lock_test.sh PATH/TO/scripts
set -u
scripts="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
bin="$work/bin"
FAKE="$work/fake"
export FAKE
mkdir -p "$tree/scripts" "$bin" "$FAKE"
cp "$scripts/build" "$scripts/build-lock.sh" "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps"
chmod +x "$tree/scripts/build" "$tree/scripts/install-deps"
unset TERVANE_BUILD_LOCK_HELD
lock="$tree/build/.build.lock"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The build logs its start and end as TAG; with HOLD set it holds on
# between the two until $FAKE/release-TAG exists.
cat >"$bin/cmake" <<'SH'
#!/bin/sh
[ "$1" = --build ] || exit 0
echo "start $TAG" >>"$FAKE/log"
if [ -n "${HOLD:-}" ]; then
    while [ ! -e "$FAKE/release-$TAG" ]; do sleep 0.05; done
fi
echo "end $TAG" >>"$FAKE/log"
SH
chmod +x "$bin/cmake"
PATH="$bin:$PATH"

# Waits until file $1 holds a line matching $2, or file $3 one matching $4;
# 1 if neither ever does (the guard against a hang: two minutes).
await() {
    n=0
    until grep -q "$2" "$1" 2>/dev/null || { [ $# -gt 2 ] && grep -q "$4" "$3" 2>/dev/null; }; do
        n=$((n + 1))
        [ "$n" -le 2400 ] || return 1
        sleep 0.05
    done
}
build() {  # TAG [VAR=value...]: a build in the background, stderr to TAG.err
    tag=$1
    shift
    env TAG="$tag" "$@" timeout 120 sh "$tree/scripts/build" 2>"$work/$tag.err" &
}
log() { tr '\n' ' ' <"$FAKE/log"; }

# Two builds at once: the second says it waits, and starts only when the
# first has ended.
build A HOLD=1
pid_a=$!
await "$FAKE/log" "start A" || fail "the first build never started"
build B
pid_b=$!
await "$work/B.err" "waiting for" "$FAKE/log" "start B" || fail "the second build did not wait: $(cat "$work/B.err")"
grep -q "start B" "$FAKE/log" && fail "the second build ran beside the first: $(log)"
grep -q "waiting for" "$work/B.err" || fail "the second build did not say it waits"
touch "$FAKE/release-A"
wait "$pid_a" || fail "the first build failed"
wait "$pid_b" || fail "the second build failed"
[ "$(log)" = "start A end A start B end B " ] || fail "the builds overlapped: $(log)"
grep -q "waiting" "$work/A.err" && fail "the first build waited: $(cat "$work/A.err")"

# A run that holds the lock (as ./test does) and builds through
# scripts/build: no wait, no deadlock. Meanwhile a build from elsewhere
# waits until that run lets the lock go.
: >"$FAKE/log"
(
    . "$tree/scripts/build-lock.sh"
    hold_build_folder "$tree/build"
    [ "${TERVANE_BUILD_LOCK_HELD:-}" = "$lock" ] || echo "FAIL: the lock is not named: ${TERVANE_BUILD_LOCK_HELD:-}"
    env TAG=C timeout 120 sh "$tree/scripts/build" 2>"$work/C.err" 8>&- ||
        echo "FAIL: the nested build failed or hung: $(cat "$work/C.err")"
    env -u TERVANE_BUILD_LOCK_HELD TAG=D timeout 120 sh "$tree/scripts/build" \
        2>"$work/D.err" 8>&- &
    await "$work/D.err" "waiting for" "$FAKE/log" "start D" || echo "FAIL: a build from elsewhere did not wait"
    grep -q "start D" "$FAKE/log" && echo "FAIL: a build from elsewhere ran under the lock"
    release_build_folder
    wait $! || echo "FAIL: the build from elsewhere failed once the lock was free"
) >"$work/nested.out" 2>&1
if grep -q FAIL "$work/nested.out"; then fail "$(cat "$work/nested.out")"; fi
grep -q "waiting" "$work/C.err" && fail "the nested build waited: $(cat "$work/C.err")"
[ "$(log)" = "start C end C start D end D " ] || fail "nested: $(log)"

# A lock named in the environment that nobody holds is taken: a build
# started beside that one still waits.
: >"$FAKE/log"
build E HOLD=1 TERVANE_BUILD_LOCK_HELD="$lock"
pid_e=$!
await "$FAKE/log" "start E" || fail "the build with a stale lock name never started"
build F
pid_f=$!
await "$work/F.err" "waiting for" "$FAKE/log" "start F" || fail "a stale lock name let a second build in: $(log)"
touch "$FAKE/release-E"
wait "$pid_e" || fail "the build with a stale lock name failed"
wait "$pid_f" || fail "the build after it failed"
[ "$(log)" = "start E end E start F end F " ] || fail "stale name: $(log)"

[ "$failures" -eq 0 ] || exit 1
echo "build lock: all cases pass"
