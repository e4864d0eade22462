#!/usr/bin/env bash
# The top-level Makefile as engine-testing frameworks use it, on a copy of
# the source tree as a fresh clone has it: `make -j EXE=NAME CXX=COMPILER`
# puts the Release engine at ./NAME, built by that compiler, for g++ and for
# clang++ (each one that is installed); `make` alone puts it at ./tolvarin.
# Each engine must run its bench with the search's signature.
#
#   makefile_test.sh SOURCE_DIR
#
# Exits 0 on a pass, 1 on a failure, 77 (skipped) when make, cmake or both
# compilers are missing.
set -uo pipefail
source_dir=$(realpath "$1")
for tool in make cmake readelf; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
compilers=()
for compiler in g++ clang++; do
    if command -v "$compiler" >/dev/null; then compilers+=("$compiler"); else echo "no $compiler: not tried"; fi
done
((${#compilers[@]} > 0)) || { echo "SKIPPED: neither g++ nor clang++ is installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What a clone holds: the tracked files, and the new ones not ignored (so
# that a change not yet committed is tried too), without any build folder.
tree=$work/tree
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && { git ls-files -z; git ls-files -z --others --exclude-standard; } |
        xargs -0 cp --parents -t "$tree" 2>/dev/null)
else
    (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$tree"
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# built NAME COMPILER: ./NAME exists, comes from COMPILER, and benches.
built() {
    local name=$1 compiler=$2
    [[ -x $tree/$name ]] || { fail "no ./$name"; return; }
    if readelf -p .comment "$tree/$name" | grep -q 'clang version'; then
        [[ $compiler == *clang* ]] || fail "./$name was built by clang, not $compiler"
    else
        [[ $compiler != *clang* ]] || fail "./$name was not built by clang"
    fi
    local last
    last=$("$tree/$name" bench 4 | tail -n 1)
    [[ $last =~ ^[0-9]+\ nodes\ [0-9]+\ nps$ ]] || fail "./$name bench 4 ends with \"$last\""
    echo "$compiler: ./$name bench 4: $last"
}

for compiler in "${compilers[@]}"; do
    name=Tolvarin-0123abcd
    rm -f "$tree/$name"
    if make -C "$tree" -j EXE="$name" CXX="$compiler" JOBS=4 >"$work/make-$compiler.log" 2>&1; then
        built "$name" "$compiler"
    else
        tail -n 20 "$work/make-$compiler.log"
        fail "make -j EXE=$name CXX=$compiler"
    fi
done
# make's own CXX, unless the environment names one.
if make -C "$tree" JOBS=4 >"$work/make.log" 2>&1; then built tolvarin "${CXX:-g++}"; else fail "make"; fi

((failures == 0)) || exit 1
echo "PASSED: the Makefile builds the engine where EXE names it, with the CXX given"
