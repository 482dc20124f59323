#!/bin/sh
# scripts/install-deps against stand-ins for dpkg-query, apt-get, sudo, id
# and sleep on PATH: which packages count as installed, when apt runs and
# how, the sudo path without a terminal, the lock between two runs, and the
# retried package-list update.
#   install_deps_test.sh PATH/TO/install-deps
set -u
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Package states: "NAME STATUS" lines; a package not listed is unknown.
cat >"$bin/dpkg-query" <<'SH'
#!/bin/sh
shift 2  # -W -f=...
for p in "$@"; do
    line=$(grep "^$p " "$FAKE/state" || true)
    if [ -n "$line" ]; then echo "$line"; else echo "dpkg-query: no packages found matching $p" >&2; fi
done
SH
# Logs each call; update fails the first $FAKE/update_failures times;
# install marks its packages installed.
cat >"$bin/apt-get" <<'SH'
#!/bin/sh
echo "apt-get $*" >>"$FAKE/log"
case " $* " in
*" update "*)
    n=$(cat "$FAKE/update_failures" 2>/dev/null || echo 0)
    if [ "$n" -gt 0 ]; then echo $((n - 1)) >"$FAKE/update_failures"; exit 100; fi ;;
*" install "*)
    for p in "$@"; do
        case "$p" in -*|install) continue ;; esac
        grep -v "^$p " "$FAKE/state" >"$FAKE/state.new" || true
        echo "$p installed" >>"$FAKE/state.new"
        mv "$FAKE/state.new" "$FAKE/state"
    done ;;
esac
SH
cat >"$bin/sudo" <<'SH'
#!/bin/sh
[ "$1" = "-n" ] || { echo "sudo: a terminal is required" >&2; exit 1; }
shift
[ -e "$FAKE/sudo_ok" ] || { echo "sudo: a password is required" >&2; exit 1; }
echo "sudo -n $*" >>"$FAKE/log"
[ "$1" = true ] && exit 0
exec "$@"
SH
cat >"$bin/id" <<'SH'
#!/bin/sh
cat "$FAKE/uid"
SH
cat >"$bin/sleep" <<'SH'
#!/bin/sh
echo "sleep $*" >>"$FAKE/log"
SH
chmod +x "$bin"/*
packages=$(sed -n '/^PACKAGES="/,/^"/p' "$script" | grep -v '"')

# A fresh fake machine: every package installed, root, sudo refused.
reset() {
    export FAKE="$work/fake"
    rm -rf "$FAKE"
    mkdir -p "$FAKE/tmp"
    for p in $packages; do echo "$p installed"; done >"$FAKE/state"
    echo 0 >"$FAKE/uid"
    : >"$FAKE/log"
}
set_state() {  # NAME STATUS, or NAME "" to forget the package
    grep -v "^$1 " "$FAKE/state" >"$FAKE/state.new" || true
    [ -z "$2" ] || echo "$1 $2" >>"$FAKE/state.new"
    mv "$FAKE/state.new" "$FAKE/state"
}
run() { PATH="$bin:$PATH" TMPDIR="$FAKE/tmp" sh "$script" >"$FAKE/out" 2>&1; }

reset
run || fail "all installed: exit status $?"
[ -s "$FAKE/log" ] && fail "all installed: called $(cat "$FAKE/log")"

for status in half-installed config-files unpacked half-configured not-installed ""; do
    reset
    set_state cmake "$status"
    run || fail "cmake '$status': exit status $?"
    grep -q "^apt-get .*install -y .* cmake$" "$FAKE/log" ||
        fail "cmake '$status': not installed; log: $(cat "$FAKE/log")"
    grep -q "DPkg::Lock::Timeout=" "$FAKE/log" || fail "apt-get does not wait for the dpkg lock"
done

reset
set_state clang half-installed
echo 1000 >"$FAKE/uid"
run && fail "no root and no sudo: succeeded"
grep -q "needs root" "$FAKE/out" || fail "no root and no sudo: message: $(cat "$FAKE/out")"
grep -q "apt-get install clang" "$FAKE/out" || fail "no root and no sudo: no command to run"
grep -q "^apt-get" "$FAKE/log" && fail "no root and no sudo: apt-get ran"

reset
set_state clang ""
echo 1000 >"$FAKE/uid"
touch "$FAKE/sudo_ok"
run || fail "sudo: exit status $?; $(cat "$FAKE/out")"
grep -q "^sudo -n apt-get .*install .*clang" "$FAKE/log" || fail "sudo: log: $(cat "$FAKE/log")"

reset
set_state llvm ""
echo 2 >"$FAKE/update_failures"
run || fail "update failing twice: exit status $?"
[ "$(grep -c ' update' "$FAKE/log")" -eq 3 ] || fail "update failing twice: $(cat "$FAKE/log")"
grep -q "^apt-get .*install .*llvm" "$FAKE/log" || fail "update failing twice: nothing installed"

reset
set_state llvm ""
echo 5 >"$FAKE/update_failures"
run && fail "update failing always: succeeded"
grep -q "install " "$FAKE/log" && fail "update failing always: installed anyway"

# Another run holds the lock: this one waits for it, then finds the
# packages that run installed and calls no apt.
reset
set_state xvfb half-installed
lock="$FAKE/tmp/tervane-install-deps.lock"
flock "$lock" sh -c "/bin/sleep 1; echo 'xvfb installed' >>'$FAKE/state'" &
/bin/sleep 0.2
TERVANE_APT_LOCK_TIMEOUT=30 run || fail "waiting for the lock: exit status $?"
grep -q "^apt-get" "$FAKE/log" && fail "waiting for the lock: apt ran though the other run installed"
wait

reset
set_state xvfb half-installed
flock "$lock" /bin/sleep 2 &
/bin/sleep 0.2
TERVANE_APT_LOCK_TIMEOUT=1 run && fail "lock held past the timeout: succeeded"
grep -q "still holds" "$FAKE/out" || fail "lock held past the timeout: $(cat "$FAKE/out")"
wait

[ "$failures" -eq 0 ] && echo "ok: install-deps"
exit "$failures"
