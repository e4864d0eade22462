#!/usr/bin/env bash
# deb_test.sh BUILD_DIR PROGRAM_DIR VERSION
# Builds the Debian package as the deb target does (from the hardened build in
# BUILD_DIR/package) into a temporary folder, reads its control fields, file
# list and maintainer script, runs lintian on it, then unpacks it there (it is
# never installed) and runs what it holds.
set -uo pipefail
source "$(dirname "$0")/check_installed.sh"
build=$1 program_dir=$2 version=$3

for tool in dpkg dpkg-deb dpkg-shlibdeps file lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing (Debian packages dpkg-dev, file and lintian); .ci/run installs them"
        exit 77
    fi
done

if ! { cmake --build "$build" --target tolvarin-package --parallel 4 &&
       cpack -G DEB -B "$work" --config "$build/package/CPackConfig.cmake"; } >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "building the package failed"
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
grep -q "^ Description: chess engine for xboard-protocol and UCI front ends$" "$work/info" || fail "no one-line description"
grep -q "^  Tolvarin is a chess engine" "$work/info" || fail "no long description"

dpkg-deb --contents "$deb" >"$work/contents" || fail "dpkg-deb --contents failed"
same_lines "package files" "$(expected_files /usr "$program_dir")" \
    "$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | LC_ALL=C sort)"
not_root=$(awk '$2 != "root/root" { print $6 }' "$work/contents")
[[ -z $not_root ]] || fail "not owned by root/root: $not_root"
grep -q "^-rwxr-xr-x .* \./usr/$program_dir/tolvarin$" "$work/contents" || fail "the engine is not installed executable"

# Installing the package brings the plugin entry to xboard's notice.
dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e failed"
entry=usr/share/games/plugins/xboard/tolvarin.eng
grep -q "^-.* \./$entry$" "$work/contents" || fail "the package holds no $entry"
grep -qx " *touch /$entry" "$work/control/postinst" || fail "postinst does not touch /$entry"
[[ -x $work/control/postinst ]] || fail "postinst is not executable"

# Errors and warnings fail, and so do the hardening and strip tags of the
# lower levels; the others of those levels are only shown.
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian reports errors or warnings"
grep -E '^[EWIP]: ' "$work/lintian" >&2
if grep -qE '^[IP]: .* (hardening-no-|binary-has-unneeded-section|unstripped-binary)' "$work/lintian"; then
    fail "lintian finds the programs without hardening or not stripped"
fi

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
check_programs "$work/root" /usr "$program_dir" "$version"
finish
