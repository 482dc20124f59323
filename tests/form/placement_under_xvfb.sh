#!/bin/sh
# Runs the window placement test in a real X server of the given size:
# Xvfb alone (no window manager: no frames, the program's own positions), or
# Xvfb with openbox (frames, and the window manager's say over positions).
#   placement_under_xvfb.sh XVFB_RUN TEST_BINARY WIDTHxHEIGHT none|openbox
set -u
xvfb_run="$1"
binary="$2"
size="$3"
manager="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work"
cat >"$work/run.sh" <<'INNER'
#!/bin/sh
set -u
binary="$1"
manager="$2"
if [ "$manager" = openbox ]; then
    command -v openbox >/dev/null 2>&1 || { echo "openbox is not installed"; exit 1; }
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    # Ready once it has claimed the screen (its supporting window is set).
    ready=0
    for _ in $(seq 1 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            ready=1
            break
        fi
        sleep 0.1
    done
    [ "$ready" = 1 ] || { echo "openbox did not start"; kill "$wm"; exit 1; }
fi
env QT_QPA_PLATFORM=xcb "$binary"
status=$?
[ "$manager" = openbox ] && kill "$wm" 2>/dev/null
exit $status
INNER
TERVANE_TEST_SCREEN="$size" "$xvfb_run" -a -s "-screen 0 ${size}x24" \
    sh "$work/run.sh" "$binary" "$manager"
