# Sourced by scripts/build and ./test: one build or test run at a time in a
# build folder, so that a build never relinks a test program while ctest
# runs it (the linker writes the file first and makes it executable last).
#
# hold_build_folder DIR: returns once this shell holds DIR's lock, on file
# descriptor 8, saying first that it waits when another run holds it. The
# lock is the build folder's .build.lock (flock). Commands run under it get
# TERVANE_BUILD_LOCK_HELD naming the lock, so a scripts/build they start
# builds under their lock instead of waiting for it; start them with 8>&-
# so that none of them keeps the lock once this shell lets it go.
# release_build_folder: lets it go.

hold_build_folder() {
    mkdir -p "$1"
    build_lock="$(cd "$1" && pwd)/.build.lock"
    exec 8>>"$build_lock"
    if flock -n 8; then
        :
    elif [ "${TERVANE_BUILD_LOCK_HELD:-}" = "$build_lock" ]; then
        # Held by the run that started this one, which waits for it.
        exec 8>&-
        return 0
    else
        echo "$(basename "$0"): waiting for $1: another build or test run is using it" >&2
        flock 8
    fi
    TERVANE_BUILD_LOCK_HELD=$build_lock
    export TERVANE_BUILD_LOCK_HELD
}

release_build_folder() {
    exec 8>&-
    unset TERVANE_BUILD_LOCK_HELD
}
