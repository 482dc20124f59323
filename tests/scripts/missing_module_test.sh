#!/bin/sh
# The top CMakeLists.txt and tests/CMakeLists.txt on a tree of stand-in
# modules: complete, it configures; with one module's folder (plain or Qt)
# or one test folder gone, the configuration fails and names the folder.
#   missing_module_test.sh SOURCE_DIR
set -u
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

modules="common solver geometry drawing report cli res framework widgets dialogs form app tools"
test_folders="support common config solver geometry drawing report cli scripts res framework widgets
dialogs form app tools smoke packaging"

# A fresh tree: the real top and tests/ lists, config/ and the version
# record, a stand-in for every other folder (cli/ makes the tervane-cli the
# install rule names).
make_tree() {
    tree="$work/tree"
    rm -rf "$tree" "$work/out"
    mkdir -p "$tree/tests"
    cp "$source_dir/CMakeLists.txt" "$tree/"
    cp -r "$source_dir/config" "$tree/"
    mkdir -p "$tree/common"
    cp "$source_dir/common/version_record.h" "$tree/common/"
    cp "$source_dir/tests/CMakeLists.txt" "$tree/tests/"
    for m in $modules bench packaging; do
        mkdir -p "$tree/$m"
        echo "# stand-in" >"$tree/$m/CMakeLists.txt"
    done
    for t in $test_folders; do
        mkdir -p "$tree/tests/$t"
        echo "# stand-in" >"$tree/tests/$t/CMakeLists.txt"
    done
    cat >"$tree/cli/CMakeLists.txt" <<'CMAKE'
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/main.cpp "int main() { return 0; }\n")
add_executable(tervane-cli ${CMAKE_CURRENT_BINARY_DIR}/main.cpp)
CMAKE
}

configure() {  # GUI(ON|OFF): status of a configuration, its output in $work/out
    cmake -S "$work/tree" -B "$work/tree/build" -G Ninja -DTERVANE_BUILD_GUI="$1" \
        >"$work/out" 2>&1
}

for gui in OFF ON; do
    make_tree
    configure "$gui" || fail "the complete tree (GUI $gui) does not configure: $(tail -n 20 "$work/out")"
done

# Each case: the folder taken away, the GUI switch, the words expected.
while read -r folder gui words; do
    [ -n "$folder" ] || continue
    make_tree
    rm -r "${tree:?}/$folder"
    if configure "$gui"; then
        fail "$folder gone (GUI $gui): the configuration succeeded"
    elif ! tr -s ' \n' '  ' <"$work/out" | grep -q "$words"; then
        fail "$folder gone (GUI $gui): not named: $(cat "$work/out")"
    fi
done <<'CASES'
report OFF The module folder report/ is missing
geometry OFF The module folder geometry/ is missing
widgets ON The module folder widgets/ is missing
tests/solver OFF The test folder tests/solver/ is missing
tests/smoke ON The test folder tests/smoke/ is missing
CASES

[ "$failures" -eq 0 ] || exit 1
echo "missing module folders: all cases pass"
