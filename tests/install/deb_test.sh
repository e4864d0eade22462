#!/usr/bin/env bash
# deb_test.sh BUILD_DIR PROGRAM_DIR VERSION
# Builds the Debian package into a temporary folder, reads its control fields
# and file list, then unpacks it there (it is never installed) and runs what
# it holds.
set -uo pipefail
source "$(dirname "$0")/check_installed.sh"
build=$1 program_dir=$2 version=$3

for tool in dpkg dpkg-deb dpkg-shlibdeps file; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing (Debian packages dpkg-dev and file); .ci/run installs them"
        exit 77
    fi
done

if ! cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack -G DEB failed"
    finish
fi
deb=$work/tolvarin_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { fail "no $(basename "$deb") among: $(ls "$work")"; finish; }

dpkg-deb --info "$deb" >"$work/info" || fail "dpkg-deb --info failed"
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tolvarin ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Section) == games ]] || fail "Section: $(field Section)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
# Found by shlibdeps from the binaries, with versions.
[[ $(field Depends) =~ (^|, )libc6\ \(\>=\ [0-9.]+\) ]] || fail "Depends lacks a versioned libc6: $(field Depends)"
[[ $(field Depends) =~ (^|, )libstdc\+\+6\ \(\>=\ [0-9.]+\) ]] || fail "Depends lacks a versioned libstdc++6: $(field Depends)"
grep -q "^ Description: chess engine for xboard-protocol front ends$" "$work/info" || fail "no one-line description"
grep -q "^  Tolvarin is a chess engine" "$work/info" || fail "no long description"

dpkg-deb --contents "$deb" >"$work/contents" || fail "dpkg-deb --contents failed"
same_lines "package files" "$(expected_files /usr "$program_dir")" \
    "$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | LC_ALL=C sort)"
not_root=$(awk '$2 != "root/root" { print $6 }' "$work/contents")
[[ -z $not_root ]] || fail "not owned by root/root: $not_root"
grep -q "^-rwxr-xr-x .* \./usr/$program_dir/tolvarin$" "$work/contents" || fail "the engine is not installed executable"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
check_programs "$work/root" /usr "$program_dir" "$version"
finish
