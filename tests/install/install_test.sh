#!/usr/bin/env bash
# install_test.sh BUILD_DIR PROGRAM_DIR VERSION
# Installs the build into a temporary DESTDIR under the prefix /usr/local,
# compares the files installed with expected_files.txt and runs what was
# installed.
set -uo pipefail
source "$(dirname "$0")/check_installed.sh"
build=$1 program_dir=$2 version=$3

root=$work/root
started=$(date +%s)
if ! DESTDIR=$root cmake --install "$build" --prefix /usr/local >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install failed"
    finish
fi
same_lines "installed files" "$(expected_files /usr/local "$program_dir")" \
    "$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
check_programs "$root" /usr/local "$program_dir" "$version"
# xboard takes up only an entry newer than its saved settings.
entry=$root/usr/local/share/games/plugins/xboard/tolvarin.eng
(($(stat -c %Y "$entry") >= started)) || fail "the plugin entry keeps an older time than the install's"
finish
